#include <gtest/gtest.h>

#include "frontend/terminal_pacing.h"

namespace {

using frontend::TerminalPacing;
using namespace std::chrono_literals;

int frames_written(TerminalPacing& pacing, TerminalPacing::Clock::time_point now) {
    int frames = 0;
    for (; frames < 100 && pacing.ready(now); ++frames) pacing.sent(now);
    return frames;
}

// A terminal that answers is given a few frames ahead, and one more for each answer; one that has
// never answered, or has said nothing for seconds (its answers lost), is not waited for.
TEST(TerminalPacing, AFewFramesAreOnTheirWayAtATime) {
    const TerminalPacing::Clock::time_point start{};
    TerminalPacing pacing;
    pacing.restart(start);
    EXPECT_EQ(frames_written(pacing, start), 100) << "never answered";

    pacing.answered(start);
    EXPECT_TRUE(pacing.answers());
    pacing.restart(start);  // taken again: its own question on the way
    EXPECT_EQ(frames_written(pacing, start), 3);
    pacing.answered(start + 1s);
    EXPECT_EQ(frames_written(pacing, start + 1s), 1);
    for (int k = 0; k < 10; ++k) pacing.answered(start + 2s);  // more answers than questions
    EXPECT_EQ(frames_written(pacing, start + 2s), 4);

    EXPECT_EQ(frames_written(pacing, start + 6s), 0) << "answered 4 s ago";
    EXPECT_EQ(frames_written(pacing, start + 7s), 4) << "nothing heard for 5 s";
}

}  // namespace
