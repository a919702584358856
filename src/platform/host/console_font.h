#pragma once
#include <optional>
#include <span>

namespace host {

// Whether the font of the Linux console on `fd` has a glyph for each of `characters` (Unicode):
// unknown where `fd` is no console of this machine's (a pseudo-terminal, a login over ssh), or
// not the run's own. Most of the fonts that console-setup loads have the full block but neither
// half block, which they show as a diamond.
std::optional<bool> console_font_has(int fd, std::span<const char32_t> characters);

}  // namespace host
