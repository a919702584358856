#pragma once
#include "frontend/terminal_render.h"

namespace frontend {

// How the picture is drawn on the terminal `tty_fd`, as far as the environment, the locale and
// the Linux console's font tell before the terminal is asked anything: its colours and the shape
// of its cells.
RenderStyle terminal_style(int tty_fd);

}  // namespace frontend
