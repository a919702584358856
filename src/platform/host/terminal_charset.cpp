#include "platform/host/terminal_charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace host {

std::string terminal_charset() {
    if (locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
        std::string charset = nl_langinfo_l(CODESET, locale);
        freelocale(locale);
        return charset;
    }
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string locale = value;
        size_t dot = locale.find('.');
        // A name without a character set (en_US, de_DE@euro, ja_JP) stands for an old 8-bit or
        // Japanese one, which the name does not say: only ASCII is sure to be read there.
        if (dot == std::string::npos) return "ANSI_X3.4-1968";
        return locale.substr(dot + 1, locale.find('@') - dot - 1);
    }
    return "UTF-8";
}

namespace {

std::string upper_case(std::string_view charset) {
    std::string name(charset);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

bool terminal_takes_utf8() {
    const std::string name = upper_case(terminal_charset());
    return name == "UTF-8" || name == "UTF8";
}

bool is_shift_jis(std::string_view charset) {
    const std::string name = upper_case(charset);
    return name == "SHIFT_JIS" || name == "SJIS" || name == "CP932" || name == "WINDOWS-31J";
}

namespace {

// The program's texts are Shift-JIS; a terminal shows them in its own character set. The
// locale's character set stays the same for the whole run, so one converter serves every text.
struct ShiftJisConverter {
    bool terminal_takes_shift_jis = false;
    iconv_t converter = reinterpret_cast<iconv_t>(-1);  // none to be had where -1
    bool can_convert() const { return converter != reinterpret_cast<iconv_t>(-1); }
};

const ShiftJisConverter& shift_jis_converter() {
    static const ShiftJisConverter shared = [] {
        const std::string name = terminal_charset();
        if (is_shift_jis(name)) return ShiftJisConverter{true};
        return ShiftJisConverter{false, iconv_open(name.c_str(), "CP932")};
    }();
    if (shared.can_convert()) iconv(shared.converter, nullptr, nullptr, nullptr, nullptr);  // a fresh start
    return shared;
}

// The bytes of the Shift-JIS character that `lead` begins.
size_t shift_jis_length(unsigned char lead) { return lead < 0x80 || (lead >= 0xA1 && lead <= 0xDF) ? 1 : 2; }

// Converts the text up to its first character the terminal has no place for, or to its end, and
// returns the bytes taken.
size_t convert_while_possible(iconv_t converter, std::string_view text, std::string& out) {
    char* in = const_cast<char*>(text.data());
    size_t in_left = text.size();
    while (in_left > 0) {
        char buffer[256];
        char* to = buffer;
        size_t out_left = sizeof buffer;
        const bool all = iconv(converter, &in, &in_left, &to, &out_left) != static_cast<size_t>(-1);
        const int error = errno;
        out.append(buffer, sizeof buffer - out_left);
        if (!all && error != E2BIG) break;  // not a full buffer: a character that does not convert
    }
    return text.size() - in_left;
}

// Without a converter only ASCII is sure to read the same: copies the text up to its first other
// byte and returns the bytes taken.
size_t copy_ascii(std::string_view text, std::string& out) {
    const auto end =
        std::find_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    out.append(text.begin(), end);
    return static_cast<size_t>(end - text.begin());
}

}  // namespace

bool japanese_can_be_shown() {
    if (!::isatty(STDOUT_FILENO)) return true;
    const ShiftJisConverter& shift_jis = shift_jis_converter();
    if (shift_jis.terminal_takes_shift_jis) return true;
    if (!shift_jis.can_convert()) return false;
    // "Japanese" in Shift-JIS: kanji that every character set with Japanese in it has.
    char sample[] = "\x93\xfa\x96\x7b\x8c\xea";
    char shown[32];
    char* in = sample;
    char* out = shown;
    size_t in_left = sizeof sample - 1, out_left = sizeof shown;
    return iconv(shift_jis.converter, &in, &in_left, &out, &out_left) != static_cast<size_t>(-1);
}

std::optional<std::string> shift_jis_for_terminal(std::string_view text) {
    const ShiftJisConverter& shift_jis = shift_jis_converter();
    if (shift_jis.terminal_takes_shift_jis) return std::nullopt;
    std::string out;
    size_t at = 0;
    for (;;) {
        const std::string_view rest = text.substr(at);
        at += shift_jis.can_convert() ? convert_while_possible(shift_jis.converter, rest, out)
                                      : copy_ascii(rest, out);
        if (at == text.size()) return out;
        out += '?';
        at += std::min(shift_jis_length(static_cast<unsigned char>(text[at])), text.size() - at);
    }
}

}  // namespace host
