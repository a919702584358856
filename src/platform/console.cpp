#include "platform/console.h"

#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/host/input.h"
#include "platform/host/machine_state.h"
#include "platform/host/presenter.h"
#include "platform/host/terminal_charset.h"
#include "platform/host/termination.h"
#include "platform/host/write_all.h"

namespace {

// A failed write goes unnoticed, as it did on the original system.
void write_all(const char* bytes, size_t length) { host::write_all(STDOUT_FILENO, std::string_view(bytes, length)); }

bool is_ascii(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    }
    return true;
}

// A terminal shows the texts in its own character set; the program's texts are Shift-JIS.
// Returns (iconv_t)-1 when no conversion is needed or none is to be had.
iconv_t terminal_converter() {
    static iconv_t converter = [] {
        const std::string charset = host::terminal_charset();
        if (host::is_shift_jis(charset)) return reinterpret_cast<iconv_t>(-1);
        return iconv_open(charset.c_str(), "CP932");
    }();
    return converter;
}

bool write_converted(const char* text, size_t length) {
    iconv_t converter = terminal_converter();
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    std::string out(length * 4 + 16, '\0');
    char* in = const_cast<char*>(text);
    size_t in_left = length;
    char* to = out.data();
    size_t out_left = out.size();
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &in, &in_left, &to, &out_left) == static_cast<size_t>(-1)) return false;
    write_all(out.data(), out.size() - out_left);
    return true;
}

// Once the host has asked the run to end, it winds down silently.
bool silenced() { return host::termination_signal() != 0; }

}  // namespace

void console_write(const char* text) {
    if (silenced()) return;
    size_t length = std::strlen(text);
    if (host::presenter().text_write(std::string_view(text, length))) return;
    if (!is_ascii(text, length) && ::isatty(STDOUT_FILENO) && write_converted(text, length)) return;
    write_all(text, length);
}

void console_putc(uint8_t ch) {
    if (silenced()) return;
    char byte = static_cast<char>(ch);
    if (host::presenter().text_write(std::string_view(&byte, 1))) return;
    write_all(&byte, 1);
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
