#include "frontend/terminal_render.h"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "frontend/terminal_change_writer.h"
#include "frontend/terminal_changes.h"

namespace frontend {
namespace {

// The marks around a frame, where the terminal holds the picture back until all of it has come.
constexpr std::string_view frame_begin = "\x1b[?2026h";
constexpr std::string_view frame_end = "\x1b[?2026l";

}  // namespace

// Made once with the renderer, and kept with it: a frame allocates nothing.
struct FrameRenderer::Work {
    std::vector<Change> changes;
    ChangeOrder order;
};

FrameRenderer::FrameRenderer() : work_(std::make_unique<Work>()) {}
FrameRenderer::~FrameRenderer() = default;

const std::string& FrameRenderer::render(const CellPicture& shown, const CellPicture& next, const RenderStyle& style,
                                         std::string_view after) {
    std::vector<Change>& changes = work_->changes;
    const size_t count = find_changes(shown, next, changes);
    out_.clear();
    if (style.synchronized) out_ += frame_begin;
    const TermColor ground = ground_of(next);
    order_by_colour(changes, count, ground, style.shape, style.depth, work_->order);
    // Drawing every cell leaves the terminal around them as it was: blank it first.
    const bool blank_first = next.has_margins() && !shown.same_layout(next);
    wrote_changes_ = write_changes(std::span(changes.data(), count), next, ground, style, blank_first, out_);
    out_ += after;
    // The cursor waits in the top-left corner between frames: a terminal made smaller keeps the
    // cursor's row in view, and one that keeps it by scrolling takes the lines above it off the
    // screen the run will give back (xterm), where the shell's text is to come back as it was.
    if (wrote_changes_ || !after.empty()) out_ += "\x1b[H";
    if (style.synchronized) out_ += frame_end;
    return out_;
}

}  // namespace frontend
