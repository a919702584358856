#include "platform/console.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/input.h"
#include "platform/host/machine_state.h"
#include "platform/host/presenter.h"
#include "platform/host/standard_streams.h"
#include "platform/host/terminal_charset.h"
#include "platform/host/termination.h"
#include "platform/host/write_all.h"

namespace {

// The program goes on past a failed write, as it did on the original system; the host keeps the
// error for the end of the run.
void write_all(std::string_view bytes) {
    if (!host::write_all(STDOUT_FILENO, bytes)) host::standard_output_failed(errno);
}

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// What standard output takes for a text: on a terminal whose character set is not Shift-JIS,
// the text in that set; elsewhere its bytes unchanged.
std::optional<std::string> converted_for_standard_output(std::string_view text) {
    if (is_ascii(text) || !::isatty(STDOUT_FILENO)) return std::nullopt;
    return host::shift_jis_for_terminal(text);
}

// Once the host has asked the run to end, it winds down silently.
bool silenced() { return host::termination_signal() != 0; }

}  // namespace

void console_write(const char* text) {
    if (silenced()) return;
    const std::string_view bytes(text);
    if (host::presenter().text_write(bytes)) return;
    const std::optional<std::string> converted = converted_for_standard_output(bytes);
    write_all(converted ? *converted : bytes);
}

void console_putc(uint8_t ch) {
    if (silenced()) return;
    const char byte = static_cast<char>(ch);
    const std::string_view bytes(&byte, 1);
    if (host::presenter().text_write(bytes)) return;
    write_all(bytes);
}

uint16_t console_poll_key() {
    // A request to end from outside reads as a key, so the run ends the way a key ends it.
    if (silenced()) return 0x1B;
    host::input_take_in_for_poll();
    auto& buffer = host::machine().keyboard.buffer;
    if (buffer.empty()) return 0;
    uint8_t code = buffer.front();
    buffer.pop_front();
    return code;
}

void break_ignore() { std::signal(SIGINT, SIG_IGN); }
