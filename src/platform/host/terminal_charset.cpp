#include "platform/host/terminal_charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cctype>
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

bool japanese_can_be_shown() {
    if (!::isatty(STDOUT_FILENO)) return true;
    const std::string charset = terminal_charset();
    if (is_shift_jis(charset)) return true;
    iconv_t converter = iconv_open(charset.c_str(), "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    // "Japanese" in Shift-JIS: kanji that every character set with Japanese in it has.
    char sample[] = "\x93\xfa\x96\x7b\x8c\xea";
    char shown[32];
    char* in = sample;
    char* out = shown;
    size_t in_left = sizeof sample - 1, out_left = sizeof shown;
    const bool converted = iconv(converter, &in, &in_left, &out, &out_left) != static_cast<size_t>(-1);
    iconv_close(converter);
    return converted;
}

}  // namespace host
