#include "frontend/terminal_style.h"

#include <cstdlib>
#include <cstring>

#include "platform/host/console_font.h"
#include "platform/host/terminal_charset.h"

namespace frontend {
namespace {

// The Linux console says so in TERM (linux, or one of its variants: linux-16color, ...), which
// travels with ssh: a login from it to elsewhere is drawn in its colours too. It takes no 24-bit
// colour whatever COLORTERM says.
ColorDepth color_depth_from_environment() {
    const char* term = std::getenv("TERM");
    if (term && std::strncmp(term, "linux", 5) == 0) return ColorDepth::console;
    const char* c = std::getenv("COLORTERM");
    if (c && (std::strcmp(c, "truecolor") == 0 || std::strcmp(c, "24bit") == 0)) return ColorDepth::truecolor;
    return ColorDepth::indexed256;
}

// The Linux console's font may have the full block but no half blocks (most of those that
// console-setup loads, Debian's default among them), or neither, where the console can be asked:
// one this machine's own. One that cannot (a login from it over ssh) is taken to have the full
// block alone: half the rows of detail rather than a diamond for every half block.
CellShape console_cell_shape(int fd) {
    static constexpr char32_t half_blocks[] = {U'\u2580', U'\u2584'};
    static constexpr char32_t full_block[] = {U'\u2588'};
    if (host::console_font_has(fd, half_blocks).value_or(false)) return CellShape::halves;
    return host::console_font_has(fd, full_block).value_or(true) ? CellShape::blocks : CellShape::whole;
}

}  // namespace

RenderStyle terminal_style(int tty_fd) {
    RenderStyle style;
    style.depth = color_depth_from_environment();
    style.shape = host::terminal_takes_utf8() ? CellShape::halves : CellShape::whole;
    if (style.depth == ColorDepth::console && style.shape == CellShape::halves) style.shape = console_cell_shape(tty_fd);
    return style;
}

}  // namespace frontend
