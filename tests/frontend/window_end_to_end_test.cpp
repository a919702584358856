#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/process.h"

#ifdef NIMBREL_HAVE_SDL2
// Last: its macros (True, False, None, Status) would reach into the headers above.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#ifdef NIMBREL_HAVE_XSS
#include <X11/extensions/scrnsaver.h>
#endif
#ifdef NIMBREL_HAVE_XTST
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <X11/extensions/shmproto.h>
#endif
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::Child;
using testing_support::eventually;
using testing_support::run_command;

// Everything but the fallback needs a build with a window.
#ifdef NIMBREL_HAVE_SDL2

// Whether the display number is free for a server of ours. A server that was killed leaves its
// lock file and socket behind; once the process named in the lock is gone, they are cleared away
// (the socket has to go first: the wait for the new server looks for it).
bool display_free(int number) {
    const std::string lock_path = "/tmp/.X" + std::to_string(number) + "-lock";
    const std::string socket_path = "/tmp/.X11-unix/X" + std::to_string(number);
    std::ifstream lock(lock_path);
    if (!lock) return !fs::exists(socket_path);
    long pid = 0;
    lock >> pid;
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) return false;
    std::error_code ignored;
    fs::remove(socket_path, ignored);
    fs::remove(lock_path, ignored);
    return !fs::exists(socket_path) && !fs::exists(lock_path);
}

// An X server of its own, on a display number that no other server holds. Tests running side by
// side start from numbers spread by their process ids, and move on when a number is taken.
class PrivateDisplay {
public:
    // `screen`: its size and depth, as Xvfb takes them.
    explicit PrivateDisplay(const std::string& screen = "1024x768x24")
        : PrivateDisplay([&](const std::string& display) {
              return std::vector<std::string>{"Xvfb", display, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
          }) {}
    // One of the server `command` makes for a display name.
    using ServerCommand = std::function<std::vector<std::string>(const std::string& display)>;
    explicit PrivateDisplay(const ServerCommand& command) {
        int number = 100 + static_cast<int>(::getpid() % 400) * 2;
        for (int attempt = 0; attempt < 20 && name_.empty(); ++attempt, number = 100 + (number - 99) % 900) {
            std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            if (!display_free(number)) continue;
            std::string display = ":";
            display += std::to_string(number);  // (GCC 12 warns wrongly of ":" + a temporary here)
            server_ = std::make_unique<Child>(command(display));
            eventually([&] { return fs::exists(socket) || !server_->running(); }, 15s);
            if (server_->running() && fs::exists(socket)) name_ = ":" + std::to_string(number);
            else problems_ += server_->output();
        }
        if (name_.empty() && problems_.empty()) problems_ = "every display number tried is taken";
    }
    // Asked to end, the server removes its lock file and socket, so no number runs out over many runs.
    ~PrivateDisplay() { stop(); }
    std::string problems() const { return problems_; }
    bool ok() const { return !name_.empty(); }
    std::string name() const { return name_; }
    std::string variable() const { return "DISPLAY=" + name_; }
    // The server goes away under whatever is connected to it.
    void stop() {
        if (!server_) return;
        server_->signal(SIGTERM);
        server_->wait(5s);
        server_.reset();
    }

    testing_support::CommandResult run(const std::vector<std::string>& argv) const {
        return run_command(argv, {variable()}, 15s);
    }

private:
    std::unique_ptr<Child> server_;
    std::string name_;
    std::string problems_;
};

struct Shot {
    size_t lit = 0;
    std::set<uint32_t> colours;
};

// A screenshot of the whole display: how many pixels are lit and in which colours.
Shot screenshot(const PrivateDisplay& display) {
    Shot shot;
    std::string path = (fs::temp_directory_path() / ("nimbrel-shot-" + std::to_string(::getpid()) + ".ppm")).string();
    if (display.run({"import", "-window", "root", "-depth", "8", path}).status != 0) return shot;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, most = 0;
    in >> magic >> width >> height >> most;
    in.get();
    if (magic != "P6" || most != 255) return shot;
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        uint32_t c = (uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
        if (c == 0) continue;
        ++shot.lit;
        shot.colours.insert(c);
    }
    fs::remove(path);
    return shot;
}

bool shows_stars(const PrivateDisplay& display) {
    Shot shot = screenshot(display);
    return shot.lit > 100 && shot.colours.size() >= 3;
}

// How many pixels of a window's area from (x, y) are not black (the area lies within the window),
// nor the colour `ground` (the desktop's, say, where the stars are to be told from it).
size_t lit_pixels_of(Display* connection, Window window, int x, int y, unsigned int width, unsigned int height,
                     uint32_t ground = 0) {
    XImage* image = XGetImage(connection, window, x, y, width, height, AllPlanes, ZPixmap);
    if (!image) return 0;
    size_t lit = 0;
    for (unsigned int row = 0; row < height; ++row) {
        for (unsigned int column = 0; column < width; ++column) {
            const uint32_t pixel = XGetPixel(image, static_cast<int>(column), static_cast<int>(row)) & 0xFFFFFFu;
            if (pixel != 0 && pixel != ground) ++lit;
        }
    }
    XDestroyImage(image);
    return lit;
}

// The same of the screen's area, whatever windows show there.
size_t lit_pixels(const PrivateDisplay& display, int x, int y, unsigned int width, unsigned int height, uint32_t ground = 0) {
    Display* connection = XOpenDisplay(display.name().c_str());
    if (!connection) return 0;
    const size_t lit = lit_pixels_of(connection, DefaultRootWindow(connection), x, y, width, height, ground);
    XCloseDisplay(connection);
    return lit;
}

std::vector<std::string> nimbrel_environment(const PrivateDisplay& display, const std::string& kind) {
    return {display.variable(), "NIMBREL_DISPLAY=" + kind, "NIMBREL_CLOCK=", "NIMBREL_CAPTURE=", "NIMBREL_MACHINE=",
            "WAYLAND_DISPLAY=", "XSCREENSAVER_WINDOW=", "LANG=C", "LC_ALL=",
            "LSAN_OPTIONS=suppressions=" NIMBREL_SOURCE_DIR "/tests/frontend/third_party_leaks.supp"};
}

// SDL_RENDER_DRIVER set to `renderer`, or unset. With a renderer SDL draws the window's own pixels
// through OpenGL, and Mesa's software driver leaves allocations behind as SDL unloads it: no
// suppression can name a library that is gone, so the sanitizer build's leak check is off there.
std::vector<std::string> renderer_environment(const std::string& renderer) {
    if (renderer.empty()) return {"SDL_RENDER_DRIVER="};
    return {"SDL_RENDER_DRIVER=" + renderer, "LSAN_OPTIONS=detect_leaks=0"};
}

bool tools_missing(std::string& which) {
    for (const char* tool : {"Xvfb", "xdotool", "import", "xwininfo"}) {
        if (!testing_support::tool_available(tool)) { which = tool; return true; }
    }
    return false;
}

#define SKIP_WITHOUT_X_TOOLS()                                                \
    do {                                                                      \
        std::string missing;                                                  \
        if (tools_missing(missing)) GTEST_SKIP() << missing << " is not installed"; \
    } while (0)

// A keyboard with a key beyond ASCII, as a German one has its a-umlaut: a spare keycode gets the
// key's symbol. Without it xdotool binds a spare keycode only for the moment of the press, and a
// client that looks the key up after that moment finds nothing there.
bool give_keyboard_key(const PrivateDisplay& display, const char* name) {
    Display* connection = XOpenDisplay(display.name().c_str());
    if (!connection) return false;
    int lowest = 0, highest = 0, per_code = 0;
    XDisplayKeycodes(connection, &lowest, &highest);
    KeySym* map = XGetKeyboardMapping(connection, static_cast<KeyCode>(lowest), highest - lowest + 1, &per_code);
    bool given = false;
    for (int code = highest; code >= lowest && !given && map; --code) {
        const KeySym* symbols = map + (code - lowest) * per_code;
        if (std::any_of(symbols, symbols + per_code, [](KeySym s) { return s != NoSymbol; })) continue;
        std::vector<KeySym> key(static_cast<size_t>(per_code), XStringToKeysym(name));
        XChangeKeyboardMapping(connection, code, per_code, key.data(), 1);
        given = true;
    }
    if (map) XFree(map);
    XSync(connection, False);
    XCloseDisplay(connection);
    return given;
}

struct WindowEnding {
    const char* what;
    std::vector<std::string> action;  // an xdotool command
    int status;
    const char* message = "";  // a line the run writes as it ends
    std::vector<std::string> environment = {};  // for nimbrel, besides the usual
    std::vector<std::string> rest = {"400", "300"};  // where the pointer rests as the run starts
};

// How a window that went away ends the run: a hang-up, with its own message and none of the
// display library's.
void expect_lost_window_ending(Child& nimbrel, const std::string& message) {
    std::optional<int> status = nimbrel.wait(10s);
    ASSERT_TRUE(status.has_value()) << "still running without its window";
    EXPECT_EQ(*status, 128 + SIGHUP) << nimbrel.output();
    EXPECT_NE(nimbrel.output().find(message), std::string::npos) << nimbrel.output();
    EXPECT_EQ(nimbrel.output().find("X Error"), std::string::npos) << nimbrel.output();
    EXPECT_EQ(nimbrel.output().find("NIMB"), std::string::npos) << nimbrel.output();
}

void PrintTo(const WindowEnding& e, std::ostream* os) { *os << e.what; }

class WindowEndToEnd : public ::testing::TestWithParam<WindowEnding> {};

// Stars in several colours; a pointer resting where the window opened does not end the run,
// what the user does then does.
TEST_P(WindowEndToEnd, ShowsStarsUntilTheUserActs) {
    SKIP_WITHOUT_X_TOOLS();
    PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start: " << display.problems();
    ASSERT_EQ(display.run({"xdotool", "mousemove", GetParam().rest[0], GetParam().rest[1]}).status, 0);
    ASSERT_TRUE(give_keyboard_key(display, "adiaeresis"));

    std::vector<std::string> environment = nimbrel_environment(display, "fullscreen");
    environment.insert(environment.end(), GetParam().environment.begin(), GetParam().environment.end());
    Child nimbrel({NIMBREL_BINARY, "-w=2"}, environment);
    EXPECT_TRUE(eventually([&] { return shows_stars(display); }, 20s)) << nimbrel.output();
    // Time for the window to settle and for SDL's own pointer events to come and go.
    EXPECT_FALSE(nimbrel.wait(1500ms).has_value()) << nimbrel.output();

    std::vector<std::string> action{"xdotool"};
    action.insert(action.end(), GetParam().action.begin(), GetParam().action.end());
    ASSERT_EQ(display.run(action).status, 0);
    std::optional<int> status = nimbrel.wait(10s);
    ASSERT_TRUE(status.has_value()) << "still running after: " << GetParam().what;
    EXPECT_EQ(*status, GetParam().status) << nimbrel.output();
    // The banner comes after every ending by the user but backspace.
    EXPECT_EQ(nimbrel.output().find("NIMB") != std::string::npos, GetParam().status == 0) << nimbrel.output();
    EXPECT_NE(nimbrel.output().find(GetParam().message), std::string::npos) << nimbrel.output();
    EXPECT_EQ(nimbrel.output().find("X Error"), std::string::npos) << nimbrel.output();
}

INSTANTIATE_TEST_SUITE_P(Endings, WindowEndToEnd,
                         ::testing::Values(WindowEnding{"pointer movement", {"mousemove", "700", "500"}, 0},
                                           // In the band above the 1024x640 picture of a 1024x768 screen.
                                           WindowEnding{"pointer movement beside the picture", {"mousemove", "400", "50"}, 0, "", {}, {"400", "10"}},
                                           WindowEnding{"backspace", {"key", "BackSpace"}, 1},
                                           WindowEnding{"letter", {"key", "q"}, 0},
                                           WindowEnding{"letter beyond ASCII", {"key", "adiaeresis"}, 0},
                                           // A fresh display has Num Lock off.
                                           WindowEnding{"keypad cursor key", {"key", "KP_Home"}, 0},
                                           WindowEnding{"window destroyed",
                                                        {"search", "--name", "^nimbrel$", "windowclose"},
                                                        128 + SIGHUP,
                                                        "nimbrel: the window was destroyed\n"},
                                           // A renderer makes the window anew, as another X window.
                                           WindowEnding{"window destroyed under a renderer",
                                                        {"search", "--name", "^nimbrel$", "windowclose"},
                                                        128 + SIGHUP,
                                                        "nimbrel: the window was destroyed\n",
                                                        {"SDL_RENDER_DRIVER=software"}}),
                         [](const ::testing::TestParamInfo<WindowEnding>& info) {
                             std::string name = info.param.what;
                             for (char& c : name) if (c == ' ') c = '_';
                             return name;
                         });

// Whether a window manager runs on the display: a client has taken the root window's redirection.
bool window_manager_runs(const PrivateDisplay& display) {
    Display* connection = XOpenDisplay(display.name().c_str());
    if (!connection) return false;
    XWindowAttributes root;
    const bool runs = XGetWindowAttributes(connection, DefaultRootWindow(connection), &root) &&
                      (root.all_event_masks & SubstructureRedirectMask) != 0;
    XCloseDisplay(connection);
    return runs;
}

// Whether `holds` of a probe window of `width` x `height` at the top-left corner within 15 s, the
// probe mapped again (unmapped first when `remap`) before each look.
bool probe_until(const PrivateDisplay& display, unsigned int width, unsigned int height, bool remap,
                 const std::function<bool(Display*, Window)>& holds) {
    Display* connection = XOpenDisplay(display.name().c_str());
    if (!connection) return false;
    Window probe = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, width, height, 0, 0, 0);
    // Placed where it is made: twm would otherwise wait for a click to place it.
    XSizeHints placed{};
    placed.flags = USPosition | USSize;
    XSetWMNormalHints(connection, probe, &placed);
    const bool held = eventually([&] {
        if (remap) XUnmapWindow(connection, probe);
        XMapWindow(connection, probe);
        XSync(connection, False);
        return holds(connection, probe);
    }, 15s);
    XDestroyWindow(connection, probe);
    XCloseDisplay(connection);
    return held;
}

// Whether the window manager has come as far as mapping the windows it is asked to: a manager
// that has only just taken the root window's redirection may still drop the requests of its
// first moments (and a window whose request is dropped is never mapped).
bool window_manager_maps(const PrivateDisplay& display) {
    return probe_until(display, 1, 1, false, [](Display* connection, Window probe) {
        XWindowAttributes attributes;
        return XGetWindowAttributes(connection, probe, &attributes) && attributes.map_state == IsViewable;
    });
}

// Starts the window manager `name` on the display and waits until it maps the windows it is
// asked to; a fatal failure where it does not come that far.
void start_window_manager(const PrivateDisplay& display, const char* name, std::unique_ptr<Child>& manager) {
    manager = std::make_unique<Child>(std::vector<std::string>{name}, std::vector<std::string>{display.variable()});
    ASSERT_TRUE(eventually([&] { return window_manager_runs(display); }, 15s)) << manager->output();
    ASSERT_TRUE(window_manager_maps(display)) << manager->output();
}

// Whether the window manager has come as far as giving the focus to a window mapped under the
// pointer: fvwm, still starting, leaves it with its own window, and the keys go there, for as long
// as the pointer does not move.
bool window_manager_focuses(const PrivateDisplay& display) {
    return probe_until(display, 1024, 768, true, [](Display* connection, Window probe) {
        std::this_thread::sleep_for(100ms);
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(connection, &focus, &revert);
        return focus == probe;
    });
}

// The id of the run's own window (the one named nimbrel), as xdotool writes it, once it finds it
// (within 5 s); empty where it never does. xdotool gives up on a window that goes as it looks at
// it (a window manager's frame of a window just destroyed), and a manager that is still starting
// makes and destroys windows of its own.
std::string nimbrel_window_id(const PrivateDisplay& display) {
    std::string id;
    eventually([&] {
        std::istringstream lines(display.run({"xdotool", "search", "--name", "^nimbrel$"}).output);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) id = line;
        }
        return !id.empty();
    }, 5s);
    return id;
}

// The fullscreen window covers the whole display of 1024x768 and ends on a key. A window manager
// is asked to make it fullscreen (so that it goes above the manager's panels); a bare X server
// has nobody to ask, and the window is simply as large as the display.
void expect_whole_display_covered(const PrivateDisplay& display, bool managed) {
    Child nimbrel({NIMBREL_BINARY, "-w=2"}, nimbrel_environment(display, "fullscreen"));
    ASSERT_TRUE(eventually([&] { return shows_stars(display); }, 20s)) << nimbrel.output();
    const std::string id = nimbrel_window_id(display);
    ASSERT_FALSE(id.empty());
    const std::string geometry = display.run({"xwininfo", "-id", id}).output;
    for (const char* line : {"Absolute upper-left X:  0\n", "Absolute upper-left Y:  0\n", "Width: 1024\n", "Height: 768\n"}) {
        EXPECT_NE(geometry.find(line), std::string::npos) << line << " in " << geometry;
    }
    const std::string state = display.run({"xprop", "-id", id, "_NET_WM_STATE"}).output;
    EXPECT_EQ(state.find("_NET_WM_STATE_FULLSCREEN") != std::string::npos, managed) << state;
    // Under a window manager the keys come once it (or the run itself) gives them to the window;
    // without one, to whatever window is under the pointer.
    if (window_manager_runs(display)) {
        EXPECT_TRUE(eventually([&] { return display.run({"xdotool", "getwindowfocus"}).output == id + "\n"; }, 5s));
    }
    ASSERT_EQ(display.run({"xdotool", "key", "q"}).status, 0);
    std::optional<int> status = nimbrel.wait(10s);
    ASSERT_TRUE(status.has_value()) << "still running after a key";
    EXPECT_EQ(*status, 0) << nimbrel.output();
}

TEST(WindowFullscreen, WithoutAWindowManagerTheWindowIsTheDisplaysSize) {
    SKIP_WITHOUT_X_TOOLS();
    PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start: " << display.problems();
    ASSERT_FALSE(window_manager_runs(display));
    expect_whole_display_covered(display, false);
}

// Where a window is on the screen and how large, as WxH+X+Y; empty where xwininfo cannot tell.
std::string window_geometry(const PrivateDisplay& display, const std::string& id) {
    const std::string info = display.run({"xwininfo", "-id", id}).output;
    std::vector<std::string> values;
    for (const char* field : {"Width: ", "Height: ", "Absolute upper-left X: ", "Absolute upper-left Y: "}) {
        const size_t at = info.find(field);
        if (at == std::string::npos) return "";
        values.push_back(std::to_string(std::stol(info.substr(at + std::strlen(field)))));
    }
    return values[0] + "x" + values[1] + "+" + values[2] + "+" + values[3];
}

// Switches the screen to a mode of that name, as the monitor's resolution changing does (a TV
// switched off and on, or another monitor in its place); the screen's size follows the mode.
bool set_screen_mode(const PrivateDisplay& display, const std::string& mode) {
    return display.run({"xrandr", "--output", "screen", "--mode", mode}).status == 0;
}

// Without a window manager nothing makes the window fullscreen again when the screen changes its
// size under the run (a kiosk's TV coming back at another resolution): the window follows the
// screen itself, smaller and then larger again, and the picture is fitted to it, whether it goes
// into the window's pixels or through a renderer.
TEST(WindowFullscreen, WithoutAWindowManagerTheWindowFollowsTheScreensSize) {
    SKIP_WITHOUT_X_TOOLS();
    if (!testing_support::tool_available("xrandr")) GTEST_SKIP() << "xrandr is not installed";
    PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start: " << display.problems();
    ASSERT_FALSE(window_manager_runs(display));
    // Xvfb's screen can be no larger than it started (1024x768, its one mode), only smaller.
    ASSERT_EQ(display.run({"xrandr", "--newmode", "800x600", "40", "800", "840", "968", "1056", "600", "601", "605", "628"})
                  .status, 0);
    ASSERT_EQ(display.run({"xrandr", "--addmode", "screen", "800x600"}).status, 0);
    for (const char* renderer : {"", "software"}) {
        SCOPED_TRACE(*renderer ? renderer : "no renderer");
        std::vector<std::string> environment = nimbrel_environment(display, "fullscreen");
        for (const std::string& setting : renderer_environment(renderer)) environment.push_back(setting);
        Child nimbrel({NIMBREL_BINARY, "-w=2"}, environment);
        ASSERT_TRUE(eventually([&] { return shows_stars(display); }, 20s)) << nimbrel.output();
        const std::string id = nimbrel_window_id(display);
        ASSERT_FALSE(id.empty());
        EXPECT_EQ(window_geometry(display, id), "1024x768+0+0");

        ASSERT_TRUE(set_screen_mode(display, "800x600"));
        EXPECT_TRUE(eventually([&] { return window_geometry(display, id) == "800x600+0+0"; }, 10s))
            << window_geometry(display, id) << "\n" << nimbrel.output();
        ASSERT_TRUE(set_screen_mode(display, "1024x768"));
        EXPECT_TRUE(eventually([&] { return window_geometry(display, id) == "1024x768+0+0"; }, 10s))
            << window_geometry(display, id) << "\n" << nimbrel.output();
        // Stars right of the 800 columns the picture had, in the 1024x640 picture's rows.
        EXPECT_TRUE(eventually([&] { return lit_pixels(display, 800, 64, 224, 640) > 50; }, 10s)) << nimbrel.output();

        ASSERT_EQ(display.run({"xdotool", "key", "q"}).status, 0);
        std::optional<int> status = nimbrel.wait(10s);
        ASSERT_TRUE(status.has_value()) << "still running after a key";
        EXPECT_EQ(*status, 0) << nimbrel.output();
        EXPECT_EQ(nimbrel.output().find("X Error"), std::string::npos) << nimbrel.output();
    }
}

// An X server of monitors side by side, as a desktop of two has them: the X.Org server with its
// dummy driver (whose outputs can be switched on and placed; Xvfb has one), two of 1024x768. It
// runs only as root here, with no devices of the machine's own.
std::unique_ptr<PrivateDisplay> two_monitor_display(std::string& problem) {
    if (::geteuid() != 0) {
        problem = "the X.Org server runs only as root here";
        return nullptr;
    }
    if (!testing_support::tool_available("Xorg") || !fs::exists("/usr/lib/xorg/modules/drivers/dummy_drv.so")) {
        problem = "the X.Org server or its dummy driver is not installed";
        return nullptr;
    }
    const std::string folder = (fs::temp_directory_path() / ("nimbrel-xorg-" + std::to_string(::getpid()))).string();
    fs::create_directories(folder);
    std::ofstream(folder + "/xorg.conf") << R"(Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 64000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 2048 768
    EndSubSection
EndSection
Section "ServerFlags"
    Option "AutoAddDevices" "false"
EndSection
)";
    auto display = std::make_unique<PrivateDisplay>([&](const std::string& name) {
        return std::vector<std::string>{"Xorg", name, "-config", folder + "/xorg.conf", "-logfile", folder + "/log",
                                        "-nolisten", "tcp", "-noreset", "-novtswitch", "-sharevts"};
    });
    if (!display->ok()) {
        problem = "the X.Org server did not start: " + display->problems();
        return nullptr;
    }
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"xrandr", "--newmode", "two", "63.5", "1024", "1072", "1176", "1328", "768", "771", "775", "798"},
          {"xrandr", "--addmode", "DUMMY1", "two"},
          {"xrandr", "--output", "DUMMY0", "--mode", "1024x768"},
          {"xrandr", "--output", "DUMMY1", "--mode", "two", "--right-of", "DUMMY0"},
          // The driver tells the new output connected only once asked of its outputs again.
          {"xrandr", "--listmonitors"}}) {
        const testing_support::CommandResult result = display->run(command);
        if (result.status != 0) {
            problem = "xrandr could not make the second monitor: " + result.output;
            return nullptr;
        }
    }
    return display;
}

// The desktop in grey (its background, as a desktop sets it): what shows wherever the run leaves
// the screen uncovered.
constexpr uint32_t desktop_grey = 0x808080;
void paint_desktop(Display* connection) {
    XSetWindowBackground(connection, DefaultRootWindow(connection), desktop_grey);
    XClearWindow(connection, DefaultRootWindow(connection));
    XSync(connection, False);
}

// The run's windows, each by its id (in decimal) and where xdotool says it is.
std::vector<std::pair<std::string, std::string>> nimbrel_windows(const PrivateDisplay& display) {
    std::vector<std::pair<std::string, std::string>> windows;
    std::istringstream ids(display.run({"xdotool", "search", "--name", "^nimbrel$"}).output);
    for (std::string id; ids >> id;) windows.emplace_back(id, display.run({"xdotool", "getwindowgeometry", id}).output);
    return windows;
}

// The run's window whose left edge is at `x` on the screen; "" when there is none.
std::string nimbrel_window_at(const PrivateDisplay& display, int x) {
    for (const auto& [id, place] : nimbrel_windows(display)) {
        if (place.find("Position: " + std::to_string(x) + ",") != std::string::npos) return id;
    }
    return "";
}

// Where the run's windows are, for a failure's message.
std::string nimbrel_windows_described(const PrivateDisplay& display) {
    std::string places = "the run's windows:";
    for (const auto& window : nimbrel_windows(display)) places += "\n" + window.second;
    return places;
}

// On an X desktop of two monitors (with and without a window manager) the picture goes on the
// monitor the pointer is on, and the other one is black, nothing of the desktop there; the pointer
// moving over it ends the run, as over the picture, and the black window destroyed ends it as the
// picture's does. Without a window manager the run still hears of the screen's changes of size.
// Mirrored, the monitors show the picture.
TEST(WindowMonitors, ThePictureGoesWhereThePointerIsAndTheOtherMonitorIsBlack) {
    SKIP_WITHOUT_X_TOOLS();
    if (!testing_support::tool_available("xrandr")) GTEST_SKIP() << "xrandr is not installed";
    std::string problem;
    std::unique_ptr<PrivateDisplay> display = two_monitor_display(problem);
    if (!display) GTEST_SKIP() << problem;
    Display* connection = XOpenDisplay(display->name().c_str());
    ASSERT_NE(connection, nullptr);
    paint_desktop(connection);
    for (const bool managed : {false, true}) {
        SCOPED_TRACE(managed ? "under a window manager" : "without a window manager");
        std::unique_ptr<Child> manager;
        if (managed) {
            if (!testing_support::tool_available("openbox")) break;
            ASSERT_NO_FATAL_FAILURE(start_window_manager(*display, "openbox", manager));
        }
        struct Side {
            int pointer_x, picture_x, other_x;
        };
        for (const Side side : {Side{1500, 1024, 0}, Side{500, 0, 1024}}) {
            SCOPED_TRACE("the pointer at x " + std::to_string(side.pointer_x));
            ASSERT_EQ(display->run({"xdotool", "mousemove", std::to_string(side.pointer_x), "400"}).status, 0);
            Child nimbrel({NIMBREL_BINARY, "-w=2"}, nimbrel_environment(*display, "fullscreen"));
            ASSERT_TRUE(eventually([&] { return lit_pixels(*display, side.picture_x, 0, 1024, 768, desktop_grey) > 100; }, 20s))
                << nimbrel.output() << nimbrel_windows_described(*display);
            EXPECT_TRUE(eventually([&] { return lit_pixels(*display, side.other_x, 0, 1024, 768) == 0; }, 5s))
                << "the desktop still shows on the other monitor";
            EXPECT_FALSE(nimbrel.wait(1s).has_value()) << nimbrel.output();
            ASSERT_EQ(display->run({"xdotool", "mousemove", std::to_string(side.other_x + 500), "500"}).status, 0);
            std::optional<int> status = nimbrel.wait(10s);
            ASSERT_TRUE(status.has_value()) << "still running after the pointer moved over the other monitor";
            EXPECT_EQ(*status, 0) << nimbrel.output();
        }
        ASSERT_EQ(display->run({"xdotool", "mousemove", "500", "400"}).status, 0);
        {
            SCOPED_TRACE("the monitors mirrored");
            ASSERT_EQ(display->run({"xrandr", "--output", "DUMMY1", "--same-as", "DUMMY0", "--mode", "1024x768"}).status, 0);
            Child nimbrel({NIMBREL_BINARY, "-w=2"}, nimbrel_environment(*display, "fullscreen"));
            EXPECT_TRUE(eventually([&] { return shows_stars(*display); }, 20s)) << nimbrel.output();
            ASSERT_EQ(display->run({"xrandr", "--output", "DUMMY1", "--mode", "two", "--right-of", "DUMMY0"}).status, 0);
        }
        Child nimbrel({NIMBREL_BINARY, "-w=2"}, nimbrel_environment(*display, "fullscreen"));
        std::string cover;
        ASSERT_TRUE(eventually([&] { return !(cover = nimbrel_window_at(*display, 1024)).empty(); }, 20s)) << nimbrel.output();
        if (!managed) {
            XWindowAttributes root;
            ASSERT_TRUE(XGetWindowAttributes(connection, DefaultRootWindow(connection), &root));
            EXPECT_NE(root.all_event_masks & StructureNotifyMask, 0) << "the screen's changes of size go unheard";
        }
        ASSERT_EQ(display->run({"xdotool", "windowclose", cover}).status, 0);
        expect_lost_window_ending(nimbrel, "nimbrel: the window was destroyed\n");
    }
    XCloseDisplay(connection);
}

// A test on an X display of its own, with `tool` (a program the test starts on it) installed.
class DisplayTest : public ::testing::Test {
protected:
    // Skips the test, or fails it, where there is no such display; the caller then returns.
    void start_display(const char* tool, const std::string& screen = "1024x768x24") {
        SKIP_WITHOUT_X_TOOLS();
        if (!testing_support::tool_available(tool)) GTEST_SKIP() << tool << " is not installed";
        display_ = std::make_unique<PrivateDisplay>(screen);
        ASSERT_TRUE(display_->ok()) << "Xvfb did not start: " << display_->problems();
    }
    bool started() const { return !IsSkipped() && !HasFatalFailure(); }

    std::unique_ptr<PrivateDisplay> display_;
};

// A display with a window manager on it, once the manager maps the windows it is asked to.
class ManagedDisplay : public DisplayTest {
protected:
    void SetUp() override { start_managed("openbox"); }
    void start_managed(const char* manager) {
        start_display(manager);
        if (!started()) return;
        start_window_manager(*display_, manager, manager_);
    }
    const PrivateDisplay& display() const { return *display_; }

private:
    std::unique_ptr<Child> manager_;
};

TEST_F(ManagedDisplay, TheFullscreenWindowIsFullscreen) { expect_whole_display_covered(display(), true); }

// fvwm makes no window of a fixed size fullscreen: it frames it instead, title bar and all.
class FvwmDisplay : public ManagedDisplay {
protected:
    void SetUp() override {
        start_managed("fvwm");
        if (!started()) return;
        ASSERT_TRUE(window_manager_focuses(display()));
    }
};

TEST_F(FvwmDisplay, TheFullscreenWindowIsFullscreen) { expect_whole_display_covered(display(), true); }

// twm knows nothing of fullscreen: asked, it would frame the window, title bar and all. The window
// is kept out of its way, as large as the display, and takes the keys itself.
class TwmDisplay : public ManagedDisplay {
protected:
    void SetUp() override { start_managed("twm"); }
};

TEST_F(TwmDisplay, TheFullscreenWindowIsTheDisplaysSizeAndTakesTheKeys) { expect_whole_display_covered(display(), false); }

// jwm gives the focus with the time of the last event it saw, so that after a program gave the
// keys to its own window itself (as xdotool's windowfocus does), jwm's later focus is refused and
// the keys stay there, under the stars. The run takes them, and gives them back as it ends.
class JwmDisplay : public ManagedDisplay {
protected:
    void SetUp() override { start_managed("jwm"); }
};

TEST_F(JwmDisplay, TheKeysComeToTheRunWhereTheManagerLeavesThemWithAnotherWindow) {
    Display* connection = XOpenDisplay(display().name().c_str());
    ASSERT_NE(connection, nullptr);
    Window other = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 100, 100, 300, 200, 0, 0, 0);
    XMapWindow(connection, other);
    auto focus = [&] {
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(connection, &focused, &revert);
        return focused;
    };
    ASSERT_TRUE(eventually([&] {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(connection, other, &attributes) || attributes.map_state != IsViewable) return false;
        XSetInputFocus(connection, other, RevertToParent, CurrentTime);
        XSync(connection, False);
        return focus() == other;
    }, 10s));
    Child nimbrel({NIMBREL_BINARY, "-w=2"}, nimbrel_environment(display(), "fullscreen"));
    ASSERT_TRUE(eventually([&] { return shows_stars(display()); }, 20s)) << nimbrel.output();
    std::this_thread::sleep_for(1s);
    ASSERT_EQ(display().run({"xdotool", "key", "q"}).status, 0);
    std::optional<int> status = nimbrel.wait(10s);
    EXPECT_EQ(status.value_or(-1), 0) << "still running after a key, or not ended by it: " << nimbrel.output();
    EXPECT_TRUE(eventually([&] { return focus() == other; }, 5s)) << focus();
    XDestroyWindow(connection, other);
    XCloseDisplay(connection);
}

// At the end the window goes at once, as it is. Asked to leave fullscreen first (its state
// changed before it goes), the window manager would put it back in its frame, with the desktop's
// panels over the black it still shows, for as long as SDL waits for that (up to a tenth of a
// second) before it took the window away.
TEST_F(ManagedDisplay, AtTheEndTheWindowGoesWhileItIsStillFullscreen) {
    Child nimbrel({NIMBREL_BINARY, "-w=2"}, nimbrel_environment(display(), "fullscreen"));
    ASSERT_TRUE(eventually([&] { return shows_stars(display()); }, 20s)) << nimbrel.output();
    const std::string window = nimbrel_window_id(display());
    ASSERT_FALSE(window.empty());
    Child events({"stdbuf", "-oL", "xev", "-id", window, "-event", "structure", "-event", "property"},
                 {display().variable()});
    std::this_thread::sleep_for(1s);  // for xev to ask for the window's events
    ASSERT_EQ(display().run({"xdotool", "key", "q"}).status, 0);
    std::optional<int> status = nimbrel.wait(10s);
    ASSERT_TRUE(status.has_value()) << "still running after a key";
    EXPECT_EQ(*status, 0) << nimbrel.output();
    ASSERT_TRUE(eventually([&] { return events.output().find("UnmapNotify") != std::string::npos; }, 5s))
        << events.output();
    const std::string before_it_went = events.output().substr(0, events.output().find("UnmapNotify"));
    EXPECT_EQ(before_it_went.find("(_NET_WM_STATE)"), std::string::npos) << before_it_went;
}

// A window manager frames a plain window and places it, moving it under a pointer at rest (and a
// fullscreen one may be placed as well): that is no movement of the pointer, and the run goes on
// until the pointer moves.
TEST_F(ManagedDisplay, APointerAtRestUnderAWindowThatIsPlacedIsNoMovement) {
    for (const char* kind : {"window", "fullscreen"}) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(display().run({"xdotool", "mousemove", "512", "384"}).status, 0);
        Child nimbrel({NIMBREL_BINARY, "-w=2"}, nimbrel_environment(display(), kind));
        ASSERT_TRUE(eventually([&] { return shows_stars(display()); }, 20s)) << nimbrel.output();
        EXPECT_FALSE(nimbrel.wait(1500ms).has_value()) << nimbrel.output();
        ASSERT_EQ(display().run({"xdotool", "mousemove", "600", "450"}).status, 0);
        std::optional<int> status = nimbrel.wait(10s);
        ASSERT_TRUE(status.has_value()) << "still running after the pointer moved";
        EXPECT_EQ(*status, 0) << nimbrel.output();
    }
}

// A Wayland compositor of its own, with its socket in a runtime folder of its own.
class WaylandCompositor {
public:
    // One that shows its output in a window of the X display (where the test sees it and moves
    // the pointer over it).
    explicit WaylandCompositor(const PrivateDisplay& display)
        : WaylandCompositor({"--backend=x11-backend.so", "--use-pixman", "--width=1024", "--height=768"},
                            {display.variable()}) {}
    // One with weston's `options` (its backend), and `environment` besides its runtime folder.
    WaylandCompositor(const std::vector<std::string>& options, const std::vector<std::string>& environment) {
        std::vector<std::string> argv{"weston", "--no-config", "--socket=wayland-test"};
        argv.insert(argv.end(), options.begin(), options.end());
        start(argv, environment);
    }
    // GNOME's compositor, mutter, shown in a window of the X display as weston's x11 backend is,
    // with the session bus it needs and, as a GNOME session on Wayland has it, an X server of its
    // own for X clients (Xwayland), which its clients find in DISPLAY beside WAYLAND_DISPLAY.
    // `monitors` of 1024x768 side by side in that window.
    struct WithXServer {
        int monitors = 1;
    };
    WaylandCompositor(const PrivateDisplay& display, WithXServer with) {
        char folder[] = "/tmp/nimbrel-bus-XXXXXX";
        if (!::mkdtemp(folder)) return;
        bus_folder_ = folder;
        const std::string bus = "unix:path=" + bus_folder_ + "/bus";
        bus_ = std::make_unique<Child>(std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--address=" + bus});
        if (!eventually([&] { return fs::exists(bus_folder_ + "/bus") || !bus_->running(); }, 15s)) return;
        // Settings kept in memory and files read without the desktop's file services: nothing
        // else is started on the bus.
        start({"mutter", "--nested", "--wayland", "--wayland-display=wayland-test"},
              {display.variable(), "DBUS_SESSION_BUS_ADDRESS=" + bus, "MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768",
               "MUTTER_DEBUG_NUM_DUMMY_MONITORS=" + std::to_string(with.monitors), "GSETTINGS_BACKEND=memory",
               "GIO_USE_VFS=local"});
        // mutter names the X server's display as it sets it up ("Using public X11 display :0, ...").
        ok_ = ok_ && eventually([&] {
                  const std::string said = server_->output();
                  const size_t at = said.find("Using public X11 display ");
                  if (at != std::string::npos) x_display_ = said.substr(at + 25, said.find(',', at) - at - 25);
                  return !x_display_.empty() || !server_->running();
              }, 15s) && server_->running();
    }
    // Asked to end, mutter takes its X server down with it and removes that server's lock file.
    ~WaylandCompositor() {
        if (server_) stop();
        server_.reset();
        bus_.reset();
        std::error_code ignored;
        if (!runtime_.empty()) fs::remove_all(runtime_, ignored);
        if (!bus_folder_.empty()) fs::remove_all(bus_folder_, ignored);
    }
    bool ok() const { return ok_; }
    std::string output() const { return server_ ? server_->output() : ""; }
    // The compositor goes away under whatever is connected to it.
    void stop() {
        server_->signal(SIGTERM);
        server_->wait(5s);
    }
    // A client's environment: this compositor, and no X display to go to instead. In the sanitizer
    // build the leak check is off: the Wayland libraries SDL loads leave allocations behind, and
    // as SDL has unloaded them by the end, no suppression can name them.
    // With an X server of the compositor's own, that one too, and the key to it.
    std::vector<std::string> client_environment() const {
        return {"WAYLAND_DISPLAY=wayland-test", "XDG_RUNTIME_DIR=" + runtime_, "DISPLAY=" + x_display_,
                "XAUTHORITY=" + x_authority(), "LSAN_OPTIONS=detect_leaks=0"};
    }
    // A fullscreen run's whole environment on this compositor, from the X display it is shown on.
    std::vector<std::string> fullscreen_environment(const PrivateDisplay& display) const {
        std::vector<std::string> environment = nimbrel_environment(display, "fullscreen");
        for (const std::string& setting : client_environment()) environment.push_back(setting);
        return environment;
    }

private:
    // The compositor `argv` started with its runtime folder and `environment`, once its socket is there.
    void start(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
        char folder[] = "/tmp/nimbrel-wayland-XXXXXX";
        if (!::mkdtemp(folder)) return;
        runtime_ = folder;
        std::vector<std::string> server_environment{"XDG_RUNTIME_DIR=" + runtime_, "WAYLAND_DISPLAY="};
        server_environment.insert(server_environment.end(), environment.begin(), environment.end());
        server_ = std::make_unique<Child>(argv, server_environment);
        ok_ = eventually([&] { return fs::exists(runtime_ + "/wayland-test") || !server_->running(); }, 15s) &&
              server_->running();
    }
    // mutter's key to its X server, a file in the runtime folder; empty where there is none.
    std::string x_authority() const {
        std::error_code ignored;
        for (const fs::directory_entry& entry : fs::directory_iterator(runtime_, ignored)) {
            if (entry.path().filename().string().starts_with(".mutter-Xwaylandauth.")) return entry.path().string();
        }
        return "";
    }

    std::string runtime_;
    std::string bus_folder_;
    std::unique_ptr<Child> bus_;  // mutter's session bus
    std::unique_ptr<Child> server_;
    std::string x_display_;  // the compositor's own X server, where it has one
    bool ok_ = false;
};

// A run on a Wayland compositor of its own (the pointer resting over the compositor's output),
// once its stars show: weston, or mutter with its X server for X clients.
class WaylandRun : public DisplayTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        start_display(GetParam().c_str());
        if (!started()) return;
        if (GetParam() == "mutter") {
            for (const char* tool : {"Xwayland", "dbus-daemon"}) {
                if (!testing_support::tool_available(tool)) GTEST_SKIP() << tool << " is not installed";
            }
            compositor_ = std::make_unique<WaylandCompositor>(*display_, WaylandCompositor::WithXServer{});
        } else {
            compositor_ = std::make_unique<WaylandCompositor>(*display_);
        }
        ASSERT_TRUE(compositor_->ok()) << compositor_->output();
        ASSERT_EQ(display_->run({"xdotool", "mousemove", "300", "300"}).status, 0);
        nimbrel_ = std::make_unique<Child>(std::vector<std::string>{NIMBREL_BINARY, "-w=2"},
                                           compositor_->fullscreen_environment(*display_));
        // Stars, and the black between them: mutter's own background is a gradient of many colours.
        ASSERT_TRUE(eventually([&] {
            const Shot shot = screenshot(*display_);
            return shot.lit > 100 && shot.colours.size() >= 3 && shot.lit < 1024 * 768 / 4;
        }, 20s)) << nimbrel_->output() << compositor_->output();
    }
    // The pointer moved by (`x`, `y`) as a mouse moves it: mutter follows only such movements of
    // the X display's pointer, not the pointer put in a place.
    void move_pointer(int x, int y) {
        ASSERT_EQ(display_->run({"xdotool", "mousemove_relative", "--", std::to_string(x), std::to_string(y)}).status, 0);
    }

    std::unique_ptr<WaylandCompositor> compositor_;
    std::unique_ptr<Child> nimbrel_;
};

// Wayland tells a client nothing of the pointer until it comes into the client's window: that
// first report is where the pointer rests, no movement (the run ended at once on it), and the
// run goes on until the pointer moves. So too where the session has an X server beside (mutter's
// Xwayland): that server learns where the pointer is only once it comes into one of its windows,
// and a window there saw the pointer jump from where the server had last seen it, as the window
// opened.
TEST_P(WaylandRun, APointerAtRestIsNoMovement) {
    Child& nimbrel = *nimbrel_;
    EXPECT_FALSE(nimbrel.wait(1500ms).has_value()) << nimbrel.output();
    // A compositor slow to tell the window of the pointer (on a busy machine) may tell it only
    // once the pointer moves: that first report is the place it rests, the next one a movement.
    move_pointer(100, 50);
    if (!nimbrel.wait(500ms).has_value()) move_pointer(50, 30);
    std::optional<int> status = nimbrel.wait(10s);
    ASSERT_TRUE(status.has_value()) << "still running after the pointer moved";
    EXPECT_EQ(*status, 0) << nimbrel.output();
}

// A compositor gone under the run is a lost display, as on X: a hang-up that says so, not the
// quit of a window closed by the user.
TEST_P(WaylandRun, ALostCompositorEndsTheRunAsAHangUp) {
    Child& nimbrel = *nimbrel_;
    compositor_->stop();
    std::optional<int> status = nimbrel.wait(10s);
    ASSERT_TRUE(status.has_value()) << "still running without its compositor";
    EXPECT_EQ(*status, 128 + SIGHUP) << nimbrel.output();
    EXPECT_NE(nimbrel.output().find("nimbrel: the connection to the display was lost\n"), std::string::npos) << nimbrel.output();
    EXPECT_EQ(nimbrel.output().find("NIMB"), std::string::npos) << nimbrel.output();
}

INSTANTIATE_TEST_SUITE_P(Compositors, WaylandRun, ::testing::Values("weston", "mutter"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// On a desktop of two monitors the picture goes on the first, and the other is black: nothing of
// the desktop shows there, and the pointer moving over it ends the run too. mutter's two monitors
// lie side by side in its window on a wide X display, where the test looks at them and moves the
// pointer. (weston 14 does not show the other monitor's window there: see below.)
TEST_F(DisplayTest, TheOtherMonitorIsBlackAndMovingThePointerThereEndsTheRun) {
    start_display("mutter", "2048x768x24");
    if (!started()) return;
    for (const char* tool : {"Xwayland", "dbus-daemon"}) {
        if (!testing_support::tool_available(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    WaylandCompositor compositor(*display_, WaylandCompositor::WithXServer{2});
    ASSERT_TRUE(compositor.ok()) << compositor.output();
    // mutter follows the X pointer's movements, not a pointer put in a place: it goes to the
    // second monitor by one.
    auto move_pointer = [&](int x, int y) {
        ASSERT_EQ(display_->run({"xdotool", "mousemove_relative", "--", std::to_string(x), std::to_string(y)}).status, 0);
    };
    ASSERT_EQ(display_->run({"xdotool", "mousemove", "300", "300"}).status, 0);
    move_pointer(1200, 50);
    Child nimbrel({NIMBREL_BINARY, "-w=2"}, compositor.fullscreen_environment(*display_));
    ASSERT_TRUE(eventually([&] { return lit_pixels(*display_, 0, 0, 1024, 768) > 100; }, 20s)) << nimbrel.output();
    // The second monitor showed mutter's background, a gradient.
    EXPECT_TRUE(eventually([&] { return lit_pixels(*display_, 1024, 0, 1024, 768) == 0; }, 5s));
    EXPECT_FALSE(nimbrel.wait(1s).has_value()) << nimbrel.output();
    // The first report may come only with a movement: that one is where it rests.
    for (int step = 0; step < 3; ++step) {
        if (nimbrel.wait(500ms).has_value()) break;
        move_pointer(100, 50);
    }
    std::optional<int> status = nimbrel.wait(10s);
    ASSERT_TRUE(status.has_value()) << "still running after the pointer moved over the other monitor";
    EXPECT_EQ(*status, 0) << nimbrel.output();
}

// Under weston with two outputs the picture shows on the first and stays: weston 14 put the black
// window of the other output over it, where that window was fullscreen from the start. weston's
// outputs are windows side by side on a wide X display, where the test looks at them.
TEST_F(DisplayTest, UnderWestonWithTwoOutputsThePictureShowsOnTheFirst) {
    start_display("weston", "2048x768x24");
    if (!started()) return;
    WaylandCompositor compositor({"--backend=x11-backend.so", "--use-pixman", "--width=1024", "--height=768", "--output-count=2"},
                                 {display_->variable()});
    ASSERT_TRUE(compositor.ok()) << compositor.output();
    // Both outputs' windows open at the top-left corner: the second goes beside the first.
    testing_support::CommandResult second;
    ASSERT_TRUE(eventually([&] {
        second = display_->run({"xwininfo", "-name", "Weston Compositor - screen1"});
        return second.status == 0;
    }, 15s)) << compositor.output();
    const size_t id_at = second.output.find("0x");
    ASSERT_NE(id_at, std::string::npos) << second.output;
    const std::string id = second.output.substr(id_at, second.output.find(' ', id_at) - id_at);
    ASSERT_EQ(display_->run({"xdotool", "windowmove", id, "1024", "0"}).status, 0);
    Child nimbrel({NIMBREL_BINARY, "-w=2", "-t=60"}, compositor.fullscreen_environment(*display_));
    auto picture_shown = [&] { return lit_pixels(*display_, 0, 0, 1024, 768) > 100; };
    ASSERT_TRUE(eventually(picture_shown, 20s)) << nimbrel.output();
    for (int look = 0; look < 4; ++look) {
        std::this_thread::sleep_for(500ms);
        EXPECT_TRUE(picture_shown()) << "gone after it showed, look " << look;
    }
}

// On a screen of two pixels a unit (HiDPI, weston's output at scale 2) the window is drawn in the
// screen's pixels, whichever way it is drawn: the compositor scaling up a window of one pixel a
// unit blends the colours at every edge, so that the picture shows in many more than its 16.
TEST_F(DisplayTest, OnAScreenOfTwoPixelsAUnitThePictureIsDrawnInTheScreensPixels) {
    start_display("weston", "1024x640x24");
    if (!started()) return;
    WaylandCompositor compositor({"--backend=x11-backend.so", "--use-pixman", "--width=512", "--height=320", "--scale=2"},
                                 {display_->variable()});
    ASSERT_TRUE(compositor.ok()) << compositor.output();
    for (const char* renderer : {"", "software"}) {
        SCOPED_TRACE(*renderer ? "through SDL's renderer" : "painted");
        std::vector<std::string> environment = compositor.fullscreen_environment(*display_);
        environment.push_back(std::string("SDL_RENDER_DRIVER=") + renderer);
        Child nimbrel({NIMBREL_BINARY, "-w=2", "-t=60"}, environment);
        // Once weston has faded the window in (blending it with black meanwhile): stars, in no
        // more than the palette's colours other than black.
        Shot shot;
        EXPECT_TRUE(eventually([&] {
            shot = screenshot(*display_);
            return shot.lit > 2000 && shot.colours.size() >= 3 && shot.colours.size() <= 15;
        }, 20s)) << shot.lit << " pixels lit in " << shot.colours.size() << " colours; " << nimbrel.output();
        nimbrel.signal(SIGTERM);
        EXPECT_EQ(nimbrel.wait(10s), std::optional<int>(128 + SIGTERM)) << nimbrel.output();
    }
}

// A compositor without input devices has no seat (weston's headless one, whatever it draws with):
// nothing there could end a run from a keyboard or a pointer, so the window is not opened, and
// the run goes on with nothing shown and says why. SDL itself crashes as it starts on it.
TEST(WindowWayland, ACompositorWithNoSeatIsNoPlaceForTheWindow) {
    if (!testing_support::tool_available("weston")) GTEST_SKIP() << "weston is not installed";
    for (bool pixman : {false, true}) {
        SCOPED_TRACE(pixman ? "drawn with pixman" : "drawn with nothing");
        std::vector<std::string> options{"--backend=headless-backend.so"};
        if (pixman) options.push_back("--use-pixman");
        WaylandCompositor compositor(options, {"DISPLAY="});
        if (!compositor.ok() && compositor.output().find("Failed to load module") != std::string::npos) {
            GTEST_SKIP() << "weston has no headless backend: " << compositor.output();
        }
        ASSERT_TRUE(compositor.ok()) << compositor.output();
        std::vector<std::string> environment = compositor.client_environment();
        for (const char* setting : {"NIMBREL_DISPLAY=", "NIMBREL_CLOCK=1000", "NIMBREL_CAPTURE=", "NIMBREL_MACHINE=",
                                    "XSCREENSAVER_WINDOW=", "SDL_VIDEODRIVER=", "LANG=C", "LC_ALL=",
                                    "LSAN_OPTIONS=suppressions=" NIMBREL_SOURCE_DIR "/tests/frontend/third_party_leaks.supp"}) {
            environment.push_back(setting);
        }
        Child nimbrel({NIMBREL_BINARY, "-t=0"}, environment);
        EXPECT_EQ(nimbrel.wait(20s), std::optional<int>(1)) << nimbrel.output();
        EXPECT_EQ(nimbrel.output(), "nimbrel: no window can be opened (the Wayland display wayland-test has no seat, "
                                    "no keyboard or pointer); showing nothing\n");
    }
}

// The root window's id, in decimal, standing in for the window the daemon would make; empty
// where it cannot be told.
std::string root_window_id(const PrivateDisplay& display) {
    const std::string info = display.run({"xwininfo", "-root", "-int"}).output;
    const size_t at = info.find("Window id: ");
    return at == std::string::npos ? std::string() : std::to_string(std::stoul(info.substr(at + 11)));
}

TEST(WindowHack, DrawsIntoTheDaemonsWindowAndEndsOnSigterm) {
    SKIP_WITHOUT_X_TOOLS();
    PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start: " << display.problems();
    const std::string id = root_window_id(display);
    ASSERT_FALSE(id.empty());

    std::vector<std::string> environment = nimbrel_environment(display, "auto");
    environment.push_back("XSCREENSAVER_WINDOW=" + id);
    Child nimbrel({NIMBREL_BINARY}, environment);
    EXPECT_TRUE(eventually([&] { return shows_stars(display); }, 20s)) << nimbrel.output();
    // The daemon, not the hack, watches the pointer.
    ASSERT_EQ(display.run({"xdotool", "mousemove", "10", "10"}).status, 0);
    EXPECT_FALSE(nimbrel.wait(1s).has_value()) << nimbrel.output();

    nimbrel.signal(SIGTERM);
    std::optional<int> status = nimbrel.wait(3s);
    ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
    EXPECT_EQ(*status, 128 + SIGTERM);
}

// XSCREENSAVER_WINDOW names an X window: the hack draws into it through X whatever video driver
// the session asks SDL for elsewhere (SDL_VIDEODRIVER=wayland is a common setting).
TEST(WindowHack, DrawsThroughXWhateverVideoDriverTheSessionAsksFor) {
    SKIP_WITHOUT_X_TOOLS();
    PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start: " << display.problems();
    const std::string id = root_window_id(display);
    ASSERT_FALSE(id.empty());
    for (const char* driver : {"wayland", "dummy"}) {
        std::vector<std::string> environment = nimbrel_environment(display, "auto");
        environment.push_back("XSCREENSAVER_WINDOW=" + id);
        environment.push_back(std::string("SDL_VIDEODRIVER=") + driver);
        Child nimbrel({NIMBREL_BINARY}, environment);
        EXPECT_TRUE(eventually([&] { return shows_stars(display); }, 20s)) << driver << ": " << nimbrel.output();
        nimbrel.signal(SIGTERM);
        std::optional<int> status = nimbrel.wait(3s);
        ASSERT_TRUE(status.has_value()) << driver << ": still running after SIGTERM";
        EXPECT_EQ(*status, 128 + SIGTERM) << driver << ": " << nimbrel.output();
        EXPECT_EQ(nimbrel.output().find("no window can be opened"), std::string::npos) << driver << ": " << nimbrel.output();
    }
}

// A window of the test's own in place of the one the screensaver daemon makes, and destroys when
// the user comes back.
class DaemonWindow {
public:
    explicit DaemonWindow(const PrivateDisplay& display, const char* name = nullptr)
        : connection_(XOpenDisplay(display.name().c_str())) {
        if (!connection_) return;
        window_ = XCreateSimpleWindow(connection_, DefaultRootWindow(connection_), 0, 0, 640, 400, 0, 0, 0);
        if (name) XStoreName(connection_, window_, name);
        XMapWindow(connection_, window_);
        XSync(connection_, False);
    }
    ~DaemonWindow() {
        if (connection_) XCloseDisplay(connection_);
    }
    DaemonWindow(const DaemonWindow&) = delete;
    DaemonWindow& operator=(const DaemonWindow&) = delete;
    bool ok() const { return window_ != 0; }
    unsigned long id() const { return window_; }
    std::string variable() const { return "XSCREENSAVER_WINDOW=" + std::to_string(window_); }
    void destroy() {
        XDestroyWindow(connection_, window_);
        XSync(connection_, False);
    }
    void resize(unsigned int width, unsigned int height) {
        XResizeWindow(connection_, window_, width, height);
        XSync(connection_, False);
    }
    // How many pixels of the window's area from (x, y) are not black.
    size_t lit_pixels(int x, int y, unsigned int width, unsigned int height) const {
        return lit_pixels_of(connection_, window_, x, y, width, height);
    }
    // What the screensaver daemon puts on its windows: a size that is the only one it may have, and
    // the fullscreen state.
    void dress_as_the_daemons() {
        XSizeHints hints{};
        hints.flags = PMinSize | PMaxSize;
        hints.min_width = hints.max_width = 640;
        hints.min_height = hints.max_height = 400;
        XSetWMNormalHints(connection_, window_, &hints);
        Atom fullscreen = XInternAtom(connection_, "_NET_WM_STATE_FULLSCREEN", False);
        XChangeProperty(connection_, window_, XInternAtom(connection_, "_NET_WM_STATE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&fullscreen), 1);
        XSync(connection_, False);
    }
    // Its properties: each name with the type, format and bytes of its value.
    std::map<std::string, std::string> properties() const {
        std::map<std::string, std::string> found;
        int count = 0;
        Atom* names = XListProperties(connection_, window_, &count);
        for (int i = 0; i < count; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, left = 0;
            unsigned char* value = nullptr;
            XGetWindowProperty(connection_, window_, names[i], 0, 65536, False, AnyPropertyType, &type, &format, &items,
                               &left, &value);
            char* name = XGetAtomName(connection_, names[i]);
            char* type_name = type ? XGetAtomName(connection_, type) : nullptr;
            const size_t bytes = items * (format == 32 ? sizeof(long) : static_cast<size_t>(format) / 8);
            found[name] = std::string(type_name ? type_name : "none") + "/" + std::to_string(format) + " " +
                          std::string(reinterpret_cast<const char*>(value), value ? bytes : 0);
            XFree(name);
            if (type_name) XFree(type_name);
            if (value) XFree(value);
        }
        if (names) XFree(names);
        return found;
    }

private:
    Display* connection_;
    Window window_ = 0;
};

// The daemon's window destroyed under a run ends it as a hang-up that says so. But the daemon ends
// a hack with SIGTERM and takes its window down at the same moment (as it unblanks, or as it
// exits): the window's loss is then part of that ending, which keeps SIGTERM's status and says
// nothing. Stopped meanwhile, the run surely gets the signal before it sees the window gone.
TEST(WindowHack, ADestroyedDaemonWindowEndsTheRunAsAHangUpUnlessTheRunWasAskedToEnd) {
    SKIP_WITHOUT_X_TOOLS();
    for (bool asked_to_end : {false, true}) {
        SCOPED_TRACE(asked_to_end ? "after SIGTERM" : "alone");
        PrivateDisplay display;
        ASSERT_TRUE(display.ok()) << "Xvfb did not start: " << display.problems();
        DaemonWindow daemon(display);
        ASSERT_TRUE(daemon.ok());
        std::vector<std::string> environment = nimbrel_environment(display, "auto");
        environment.push_back(daemon.variable());
        Child nimbrel({NIMBREL_BINARY, "-w=2"}, environment);
        ASSERT_TRUE(eventually([&] { return shows_stars(display); }, 20s)) << nimbrel.output();
        if (!asked_to_end) {
            daemon.destroy();
            expect_lost_window_ending(nimbrel, "nimbrel: the window was destroyed\n");
            continue;
        }
        nimbrel.signal(SIGSTOP);
        nimbrel.signal(SIGTERM);
        daemon.destroy();
        nimbrel.signal(SIGCONT);
        std::optional<int> status = nimbrel.wait(10s);
        ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
        EXPECT_EQ(*status, 128 + SIGTERM) << nimbrel.output();
        EXPECT_EQ(nimbrel.output(), "");
    }
}

// The daemon resizes its window under a running hack when the monitors change while the screen is
// blanked (a laptop docked while locked): the picture is fitted to the new size, 1024x640 in the
// middle of a 1024x768 window with black bands above and below, whether it goes into the window's
// pixels or through a renderer (as on a 16-bit display).
TEST(WindowHack, FollowsTheDaemonWindowsSize) {
    SKIP_WITHOUT_X_TOOLS();
    PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start: " << display.problems();
    for (const char* renderer : {"", "software"}) {
        SCOPED_TRACE(*renderer ? renderer : "no renderer");
        DaemonWindow daemon(display);
        ASSERT_TRUE(daemon.ok());
        std::vector<std::string> environment = nimbrel_environment(display, "auto");
        environment.push_back(daemon.variable());
        for (const std::string& setting : renderer_environment(renderer)) environment.push_back(setting);
        Child nimbrel({NIMBREL_BINARY, "-w=2"}, environment);
        ASSERT_TRUE(eventually([&] { return shows_stars(display); }, 20s)) << nimbrel.output();
        daemon.resize(1024, 768);
        // Stars right of the old 640 columns, and none in the bands.
        EXPECT_TRUE(eventually([&] { return daemon.lit_pixels(640, 64, 384, 640) > 50; }, 10s)) << nimbrel.output();
        EXPECT_EQ(daemon.lit_pixels(0, 0, 1024, 64), 0u);
        EXPECT_EQ(daemon.lit_pixels(0, 704, 1024, 64), 0u);
        nimbrel.signal(SIGTERM);
        EXPECT_EQ(nimbrel.wait(5s), std::optional<int>(128 + SIGTERM)) << nimbrel.output();
    }
}

// Maps or unmaps a window, as a window manager does as it iconifies a window or moves it to another
// desktop and back, or as the daemon may do with its own.
void set_mapped(const PrivateDisplay& display, unsigned long window, bool mapped) {
    Display* connection = XOpenDisplay(display.name().c_str());
    if (!connection) return;
    if (mapped) XMapWindow(connection, window);
    else XUnmapWindow(connection, window);
    XSync(connection, False);
    XCloseDisplay(connection);
}

#ifdef NIMBREL_HAVE_XTST
// Counts the images that clients put into windows (PutImage, and MIT-SHM's ShmPutImage), as the X
// server's RECORD extension reports those requests from the moment this is made.
class ImageRequests {
public:
    explicit ImageRequests(const PrivateDisplay& display)
        : control_(XOpenDisplay(display.name().c_str())), data_(XOpenDisplay(display.name().c_str())) {
        int major = 0, minor = 0;
        if (!control_ || !data_ || !XRecordQueryVersion(control_, &major, &minor)) return;
        int shm = 0, event = 0, error = 0;
        if (!XQueryExtension(control_, "MIT-SHM", &shm, &event, &error)) shm = 0;
        XRecordRange* ranges[] = {XRecordAllocRange(), XRecordAllocRange()};
        ranges[0]->core_requests.first = ranges[0]->core_requests.last = X_PutImage;
        ranges[1]->ext_requests.ext_major.first = ranges[1]->ext_requests.ext_major.last = static_cast<unsigned char>(shm);
        ranges[1]->ext_requests.ext_minor.first = ranges[1]->ext_requests.ext_minor.last = X_ShmPutImage;
        XRecordClientSpec clients = XRecordAllClients;
        context_ = XRecordCreateContext(control_, 0, &clients, 1, ranges, shm ? 2 : 1);
        for (XRecordRange* range : ranges) XFree(range);
        XSync(control_, False);
        enabled_ = context_ && XRecordEnableContextAsync(data_, context_, counted, reinterpret_cast<XPointer>(&count_));
    }
    ~ImageRequests() {
        if (enabled_) XRecordDisableContext(control_, context_);
        if (context_) XRecordFreeContext(control_, context_);
        if (control_) XCloseDisplay(control_);
        if (data_) XCloseDisplay(data_);
    }
    ImageRequests(const ImageRequests&) = delete;
    ImageRequests& operator=(const ImageRequests&) = delete;
    bool ok() const { return enabled_; }
    // Whether any image is put in the next half second.
    bool put_meanwhile() {
        XRecordProcessReplies(data_);
        const size_t before = count_;
        std::this_thread::sleep_for(500ms);
        XRecordProcessReplies(data_);
        return count_ != before;
    }

private:
    static void counted(XPointer count, XRecordInterceptData* data) {
        if (data->category == XRecordFromClient) ++*reinterpret_cast<size_t*>(count);
        XRecordFreeData(data);
    }

    Display* control_;
    Display* data_;
    XRecordContext context_ = 0;
    bool enabled_ = false;
    size_t count_ = 0;
};
#endif

// A window that is not shown (iconified, on another desktop, or the daemon's window unmapped) is
// not drawn in: no image goes to the X server while it is hidden, which would cost as much as
// while it shows. Shown again, it has the picture again; destroyed while hidden, it ends the run
// as a window destroyed while drawn in does.
TEST(WindowHidden, NothingIsDrawnWhileTheWindowIsUnmapped) {
    SKIP_WITHOUT_X_TOOLS();
#ifndef NIMBREL_HAVE_XTST
    GTEST_SKIP() << "built without the X test library (Debian's libxtst-dev)";
#else
    PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start: " << display.problems();
    for (bool daemons : {false, true}) {
        SCOPED_TRACE(daemons ? "the daemon's window" : "a plain window");
        ImageRequests images(display);
        ASSERT_TRUE(images.ok()) << "the X server records no requests";
        std::unique_ptr<DaemonWindow> daemon = daemons ? std::make_unique<DaemonWindow>(display) : nullptr;
        std::vector<std::string> environment = nimbrel_environment(display, daemons ? "auto" : "window");
        if (daemon) environment.push_back(daemon->variable());
        Child nimbrel({NIMBREL_BINARY, "-w=2"}, environment);
        ASSERT_TRUE(eventually([&] { return shows_stars(display); }, 20s)) << nimbrel.output();
        const unsigned long window = daemon ? daemon->id() : std::stoul(nimbrel_window_id(display));
        const auto hide = [&] {
            set_mapped(display, window, false);
            return eventually([&] { return !images.put_meanwhile(); }, 10s);
        };
        EXPECT_TRUE(images.put_meanwhile()) << "nothing drawn while shown";
        EXPECT_TRUE(hide()) << "drawn while hidden";
        set_mapped(display, window, true);
        EXPECT_TRUE(eventually([&] { return shows_stars(display); }, 10s)) << nimbrel.output();
        EXPECT_TRUE(hide()) << "drawn while hidden again";
        ASSERT_EQ(display.run({"xdotool", "windowclose", std::to_string(window)}).status, 0);
        expect_lost_window_ending(nimbrel, "nimbrel: the window was destroyed\n");
    }
#endif
}

// The daemon's window is the daemon's: the hack leaves it as it found it, with no property of
// SDL's on it (the offer to take what is dropped on it) and its names as they were, also where a
// renderer draws (as on a 16-bit display), for which SDL writes its own title on the window.
TEST(WindowHack, LeavesTheDaemonsWindowAsItFoundIt) {
    SKIP_WITHOUT_X_TOOLS();
    struct Case {
        const char* renderer;  // asked for by the environment
        const char* name;      // the window's, if any
        const char* screen;    // the display's size and depth
    };
    // A 16-bit display's window has no pixels of 4 bytes to paint straight into.
    const Case cases[] = {{"", nullptr, "1024x768x24"},
                          {"software", nullptr, "1024x768x24"},
                          {"software", "xscreensaver", "1024x768x24"},
                          {"opengl", "xscreensaver", "1024x768x24"},
                          {"", "xscreensaver", "1024x768x16"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(*c.renderer ? c.renderer : "no renderer") + (c.name ? ", named, " : ", unnamed, ") +
                     c.screen);
        PrivateDisplay display(c.screen);
        ASSERT_TRUE(display.ok()) << "Xvfb did not start: " << display.problems();
        DaemonWindow daemon(display, c.name);
        ASSERT_TRUE(daemon.ok());
        daemon.dress_as_the_daemons();
        const std::map<std::string, std::string> found = daemon.properties();
        std::vector<std::string> environment = nimbrel_environment(display, "auto");
        environment.push_back(daemon.variable());
        for (const std::string& setting : renderer_environment(c.renderer)) environment.push_back(setting);
        Child nimbrel({NIMBREL_BINARY, "-w=2"}, environment);
        ASSERT_TRUE(eventually([&] { return shows_stars(display); }, 20s)) << nimbrel.output();
        EXPECT_EQ(daemon.properties(), found) << "while the run draws in it";
        nimbrel.signal(SIGTERM);
        EXPECT_EQ(nimbrel.wait(5s), std::optional<int>(128 + SIGTERM)) << nimbrel.output();
        EXPECT_EQ(daemon.properties(), found) << "after the run";
    }
}

// The daemon's window can be gone before the hack looks at it (or the variable is stale): the run
// ends at once, neither opening a window of its own nor taking over a terminal.
TEST(WindowHack, ADaemonWindowThatIsNotThereEndsTheRunAtOnce) {
    SKIP_WITHOUT_X_TOOLS();
    PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start: " << display.problems();
    for (const char* named : {"0x12345", "12345 and more", "-1"}) {
        std::vector<std::string> environment = nimbrel_environment(display, "auto");
        environment.push_back(std::string("XSCREENSAVER_WINDOW=") + named);
        Child nimbrel({NIMBREL_BINARY}, environment);
        SCOPED_TRACE(named);
        expect_lost_window_ending(nimbrel, std::string("nimbrel: XSCREENSAVER_WINDOW=") + named + " names no window\n");
    }
}

// The daemon's window on a display that cannot be reached: the run has nowhere it may draw, and
// ends at once as a hang-up, saying why, rather than taking over a terminal or drawing nowhere.
TEST(WindowHack, ADaemonWindowOnADisplayOutOfReachEndsTheRunAtOnce) {
    std::vector<std::string> environment = {"DISPLAY=:9999", "NIMBREL_DISPLAY=", "NIMBREL_CLOCK=", "NIMBREL_CAPTURE=",
                                            "NIMBREL_MACHINE=", "WAYLAND_DISPLAY=", "XSCREENSAVER_WINDOW=0x123",
                                            "LANG=C", "LC_ALL=",
                                            "LSAN_OPTIONS=suppressions=" NIMBREL_SOURCE_DIR "/tests/frontend/third_party_leaks.supp"};
    Child nimbrel({NIMBREL_BINARY}, environment);
    expect_lost_window_ending(nimbrel, "nimbrel: XSCREENSAVER_WINDOW cannot be drawn in (the display :9999 cannot be opened)\n");
}

// Whether the X server's own screen saver is on now.
bool x_screen_saver_on(const PrivateDisplay& display) {
#ifdef NIMBREL_HAVE_XSS
    Display* connection = XOpenDisplay(display.name().c_str());
    if (!connection) return false;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    const bool on = info && XScreenSaverQueryInfo(connection, DefaultRootWindow(connection), info) &&
                    info->state == ScreenSaverOn;
    if (info) XFree(info);
    XCloseDisplay(connection);
    return on;
#else
    (void)display;
    return false;
#endif
}

// The server's screen saver comes on after `seconds` without input (a setting of the server's own,
// which outlasts the connection that makes it).
bool set_x_screen_saver_time(const PrivateDisplay& display, int seconds) {
    Display* connection = XOpenDisplay(display.name().c_str());
    if (!connection) return false;
    XSetScreenSaver(connection, seconds, 0, PreferBlanking, AllowExposures);
    XSync(connection, False);
    XCloseDisplay(connection);
    return true;
}

// A screensaver must not keep the screen awake: while a window runs (fullscreen or plain), the X
// server's screen saver still comes on once the user has been idle for its time, and with it
// the desktop's locking and the monitor's power saving.
TEST(WindowScreenSaver, TheDisplaysScreenSaverStillComesOn) {
    SKIP_WITHOUT_X_TOOLS();
#ifndef NIMBREL_HAVE_XSS
    GTEST_SKIP() << "built without the X screen saver library (Debian's libxss-dev)";
#endif
    for (const char* kind : {"fullscreen", "window"}) {
        SCOPED_TRACE(kind);
        PrivateDisplay display;
        ASSERT_TRUE(display.ok()) << "Xvfb did not start: " << display.problems();
        Child nimbrel({NIMBREL_BINARY, "-w=2"}, nimbrel_environment(display, kind));
        ASSERT_TRUE(eventually([&] { return shows_stars(display); }, 20s)) << nimbrel.output();
        // Only now, so that the saver cannot cover the screen before the stars are seen: it comes
        // on after a second without input.
        ASSERT_TRUE(set_x_screen_saver_time(display, 1));
        EXPECT_TRUE(eventually([&] { return x_screen_saver_on(display); }, 10s)) << "held off while the window runs";
        EXPECT_TRUE(nimbrel.running()) << nimbrel.output();
        nimbrel.signal(SIGTERM);
        EXPECT_EQ(nimbrel.wait(5s), std::optional<int>(128 + SIGTERM)) << nimbrel.output();
    }
}

TEST(WindowLoss, ALostDisplayEndsTheRunAsAHangUp) {
    SKIP_WITHOUT_X_TOOLS();
    PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start: " << display.problems();
    Child nimbrel({NIMBREL_BINARY, "-w=2"}, nimbrel_environment(display, "window"));
    ASSERT_TRUE(eventually([&] { return shows_stars(display); }, 20s)) << nimbrel.output();
    display.stop();
    std::optional<int> status = nimbrel.wait(10s);
    ASSERT_TRUE(status.has_value()) << "still running without its display";
    EXPECT_EQ(*status, 128 + SIGHUP) << nimbrel.output();
    EXPECT_NE(nimbrel.output().find("nimbrel: the connection to the display was lost\n"), std::string::npos);
    EXPECT_EQ(nimbrel.output().find("NIMB"), std::string::npos);
}

// Writes all of `bytes` to `to`; false when it cannot.
bool write_all(int to, const char* bytes, size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(to, bytes, length);
        if (written <= 0) return false;
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// An X server that goes away while a client starts on it: a display of its own whose clients are
// handed over to the server of `display`, until, once the server's setup reply has gone through and
// the clients have sent `request_bytes` bytes of requests after it, it cuts every connection and
// takes the display's socket away, as a server that has gone does. The cut falls at the same place
// of the client's start in every run, however long that start takes.
class XServerLostAtStart {
public:
    XServerLostAtStart(const PrivateDisplay& display, size_t request_bytes)
        : server_socket_("/tmp/.X11-unix/X" + display.name().substr(1)), request_bytes_(request_bytes) {
        // Numbers spread as the private displays' are, starting from the one after theirs.
        for (int number = 101 + static_cast<int>(::getpid() % 400) * 2, attempt = 0; attempt < 20 && listener_ < 0;
             ++attempt, number = 100 + (number - 99) % 900) {
            if (display_free(number)) take(number);
        }
        if (listener_ >= 0) forwarder_ = std::thread([this] { forward(); });
    }
    ~XServerLostAtStart() {
        stop_ = true;
        if (forwarder_.joinable()) forwarder_.join();
        cut();
        if (!lock_.empty()) ::unlink(lock_.c_str());
    }
    XServerLostAtStart(const XServerLostAtStart&) = delete;
    XServerLostAtStart& operator=(const XServerLostAtStart&) = delete;
    bool ok() const { return forwarder_.joinable(); }
    std::string variable() const { return "DISPLAY=:" + std::to_string(number_); }

private:
    struct Connection {
        int client = -1, server = -1;
        bool big_endian = false;  // as the client said in the first byte of its setup
        std::string reply;        // the server's setup reply, while it comes
        bool set_up = false;
    };

    static sockaddr_un socket_address(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        return address;
    }

    // The display's number is held by its lock file, as an X server holds it, and then its socket.
    void take(int number) {
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        const int file = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
        if (file < 0) return;
        char pid[16];
        std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(::getpid()));
        const bool written = write_all(file, pid, 11);
        ::close(file);
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        const sockaddr_un address = socket_address(path);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (!written || listener < 0 ||
            ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 4) != 0) {
            if (listener >= 0) ::close(listener);
            ::unlink(lock.c_str());
            return;
        }
        lock_ = lock;
        socket_ = path;
        number_ = number;
        listener_ = listener;
    }

    void accept_client() {
        Connection connection;
        connection.client = ::accept(listener_, nullptr, nullptr);
        connection.server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = socket_address(server_socket_);
        ::connect(connection.server, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        connections_.push_back(connection);
    }

    // What the client sent goes on to the server, unless it is past the cut; false once cut.
    bool from_client(Connection& connection) {
        char buffer[65536];
        const ssize_t got = ::read(connection.client, buffer, sizeof buffer);
        if (got <= 0) return false;
        if (!connection.set_up && connection.reply.empty()) connection.big_endian = buffer[0] == 'B';
        if (connection.set_up && (requests_ += static_cast<size_t>(got)) > request_bytes_) return false;
        return write_all(connection.server, buffer, static_cast<size_t>(got));
    }

    // What the server sent goes on to the client; false once cut. The setup reply's length is in
    // its seventh and eighth bytes, in 4-byte units after its first eight.
    bool from_server(Connection& connection) {
        char buffer[65536];
        const ssize_t got = ::read(connection.server, buffer, sizeof buffer);
        if (got <= 0 || !write_all(connection.client, buffer, static_cast<size_t>(got))) return false;
        if (connection.set_up) return true;
        std::string& reply = connection.reply;
        reply.append(buffer, static_cast<size_t>(got));
        if (reply.size() < 8) return true;
        const auto high = static_cast<unsigned char>(reply[connection.big_endian ? 6 : 7]);
        const auto low = static_cast<unsigned char>(reply[connection.big_endian ? 7 : 6]);
        connection.set_up = reply.size() >= 8 + 4 * (size_t{high} << 8 | low);
        return !(connection.set_up && request_bytes_ == 0);
    }

    void forward() {
        while (!stop_) {
            std::vector<pollfd> ends{{listener_, POLLIN, 0}};
            for (const Connection& c : connections_) {
                ends.push_back({c.client, POLLIN, 0});
                ends.push_back({c.server, POLLIN, 0});
            }
            if (::poll(ends.data(), ends.size(), 100) <= 0) continue;
            for (size_t i = 0; i < connections_.size(); ++i) {
                if (ends[1 + 2 * i].revents && !from_client(connections_[i])) return cut();
                if (ends[2 + 2 * i].revents && !from_server(connections_[i])) return cut();
            }
            if (ends[0].revents) accept_client();
        }
    }

    void cut() {
        for (Connection& connection : connections_) {
            ::close(connection.client);
            ::close(connection.server);
        }
        connections_.clear();
        if (listener_ >= 0) ::close(listener_);
        listener_ = -1;
        if (!socket_.empty()) ::unlink(socket_.c_str());
        socket_.clear();
    }

    const std::string server_socket_;
    const size_t request_bytes_;
    size_t requests_ = 0;
    int number_ = 0;
    std::string lock_, socket_;
    int listener_ = -1;
    std::vector<Connection> connections_;
    std::atomic<bool> stop_{false};
    std::thread forwarder_;
};

// The X server lost while SDL is still starting on it (within its first requests, before any window
// is made) ends the run as a display lost later does: a hang-up that says so, rather than the
// display library's own exit with status 1, which callers take for backspace or the time limit.
TEST(WindowLoss, ADisplayLostAsSDLStartsEndsTheRunAsAHangUp) {
    SKIP_WITHOUT_X_TOOLS();
    PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start: " << display.problems();
    // Right after the server's setup reply, as the display library opens the connection; and
    // amid SDL's own first requests.
    for (size_t request_bytes : {0, 600}) {
        SCOPED_TRACE("cut after " + std::to_string(request_bytes) + " bytes of requests");
        XServerLostAtStart lost(display, request_bytes);
        ASSERT_TRUE(lost.ok()) << "no display number could be had";
        std::vector<std::string> environment = nimbrel_environment(display, "window");
        environment.push_back(lost.variable());
        Child nimbrel({NIMBREL_BINARY, "-w=2"}, environment);
        std::optional<int> status = nimbrel.wait(10s);
        ASSERT_TRUE(status.has_value()) << "still running without its display: " << nimbrel.output();
        EXPECT_EQ(*status, 128 + SIGHUP) << nimbrel.output();
        EXPECT_EQ(nimbrel.output(), "nimbrel: the connection to the display was lost\n");
    }
}


// The processes whose environment names `display`: what runs for that display, the program aside.
std::vector<std::string> processes_for(const PrivateDisplay& display) {
    const std::string wanted = display.variable() + '\0';
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        std::ifstream file(entry.path() / "environ", std::ios::binary);
        const std::string environ((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (environ.compare(0, wanted.size(), wanted) != 0 && environ.find('\0' + wanted) == std::string::npos) continue;
        std::ifstream command(entry.path() / "cmdline", std::ios::binary);
        std::string line((std::istreambuf_iterator<char>(command)), std::istreambuf_iterator<char>());
        std::replace(line.begin(), line.end(), '\0', ' ');
        found.push_back(line);
    }
    return found;
}

// In a session with no message bus (an X display reached over ssh, a bare X server), SDL's start
// looks for one all the same; the bus library would start one of its own for the display, which
// would outlive the run as long as the display lives.
TEST(WindowStart, LeavesNoMessageBusBehind) {
    SKIP_WITHOUT_X_TOOLS();
    if (!fs::exists("/usr/bin/dbus-launch")) GTEST_SKIP() << "nothing here could start a message bus";
    PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start: " << display.problems();
    char runtime[] = "/tmp/nimbrel-runtime-XXXXXX";
    ASSERT_NE(::mkdtemp(runtime), nullptr);
    std::vector<std::string> environment = nimbrel_environment(display, "window");
    environment.insert(environment.end(), {"DBUS_SESSION_BUS_ADDRESS=", std::string("XDG_RUNTIME_DIR=") + runtime});
    Child nimbrel({NIMBREL_BINARY, "-t=1"}, environment);
    EXPECT_EQ(nimbrel.wait(10s), std::optional<int>(1)) << nimbrel.output();
    EXPECT_EQ(processes_for(display), std::vector<std::string>{});
    fs::remove_all(runtime);
}

// A run started with its standard streams closed (as some daemons start their children) writes
// its lines and reads its keys on descriptors 0 to 2 all the same: none of them may be the
// display's connection, which would take those lines for requests and end up waiting for ever.
TEST(WindowStreams, ClosedStandardStreamsAreNotTheDisplaysConnection) {
    SKIP_WITHOUT_X_TOOLS();
    PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start: " << display.problems();
    for (const char* closed : {"<&- >&- 2>&-", ">&-"}) {
        SCOPED_TRACE(closed);
        Child nimbrel({"sh", "-c", std::string("exec \"$0\" -@ -t=2 ") + closed, NIMBREL_BINARY},
                      nimbrel_environment(display, "window"));
        EXPECT_EQ(nimbrel.wait(10s), std::optional<int>(1)) << nimbrel.output();
    }
}
// The window's libraries are loaded only for a window: a run without one never maps them.
TEST(WindowModule, ARunWithoutAWindowNeverLoadsIt) {
    Child nimbrel({NIMBREL_BINARY}, {"NIMBREL_DISPLAY=none", "NIMBREL_CLOCK=", "NIMBREL_CAPTURE=", "NIMBREL_MACHINE="});
    const std::string maps_path = "/proc/" + std::to_string(nimbrel.pid()) + "/maps";
    std::string maps;
    // Once the program runs in the child (before that the child is a copy of this test).
    ASSERT_TRUE(eventually([&] {
        std::ifstream file(maps_path);
        std::stringstream text;
        text << file.rdbuf();
        maps = text.str();
        return maps.find(" " NIMBREL_BINARY "\n") != std::string::npos && nimbrel.running();
    }, 10s)) << nimbrel.output();
    EXPECT_EQ(maps.find("libSDL2"), std::string::npos);
    EXPECT_EQ(maps.find("nimbrel-window"), std::string::npos);
    nimbrel.signal(SIGTERM);
    EXPECT_EQ(nimbrel.wait(5s), std::optional<int>(128 + SIGTERM)) << nimbrel.output();
}

// A program copied away from its window module still runs, and says why there is no window.
TEST(WindowModule, WithoutTheModuleTheRunGoesOnAndSaysWhy) {
    char directory[] = "/tmp/nimbrel-alone-XXXXXX";
    ASSERT_NE(::mkdtemp(directory), nullptr);
    const fs::path alone = fs::path(directory) / "nimbrel";
    fs::copy_file(NIMBREL_BINARY, alone);
    Child nimbrel({alone.string(), "-t=0"}, {"NIMBREL_DISPLAY=window", "NIMBREL_CLOCK=1000", "NIMBREL_CAPTURE=",
                                             "DISPLAY=:0", "XSCREENSAVER_WINDOW="});
    EXPECT_EQ(nimbrel.wait(20s), std::optional<int>(1));
    const fs::path installed = (fs::path(directory) / NIMBREL_WINDOW_MODULE_INSTALLED).lexically_normal();
    EXPECT_EQ(nimbrel.output(), "nimbrel: no window can be opened (the window module nimbrel-window.so is neither "
                                "beside the program nor at " + installed.string() + "); showing nothing\n");
    fs::remove_all(directory);
}

// A module beside the program from a build of other sources is not used: the run goes on
// without a window and says why.
TEST(WindowModule, AModuleOfOtherSourcesIsNotUsed) {
    char directory[] = "/tmp/nimbrel-stale-XXXXXX";
    ASSERT_NE(::mkdtemp(directory), nullptr);
    const fs::path program = fs::path(directory) / "nimbrel";
    const fs::path module = fs::path(directory) / "nimbrel-window.so";
    fs::copy_file(NIMBREL_BINARY, program);
    fs::copy_file(NIMBREL_STALE_MODULE, module);
    Child nimbrel({program.string(), "-t=0"}, {"NIMBREL_DISPLAY=window", "NIMBREL_CLOCK=1000", "NIMBREL_CAPTURE=",
                                               "DISPLAY=:0", "XSCREENSAVER_WINDOW="});
    EXPECT_EQ(nimbrel.wait(20s), std::optional<int>(1)) << nimbrel.output();
    EXPECT_EQ(nimbrel.output(), "nimbrel: no window can be opened (the window module " + module.string() +
                                    " was built from other sources than the program); showing nothing\n");
    fs::remove_all(directory);
}
#endif

// The one line says why in the user's terms, whatever SDL tried on its way: no library's own
// complaints (Wayland's about XDG_RUNTIME_DIR among them), nor the blame put on a display that was
// not the one tried.
TEST(WindowFallback, WithoutAWindowTheRunGoesOnAndSaysWhy) {
    char runtime_directory[] = "/tmp/nimbrel-runtime-XXXXXX";
    ASSERT_NE(::mkdtemp(runtime_directory), nullptr);
    const std::string runtime = std::string("XDG_RUNTIME_DIR=") + runtime_directory;
    struct Case {
        std::vector<std::string> environment;
        const char* why;  // the reason given, up to its end or to SDL's own words
    };
    const Case cases[] = {
        {{"DISPLAY=:nowhere", "XDG_RUNTIME_DIR="}, "the display :nowhere cannot be opened); "},
        {{"DISPLAY=", "XDG_RUNTIME_DIR="}, "neither DISPLAY nor WAYLAND_DISPLAY is set); "},
        // A connection handed over is a display, one that is no longer there.
        {{"DISPLAY=", "WAYLAND_SOCKET=987", runtime}, "the Wayland connection handed over in WAYLAND_SOCKET cannot be used); "},
        {{"DISPLAY=", "WAYLAND_DISPLAY=nimbrel-nowhere", runtime}, "the Wayland display nimbrel-nowhere cannot be opened); "},
        // The driver asked for is tried, and it is the one that did not start, not the X display.
        {{"DISPLAY=:nowhere", "SDL_VIDEODRIVER=wayland", runtime},
         "the video driver SDL_VIDEODRIVER=wayland asks for cannot be started: "},
        {{"DISPLAY=", "SDL_VIDEODRIVER=x11", "XDG_RUNTIME_DIR="}, "the video driver SDL_VIDEODRIVER=x11 asks for cannot be started: "},
        {{"DISPLAY=:nowhere", "SDL_VIDEODRIVER=x11", "XDG_RUNTIME_DIR="}, "the display :nowhere cannot be opened); "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> environment{"NIMBREL_DISPLAY=fullscreen", "NIMBREL_CLOCK=1000", "NIMBREL_CAPTURE=",
                                             "WAYLAND_DISPLAY=", "WAYLAND_SOCKET=", "XSCREENSAVER_WINDOW=", "SDL_VIDEODRIVER=",
                                             "LSAN_OPTIONS=suppressions=" NIMBREL_SOURCE_DIR "/tests/frontend/third_party_leaks.supp:print_suppressions=0"};
        environment.insert(environment.end(), c.environment.begin(), c.environment.end());
        Child nimbrel({NIMBREL_BINARY, "-t=0"}, environment);
        EXPECT_EQ(nimbrel.wait(20s), std::optional<int>(1));
#ifdef NIMBREL_HAVE_SDL2
        const std::string why = c.why;
#else
        const std::string why = "this build has no window); ";
#endif
        const std::string output = nimbrel.output();
        EXPECT_EQ(output.rfind("nimbrel: no window can be opened (" + why, 0), 0u) << output;
        EXPECT_TRUE(output.ends_with("); showing nothing\n")) << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    }
    fs::remove_all(runtime_directory);
}

#ifdef NIMBREL_HAVE_SDL2
// SDL's drivers that draw into memory show nothing and give no input: a window there could be
// neither seen nor ended. The run goes on as where no window can be opened, and says why.
TEST(WindowFallback, AVideoDriverThatShowsNothingIsNoWindow) {
    for (const char* driver : {"dummy", "offscreen"}) {
        Child nimbrel({NIMBREL_BINARY, "-t=0"}, {"NIMBREL_DISPLAY=fullscreen", "NIMBREL_CLOCK=1000", "NIMBREL_CAPTURE=",
                                                "DISPLAY=:nowhere", "WAYLAND_DISPLAY=", "XSCREENSAVER_WINDOW=",
                                                std::string("SDL_VIDEODRIVER=") + driver,
                                                "LSAN_OPTIONS=suppressions=" NIMBREL_SOURCE_DIR "/tests/frontend/third_party_leaks.supp:print_suppressions=0"});
        EXPECT_EQ(nimbrel.wait(20s), std::optional<int>(1)) << driver;
        EXPECT_EQ(nimbrel.output(), std::string("nimbrel: no window can be opened (SDL_VIDEODRIVER=") + driver +
                                        " asks for a video driver that shows nothing); showing nothing\n");
    }
}
#endif

// A run that ends before it takes the screen over (the usage text, nothing to draw, a machine
// it refuses) never reaches for a window, or the screen would flash while it writes its text.
TEST(WindowFallback, ARunThatNeverTakesTheScreenNeverTriesAWindow) {
    struct Case {
        std::vector<std::string> arguments;
        const char* machine;
        int status;
    };
    const Case cases[] = {{{"-?"}, "at", 0}, {{"-s=0", "-p=0"}, "at", 0}, {{}, "unsupported", 255}};
    for (const Case& c : cases) {
        std::vector<std::string> argv{NIMBREL_BINARY};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        Child nimbrel(argv, {"NIMBREL_DISPLAY=fullscreen", "NIMBREL_CLOCK=1000", "NIMBREL_CAPTURE=",
                             std::string("NIMBREL_MACHINE=") + c.machine, "DISPLAY=:nowhere", "WAYLAND_DISPLAY=",
                             "XSCREENSAVER_WINDOW=", "SDL_VIDEODRIVER=", "LANG=C", "LC_ALL="});
        EXPECT_EQ(nimbrel.wait(20s), std::optional<int>(c.status)) << c.machine;
        EXPECT_EQ(nimbrel.output().find("window"), std::string::npos) << nimbrel.output();
    }
}

}  // namespace
