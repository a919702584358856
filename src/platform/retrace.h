#pragma once
#include <cstdint>

// Counted vertical retraces, 16 bits wide, wrapping from 65535 to 0. While counting runs it
// advances by one for every counted retrace whether or not anyone looks; nothing runs per retrace
// to do that: each read first counts the retraces that have begun since the previous read. Stored to by
// retrace_start, the frame loop, and the waits when the run is asked to end (they leave it at
// 65535, past any count waited for). Only the program's own thread reads and stores it: no
// interrupt, thread or signal handler counts here, so it needs no atomics.
class RetraceCount {
public:
    uint16_t load() const;
    operator uint16_t() const { return load(); }
    RetraceCount& operator=(uint16_t value);

    // The count, the thinning accumulator, and the retrace up to which both are counted.
    struct Counted {
        uint16_t count = 0;
        uint16_t accumulator = 0;
        uint32_t up_to = 0;  // retraces begun (host::retraces_begun) when last counted
    };

private:
    friend void retrace_start();
    mutable Counted state_;
};

// PC-98: added to an accumulator at every retrace; a carry leaves that retrace uncounted. A new
// step applies to the retraces that begin after it is set.
class RetraceThinStep {
public:
    uint16_t load() const { return step_; }
    operator uint16_t() const { return load(); }
    RetraceThinStep& operator=(uint16_t step);

private:
    uint16_t step_ = 0;
};

extern RetraceCount retrace_count;
extern RetraceThinStep retrace_thin_step;

void retrace_start();
void retrace_stop();
// Returns once retrace_count has changed (or, without counting, at the next retrace).
void retrace_wait();
// Returns once retrace_count has reached `target` (unsigned), at once if it already has (without
// counting, at the next retrace, as retrace_wait): what calling retrace_wait() until then does,
// but sleeping through the retraces on the way instead of waking at each of them. Then the host
// input of meanwhile is taken in (host::input_take_in).
// The frame loop waits with this one, so that a frame of many retraces costs one wake-up, not
// one a retrace; retrace_wait stays as the machine's own wait for one count, the measure this
// one is held to (both end at the same retrace with the same count).
void retrace_wait_until(uint16_t target);
