#pragma once
#include <cstdint>

void textscreen_init();
uint16_t textscreen_save(uint16_t allow_conventional);
uint16_t textscreen_restore();
void textscreen_clear();
void fkey_line_hide();
void cursor_hide();
void cursor_show();
void text_ext_flags_clear();
void status_line_hide();
// PC-98: the DOS console's cursor-visible byte, 1 while the cursor is shown.
int8_t console_cursor_flag();
