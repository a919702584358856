// Feeds any byte stream to the terminal input decoder, as it would arrive in reads of any size.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "frontend/terminal_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The first byte picks where the stream is cut into reads, so sequences split across reads
    // are decoded too.
    size_t cut = size > 0 ? 1 + data[0] % 16 : 1;
    std::string_view pending;
    size_t offset = 0;
    while (offset < bytes.size() || !pending.empty()) {
        size_t take = offset < bytes.size() ? std::min(cut, bytes.size() - offset) : 0;
        std::string_view window(bytes.data() + offset - pending.size(), pending.size() + take);
        offset += take;
        bool more = offset < bytes.size();
        size_t used = 0;
        while (used < window.size()) {
            frontend::TerminalEvent event;
            size_t n = frontend::decode_terminal_input(window.substr(used), more, event);
            if (n == 0) {
                if (!more) __builtin_trap();  // with nothing to come every byte must be taken
                break;
            }
            if (n > window.size() - used) __builtin_trap();
            used += n;
        }
        pending = window.substr(used);
        if (!more && !pending.empty()) __builtin_trap();
    }
    return 0;
}
