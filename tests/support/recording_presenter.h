#pragma once
#include <functional>
#include <vector>

#include "platform/host/presenter.h"
#include "platform/host/screen.h"

namespace testing_support {

// A front end that remembers every page shown and can act at each showing (press a key, let
// retraces pass) and at each look at the host's input, installed for as long as it lives.
class RecordingPresenter : public host::Presenter {
public:
    RecordingPresenter() { host::set_presenter(this); }
    ~RecordingPresenter() override { host::set_presenter(nullptr); }
    RecordingPresenter(const RecordingPresenter&) = delete;
    RecordingPresenter& operator=(const RecordingPresenter&) = delete;

    void present(const host::Screen& screen) override {
        shown.push_back(screen.view_page);
        if (on_present) on_present(static_cast<int>(shown.size()));
    }

    void pump_input() override {
        if (on_pump_input) on_pump_input();
    }

    std::vector<int> shown;                   // the displayed page at each showing
    std::function<void(int showing)> on_present;  // 1 at the first showing
    std::function<void()> on_pump_input;
};

}  // namespace testing_support
