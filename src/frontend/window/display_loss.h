#pragma once

namespace frontend {

// When the connection to the X display is lost, the window is gone with it: the run ends as a
// hang-up ends it (status 128 + SIGHUP), with nothing more written, instead of the display
// library's own exit tearing the process down under its running threads.
void end_run_when_display_lost();

}  // namespace frontend
