#pragma once

// Every text the program writes, as Shift-JIS bytes with their own line endings.

// The deferred error texts: an error is stored in both languages, then written in one.
extern char error_text_en[128];
extern char error_text_ja[128];

extern const char* const hires_message_ja;
extern const char* const machine_message_ja;
extern const char* const machine_message_en;
extern const char* const memory_message_ja;
extern const char* const memory_message_en;
extern const char* const no_stars_message_ja;
extern const char* const no_stars_message_en;
extern const char* const banner_text;

inline constexpr int usage_line_count = 11;
extern const char* const usage_text_en[usage_line_count];
extern const char* const usage_text_ja[usage_line_count];

// Copies both forms of an error into the deferred texts.
void store_error_text(const char* english, const char* japanese);
// Writes the deferred text of the machine's language; an empty one writes nothing.
void print_error_text();
// Writes the usage text, a line per write, in the machine's language.
void show_usage();

// Empty deferred texts, as at program start.
void messages_reset();
