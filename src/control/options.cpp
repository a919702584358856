#include "control/options.h"

#include <cstring>

#include "control/messages.h"
#include "control/settings.h"

namespace {

// Entry 0 is the program's name, so the search begins at 1; until options_set_arguments there
// is no list. options_reset puts the same values back.
constexpr int first_option_argument = 1;
constexpr int initial_argument_count = 0;
constexpr const char* const* initial_argument_values = nullptr;

}  // namespace

int option_cursor = first_option_argument;

namespace {

int argument_count = initial_argument_count;
const char* const* argument_values = initial_argument_values;

// A DOS command line never carried a longer argument; longer ones are cut.
constexpr size_t option_copy_room = 127;

bool is_separator(char c) { return c == '=' || c == '+' || c == '-' || c == ':'; }

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The number after the separator, kept to its low 16 bits and read as signed.
int16_t read_number(const char* value) {
    const char* c = value + 1;
    while (is_space(*c)) ++c;
    bool negative = false;
    if (*c == '+' || *c == '-') negative = *c++ == '-';
    uint32_t number = 0;
    for (; *c >= '0' && *c <= '9'; ++c) number = number * 10u + static_cast<uint32_t>(*c - '0');
    if (negative) number = 0u - number;
    return static_cast<int16_t>(static_cast<uint16_t>(number));
}

// Stores the option's number when it lies in 0..highest. Without a separator there is no number.
template <typename T>
void take_number(const char* value, T& setting, int16_t highest = 32767) {
    if (value[0] == '\0') return;
    int16_t v = read_number(value);
    if (v >= 0 && v <= highest) setting = static_cast<T>(v);
}

}  // namespace

void options_set_arguments(int count, const char* const* values) {
    argument_count = count;
    argument_values = values;
    option_cursor = first_option_argument;
}

void options_reset() {
    argument_count = initial_argument_count;
    argument_values = initial_argument_values;
    option_cursor = first_option_argument;
}

int16_t next_option(char* name, char* value) {
    name[0] = '\0';
    value[0] = '\0';
    if (option_cursor >= argument_count || argument_values[option_cursor][0] == '\0') return 1;
    while (option_cursor < argument_count) {
        const char* argument = argument_values[option_cursor];
        if (argument[0] == '/' || argument[0] == '-') break;
        ++option_cursor;
    }
    if (option_cursor >= argument_count) return 1;

    char text[option_copy_room + 1];
    std::strncpy(text, argument_values[option_cursor] + 1, option_copy_room);
    text[option_copy_room] = '\0';
    ++option_cursor;

    size_t split = 0;
    while (text[split] != '\0' && !is_separator(text[split])) ++split;
    std::memcpy(name, text, split);
    name[split] = '\0';
    std::strcpy(value, text + split);
    return 0;
}

int16_t read_options() {
    char name[option_text_room];
    char value[option_text_room];
    while (next_option(name, value) == 0) {
        switch (name[0]) {
            case '?': show_usage(); return -1;
            case '@': show_vsync = 1; break;
            case '0': count_all_retraces = 1; break;
            case 'g': case 'G': no_vram_save = 1; break;
            case 'n': case 'N': take_number(value, edge_odds); break;
            case 'p': case 'P': take_number(value, point_count); break;
            case 's': case 'S': take_number(value, star_count); break;
            case 't': case 'T':
                timed_mode = 1;
                take_number(value, time_limit);
                break;
            case 'u': case 'U': take_number(value, spiral_mode, 3); break;
            case 'w': case 'W': take_number(value, vsync_wait); break;
            default: break;  // unknown letters and empty names are ignored without a word
        }
    }
    if (star_count == 0 && point_count == 0) {
        store_error_text(no_stars_message_en, no_stars_message_ja);
        return -1;
    }
    return 0;
}
