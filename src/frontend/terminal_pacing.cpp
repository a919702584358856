#include "frontend/terminal_pacing.h"

namespace frontend {
namespace {

// About a third of a second of frames: enough for a connection's round trip to keep the picture
// moving, few enough that the end of a run comes back at once on a link that barely keeps up.
constexpr int frames_on_the_way_at_most = 4;
// Longer than any answer takes but one that was lost (input dropped along the way).
constexpr auto answer_patience = std::chrono::seconds(5);

}  // namespace

void TerminalPacing::restart(Clock::time_point now) {
    unanswered_ = 1;
    last_heard_ = now;
}

bool TerminalPacing::ready(Clock::time_point now) {
    if (!answers_ || unanswered_ < frames_on_the_way_at_most) return true;
    if (now - last_heard_ < answer_patience) return false;
    unanswered_ = 0;
    return true;
}

void TerminalPacing::sent(Clock::time_point now) {
    if (unanswered_ == 0) last_heard_ = now;
    ++unanswered_;
}

void TerminalPacing::answered(Clock::time_point now) {
    answers_ = true;
    if (unanswered_ > 0) --unanswered_;
    last_heard_ = now;
}

}  // namespace frontend
