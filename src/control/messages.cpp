/*
 * Holds the program's texts and picks the language when one is written, not when it is stored. An
 * error goes into two buffers, one per language, and print_error_text() later writes the one that
 * machine_flags selects at that moment. The usage text is chosen the same way from two tables with
 * matching lines. Texts carry their own line endings, so they go to console_write() unchanged.
 */
#include "control/messages.h"

#include <cstring>

#include "platform/console.h"
#include "platform/machine.h"

// The Japanese texts are Shift-JIS bytes, written here as octal escapes; each line's comment
// shows what they read as.

char error_text_en[128] = "";
// Room for 127 bytes and the terminator. Shift-JIS takes two bytes for most Japanese characters,
// so this holds fewer characters than the English buffer.
char error_text_ja[128] = "";

// "nimbrel : ハイレゾモードでは動きません。"
const char* const hires_message_ja =
    "nimbrel : \203n\203C\203\214\203]\203\202\201[\203h\202\305\202\315\223\256\202\253\202\334"
    "\202\271\202\361\201B\r\n";
// "nimbrel : PC98かAT互換機でしか動きません。"
const char* const machine_message_ja =
    "nimbrel : PC98\202\251AT\214\335\212\267\213@\202\305\202\265\202\251\223\256\202\253\202\334"
    "\202\271\202\361\201B\r\n";
const char* const machine_message_en = "nimbrel : This program run under only PC98 or PC/AT.\r\n";
// "nimbrel : メモリが足りません。"
const char* const memory_message_ja =
    "nimbrel : \203\201\203\202\203\212\202\252\221\253\202\350\202\334\202\271\202\361\201B\r\n";
const char* const memory_message_en = "nimbrel : Not enough memory.\r\n";
// "nimbrel : 星か小さい星、どちらか一方は必要です。"
const char* const no_stars_message_ja =
    "nimbrel : \220\257\202\251\217\254\202\263\202\242\220\257\201A\202\307\202\277\202\347\202\251"
    "\210\352\225\373\202\315\225K\227v\202\305\202\267\201B\r\n";
// read_options() stores this pair when the star and point counts are both zero after all options
// are read.
const char* const no_stars_message_en = "nimbrel : Need point or star.\r\n";

// The first escape sequence switches to reverse video with a yellow background, and the second
// restores normal text.
const char* const banner_text = "\x1b[7;43m NIMB \x1b[m nimbrel ver0.30\n\r";

// Must have exactly usage_line_count entries. One too many does not compile, but one too few
// leaves a null pointer that show_usage() would pass on.
const char* const usage_text_en[usage_line_count] = {
    "\x1b[7;43m NIMB \x1b[m nimbrel ver0.30\r\n",
    "\n\r",
    "usage  : nimbrel [options]\n\r",
    "option :\n\r",
    "    -s=<star>  : number of star    (default  40)\n\r",
    "    -p=<point> : number of point   (default 200)\n\r",
    "    -w=<vsync> : vsync wait count  (default   5)\n\r",
    "    -u=<mode>  : UZUMAKI mode 0..3 (default   0)\n\r",
    "    -t=<sec>   : sss-API mode\n\r",
    "    -g         : Not use EMS memory\n\r",
    "    -?         : usage\n\r",
};

// Some Shift-JIS second bytes are plain ASCII and appear as such between the octal escapes. In the
// last line one of them is a backslash, hence the doubled one after \225; a single backslash would
// change the bytes.
const char* const usage_text_ja[usage_line_count] = {
    "\x1b[7;43m NIMB \x1b[m nimbrel ver0.30\r\n",
    "\n\r",
    // "使い方     : nimbrel [options]"
    "\216g\202\242\225\373     : nimbrel [options]\n\r",
    // "オプション :"
    "\203I\203v\203V\203\207\203\223 :\n\r",
    // "    -s=<star>  : 星の数            (default  40)"
    "    -s=<star>  : \220\257\202\314\220\224            (default  40)\n\r",
    // "    -p=<point> : 小さい星の数      (default 200)"
    "    -p=<point> : \217\254\202\263\202\242\220\257\202\314\220\224      (default 200)\n\r",
    // "    -w=<vsync> : vsync待ちカウント (default   5)"
    "    -w=<vsync> : vsync\221\322\202\277\203J\203E\203\223\203g (default   5)\n\r",
    // "    -u=<mode>  : 渦巻きモード 0..3 (default   0)"
    "    -u=<mode>  : \211Q\212\252\202\253\203\202\201[\203h 0..3 (default   0)\n\r",
    // "    -t=<sec>   : 時限モード(sss-API)"
    "    -t=<sec>   : \216\236\214\300\203\202\201[\203h(sss-API)\n\r",
    // "    -g         : GVRAMをEMSに待避しない"
    "    -g         : GVRAM\202\360EMS\202\311\221\322\224\360\202\265\202\310\202\242\n\r",
    // "    -?         : このメッセージを表示"
    "    -?         : \202\261\202\314\203\201\203b\203Z\201[\203W\202\360\225\\\216\246\n\r",
};

namespace {

bool english() { return (machine_flags & machine_english) != 0; }

// Taking the array by reference keeps sizeof at 128 instead of the size of a pointer. strncpy()
// pads short texts with zeros but does not terminate one of 127 bytes or more, so the last byte is
// set separately.
void copy_text(char (&to)[128], const char* from) {
    std::strncpy(to, from, sizeof to - 1);
    to[sizeof to - 1] = '\0';
}

}  // namespace

void store_error_text(const char* english_text, const char* japanese_text) {
    copy_text(error_text_en, english_text);
    copy_text(error_text_ja, japanese_text);
}

// The text stays stored after it is written, so a second call writes it again until it is replaced
// or reset.
void print_error_text() {
    const char* text = english() ? error_text_en : error_text_ja;
    if (text[0] != '\0') console_write(text);
}

void show_usage() {
    const char* const* lines = english() ? usage_text_en : usage_text_ja;
    for (int i = 0; i < usage_line_count; ++i) console_write(lines[i]);
}

// Storing the empty text fills both buffers with zeros, every byte as a fresh process has them.
void messages_reset() { store_error_text("", ""); }
