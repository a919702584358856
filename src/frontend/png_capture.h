#pragma once
#include <memory>
#include <string>

#include "platform/host/presenter.h"

namespace frontend {

// Writes `screen` as it shows now to `path`: an indexed PNG of 16 colours (4 bits a pixel) whose
// palette is the hardware palette widened to 8 bits; all black while the graphics are not
// visible. Returns an empty text, or what went wrong.
std::string write_frame_png(const host::Screen& screen, const std::string& path);

// Passes everything on to `shown` (which may be null: nothing else is shown) and writes every
// page shown into `folder` as frame-000000.png, frame-000001.png, ... The folder is made when
// missing. When a frame cannot be written, that is said once on standard error and capturing
// stops; the run goes on.
std::unique_ptr<host::Presenter> make_capture_presenter(std::unique_ptr<host::Presenter> shown,
                                                        const std::string& folder);

}  // namespace frontend
