#include "frontend/terminal.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/standard_error_hold.h"
#include "frontend/terminal_descriptors.h"
#include "frontend/terminal_foreground.h"
#include "frontend/terminal_input.h"
#include "frontend/terminal_modes.h"
#include "frontend/terminal_pacing.h"
#include "frontend/terminal_picture.h"
#include "frontend/terminal_read.h"
#include "frontend/terminal_render.h"
#include "frontend/terminal_restore.h"
#include "frontend/terminal_size.h"
#include "frontend/terminal_style.h"
#include "frontend/text_layer.h"
#include "platform/host/input.h"
#include "platform/host/job_control.h"
#include "platform/host/termination.h"
#include "platform/host/write_all.h"

namespace frontend {
namespace {

// Alternate screen (which also keeps the cursor); then, after the mouse reports, two questions:
// whether synchronized output is there, and the device attributes, which every terminal answers,
// so that its answer shows that the ones before have come, if they come.
constexpr std::string_view alternate_screen_bytes = "\x1b[?1049h";
constexpr std::string_view take_over_query = "\x1b[?2026$p\x1b[c";
// After each frame: the device attributes again, whose answer says the terminal has taken the frame.
constexpr std::string_view frame_taken_query = "\x1b[c";
constexpr std::string_view clear_bytes = "\x1b[m\x1b[2J";
constexpr int synchronized_output_mode = 2026;

class TerminalPresenter : public host::Presenter {
public:
    TerminalPresenter()
        : tty_fd_(terminal_fd()),
          keys_fd_(keys_terminal_fd(tty_fd_)),
          elsewhere_(keys_fd_ != tty_fd_),
          in_fd_(elsewhere_ ? keys_fd_ : input_fd(tty_fd_)),
          in_is_terminal_(in_fd_ >= 0 && ::isatty(in_fd_)),
          out_is_terminal_(::isatty(STDOUT_FILENO)) {
        style_ = terminal_style(tty_fd_);
        input_closed_ = in_fd_ < 0;
    }
    ~TerminalPresenter() override {
        give_back();
        if (in_fd_ > STDERR_FILENO) ::close(in_fd_);
    }

    bool owns_text_screen() const override { return true; }
    void text_save() override {
        host::StopsHeld held;
        take_over();
    }
    void text_restore() override { give_back(); }

    void text_clear() override {
        host::StopsHeld held;
        take_over();
        if (holding()) out(clear_bytes);
        shown_ = {};
        text_.clear();
    }

    bool text_write(std::string_view bytes) override {
        if (!taken_) return false;
        text_.write(bytes, rows_);
        return true;
    }

    void text_cursor(bool visible) override {
        if (!taken_) return;
        cursor_hidden_ = !visible;
        host::StopsHeld held;
        if (holding()) out(visible ? "\x1b[?25h" : "\x1b[?25l");
    }

    void present(const host::Screen& screen) override { show(screen); }
    void screen_changed(const host::Screen& screen) override { show(screen); }

    // Stops are held until the keys are read: a stop that came between the look at the terminal
    // and the read, continued in the background (`bg`), would have the run read from there, and
    // the terminal stop it again.
    void pump_input() override {
        host::StopsHeld held;
        if (!holding() || !keys_taken_) {
            // Left to the shell for now, the terminal is only looked at: gone, it ends the run.
            if (!input_closed_ && look_at_input(in_fd_, in_is_terminal_, 0, false, pending_).hung_up) terminal_gone();
            return;
        }
        bool more = read_waiting(0);
        for (const TerminalEvent& event : decode(more)) handle(event);
    }

private:
    void show(const host::Screen& screen) {
        host::StopsHeld held;
        if (!holding()) return;
        // A terminal behind with its frames gets the next one it has room for, against what it shows.
        const auto now = TerminalPacing::Clock::now();
        if (asks_questions_ && !pacing_.ready(now)) return;
        flow_control_off();
        const TerminalSize size = terminal_size(tty_fd_);
        rows_ = size.rows;
        // The pictures and the renderer's memory are kept from frame to frame: a frame allocates
        // nothing.
        terminal_picture(screen, size.columns, size.rows, style_.depth, next_, style_.shape);
        const bool text = text_over_.needed(text_);
        if (text) text_over_.lay_over(text_, shown_, next_);
        const std::string& frame =
            renderer_.render(shown_, next_, style_, text ? text_over_.bytes(text_, next_) : std::string_view());
        // A frame that changes nothing is not written, but for the text, which each frame writes again.
        const bool written = text || renderer_.wrote_changes();
        if (written && asks_questions_) {
            frame_.assign(frame).append(frame_taken_query);
            out(frame_);
            pacing_.sent(now);
        } else if (written) {
            out(frame);
        }
        std::swap(shown_, next_);
    }

    void take_over() {
        if (taken_) return;
        taken_ = true;
        have_modes_ = keys_fd_ >= 0 && ::tcgetattr(keys_fd_, &saved_modes_) == 0;
        have_drawn_modes_ = elsewhere_ && ::tcgetattr(tty_fd_, &saved_drawn_modes_) == 0;
        host::job_control_continued();  // a continue from before is no news to this terminal
        seize();
    }

    // The terminal for the picture: every key as it comes, the alternate screen, the mouse, the
    // questions. A run in the background leaves the terminal to the shell, and takes it once it
    // is in the foreground. Drawn on from elsewhere, the picture's terminal is taken whatever the
    // run's own does, and the keys of the run's own while the run is in its foreground.
    void seize() {
        const bool keys_here = in_terminal_foreground(keys_fd_);
        if (!keys_here && !elsewhere_) return;
        keys_taken_ = keys_here;
        arm_give_back();
        // A crash or a stop from here on still gives the terminal back first; what goes to
        // standard error meanwhile comes out after it.
        host::termination_set_emergency_restore(&terminal_restore);
        standard_error_hold(tty_fd_);
        if (keys_taken_) keys_as_they_come();
        style_.line_feeds = have_modes_ && !elsewhere_ && out_is_terminal_;
        flow_control_off();
        // Questions only where the answers reach nobody else; from here on each frame asks too.
        // Elsewhere the frames are written as they come, and the modes given back are the usual
        // ones.
        asks_questions_ = terminal_read_by_the_run_alone(tty_fd_);
        out(alternate_screen_bytes);
        if (asks_questions_ && !std::exchange(modes_asked_, true)) out(ModesBefore::query);
        if (!elsewhere_) out(mouse_on_bytes);
        if (asks_questions_) out(take_over_query);
        pacing_.restart(TerminalPacing::Clock::now());
    }

    // Whether the terminal is the program's to draw on and read from now. A stop from outside gave
    // it back before the process stopped; with SIGSTOP, which cannot be caught, it was left as it
    // was, for the shell to write over. Either way it is taken again here, on the program's own
    // thread, once the process is in the foreground again (after `fg`, which need not send a
    // continue to a job running in the background), and the whole picture drawn anew. Continued
    // in the background, the run goes on unseen. A run asked to end leaves the terminal as it is.
    bool holding() {
        if (!taken_) return false;
        if (host::termination_signal() == 0) {
            if (elsewhere_) {
                hold_elsewhere();
            } else if (terminal_to_take(keys_fd_)) {
                take_again();
            }
        }
        return terminal_restore_armed();
    }

    // Every key as it is typed, and, on the picture's own terminal, output as it is: what is
    // written while the screen is taken ends its lines with CR itself, and the kernel, not looking
    // for newlines in each frame, writes it for half the cost.
    void keys_as_they_come() {
        if (!have_modes_) return;
        termios raw = keys_as_typed(saved_modes_);
        if (!elsewhere_) raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        ::tcsetattr(keys_fd_, TCSANOW, &raw);
    }

    // Drawn on from elsewhere: the picture's terminal again after a stop from outside gave it back;
    // the keys of the run's own terminal taken once the run is in its foreground (brought there
    // with `fg`, or continued there after SIGSTOP, which the shell answers by putting its own
    // modes on it), and left to the shell, modes and all, once it is continued in the background.
    void hold_elsewhere() {
        const bool continued = host::job_control_continued();
        if (!terminal_restore_armed()) {
            take_again();
            return;
        }
        const bool keys_here = in_terminal_foreground(keys_fd_);
        if (keys_here && (continued || !keys_taken_)) {
            keys_taken_ = true;
            arm_give_back();
            keys_as_they_come();
        } else if (!keys_here && keys_taken_) {
            keys_taken_ = false;
            arm_give_back();
        }
    }

    // A terminal only drawn on keeps its modes but for flow control, which its shell leaves on,
    // and puts on again with its own modes after each line typed there: a Ctrl-S typed there (or
    // a terminal's XOFF) would stop its output, and with it the whole run, waiting on a write, deaf
    // to the keys that would end it. The rest of its modes are its programs' to change meanwhile.
    void flow_control_off() {
        termios now{};
        if (!have_drawn_modes_ || ::tcgetattr(tty_fd_, &now) != 0 || (now.c_iflag & IXON) == 0) return;
        now.c_iflag &= ~static_cast<tcflag_t>(IXON);
        ::tcsetattr(tty_fd_, TCSANOW, &now);
    }

    void take_again() {
        seize();
        out(clear_bytes);
        if (cursor_hidden_) out("\x1b[?25l");
        shown_ = {};
        text_over_.forget();
    }

    void out(std::string_view bytes) {
        if (!host::write_all(STDOUT_FILENO, bytes) && errno == EIO && out_is_terminal_) terminal_gone();
    }

    // The terminal has hung up, with or without a SIGHUP for this process: nothing more can come
    // from it or reach it, and a run still on it ends as a hang-up does.
    void terminal_gone() {
        input_closed_ = true;
        if (taken_) host::termination_request(SIGHUP);
    }

    void give_back() {
        if (!taken_) return;
        taken_ = false;
        await_last_answer();
        {
            host::StopsHeld held;
            terminal_restore_await_answers(-1);  // awaited above, where there was anything to await
            terminal_restore();
            host::termination_set_emergency_restore(nullptr);
        }
        cursor_hidden_ = false;
        shown_ = {};
        text_.clear();
        text_over_.forget();
    }

    // Mouse reports and answers still on their way would reach the shell: the terminal is asked
    // once more, and its answer, which comes after all of them, awaited; where the terminal may be
    // asked, and is still the run's. Asked twice: the status, whose answer follows those of the
    // frames, and the device attributes, which every terminal answers (st answers no status
    // question, and would otherwise be waited for a second longer, the picture standing still).
    void await_last_answer() {
        {
            host::StopsHeld held;
            if (!asks_questions_ || input_closed_ || !terminal_restore_armed() || !in_terminal_foreground(tty_fd_)) return;
            out(std::string(mouse_off_bytes) + std::string(status_query) + std::string(frame_taken_query));
        }
        bool answered = false;
        const auto patience = std::chrono::milliseconds(pacing_.answers() ? 1000 : 300);
        // The last answer is the device attributes after the status: the last of those the frames
        // still await, or the one right after the status.
        int attributes_awaited = pacing_.on_the_way() + 1;
        auto deadline = std::chrono::steady_clock::now() + patience;
        // A terminal that is gone answers nothing, and a stop meanwhile has given it back.
        while (!answered && !input_closed_ && terminal_restore_armed()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            read_waiting(static_cast<int>(left.count()));
            for (const TerminalEvent& event : decode(true)) {
                if (event.kind == TerminalEvent::Kind::status_report) {
                    attributes_awaited = 1;
                    deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
                }
                // Still taking the last frames, on a slow link: the last answer is yet to come.
                if (event.kind == TerminalEvent::Kind::device_attributes) {
                    answered = --attributes_awaited <= 0;
                    deadline = std::chrono::steady_clock::now() + patience;
                }
                if (event.kind == TerminalEvent::Kind::mode_report) mode_reported(event);
            }
        }
    }

    // Appends what waits on the input (waiting up to `timeout_ms` for the first byte); true when
    // something came.
    bool read_waiting(int timeout_ms) {
        if (input_closed_) return false;
        const InputLook look = look_at_input(in_fd_, in_is_terminal_, timeout_ms, true, pending_);
        if (look.ended) input_closed_ = true;
        if (look.hung_up) terminal_gone();
        return look.came;
    }

    // The events in the bytes read so far. When nothing new came, a sequence left unfinished
    // since the last time is taken for what it seems: the Esc key on its own.
    const std::vector<TerminalEvent>& decode(bool more_may_come) {
        events_.clear();
        decode_terminal_events(pending_, more_may_come, events_);
        return events_;
    }

    void arm_give_back() {
        terminal_restore_arm(STDOUT_FILENO, modes_before_.give_back_bytes(elsewhere_), keys_fd_,
                             have_modes_ && keys_taken_ ? &saved_modes_ : nullptr, tty_fd_,
                             have_drawn_modes_ ? &saved_drawn_modes_ : nullptr);
    }

    // An answer to a question of how a mode is: 1 set, 2 reset, 3 permanently set, 4 permanently
    // reset (0: the terminal knows no such mode).
    void mode_reported(const TerminalEvent& event) {
        if (event.mode == synchronized_output_mode) {
            style_.synchronized = event.mode_state >= 1 && event.mode_state <= 3;  // it can be set
            return;
        }
        if (modes_before_.said(event.mode, event.mode_state) && terminal_restore_armed()) arm_give_back();
    }

    void handle(const TerminalEvent& event) {
        switch (event.kind) {
            case TerminalEvent::Kind::key: dos_key_push(event.key); break;
            case TerminalEvent::Kind::mouse: mouse(event); break;
            case TerminalEvent::Kind::mode_report: mode_reported(event); break;
            case TerminalEvent::Kind::device_attributes:
                pacing_.answered(TerminalPacing::Clock::now());
                // A terminal that answers: a give-back from a signal handler waits for the answers
                // still on their way. One that does not is not waited for.
                if (asks_questions_ && in_is_terminal_ && !input_closed_) terminal_restore_await_answers(in_fd_);
                break;
            case TerminalEvent::Kind::status_report:  // awaited only as the terminal is given back
            case TerminalEvent::Kind::typed:          // decoded into its keys already
            case TerminalEvent::Kind::nothing: break;
        }
    }

    void mouse(const TerminalEvent& event) {
        ScreenPoint at = cell_screen_point(shown_, event.column, event.row);
        host::mouse_host_moved(at.x, at.y);
        if (event.motion) return;
        if (event.button == TerminalEvent::Button::left) host::mouse_host_button(host::MouseButton::left, event.pressed);
        if (event.button == TerminalEvent::Button::right) host::mouse_host_button(host::MouseButton::right, event.pressed);
    }

    const int tty_fd_;      // the picture's
    const int keys_fd_;     // the keyboard's: the picture's, or the run's own from elsewhere
    const bool elsewhere_;  // whether the picture's terminal is only drawn on, from elsewhere
    const int in_fd_;
    const bool in_is_terminal_;  // known at the start: a terminal that has hung up no longer says so
    const bool out_is_terminal_;
    RenderStyle style_;
    bool taken_ = false;  // the program's to draw on, though a stop may have given it back for now
    bool have_modes_ = false;
    bool keys_taken_ = false;  // whether the keys are the run's now, as typed
    termios saved_modes_{};  // as the terminal was before the run
    bool have_drawn_modes_ = false;
    termios saved_drawn_modes_{};  // of a terminal only drawn on, as it was before the run (its flow control)
    bool cursor_hidden_ = false;
    bool input_closed_ = false;
    TerminalPacing pacing_;
    bool asks_questions_ = false;  // of the picture's terminal, whose answers come to the run alone; each frame asks then
    bool modes_asked_ = false;
    ModesBefore modes_before_;
    std::string pending_;
    std::vector<TerminalEvent> events_;  // kept from call to call: a frame allocates nothing
    CellPicture shown_;
    CellPicture next_;
    FrameRenderer renderer_;
    std::string frame_;  // the frame and its question
    int rows_ = 24;  // the terminal's, as the last frame found them
    TextLayer text_;
    TextOverPicture text_over_;
};

}  // namespace

std::unique_ptr<host::Presenter> make_terminal_presenter() { return std::make_unique<TerminalPresenter>(); }

}  // namespace frontend
