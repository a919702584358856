#pragma once

namespace frontend {

// Whether the Wayland display `name` is there and has no seat: no keyboard or pointer, as a
// compositor without input devices (weston's headless one) has. False when the display cannot be
// reached or told, or where this build has no Wayland library to ask it with.
bool wayland_display_without_seat(const char* name);

}  // namespace frontend
