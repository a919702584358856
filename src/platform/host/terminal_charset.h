#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace host {

// The character set of the terminal the locale describes: its LC_CTYPE's, or, where that locale
// is not installed, what its name says (ja_JP.UTF-8 is still a UTF-8 terminal; a name that says
// none is taken for ASCII). The process's own locale is left as it is.
std::string terminal_charset();

// Whether the terminal takes UTF-8, the only character set the picture's block glyphs are
// written in: in any other, their bytes would be other characters, or controls that move the
// cursor and set tab stops.
bool terminal_takes_utf8();

// Whether texts in this character set are the program's own Shift-JIS bytes.
bool is_shift_jis(std::string_view charset);

// Whether the program's Japanese texts can be read where standard output goes: anywhere but a
// terminal whose character set has no Japanese (a locale of LC_CTYPE=C with Japanese messages),
// where they would come out as stray bytes.
bool japanese_can_be_shown();

// The program's Shift-JIS text in the terminal's character set; none where that is Shift-JIS
// itself. A character the terminal has no place for comes out as '?': its raw bytes would be
// other characters there, or controls (in ISO 8859 many Shift-JIS bytes are).
std::optional<std::string> shift_jis_for_terminal(std::string_view text);

}  // namespace host
