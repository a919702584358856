#pragma once
#include <functional>
#include <memory>
#include <string_view>

namespace host {

struct Screen;

// What shows the simulated machine to the user, and feeds the user's input back into it.
class Presenter {
public:
    virtual ~Presenter() = default;

    // A page was shown: the frame to put on screen (and to capture).
    virtual void present(const Screen&) {}
    // The palette, the graphics mode or the display state changed between frames.
    virtual void screen_changed(const Screen&) {}
    // Move waiting host input into the simulated keyboard and mouse. Never blocks.
    virtual void pump_input() {}

    // A presenter that is itself the text screen (the terminal) takes these over.
    virtual bool owns_text_screen() const { return false; }
    virtual void text_save() {}
    virtual void text_restore() {}
    virtual void text_clear() {}
    virtual void text_cursor(bool /*visible*/) {}
    // Text the program writes to its console while such a presenter holds the screen, for it to
    // show over the picture. False: not taken, and the bytes go to standard output as they are.
    virtual bool text_write(std::string_view /*bytes*/) { return false; }
};

// Never null: without a front end a presenter that does nothing is in place.
Presenter& presenter();
void set_presenter(Presenter* p);

// The front end is made only when the program takes the screen over (presenter_open, the first
// step of that), so that a run which ends before (the usage text, a refusal to run) never opens
// a window or touches the terminal. It lives until presenter_close.
void set_presenter_maker(std::function<std::unique_ptr<Presenter>()> make);
void presenter_open();
// Whether presenter_open made the front end: the run took the screen over.
bool presenter_opened();
void presenter_close();

}  // namespace host
