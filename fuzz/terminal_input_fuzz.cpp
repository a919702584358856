// Feeds any byte stream to the terminal input decoder as the front ends do: in reads of any size,
// each added to what an earlier read left unfinished.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/terminal_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The first byte picks where the stream is cut into reads, so sequences split across reads
    // are decoded too.
    const size_t cut = size > 0 ? 1 + data[0] % 16 : 1;
    std::string pending;
    std::vector<frontend::TerminalEvent> events;
    size_t offset = 0;
    do {
        const size_t take = std::min(cut, bytes.size() - offset);
        pending.append(bytes.substr(offset, take));
        offset += take;
        const bool more = offset < bytes.size();
        const std::string before = pending;
        events.clear();
        frontend::decode_terminal_events(pending, more, events);
        // What is left is the end of what was there: only decoded bytes leave, from the front.
        if (pending.size() > before.size() || before.compare(before.size() - pending.size(), pending.size(), pending) != 0)
            __builtin_trap();
        // With nothing more to come every byte is taken.
        if (!more && !pending.empty()) __builtin_trap();
    } while (offset < bytes.size());
    return 0;
}
