#include "platform/host/console_font.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace host {

std::optional<bool> console_font_has(int fd, std::span<const char32_t> characters) {
    // Asked first with no room, the console says how many entries its font's table has.
    unimapdesc table{0, nullptr};
    if (::ioctl(fd, GIO_UNIMAP, &table) != 0 && errno != ENOMEM) return std::nullopt;
    std::vector<unipair> entries(table.entry_ct);
    table.entries = entries.data();
    if (::ioctl(fd, GIO_UNIMAP, &table) != 0) return std::nullopt;
    entries.resize(std::min<size_t>(entries.size(), table.entry_ct));
    return std::all_of(characters.begin(), characters.end(), [&](char32_t c) {
        return std::any_of(entries.begin(), entries.end(), [c](const unipair& e) { return e.unicode == c; });
    });
}

}  // namespace host
