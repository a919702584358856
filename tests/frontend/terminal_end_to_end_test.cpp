#include <gtest/gtest.h>
#include <fcntl.h>
#include <termios.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/terminal_render.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::eventually;
using testing_support::run_command;

// A tmux server of its own (its own socket) with one pane of 100x30.
class TmuxPane {
public:
    explicit TmuxPane(const std::string& command)
        : socket_("nimbrel-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count_)) {
        run({"new-session", "-d", "-x", "100", "-y", "30", "-s", "test", command});
        socket_path_ = format("#{socket_path}");
    }
    // The server leaves its socket file behind when it is killed.
    ~TmuxPane() {
        run({"kill-server"});
        std::error_code ignored;
        if (!socket_path_.empty()) fs::remove(socket_path_, ignored);
    }

    std::string run(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"tmux", "-L", socket_, "-f", "/dev/null"});
        return run_command(arguments, {"TERM=xterm-256color", "TMUX="}, 10s).output;
    }
    std::string text() const { return run({"capture-pane", "-p", "-t", "test"}); }
    std::string text_with_colours() const { return run({"capture-pane", "-p", "-e", "-t", "test"}); }
    std::string format(const std::string& f) const {
        std::string v = run({"display-message", "-p", "-t", "test", f});
        while (!v.empty() && v.back() == '\n') v.pop_back();
        return v;
    }

private:
    static inline int count_ = 0;
    std::string socket_;
    std::string socket_path_;
};

// Whether a captured pane sets a colour other than black: 38;2;r;g;b or 48;2;r;g;b with a
// component not 0, or 38;5;n or 48;5;n with n not 0 or 16.
bool has_coloured_cells(const std::string& captured) {
    for (size_t at = captured.find("\x1b["); at != std::string::npos; at = captured.find("\x1b[", at + 1)) {
        size_t end = captured.find('m', at);
        if (end == std::string::npos) break;
        std::vector<int> p;
        std::stringstream parts(captured.substr(at + 2, end - at - 2));
        for (std::string part; std::getline(parts, part, ';');) p.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
        for (size_t k = 0; k + 2 < p.size(); ++k) {
            if (p[k] != 38 && p[k] != 48) continue;
            if (p[k + 1] == 2 && k + 4 < p.size() && (p[k + 2] || p[k + 3] || p[k + 4])) return true;
            if (p[k + 1] == 5 && p[k + 2] != 0 && p[k + 2] != 16) return true;
        }
    }
    return false;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Ending {
    const char* what;
    std::vector<std::vector<std::string>> keys = {};  // tmux send-keys arguments, one call each
    int status = 0;
    bool banner = false;
    std::vector<std::pair<int, int>> sizes = {};  // the pane resized to these first, in turn
    int signal_number = 0;                         // sent to the program instead of keys
    bool shell_reports = false;                    // the shell writes a line of its own after it
    bool input_closed = false;                     // standard input at end of file from the start
    // Captured with no room for files: the first frame cannot be written, and standard error says
    // so while the picture is shown.
    bool capture_past_limit = false;
};

// CPU time a process has used so far, in clock ticks; 0 once it has gone.
long cpu_ticks(pid_t pid) {
    std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos || name_end + 2 > stat.size()) return 0;
    std::stringstream fields(stat.substr(name_end + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::atol(field.c_str());
    return ticks;
}

// The process's state: 'R' running, 'S' sleeping, 'T' stopped, 'Z' ended, 'X' or 0 gone.
char process_state(pid_t pid) {
    std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    size_t name_end = stat.rfind(')');
    return name_end == std::string::npos || name_end + 2 >= stat.size() ? 0 : stat[name_end + 2];
}

// Whether the process has ended (a zombie nobody waits for has too).
bool process_gone(pid_t pid) {
    const char state = process_state(pid);
    return state == 0 || state == 'Z' || state == 'X';
}

// A picture drawn whole: in colour, and no cell anywhere at the terminal's own background (which
// is what text the shell wrote, or a cleared screen, would leave).
bool whole_picture(const std::string& captured) {
    return has_coloured_cells(captured) && captured.find("\x1b[49m") == std::string::npos;
}

// A folder of a test's own for the files its pane writes, removed at the end.
struct TestFolder {
    explicit TestFolder(const std::string& what)
        : path(fs::temp_directory_path() / ("nimbrel-tmux-" + std::to_string(::getpid()) + "-" + std::to_string(std::hash<std::string>()(what)))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TestFolder() { fs::remove_all(path); }
    fs::path path;
};

// The script a pane runs: known text and the terminal's modes, then `run` (which runs the
// program), then into the folder its status, the modes after it and whatever reaches the
// terminal's input after it has gone.
void write_script(const fs::path& folder, const std::string& run) {
    std::ofstream(folder / "run.sh")
        << "printf 'nimbrel terminal test\\nknown text: 12345'\n"
        << "stty -g > " << (folder / "modes_before") << "\n"
        << run << "\n"
        << "echo $? > " << (folder / "status.tmp") << "\n"
        << "stty -g > " << (folder / "modes_after") << "\n"
        << "stty -icanon -echo min 0 time 5; dd bs=256 count=1 of=" << (folder / "strays") << " 2>/dev/null\n"
        << "mv " << (folder / "status.tmp") << " " << (folder / "status") << "\n"
        << "exec sleep 600\n";
}

// The program has taken the pane over and drawn stars.
bool shows_picture(const TmuxPane& pane) {
    return pane.format("#{alternate_on}") == "1" && has_coloured_cells(pane.text_with_colours());
}

// The command that runs the program in a pane, writing its process id to `pid`; `environment` is
// added to its environment, and `limits` (ulimit commands) apply to it alone.
std::string program_command(const fs::path& pid, const std::string& environment = "", const std::string& limits = "") {
    return "env -u NIMBREL_CLOCK -u NIMBREL_CAPTURE -u NIMBREL_MACHINE NIMBREL_DISPLAY=terminal COLORTERM=truecolor LANG=C.UTF-8 " +
           environment + "sh -c 'echo $$ > " + pid.string() + "; " + limits + "exec \"$0\" -w=2' " + NIMBREL_BINARY;
}

pid_t read_pid(const fs::path& file) {
    EXPECT_TRUE(eventually([&] { return !read_file(file).empty(); }, 5s));
    return std::atoi(read_file(file).c_str());
}

void PrintTo(const Ending& e, std::ostream* os) { *os << e.what; }

// A case's description as the name of its test.
std::string test_name(std::string what) {
    for (char& c : what) if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return what;
}

class TerminalEndToEnd : public ::testing::TestWithParam<Ending> {};

// The program in a pane that shows known text: stars in colour, then the key, then the pane as it
// was, with the cursor where it was and no stray byte left for the shell.
TEST_P(TerminalEndToEnd, ShowsStarsAndGivesThePaneBack) {
    if (!testing_support::tool_available("tmux")) GTEST_SKIP() << "tmux is not installed";
    const Ending& ending = GetParam();
    const TestFolder test_folder(ending.what);
    const fs::path& folder = test_folder.path;
    const fs::path frames = folder / "frames";
    const std::string program =
        ending.capture_past_limit ? program_command(folder / "pid", "NIMBREL_CAPTURE=" + frames.string() + " ", "ulimit -f 0; ")
                                  : program_command(folder / "pid") + (ending.input_closed ? " </dev/null" : "");
    write_script(folder, program);
    TmuxPane pane("sh " + (folder / "run.sh").string());

    ASSERT_TRUE(eventually([&] { return shows_picture(pane); }, 15s)) << pane.text_with_colours();
    for (auto [columns, rows] : ending.sizes) {
        pane.run({"resize-window", "-t", "test", "-x", std::to_string(columns), "-y", std::to_string(rows)});
        EXPECT_EQ(pane.format("#{pane_width}x#{pane_height}"), std::to_string(columns) + "x" + std::to_string(rows));
        if (columns >= 10) {
            EXPECT_TRUE(eventually([&] { return has_coloured_cells(pane.text_with_colours()); }, 5s)) << columns << "x" << rows;
        } else {
            struct timespec pause{0, 300'000'000};
            nanosleep(&pause, nullptr);
        }
    }
    if (ending.signal_number != 0) {
        pid_t pid = read_pid(folder / "pid");
        if (ending.input_closed) {
            // Nothing can come from a closed input: no stream of keys ends the run, and the wait
            // for input does not spin.
            long before = cpu_ticks(pid);
            struct timespec second{1, 0};
            nanosleep(&second, nullptr);
            EXPECT_FALSE(fs::exists(folder / "status.tmp"));
            EXPECT_LT(cpu_ticks(pid) - before, sysconf(_SC_CLK_TCK) / 2);
        }
        ::kill(pid, ending.signal_number);
    }
    for (const std::vector<std::string>& keys : ending.keys) {
        std::vector<std::string> send{"send-keys", "-t", "test"};
        send.insert(send.end(), keys.begin(), keys.end());
        pane.run(send);
        struct timespec pause{0, 100'000'000};
        nanosleep(&pause, nullptr);
    }
    ASSERT_TRUE(eventually([&] { return fs::exists(folder / "status"); }, 15s)) << pane.text();

    EXPECT_EQ(read_file(folder / "status"), std::to_string(ending.status) + "\n");
    EXPECT_EQ(read_file(folder / "strays"), "");
    EXPECT_EQ(pane.format("#{alternate_on}"), "0");
    EXPECT_EQ(pane.format("#{mouse_any_flag}"), "0");
    EXPECT_EQ(pane.format("#{cursor_flag}"), "1");
    EXPECT_EQ(read_file(folder / "modes_after"), read_file(folder / "modes_before"));  // echo and all
    const std::string known = "nimbrel terminal test\nknown text: 12345";
    std::string shown = pane.run({"capture-pane", "-p", "-J", "-t", "test"});
    ASSERT_EQ(shown.rfind(known, 0), 0u) << shown;
    std::string after = shown.substr(known.size());
    if (ending.capture_past_limit) {
        // What went to standard error while the picture was shown comes out once the pane is back,
        // before anything written after that.
        const std::string message = "nimbrel: cannot write " + (frames / "frame-000000.png").string() + " (";
        EXPECT_EQ(after.rfind(message, 0), 0u) << shown;
        const size_t line_end = std::min(after.find('\n'), after.size());
        EXPECT_EQ(after.substr(0, line_end).find("); capture stops"), line_end - 16) << shown;
        after.erase(0, line_end);
    }
    if (ending.banner) {
        EXPECT_NE(after.find("NIMB"), std::string::npos) << shown;
    } else if (!ending.shell_reports) {
        if (!ending.capture_past_limit) {
            EXPECT_EQ(pane.format("#{cursor_x},#{cursor_y}"), "17,1");
        }
        EXPECT_EQ(after.find_first_not_of(" \n"), std::string::npos) << shown;
    }
}

// What the program writes while the picture is shown (the retrace counts of -@) lies over the
// picture as a text screen over the graphics: from the top row down, the picture not moved by it.
TEST(TerminalText, LiesOverThePictureWithoutMovingIt) {
    if (!testing_support::tool_available("tmux")) GTEST_SKIP() << "tmux is not installed";
    TmuxPane pane("env -u NIMBREL_CLOCK -u NIMBREL_CAPTURE -u NIMBREL_MACHINE NIMBREL_DISPLAY=terminal LANG=C.UTF-8 " +
                  std::string(NIMBREL_BINARY) + " -w=2 -@; exec sleep 600");
    // Every row but the last (where the cursor waits on a new line) begins with a count once more
    // counts than rows have been written; no count is anywhere else, and the rest is the
    // picture's cells.
    auto laid_over = [&](std::string& why) {
        std::stringstream rows(pane.text());
        std::string row;
        int count = 0;
        for (; std::getline(rows, row); ++count) {
            const bool last = count == 29;
            if (!last && row.rfind("vsync : 1", 0) != 0) return (why = "row " + std::to_string(count) + ": " + row), false;
            for (size_t at = last ? 0 : 9; at < row.size();) {
                if (row[at] == ' ') { ++at; continue; }
                const std::string glyph = row.substr(at, 3);
                if (glyph != "\u2580" && glyph != "\u2584" && glyph != "\u2588")
                    return (why = "row " + std::to_string(count) + " column " + std::to_string(at) + ": " + row), false;
                at += 3;
            }
        }
        return (why = std::to_string(count) + " rows"), count == 30;
    };
    std::string why;
    EXPECT_TRUE(eventually([&] { return laid_over(why); }, 15s)) << why << "\n" << pane.text();
    pane.run({"send-keys", "-t", "test", "BSpace"});
    EXPECT_TRUE(eventually([&] { return pane.format("#{alternate_on}") == "0"; }, 10s));
}

// The cells a captured pane shows (`capture-pane -e -N`), row by row, in the colours of the
// 256-colour table: spaces, half blocks and full blocks, each drawn as a cell's upper and lower
// half. A row ends at the last cell written in it: tmux leaves out the erased ones after it.
std::vector<std::vector<frontend::Cell>> captured_cells(const std::string& captured) {
    constexpr frontend::TermColor unset = 0xFFFFFFFF;
    std::vector<std::vector<frontend::Cell>> rows(1);
    frontend::TermColor fg = unset, bg = unset;
    for (size_t at = 0; at < captured.size();) {
        if (captured.compare(at, 2, "\x1b[") == 0) {
            const size_t end = captured.find('m', at);
            std::vector<int> p;
            std::stringstream parts(captured.substr(at + 2, end - at - 2));
            for (std::string part; std::getline(parts, part, ';');) p.push_back(std::atoi(part.c_str()));
            if (p.empty()) p.push_back(0);
            for (size_t k = 0; k < p.size(); ++k) {
                if ((p[k] == 38 || p[k] == 48) && k + 2 < p.size() && p[k + 1] == 5) {
                    (p[k] == 38 ? fg : bg) = static_cast<frontend::TermColor>(p[k + 2]);
                    k += 2;
                } else {
                    if (p[k] == 0 || p[k] == 39) fg = unset;
                    if (p[k] == 0 || p[k] == 49) bg = unset;
                }
            }
            at = end + 1;
        } else if (captured[at] == '\n') {
            rows.emplace_back();
            ++at;
        } else if (captured[at] == ' ') {
            rows.back().push_back({bg, bg});
            ++at;
        } else {
            const std::string glyph = captured.substr(at, 3);
            rows.back().push_back(glyph == "\u2580" ? frontend::Cell{fg, bg}
                            : glyph == "\u2584" ? frontend::Cell{bg, fg}
                            : glyph == "\u2588" ? frontend::Cell{fg, fg}
                                                : frontend::Cell{unset, unset});
            at += glyph.size();
        }
    }
    return rows;
}

// What the frame diff writes, frame after frame, comes out in a real terminal as the picture it
// was made for: the cursor moves (line feeds and backspaces among them, with the output passed
// on unprocessed as the presenter has it), the colours and the glyphs mean there what the diff
// takes them to mean. The cells lie inside a larger terminal, so moves count from its corner.
TEST(TerminalEndToEndReplay, FramesWrittenOneAfterAnotherShowTheLastOneExactly) {
    if (!testing_support::tool_available("tmux")) GTEST_SKIP() << "tmux is not installed";
    const TestFolder test_folder("replay");
    const fs::path& folder = test_folder.path;
    frontend::CellPicture shown;
    frontend::CellPicture next;
    next.columns = 90;
    next.rows = 26;
    next.left = 5;
    next.top = 2;
    next.terminal_columns = 100;
    next.terminal_rows = 30;
    next.cells.assign(static_cast<size_t>(next.columns * next.rows), frontend::Cell{16, 16});
    const frontend::RenderStyle style{frontend::ColorDepth::indexed256, false, frontend::CellShape::halves, true};
    const frontend::TermColor colors[] = {16, 16, 16, 231, 196, 21, 245};
    std::mt19937 random(11);
    frontend::FrameRenderer renderer;
    std::string stream;
    for (int frame = 0; frame < 60; ++frame) {
        // Stars of one or a few cells scattered over the picture, and now and then a large
        // patch of changes, as when a large star turns.
        const int changes = frame % 10 == 0 ? 600 : 40;
        for (int k = 0; k < changes; ++k) {
            const size_t at = random() % next.cells.size();
            const int run = 1 + static_cast<int>(random() % 3);
            const frontend::Cell cell{colors[random() % 7], colors[random() % 7]};
            for (size_t c = at; c < std::min(next.cells.size(), at + static_cast<size_t>(run)); ++c) next.cells[c] = cell;
        }
        stream += renderer.render(shown, next, style);
        shown = next;
    }
    std::ofstream(folder / "frames", std::ios::binary) << stream;
    ASSERT_NE(stream.find('\n'), std::string::npos);
    ASSERT_NE(stream.find('\b'), std::string::npos);
    TmuxPane pane("stty -opost; cat " + (folder / "frames").string() + "; touch " + (folder / "done").string() +
                  "; exec sleep 600");
    ASSERT_TRUE(eventually([&] { return fs::exists(folder / "done"); }, 10s));
    const auto rows = captured_cells(pane.run({"capture-pane", "-p", "-e", "-N", "-t", "test"}));
    ASSERT_GE(rows.size(), static_cast<size_t>(next.top + next.rows));
    for (int row = 0; row < next.rows; ++row) {
        const std::vector<frontend::Cell>& got = rows[static_cast<size_t>(next.top + row)];
        ASSERT_GE(got.size(), static_cast<size_t>(next.left + next.columns)) << "row " << row;
        for (int column = 0; column < next.columns; ++column) {
            ASSERT_EQ(got[static_cast<size_t>(next.left + column)], next.cells[static_cast<size_t>(row * next.columns + column)])
                << "row " << row << " column " << column;
        }
    }
}

// A pane that runs `command` after `setup`, between records of the terminal's modes, and keeps
// the command's status; all of it in a folder of its own, gone with it.
class RecordedPane {
public:
    RecordedPane(const std::string& name, const std::string& setup, const std::string& command)
        : folder_(fs::temp_directory_path() / ("nimbrel-tmux-" + std::to_string(::getpid()) + "-" + name)) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::ofstream(folder_ / "run.sh") << "stty -g > " << (folder_ / "modes_before") << "\n"
                                          << setup << "\n"
                                          << "sh -c 'echo $$ > " << (folder_ / "pid") << "; exec " << command << "'\n"
                                          << "echo $? > " << (folder_ / "status.tmp") << "\n"
                                          << "stty -g > " << (folder_ / "modes_after") << "\n"
                                          << "mv " << (folder_ / "status.tmp") << " " << (folder_ / "status") << "\n"
                                          << "exec sleep 600\n";
        pane_.emplace("sh " + (folder_ / "run.sh").string());
    }
    ~RecordedPane() {
        pane_.reset();
        fs::remove_all(folder_);
    }

    const TmuxPane& pane() const { return *pane_; }
    pid_t pid() const {
        EXPECT_TRUE(eventually([&] { return !read_file(folder_ / "pid").empty(); }, 10s));
        return std::atoi(read_file(folder_ / "pid").c_str());
    }
    // The command's status once it has ended (within a generous while), else nothing.
    std::optional<int> status() const {
        if (!eventually([&] { return fs::exists(folder_ / "status"); }, 20s)) return std::nullopt;
        return std::atoi(read_file(folder_ / "status").c_str());
    }
    bool modes_as_before() const {
        return !read_file(folder_ / "modes_before").empty() &&
               read_file(folder_ / "modes_after") == read_file(folder_ / "modes_before");
    }
    void keys(const std::string& key) const { pane_->run({"send-keys", "-t", "test", key}); }

private:
    fs::path folder_;
    std::optional<TmuxPane> pane_;
};

const std::string clean_environment =
    "env -u NIMBREL_CLOCK -u NIMBREL_CAPTURE -u NIMBREL_MACHINE -u COLUMNS -u LINES -u DISPLAY -u WAYLAND_DISPLAY "
    "-u XSCREENSAVER_WINDOW LANG=C.UTF-8 ";

// A terminal that ignores the switch to its alternate screen (GNU screen's default; tmux with
// alternate-screen off) is drawn on itself: the picture is wiped when the run ends, rather than
// left under the shell's next lines.
TEST(TerminalEndToEndNoAlternateScreen, ThePictureIsWipedAtTheEnd) {
    if (!testing_support::tool_available("tmux")) GTEST_SKIP() << "tmux is not installed";
    const TestFolder folder("no alternate screen");
    const fs::path go = folder.path / "go";
    std::ofstream(folder.path / "run.sh") << "while [ ! -e " << go << " ]; do sleep 0.05; done\n"
                                          << program_command(folder.path / "pid") << "\necho status=$?\nexec sleep 600\n";
    TmuxPane pane("sh " + (folder.path / "run.sh").string());
    pane.run({"set-option", "-w", "-t", "test", "alternate-screen", "off"});
    std::ofstream(go).put('\n');
    ASSERT_TRUE(eventually([&] { return has_coloured_cells(pane.text_with_colours()); }, 15s)) << pane.text();
    pane.run({"send-keys", "-t", "test", "q"});
    ASSERT_TRUE(eventually([&] { return pane.text().find("status=0") != std::string::npos; }, 15s)) << pane.text();
    const std::string shown = pane.text();
    EXPECT_NE(shown.find("NIMB"), std::string::npos) << shown;
    for (const char* glyph : {"\u2580", "\u2584", "\u2588"}) EXPECT_EQ(shown.find(glyph), std::string::npos) << shown;
    EXPECT_FALSE(has_coloured_cells(pane.text_with_colours())) << shown;
}

// What a run in a pane of its own, with `environment` added to its own, writes to the pane from
// its start to its end: at a key, a second after `shown` says the picture is there.
void record_a_run(const std::string& what, const std::string& environment,
                  const std::function<bool(const TmuxPane&, const std::string& written)>& shown, std::string& written) {
    const TestFolder folder(what);
    const fs::path bytes = folder.path / "bytes";
    const fs::path go = folder.path / "go";
    std::ofstream(folder.path / "run.sh") << "while [ ! -e " << go << " ]; do sleep 0.05; done\n"
                                          << program_command(folder.path / "pid", environment) << "\necho status=$?\nexec sleep 600\n";
    TmuxPane pane("sh " + (folder.path / "run.sh").string());
    pane.run({"pipe-pane", "-t", "test", "cat > " + bytes.string()});
    std::ofstream(go).put('\n');
    ASSERT_TRUE(eventually([&] { return shown(pane, read_file(bytes)); }, 15s)) << pane.text();
    struct timespec second{1, 0};
    nanosleep(&second, nullptr);
    pane.run({"send-keys", "-t", "test", "q"});
    ASSERT_TRUE(eventually([&] { return pane.text().find("status=0") != std::string::npos; }, 15s)) << pane.text();
    written = read_file(bytes);
}

// On a terminal whose character set is not UTF-8 the block glyphs' bytes would be other
// characters there, or controls (in ISO 8859, 0x84 moves the cursor down and 0x88 sets a tab
// stop): the picture comes in coloured spaces, and nothing but ASCII reaches the terminal.
TEST(TerminalEndToEndAscii, ATerminalWithoutUtf8GetsColouredSpacesAlone) {
    if (!testing_support::tool_available("tmux")) GTEST_SKIP() << "tmux is not installed";
    std::string written;
    ASSERT_NO_FATAL_FAILURE(
        record_a_run("ascii", "LANG=C ", [](const TmuxPane& pane, const std::string&) { return shows_picture(pane); }, written));
    EXPECT_GT(written.size(), 1000u);
    const auto beyond_ascii = std::find_if(written.begin(), written.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    EXPECT_EQ(beyond_ascii, written.end()) << "at byte " << (beyond_ascii - written.begin());
}

// The Linux console (TERM=linux, whatever COLORTERM says) cuts 256-colour and 24-bit SGR down
// to its own colours itself, a bright background to a dim one: it gets its own SGR alone, 30-37
// and 90-97 for the foreground, 40-47 for the background; a dim foreground clears the bold that
// 90-97 set (22), which 30-37 alone would keep. Bright colours come, and full blocks, but no half
// blocks: a console that cannot be asked what its font has (here a pseudo-terminal, as a login
// from one over ssh is) is taken to have the full block alone, as most of its fonts do. (The
// banner at the end is in reverse video, 7.)
TEST(TerminalEndToEndConsole, TheLinuxConsoleGetsItsOwnColoursAlone) {
    if (!testing_support::tool_available("tmux")) GTEST_SKIP() << "tmux is not installed";
    std::string written;
    ASSERT_NO_FATAL_FAILURE(record_a_run(
        "linux console", "TERM=linux ",
        [](const TmuxPane&, const std::string& bytes) { return bytes.find("\u2588") != std::string::npos; }, written));
    bool bright = false;
    for (size_t at = written.find("\x1b["); at != std::string::npos; at = written.find("\x1b[", at + 1)) {
        const size_t end = written.find_first_not_of("0123456789;", at + 2);
        if (end == std::string::npos || written[end] != 'm') continue;
        const std::string sgr = written.substr(at + 2, end - at - 2);
        std::stringstream parts(sgr);
        bool normal = false;
        for (std::string part; std::getline(parts, part, ';');) {
            const int n = part.empty() ? 0 : std::atoi(part.c_str());
            const bool own = n == 0 || n == 7 || n == 22 || (n >= 30 && n <= 37) || (n >= 40 && n <= 47) || (n >= 90 && n <= 97);
            EXPECT_TRUE(own) << "SGR " << sgr;
            EXPECT_TRUE(n < 30 || n > 37 || normal) << "a dim foreground left bold: SGR " << sgr;
            normal = normal || n == 22;
            bright = bright || (n >= 90 && n <= 97);
        }
    }
    EXPECT_TRUE(bright);
    EXPECT_EQ(written.find("\u2580"), std::string::npos);
    EXPECT_EQ(written.find("\u2584"), std::string::npos);
}

// A terminal that has stopped reading (a dead connection) holds the run's writes up: a SIGTERM
// still ends the run, at once, rather than when the terminal reads again.
// The program on a terminal of 200x50 whose other side, `master`, the test plays itself.
pid_t start_on_pseudo_terminal(const char* wait_option, int& master) {
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        for (const char* name : {"NIMBREL_CLOCK", "NIMBREL_CAPTURE", "NIMBREL_MACHINE", "DISPLAY", "WAYLAND_DISPLAY"}) unsetenv(name);
        setenv("NIMBREL_DISPLAY", "terminal", 1);
        setenv("COLORTERM", "truecolor", 1);
        setenv("LANG", "C.UTF-8", 1);
        struct winsize size{50, 200, 0, 0};
        ioctl(STDOUT_FILENO, TIOCSWINSZ, &size);
        execl(NIMBREL_BINARY, "nimbrel", wait_option, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Adds to `seen` what the program writes to the terminal next, waiting up to `patience` for it;
// false when nothing came (or the terminal closed).
bool read_more(int master, std::string& seen, std::chrono::milliseconds patience) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(patience.count())) <= 0) return false;
    char buffer[65536];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen.append(buffer, static_cast<size_t>(n));
    return true;
}

// Reads until `wanted` has come (true), or nothing more comes within `patience` (false). The
// bytes up to and including `wanted` leave `seen`; those after it stay for the next look.
bool read_until(int master, std::string& seen, std::string_view wanted, std::chrono::milliseconds patience) {
    size_t at = std::string::npos;
    while ((at = seen.find(wanted)) == std::string::npos) {
        if (!read_more(master, seen, patience)) return false;
    }
    seen.erase(0, at + wanted.size());
    return true;
}

// What a terminal answers to the device attributes question (a VT220's).
constexpr std::string_view attributes_answer = "\x1b[?62;22c";

// Writes what the terminal says, as if typed; true when all of it went.
bool say(int master, std::string_view bytes) {
    return ::write(master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Reads until the run asks the device attributes, and answers, as a terminal does.
bool answer_the_question(int master, std::string& seen) {
    return read_until(master, seen, "\x1b[c", 5s) && say(master, attributes_answer);
}

// Waits up to `patience` for the process to end; kills it if it has not.
std::optional<int> wait_for_end(pid_t pid, std::chrono::milliseconds patience) {
    int wstatus = 0;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &wstatus, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        struct timespec tick{0, 5'000'000};
        nanosleep(&tick, nullptr);
    }
    if (ended == pid) return wstatus;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &wstatus, 0);
    return std::nullopt;
}

TEST(TerminalEndToEndStalled, ATerminalThatStopsReadingDoesNotHoldUpTheEnd) {
    int master = -1;
    const pid_t pid = start_on_pseudo_terminal("-w=1", master);
    ASSERT_GT(pid, 0);
    // Nothing read: a few seconds of frames fill what the terminal holds.
    struct timespec pause{3, 0};
    nanosleep(&pause, nullptr);
    EXPECT_FALSE(process_gone(pid));
    ::kill(pid, SIGTERM);
    const std::optional<int> wstatus = wait_for_end(pid, 10s);
    ::close(master);
    ASSERT_TRUE(wstatus.has_value());
    EXPECT_TRUE(WIFEXITED(*wstatus) && WEXITSTATUS(*wstatus) == 128 + SIGTERM) << *wstatus;
}

// A stop from outside gives the terminal back and drops what it has typed meanwhile, the answer to
// a question of the program's among it. The answers still awaited when the run ends are not
// counted on: the run ends as soon as the terminal has answered its last question, not a second
// later, after waiting for the one that was dropped.
TEST(TerminalEndToEndAnswers, AnAnswerDroppedByAStopIsNotAwaitedAtTheEnd) {
    int master = -1;
    // Long frames: the first answer is still unread when the stop comes.
    const pid_t pid = start_on_pseudo_terminal("-w=50", master);
    ASSERT_GT(pid, 0);
    std::string seen;
    ASSERT_TRUE(answer_the_question(master, seen));
    ::kill(pid, SIGTSTP);
    // Nobody continues a stop on this terminal (the run leads its session): the run takes the
    // terminal again at once and asks again.
    ASSERT_TRUE(answer_the_question(master, seen));
    // Read by the end of the next frame (the frames read meanwhile, or the run would wait to
    // write them): the terminal is known to answer, and so to be waited for a whole second.
    for (const auto until = std::chrono::steady_clock::now() + 1s; std::chrono::steady_clock::now() < until;) {
        read_more(master, seen, 10ms);
    }
    seen.clear();
    ::kill(pid, SIGTERM);
    // The last question (mouse reports off, then a question whose answer comes after all the
    // others), answered at once, whichever question it is.
    ASSERT_TRUE(read_until(master, seen, "\x1b[?1003l", 5s));
    const auto asked = [&](std::string_view question) { return seen.rfind(question, 0) == 0; };
    while (!asked("\x1b[c") && !asked("\x1b[5n") && read_more(master, seen, 2s)) {
    }
    const auto answered = std::chrono::steady_clock::now();
    const std::string_view answer = asked("\x1b[5n") ? std::string_view("\x1b[0n") : attributes_answer;
    ASSERT_TRUE(say(master, answer));
    const std::optional<int> wstatus = wait_for_end(pid, 5s);
    const auto took = std::chrono::steady_clock::now() - answered;
    ::close(master);
    ASSERT_TRUE(wstatus.has_value());
    EXPECT_TRUE(WIFEXITED(*wstatus) && WEXITSTATUS(*wstatus) == 128 + SIGTERM) << *wstatus;
    // Waiting for the answer that was dropped would take that second.
    EXPECT_LT(took, 500ms);
}

// Each frame asks the terminal to answer once it has taken it; a terminal (or a link to it) that
// is behind gets no more than a few frames ahead, and the end of the run is not kept waiting
// behind seconds of frames.
TEST(TerminalEndToEndAnswers, AFewFramesAreOnTheirWayAtATime) {
    int master = -1;
    const pid_t pid = start_on_pseudo_terminal("-w=1", master);
    ASSERT_GT(pid, 0);
    std::string seen;
    ASSERT_TRUE(answer_the_question(master, seen));
    // Read, but not answered: dozens of frames' time.
    const auto questions_within = [&](std::chrono::milliseconds time) {
        int questions = 0;
        for (const auto until = std::chrono::steady_clock::now() + time; std::chrono::steady_clock::now() < until;) {
            read_more(master, seen, 10ms);
            for (size_t at; (at = seen.find("\x1b[c")) != std::string::npos; ++questions) seen.erase(0, at + 3);
        }
        return questions;
    };
    const int ahead = questions_within(1500ms);
    EXPECT_GE(ahead, 1);
    EXPECT_LE(ahead, 4);
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(say(master, attributes_answer));
    }
    EXPECT_EQ(questions_within(1000ms), 2) << "a frame for each answer";
    ASSERT_EQ(::write(master, "q", 1), 1);
    ASSERT_TRUE(read_until(master, seen, "\x1b[5n", 5s));
    ASSERT_EQ(::write(master, "\x1b[0n", 4), 4);
    const std::optional<int> wstatus = wait_for_end(pid, 5s);
    ::close(master);
    ASSERT_TRUE(wstatus.has_value());
    EXPECT_TRUE(WIFEXITED(*wstatus) && WEXITSTATUS(*wstatus) == 0) << *wstatus;
}

// A terminal that answers the device attributes but no status question (st, which takes the
// question for an unknown one): the run ends once it has answered the last question, not a
// second after that, with the last picture standing still meanwhile.
TEST(TerminalEndToEndAnswers, ATerminalThatDoesNotAnswerTheStatusIsNotWaitedFor) {
    int master = -1;
    const pid_t pid = start_on_pseudo_terminal("-w=2", master);
    ASSERT_GT(pid, 0);
    std::string seen;
    // Each question of the device attributes answered as it comes; true once the status is asked.
    const auto answer_attributes = [&](std::chrono::milliseconds time) {
        for (const auto until = std::chrono::steady_clock::now() + time; std::chrono::steady_clock::now() < until;) {
            read_more(master, seen, 10ms);
            const size_t status = seen.find("\x1b[5n");
            for (size_t at; (at = seen.find("\x1b[c")) != std::string::npos;) {
                seen.erase(0, at + 3);
                if (!say(master, attributes_answer)) return false;
            }
            if (status != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_FALSE(answer_attributes(1000ms));
    ASSERT_EQ(::write(master, "q", 1), 1);
    ASSERT_TRUE(answer_attributes(5000ms));
    const auto answered = std::chrono::steady_clock::now();
    const std::optional<int> wstatus = wait_for_end(pid, 5s);
    const auto took = std::chrono::steady_clock::now() - answered;
    ::close(master);
    ASSERT_TRUE(wstatus.has_value());
    EXPECT_TRUE(WIFEXITED(*wstatus) && WEXITSTATUS(*wstatus) == 0) << *wstatus;
    EXPECT_LT(took, 500ms);
}

// The picture drawn on another terminal than the one it was started from (`nimbrel > /dev/pts/3`)
// is for whoever sits at that one: its keys end the run, those of the starting terminal do not.
// The cursor and the mouse reports come back as the terminal had them before the run: asked
// before the run changes them, and put back as the answers say; shown and off where nothing
// answers. Asked once: after a stop that cannot be caught the terminal has the run's own.
TEST(TerminalEndToEndAnswers, TheCursorAndTheMouseReportsComeBackAsTheyWere) {
    struct Case {
        const char* what;
        std::string answers;
        std::string cursor;             // what the give-back makes of it, just before the main screen
        std::vector<std::string> back;  // mouse reports on again
    };
    const Case cases[] = {
        {"a hidden cursor, clicks reported in SGR form",
         "\x1b[?25;2$y\x1b[?1000;1$y\x1b[?1002;2$y\x1b[?1003;2$y\x1b[?1006;1$y", "\x1b[?25l",
         {"\x1b[?1000h", "\x1b[?1006h"}},
        {"a shown cursor, no mouse reports", "\x1b[?25;1$y\x1b[?1000;2$y\x1b[?1002;2$y\x1b[?1003;2$y\x1b[?1006;2$y",
         "\x1b[?25h", {}},
        {"no answer", "", "\x1b[?25h", {}},
    };
    for (const Case& c : cases) {
        int master = -1;
        const pid_t pid = start_on_pseudo_terminal("-w=2", master);
        ASSERT_GT(pid, 0);
        std::string seen;
        while (seen.find("\x1b[c") == std::string::npos && read_more(master, seen, 5s)) {
        }
        ASSERT_NE(seen.find("\x1b[c"), std::string::npos) << c.what;
        // Asked on the alternate screen: a terminal that does not know the question shows its
        // last letter, which must not stay among the shell's text.
        EXPECT_LT(seen.find("\x1b[?1049h"), seen.find("$p")) << c.what;
        const std::string answers = c.answers + std::string(attributes_answer);
        ASSERT_TRUE(say(master, answers));
        for (const auto until = std::chrono::steady_clock::now() + 300ms; std::chrono::steady_clock::now() < until;) {
            read_more(master, seen, 10ms);
        }
        seen.clear();
        ::kill(pid, SIGSTOP);
        ::kill(pid, SIGCONT);
        // Taken again, as the run has left it: the same questions but those of before the run.
        const auto taken_again = [&] {
            const size_t at = seen.find("\x1b[?1049h");
            return at != std::string::npos && seen.find("\x1b[c", at) != std::string::npos;
        };
        while (!taken_again() && read_more(master, seen, 5s)) {
        }
        ASSERT_TRUE(taken_again()) << c.what;
        EXPECT_EQ(seen.find("$p\x1b[?1049h"), std::string::npos) << c.what;
        ASSERT_TRUE(say(master, attributes_answer));
        seen.clear();
        ASSERT_EQ(::write(master, "q", 1), 1);
        ASSERT_TRUE(read_until(master, seen, "\x1b[5n", 5s)) << c.what;
        ASSERT_EQ(::write(master, "\x1b[0n", 4), 4);
        while (read_more(master, seen, 500ms)) {
        }
        const std::optional<int> wstatus = wait_for_end(pid, 5s);
        ::close(master);
        ASSERT_TRUE(wstatus.has_value()) << c.what;
        EXPECT_TRUE(WIFEXITED(*wstatus) && WEXITSTATUS(*wstatus) == 0) << c.what;
        // The give-back: the run's own mouse reports off, then what was on before.
        const size_t given_back = seen.rfind("\x1b[?1003l");
        ASSERT_NE(given_back, std::string::npos) << c.what;
        const std::string tail = seen.substr(given_back);
        EXPECT_NE(tail.find(c.cursor + "\x1b[?1049l"), std::string::npos) << c.what << ": " << tail;
        for (const char* mode : {"\x1b[?1000h", "\x1b[?1002h", "\x1b[?1003h", "\x1b[?1006h"}) {
            const bool wanted = std::find(c.back.begin(), c.back.end(), mode) != c.back.end();
            EXPECT_EQ(tail.find(mode) != std::string::npos, wanted) << c.what << ": " << mode + 2;
        }
    }
}

// Drawn on another terminal (`nimbrel > /dev/pts/3`), whose own shell reads its keys: the keys
// that end the run are those of the run's own terminal, once the run is in its foreground, and
// its modes come back as they were; standard input elsewhere (`</dev/null`) or not. Started in the
// background there, the run draws all the same, leaving the keys to the shell until it is brought
// to the front. The other terminal is neither read nor asked anything, nor sent mouse reports, nor
// stopped by a Ctrl-S typed there: its shell would take them and the answers for typing. Its shell
// puts its own modes on it after each line typed there, flow control on among them: flow control
// is off again all the same, and at the end back as it was, the rest of the modes left as they are.
TEST(TerminalEndToEndElsewhere, TheKeysAreThoseOfTheRunsOwnTerminal) {
    struct Case {
        const char* what;
        bool input_elsewhere;  // standard input /dev/null
        bool background;       // started in the background, then brought to the front
        bool modes_put_there;  // the other terminal's shell puts other modes on it during the run
    };
    for (const Case& c : {Case{"in front", false, false, false}, Case{"in front, </dev/null", true, false, false},
                          Case{"in the background, then in front", false, true, false},
                          Case{"in front, the other shell's modes put there meanwhile", false, false, true}}) {
        auto open_pty = [](int& master, std::string& name) {
            master = ::posix_openpt(O_RDWR | O_NOCTTY);
            return master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0 && (name = ::ptsname(master), true);
        };
        int started_master = -1, shown_master = -1;
        std::string started, shown;
        ASSERT_TRUE(open_pty(started_master, started) && open_pty(shown_master, shown));
        // Both open to the end, to see their modes: a terminal whose every opening has been closed
        // reads as hung up.
        const int started_terminal = ::open(started.c_str(), O_RDWR | O_NOCTTY);
        const int shown_terminal = ::open(shown.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        termios before{}, shown_before{};
        ASSERT_EQ(::tcgetattr(started_terminal, &before), 0);
        ASSERT_EQ(::tcgetattr(shown_terminal, &shown_before), 0);
        int to_front[2];
        ASSERT_EQ(::pipe(to_front), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {  // the shell of the run's own terminal
            ::setsid();
            const int own = ::open(started.c_str(), O_RDWR);  // its controlling terminal
            const int in = c.input_elsewhere ? ::open("/dev/null", O_RDONLY) : own;
            const int out = ::open(shown.c_str(), O_WRONLY | O_NOCTTY);
            if (own < 0 || in < 0 || out < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0) ::_exit(100);
            for (const char* name : {"NIMBREL_CLOCK", "NIMBREL_CAPTURE", "NIMBREL_MACHINE", "DISPLAY", "WAYLAND_DISPLAY"}) unsetenv(name);
            setenv("NIMBREL_DISPLAY", "terminal", 1);
            setenv("LANG", "C.UTF-8", 1);
            const pid_t run = ::fork();
            if (run == 0) {
                ::setpgid(0, 0);
                if (!c.background) {  // in front, as a shell puts it there
                    ::signal(SIGTTOU, SIG_IGN);
                    ::tcsetpgrp(own, ::getpgrp());
                    ::signal(SIGTTOU, SIG_DFL);
                }
                execl(NIMBREL_BINARY, "nimbrel", static_cast<char*>(nullptr));
                _exit(127);
            }
            ::setpgid(run, run);
            if (c.background) {
                char go = 0;
                if (::read(to_front[0], &go, 1) != 1) ::_exit(101);
                ::tcsetpgrp(own, run);  // `fg`
                ::kill(-run, SIGCONT);
            }
            int status = 0;
            ::waitpid(run, &status, 0);
            ::signal(SIGTTOU, SIG_IGN);
            ::tcsetpgrp(own, ::getpgrp());
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        ASSERT_GT(pid, 0);
        std::atomic<size_t> drawn{0};
        std::string shown_bytes;  // the reader's until it is joined
        std::thread reader([&] {  // the terminal the picture is on reads what comes
            char buffer[4096];
            for (ssize_t n; (n = ::read(shown_master, buffer, sizeof buffer)) > 0;) {
                shown_bytes.append(buffer, static_cast<size_t>(n));
                drawn += static_cast<size_t>(n);
            }
        });
        EXPECT_TRUE(eventually([&] { return drawn.load() > 1000; }, 15s)) << c.what;
        struct timespec pause{0, 500'000'000};
        termios during{};
        ASSERT_EQ(::tcgetattr(started_terminal, &during), 0);
        termios shown_expected = shown_before;
        if (c.modes_put_there) {
            shown_expected.c_lflag ^= static_cast<tcflag_t>(ICANON | ECHO);
            termios put = shown_expected;
            put.c_iflag |= static_cast<tcflag_t>(IXON);
            ASSERT_EQ(::tcsetattr(shown_terminal, TCSANOW, &put), 0);
            nanosleep(&pause, nullptr);
        }
        // Ctrl-S typed there, which would stop that terminal's output, and the run with it.
        ASSERT_EQ(::write(shown_master, "\x13x\n", 3), 3);
        nanosleep(&pause, nullptr);
        EXPECT_FALSE(process_gone(pid)) << c.what << ": ended by a key of the terminal another shell reads";
        if (c.background) {
            EXPECT_NE(during.c_lflag & ICANON, 0u) << c.what << ": the shell's keys taken from the background";
            ASSERT_EQ(::write(started_master, "x", 1), 1);  // typed ahead, for the run once in front
            nanosleep(&pause, nullptr);
            EXPECT_FALSE(process_gone(pid)) << c.what << ": ended by a key of the shell's";
            ASSERT_EQ(::write(to_front[1], "f", 1), 1);  // in front, it takes the key typed ahead
        } else {
            EXPECT_EQ(during.c_lflag & ICANON, 0u) << c.what << ": the keys of the run's own terminal not taken as typed";
            ASSERT_EQ(::write(started_master, "x", 1), 1);
        }
        int wstatus = 0;
        const bool ended = eventually([&] { return ::waitpid(pid, &wstatus, WNOHANG) == pid; }, 10s);
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &wstatus, 0);
        }
        EXPECT_TRUE(ended) << c.what << ": not ended by a key of the run's own terminal";
        EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << c.what << ": " << wstatus;
        termios after{}, shown_after{};
        ASSERT_EQ(::tcgetattr(started_terminal, &after), 0);
        EXPECT_EQ(after.c_lflag, before.c_lflag) << c.what;
        EXPECT_EQ(after.c_iflag, before.c_iflag) << c.what;
        // What was typed there is still there for its shell.
        char typed[8] = {};
        EXPECT_EQ(::read(shown_terminal, typed, sizeof typed), 3) << c.what;
        EXPECT_STREQ(typed, "\x13x\n") << c.what;
        EXPECT_EQ(::tcgetattr(shown_terminal, &shown_after), 0);
        EXPECT_EQ(shown_after.c_iflag, shown_expected.c_iflag) << c.what;
        EXPECT_EQ(shown_after.c_lflag, shown_expected.c_lflag) << c.what;
        for (int fd : {shown_terminal, shown_master, started_terminal, to_front[0], to_front[1]}) ::close(fd);
        reader.join();
        ::close(started_master);
        for (const char* question : {"\x1b[c", "$p", "\x1b[5n", "\x1b[?1003h"}) {
            EXPECT_EQ(shown_bytes.find(question), std::string::npos) << c.what << ": " << question + 1;
        }
        // Nor are its mouse reports switched off, which a program there may have on.
        for (const char* mouse_off : {"\x1b[?1003l", "\x1b[?1006l"}) {
            EXPECT_EQ(shown_bytes.find(mouse_off), std::string::npos) << c.what << ": " << mouse_off + 1;
        }
        EXPECT_NE(shown_bytes.find("\x1b[?1049h"), std::string::npos) << c.what;
        EXPECT_NE(shown_bytes.find("\x1b[?1049l"), std::string::npos) << c.what;
    }
}

// A terminal that does not know its size (serial consoles report 0x0) still shows the star field,
// at 80x24; one that claims the largest size there is gets no more cells than the screen has
// pixels, and the run goes on. A key ends it either way, the modes as they were.
TEST(TerminalEndToEndSizes, ASizeOfNothingOrOfEverythingStillShowsTheStars) {
    if (!testing_support::tool_available("tmux")) GTEST_SKIP() << "tmux is not installed";
    for (const std::string size : {"0", "65535"}) {
        RecordedPane run("size-" + size, "stty rows " + size + " cols " + size,
                         clean_environment + "NIMBREL_DISPLAY=terminal COLORTERM=truecolor " + NIMBREL_BINARY + " -w=2");
        EXPECT_TRUE(eventually([&] { return has_coloured_cells(run.pane().text_with_colours()); }, 15s)) << size;
        run.keys("Up");
        EXPECT_EQ(run.status(), 0) << size;
        EXPECT_TRUE(run.modes_as_before()) << size;
    }
}

// A terminal reached only through a descriptor open for writing (standard input elsewhere) is still
// the screen and the keyboard: the keys come from the terminal itself, and its answers to the
// program's questions stay out of the shell's way.
TEST(TerminalEndToEndWriteOnly, TheKeysStillEndTheRun) {
    if (!testing_support::tool_available("tmux")) GTEST_SKIP() << "tmux is not installed";
    RecordedPane run("write-only", "",
                     clean_environment + "NIMBREL_DISPLAY=terminal COLORTERM=truecolor " + NIMBREL_BINARY +
                         " -w=2 </dev/null >/dev/tty");
    ASSERT_TRUE(eventually([&] { return has_coloured_cells(run.pane().text_with_colours()); }, 15s));
    EXPECT_FALSE(eventually([&] { return run.pane().format("#{alternate_on}") == "0"; }, 1s));  // still running
    run.keys("q");
    EXPECT_EQ(run.status(), 0);
    EXPECT_TRUE(run.modes_as_before());
    EXPECT_EQ(run.pane().text().find("1;2c"), std::string::npos) << run.pane().text();
}

// With nothing shown in it (standard output elsewhere, or nothing asked for), the terminal on
// standard input is still the keyboard: Ctrl-C is a key as any other, backspace ends the run
// with status 1, and the terminal's modes come back exactly, whichever way it ends.
TEST(TerminalEndToEndHeadless, TheTerminalsKeysEndTheRun) {
    if (!testing_support::tool_available("tmux")) GTEST_SKIP() << "tmux is not installed";
    struct Case {
        const char* what;
        const char* display_and_output;
        const char* key;  // none: the signal instead
        int signal_number;
        int status;
    };
    const Case cases[] = {
        {"a letter, output to a file", "> /dev/null", "x", 0, 0},
        {"Ctrl-C", "> /dev/null", "C-c", 0, 0},
        {"Ctrl-Z", "> /dev/null", "C-z", 0, 0},
        {"backspace", "> /dev/null", "BSpace", 0, 1},
        {"a letter, output through a pipe", "| cat", "x", 0, 0},  // cat's status; that the run ends is what counts
        {"a letter, nothing shown on the terminal itself", "NIMBREL_DISPLAY=none", "x", 0, 0},
        {"a letter, a terminal that cannot draw", "TERM=dumb", "x", 0, 0},
        {"terminated", "> /dev/null", nullptr, SIGTERM, 143},
        {"crashed", "> /dev/null", nullptr, SIGSEGV, 139},
    };
    for (const Case& c : cases) {
        const std::string how = c.display_and_output;
        const bool in_environment = how.rfind("NIMBREL_DISPLAY", 0) == 0 || how.rfind("TERM=", 0) == 0;
        const std::string command = clean_environment + (in_environment ? how + " " : "") + NIMBREL_BINARY + " -t=60" +
                                    (in_environment ? "" : " " + how);
        RecordedPane run(std::to_string(&c - cases), "", command);
        const std::string tty = run.pane().format("#{pane_tty}");
        // The program has the terminal once it stops editing lines.
        ASSERT_TRUE(eventually([&] { return run_command({"stty", "-F", tty, "-a"}).output.find("-icanon") != std::string::npos; }, 15s))
            << c.what;
        EXPECT_EQ(run.pane().format("#{alternate_on}"), "0") << c.what;  // no picture drawn on it
        if (c.key) {
            run.keys(c.key);
        } else {
            ::kill(run.pid(), c.signal_number);
        }
        EXPECT_EQ(run.status(), c.status) << c.what;
        EXPECT_TRUE(run.modes_as_before()) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TerminalEndToEnd,
    ::testing::Values(Ending{"backspace", {{"BSpace"}}, 1, false},
                      Ending{"cursor key", {{"Up"}}, 0, true},
                      Ending{"mouse movement", {{"-l", "\x1b[<35;10;5M"}, {"-l", "\x1b[<35;40;15M"}}, 0, true},
                      Ending{"Ctrl-C in modifyOtherKeys form", {{"-l", "\x1b[27;5;99~"}}, 0, true},
                      Ending{"resizes", {{"BSpace"}}, 1, false, {{40, 12}, {3, 2}, {1, 1}, {150, 50}, {100, 30}}},
                      // Ended from outside: the pane exactly as before, and the signal in the status.
                      Ending{"terminated", {}, 143, false, {}, SIGTERM},
                      Ending{"hung up", {}, 129, false, {}, SIGHUP},
                      Ending{"input closed", {}, 143, false, {}, SIGTERM, false, true},
                      // Every other signal whose own action would end the process, the same way.
                      Ending{.what = "quit", .status = 131, .signal_number = SIGQUIT},
                      Ending{.what = "user signal 1", .status = 138, .signal_number = SIGUSR1},
                      Ending{.what = "user signal 2", .status = 140, .signal_number = SIGUSR2},
                      Ending{.what = "alarm", .status = 142, .signal_number = SIGALRM},
                      Ending{.what = "processor time limit", .status = 152, .signal_number = SIGXCPU},
                      Ending{.what = "virtual alarm", .status = 154, .signal_number = SIGVTALRM},
                      // A crash still gives the terminal back before the process dies of it.
                      Ending{"crashed", {}, 139, false, {}, SIGSEGV, true},
                      Ending{.what = "bad system call", .status = 159, .signal_number = SIGSYS, .shell_reports = true},
                      Ending{.what = "trap", .status = 133, .signal_number = SIGTRAP, .shell_reports = true},
                      // A file past its size limit is not written, and the run goes on; standard error
                      // says so after the run however it ends.
                      Ending{.what = "capture past its limit", .keys = {{"BSpace"}}, .status = 1, .capture_past_limit = true},
                      Ending{.what = "capture past its limit, a key", .keys = {{"Up"}}, .status = 0, .banner = true, .capture_past_limit = true},
                      Ending{.what = "capture past its limit, terminated", .status = 143, .signal_number = SIGTERM,
                             .capture_past_limit = true},
                      Ending{.what = "capture past its limit, crashed", .status = 139, .signal_number = SIGSEGV,
                             .shell_reports = true, .capture_past_limit = true}),
    [](const ::testing::TestParamInfo<Ending>& info) { return test_name(info.param.what); });

// The pane's alternate screen, mouse reporting and cursor: "1 1 0" while the program holds it,
// "0 0 1" once given back.
std::string pane_modes(const TmuxPane& pane) { return pane.format("#{alternate_on} #{mouse_any_flag} #{cursor_flag}"); }

struct Stop {
    const char* what;
    int signal_number;
    bool given_back;  // the pane is given back while the run is stopped
    // Continued in the background with `bg` first, and brought back with `fg`, which in bash sends
    // nothing to a job that is running.
    bool continued_in_background = false;
};

void PrintTo(const Stop& s, std::ostream* os) { *os << s.what; }

class TerminalStop : public ::testing::TestWithParam<Stop> {};

// Stopped from outside under a shell with job control, the run gives the pane back (echo, modes and
// all) before it stops; SIGSTOP cannot be caught, and the pane stays as it was, for the shell to
// write on. Continued in the background, it leaves the pane to the shell and goes on unseen (after
// SIGSTOP it gives the screen back then, and leaves the modes the shell has put on the terminal).
// In the foreground again (`fg`), the run takes the pane over again and draws the whole picture
// anew, then ends as usual.
TEST_P(TerminalStop, GivesThePaneBackWhileStoppedAndTakesItAgainOnContinue) {
    if (!testing_support::tool_available("tmux")) GTEST_SKIP() << "tmux is not installed";
    const Stop& stop = GetParam();
    const std::string shell = stop.continued_in_background ? "bash" : "sh";
    if (!testing_support::tool_available(shell)) GTEST_SKIP() << shell << " is not installed";
    const TestFolder test_folder(std::string("stop ") + stop.what);
    const fs::path& folder = test_folder.path;
    // As in an interactive shell, the run is a job of its own, which can stop; once it has, the
    // shell notes its status and the modes, and waits for the test to say `fg`.
    std::stringstream run;
    run << "set -m\n"
        << program_command(folder / "pid") << "\n"
        << "echo $? > " << (folder / "stopped.tmp") << "\n"
        << "stty -g > " << (folder / "modes_stopped") << "\n"
        << "mv " << (folder / "stopped.tmp") << " " << (folder / "stopped") << "\n"
        << (stop.continued_in_background ? "bg\n" : "")
        << "while [ ! -e " << (folder / "go") << " ]; do sleep 0.1; done\n"
        << "fg";
    write_script(folder, run.str());
    TmuxPane pane(shell + " " + (folder / "run.sh").string());
    const std::string tty = pane.format("#{pane_tty}");
    auto tty_modes = [&] { return run_command({"stty", "-F", tty, "-g"}).output; };

    ASSERT_TRUE(eventually([&] { return shows_picture(pane); }, 15s)) << pane.text_with_colours();
    const pid_t pid = read_pid(folder / "pid");
    ::kill(pid, stop.signal_number);
    ASSERT_TRUE(eventually([&] { return fs::exists(folder / "stopped"); }, 15s)) << pane.text();
    EXPECT_EQ(read_file(folder / "stopped"), std::to_string(128 + stop.signal_number) + "\n");
    if (stop.given_back) {
        EXPECT_EQ(pane_modes(pane), "0 0 1");
        EXPECT_EQ(read_file(folder / "modes_stopped"), read_file(folder / "modes_before"));
        std::string shown = pane.text();
        EXPECT_EQ(shown.rfind("nimbrel terminal test\nknown text: 12345", 0), 0u) << shown;
    } else if (!stop.continued_in_background) {
        EXPECT_EQ(pane_modes(pane), "1 1 0");
    }
    if (stop.continued_in_background) {
        EXPECT_TRUE(eventually([&] { return process_state(pid) != 'T'; }, 15s));
        EXPECT_TRUE(eventually([&] { return pane_modes(pane) == "0 0 1"; }, 5s)) << pane_modes(pane);
        // The modes are the shell's now, as it had them when it saw the stop: left to it.
        EXPECT_EQ(tty_modes(), read_file(folder / "modes_stopped"));
    }

    std::ofstream(folder / "go") << "";
    EXPECT_TRUE(eventually([&] { return pane_modes(pane) == "1 1 0" && whole_picture(pane.text_with_colours()); }, 15s))
        << pane_modes(pane) << "\n" << pane.text_with_colours();
    EXPECT_NE(tty_modes(), read_file(folder / "modes_before"));  // every key as it comes again

    pane.run({"send-keys", "-t", "test", "BSpace"});
    ASSERT_TRUE(eventually([&] { return fs::exists(folder / "status"); }, 15s)) << pane.text();
    EXPECT_EQ(read_file(folder / "status"), "1\n");
    EXPECT_EQ(read_file(folder / "strays"), "");
    EXPECT_EQ(pane_modes(pane), "0 0 1");
    // The modes the run found, but where the shell took the terminal over from a run that could
    // not give it back (SIGSTOP) and was left with it: the shell puts back what it had.
    const bool shells_modes = !stop.given_back && stop.continued_in_background;
    EXPECT_EQ(read_file(folder / "modes_after"), read_file(folder / (shells_modes ? "modes_stopped" : "modes_before")));
}

INSTANTIATE_TEST_SUITE_P(Stops, TerminalStop,
                         ::testing::Values(Stop{"stopped from the terminal", SIGTSTP, true}, Stop{"stopped for certain", SIGSTOP, false},
                                           Stop{"stopped, then in the background", SIGTSTP, true, true},
                                           Stop{"stopped for certain, then in the background", SIGSTOP, false, true}),
                         [](const ::testing::TestParamInfo<Stop>& info) { return test_name(info.param.what); });

struct HangUp {
    const char* what;
    std::string command;  // run in the pane; FOLDER stands for the test's folder, PROGRAM for the program
    bool status_seen;     // a shell stays to write the status into the folder
    const char* display = "terminal";  // or none: the terminal gives only its keys
};

void PrintTo(const HangUp& h, std::ostream* os) { *os << h.what; }

class TerminalHangUp : public ::testing::TestWithParam<HangUp> {};

// The terminal goes away under the run (the tmux server is killed). Whether the run gets a SIGHUP
// for it (it leads the terminal's session) or not (a shell that ignores hang-ups leads it), it
// ends at once as a hang-up, without spinning on the terminal that is gone; also where the
// terminal only gives the keys of a run that shows nothing.
TEST_P(TerminalHangUp, EndsAtOnceWithoutSpinning) {
    if (!testing_support::tool_available("tmux")) GTEST_SKIP() << "tmux is not installed";
    const HangUp& hang_up = GetParam();
    const TestFolder test_folder(std::string("hang up ") + hang_up.what);
    const fs::path& folder = test_folder.path;
    std::string command = hang_up.command;
    for (size_t at; (at = command.find("FOLDER")) != std::string::npos;) command.replace(at, 6, folder.string());
    const std::string program = program_command(folder / "pid", std::string("NIMBREL_DISPLAY=") + hang_up.display + " ");
    for (size_t at; (at = command.find("PROGRAM")) != std::string::npos;) command.replace(at, 7, program);
    TmuxPane pane(command);
    if (std::string(hang_up.display) == "terminal") {
        ASSERT_TRUE(eventually([&] { return shows_picture(pane); }, 15s)) << pane.text_with_colours();
    } else {
        const std::string tty = pane.format("#{pane_tty}");
        // The program has the keys once the terminal stops editing lines.
        ASSERT_TRUE(eventually([&] { return run_command({"stty", "-F", tty, "-a"}).output.find("-icanon") != std::string::npos; }, 15s));
    }
    const pid_t pid = read_pid(folder / "pid");
    long before = cpu_ticks(pid), last = before;
    pane.run({"kill-server"});
    EXPECT_TRUE(eventually([&] {
        if (process_gone(pid)) return true;
        last = std::max(last, cpu_ticks(pid));  // read as nothing once it has gone
        return false;
    }, 15s));
    EXPECT_LT(last - before, sysconf(_SC_CLK_TCK) / 4);
    if (hang_up.status_seen) {
        EXPECT_TRUE(eventually([&] { return fs::exists(folder / "status"); }, 15s));
        EXPECT_EQ(read_file(folder / "status"), "129\n");
    }
    if (!process_gone(pid)) ::kill(pid, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(HangUps, TerminalHangUp,
                         ::testing::Values(HangUp{"signalled", "exec PROGRAM", false},
                                           HangUp{"unsignalled", "trap '' HUP; PROGRAM; echo $? > FOLDER/status.tmp; mv FOLDER/status.tmp FOLDER/status", true},
                                           HangUp{"unsignalled_showing_nothing", "trap '' HUP; PROGRAM; echo $? > FOLDER/status.tmp; mv FOLDER/status.tmp FOLDER/status", true, "none"}),
                         [](const ::testing::TestParamInfo<HangUp>& info) { return std::string(info.param.what); });

}  // namespace
