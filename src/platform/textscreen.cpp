// Placeholder operations; the display issue fills them in.
#include "platform/textscreen.h"

void textscreen_init() {}
uint16_t textscreen_save(uint16_t) { return 0; }
uint16_t textscreen_restore() { return 0; }
void textscreen_clear() {}
void fkey_line_hide() {}
void cursor_hide() {}
void cursor_show() {}
void text_ext_flags_clear() {}
void status_line_hide() {}
int8_t console_cursor_flag() { return 1; }
