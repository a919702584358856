#include "frontend/png_capture.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "frontend/png_frame.h"
#include "platform/host/screen.h"

namespace frontend {
namespace {

class CapturePresenter : public host::Presenter {
public:
    // The folder is made before the screen is taken, so that a folder that cannot be made is
    // said at once, where the user sees it, and not in the middle of the run.
    CapturePresenter(std::unique_ptr<host::Presenter> shown, std::string folder)
        : shown_(shown ? std::move(shown) : std::make_unique<host::Presenter>()), folder_(std::move(folder)) {
        std::error_code error;
        std::filesystem::create_directories(folder_, error);
        if (!error) return;
        std::fprintf(stderr, "nimbrel: cannot make the folder %s (%s); nothing is captured\n", folder_.c_str(),
                     error.message().c_str());
        capturing_ = false;
    }

    void present(const host::Screen& screen) override {
        if (capturing_) capture(screen);
        shown_->present(screen);
    }
    void screen_changed(const host::Screen& screen) override { shown_->screen_changed(screen); }
    void pump_input() override { shown_->pump_input(); }
    bool owns_text_screen() const override { return shown_->owns_text_screen(); }
    void text_save() override { shown_->text_save(); }
    void text_restore() override { shown_->text_restore(); }
    void text_clear() override { shown_->text_clear(); }
    void text_cursor(bool visible) override { shown_->text_cursor(visible); }
    bool text_write(std::string_view bytes) override { return shown_->text_write(bytes); }

private:
    void capture(const host::Screen& screen) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06u.png", next_frame_);
        std::string path = (std::filesystem::path(folder_) / name).string();
        std::string problem = write_frame_png(screen, path);
        if (problem.empty()) {
            ++next_frame_;
            return;
        }
        std::fprintf(stderr, "nimbrel: cannot write %s (%s); capture stops\n", path.c_str(), problem.c_str());
        capturing_ = false;
    }

    std::unique_ptr<host::Presenter> shown_;
    std::string folder_;
    unsigned next_frame_ = 0;
    bool capturing_ = true;
};

}  // namespace

std::unique_ptr<host::Presenter> make_capture_presenter(std::unique_ptr<host::Presenter> shown,
                                                        const std::string& folder) {
    return std::make_unique<CapturePresenter>(std::move(shown), folder);
}

}  // namespace frontend
