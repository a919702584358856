#pragma once
#include <chrono>

namespace frontend {

// How many frames may be on their way to the terminal. Each frame is followed by a question that
// every terminal answers once it has taken everything before it; while the answers of several
// frames are still to come, the terminal (or a slow link to it, an ssh connection that holds
// megabytes) is behind, and the next frames are not written: the picture goes on from what it
// last took, and a key's end of the run is not kept waiting behind seconds of frames. A terminal
// that has never answered is not waited for, nor one that has not answered for a long while
// (answers dropped along the way).
class TerminalPacing {
public:
    using Clock = std::chrono::steady_clock;

    // The terminal taken, with a question of its own on the way.
    void restart(Clock::time_point now);
    // Whether a frame may be written now.
    bool ready(Clock::time_point now);
    // A frame and its question written.
    void sent(Clock::time_point now);
    // An answer came.
    void answered(Clock::time_point now);
    // Whether the terminal has answered once: it is one that answers.
    bool answers() const { return answers_; }
    // How many questions are still to be answered.
    int on_the_way() const { return unanswered_; }

private:
    bool answers_ = false;
    int unanswered_ = 0;
    Clock::time_point last_heard_{};  // or since when the oldest unanswered question is on its way
};

}  // namespace frontend
