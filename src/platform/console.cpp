#include "platform/console.h"

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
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
struct TerminalCharset {
    bool shift_jis = false;
    iconv_t converter = reinterpret_cast<iconv_t>(-1);  // none to be had where -1
};
const TerminalCharset& charset_converter() {
    static const TerminalCharset charset = [] {
        const std::string name = host::terminal_charset();
        if (host::is_shift_jis(name)) return TerminalCharset{true};
        return TerminalCharset{false, iconv_open(name.c_str(), "CP932")};
    }();
    return charset;
}

// The bytes of the Shift-JIS character that `lead` begins.
size_t shift_jis_length(unsigned char lead) { return lead < 0x80 || (lead >= 0xA1 && lead <= 0xDF) ? 1 : 2; }

// Writes the text in the terminal's character set; false where that is Shift-JIS itself. A
// character the terminal has no place for comes out as '?': its raw bytes would be other
// characters there, or controls (in ISO 8859 many Shift-JIS bytes are).
bool write_converted(const char* text, size_t length) {
    const TerminalCharset& charset = charset_converter();
    if (charset.shift_jis) return false;
    std::string out;
    const bool can_convert = charset.converter != reinterpret_cast<iconv_t>(-1);
    if (can_convert) iconv(charset.converter, nullptr, nullptr, nullptr, nullptr);
    size_t at = 0;
    while (at < length) {
        if (can_convert) {
            char buffer[256];
            char* in = const_cast<char*>(text + at);
            size_t in_left = length - at;
            char* to = buffer;
            size_t out_left = sizeof buffer;
            const bool all = iconv(charset.converter, &in, &in_left, &to, &out_left) != static_cast<size_t>(-1);
            const int error = errno;
            out.append(buffer, sizeof buffer - out_left);
            at = length - in_left;
            if (all || (at < length && error == E2BIG)) continue;
        } else if (static_cast<unsigned char>(text[at]) < 0x80) {
            out += text[at++];
            continue;
        }
        if (at >= length) break;
        out += '?';
        at += std::min(shift_jis_length(static_cast<unsigned char>(text[at])), length - at);
    }
    write_all(out.data(), out.size());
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
