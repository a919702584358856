#include "frontend/terminal_input.h"

#include <array>
#include <cstdint>

namespace frontend {
namespace {

constexpr char esc = '\x1b';
constexpr size_t longest_sequence = 64;

using Kind = TerminalEvent::Kind;

TerminalEvent key_event(DosKey key) {
    TerminalEvent e;
    e.kind = Kind::key;
    e.key = key;
    return e;
}

TerminalEvent named(NamedKey key) { return key_event(dos_named(key)); }

// A byte typed on its own. DEL and ^H are both what terminals send for backspace; a NUL
// (Ctrl+Space) is the keyboard BIOS's Ctrl+@, an extended key, since 0 cannot be a character.
DosKey byte_key(uint8_t byte) {
    if (byte == 0x7F || byte == 0x08) return dos_character(dos_backspace);
    if (byte == 0x00) return dos_extended(0x03);
    return dos_character(byte);
}

// Final bytes of cursor keys, with or without modifier parameters, after CSI or SS3.
bool cursor_final(char final, NamedKey& key) {
    switch (final) {
        case 'A': key = NamedKey::up; return true;
        case 'B': key = NamedKey::down; return true;
        case 'C': key = NamedKey::right; return true;
        case 'D': key = NamedKey::left; return true;
        case 'H': key = NamedKey::home; return true;
        case 'F': key = NamedKey::end; return true;
        case 'P': key = NamedKey::f1; return true;
        case 'Q': key = NamedKey::f2; return true;
        case 'R': key = NamedKey::f3; return true;
        case 'S': key = NamedKey::f4; return true;
        default: return false;
    }
}

// The numbered keys of "CSI n ~".
bool tilde_key(int number, NamedKey& key) {
    switch (number) {
        case 1: case 7: key = NamedKey::home; return true;
        case 2: key = NamedKey::insert; return true;
        case 3: key = NamedKey::del; return true;
        case 4: case 8: key = NamedKey::end; return true;
        case 5: key = NamedKey::page_up; return true;
        case 6: key = NamedKey::page_down; return true;
        default: break;
    }
    // F1..F12 are numbered 11..15, 17..21, 23, 24: gaps where old keyboards had other keys.
    static constexpr std::array<int, 12> function_numbers{11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
    for (size_t n = 0; n < function_numbers.size(); ++n) {
        if (function_numbers[n] == number) { key = function_key(static_cast<int>(n)); return true; }
    }
    return false;
}

// The numbers of a parameter string such as "<35;10;4" or "?2026;2": up to three, missing ones 0.
// Of a parameter with sub-parameters after ':' ("99:67", as keys may come), the first. A number is
// cut at eight digits, so that one past the last codepoint stays past it.
std::array<int, 3> parameters(std::string_view text) {
    std::array<int, 3> values{};
    size_t which = 0;
    bool sub_parameter = false;
    for (char c : text) {
        if (c == ';') {
            if (++which == values.size()) break;
            sub_parameter = false;
        } else if (c == ':') {
            sub_parameter = true;
        } else if (!sub_parameter && c >= '0' && c <= '9' && values[which] < 10'000'000) {
            values[which] = values[which] * 10 + (c - '0');
        }
    }
    return values;
}

// Ctrl with a letter or one of @ [ \ ] ^ _ is its control code, and with Space NUL, as terminals
// send them; with anything else, the key itself.
int with_ctrl(int codepoint) {
    if ((codepoint >= '@' && codepoint <= '_') || (codepoint >= 'a' && codepoint <= 'z')) return codepoint & 0x1F;
    if (codepoint == ' ') return 0;
    return codepoint;
}

void append_utf8(std::string& bytes, int codepoint) {
    auto add = [&](int byte) { bytes += static_cast<char>(byte); };
    if (codepoint < 0x80) {
        add(codepoint);
    } else if (codepoint < 0x800) {
        add(0xC0 | codepoint >> 6);
        add(0x80 | (codepoint & 0x3F));
    } else if (codepoint < 0x10000) {
        add(0xE0 | codepoint >> 12);
        add(0x80 | (codepoint >> 6 & 0x3F));
        add(0x80 | (codepoint & 0x3F));
    } else {
        add(0xF0 | codepoint >> 18);
        add(0x80 | (codepoint >> 12 & 0x3F));
        add(0x80 | (codepoint >> 6 & 0x3F));
        add(0x80 | (codepoint & 0x3F));
    }
}

// xterm's modifyOtherKeys (CSI 27 ; modifiers ; codepoint ~) and the "CSI codepoint ; modifiers u"
// of other terminals' keyboard modes send keys with modifiers, Ctrl-C among them, as a codepoint
// and 1 + Shift 1, Alt 2, Ctrl 4, ... The key is taken as the bytes a terminal without those modes
// sends for it: Ctrl applied, Shift already in the codepoint, Alt as Esc before the key, a
// character beyond ASCII in UTF-8. What is no character is nothing.
TerminalEvent modified_key(int codepoint, int modifiers) {
    if (codepoint <= 0 || codepoint > 0x10FFFF || (codepoint >= 0xD800 && codepoint <= 0xDFFF)) return {};
    const int held = modifiers > 0 ? modifiers - 1 : 0;
    TerminalEvent e;
    e.kind = Kind::typed;
    if (held & 2) e.typed += esc;
    append_utf8(e.typed, (held & 4) ? with_ctrl(codepoint) : codepoint);
    return e;
}

// Kitty's keyboard protocol, which a program may leave switched on: with its flag for event types,
// a key's release comes as the second parameter's sub-parameter 3 ("CSI 13;1:3u", "CSI 1;1:3A");
// a press or a repeat is the key.
bool key_released(std::string_view params) {
    const size_t modifiers = params.find(';');
    if (modifiers == std::string_view::npos) return false;
    const std::string_view rest = params.substr(modifiers + 1);
    return rest.substr(0, rest.find(';')).ends_with(":3");
}

// The protocol's codes, in Unicode's private use area, for Caps Lock, Scroll Lock and Num Lock and
// for Shift, Ctrl, Alt, Super, Hyper, Meta (left and right) and the ISO level shifts, which it
// reports pressed on their own: they type nothing.
bool modifier_or_lock_key(int codepoint) {
    return (codepoint >= 57358 && codepoint <= 57360) || (codepoint >= 57441 && codepoint <= 57454);
}

TerminalEvent mouse_report(const std::array<int, 3>& p, bool release) {
    TerminalEvent e;
    e.kind = Kind::mouse;
    int code = p[0];
    e.column = p[1];
    e.row = p[2];
    e.motion = (code & 32) != 0;
    if (code & 64) {
        e.button = TerminalEvent::Button::wheel;
    } else {
        static constexpr TerminalEvent::Button buttons[] = {
            TerminalEvent::Button::left, TerminalEvent::Button::middle, TerminalEvent::Button::right,
            TerminalEvent::Button::none};
        e.button = buttons[code & 3];
    }
    e.pressed = !release && e.button != TerminalEvent::Button::none;
    return e;
}

// CSI: parameter bytes 0x30..0x3F, intermediate bytes 0x20..0x2F, one final byte 0x40..0x7E.
TerminalEvent csi_event(std::string_view params, std::string_view intermediates, char final) {
    TerminalEvent nothing;
    std::array<int, 3> p = parameters(params);
    bool private_marker = !params.empty() && (params[0] == '<' || params[0] == '?' || params[0] == '>');
    if (!params.empty() && params[0] == '<' && (final == 'M' || final == 'm') && intermediates.empty()) {
        return mouse_report(p, final == 'm');
    }
    if (!params.empty() && params[0] == '?' && final == 'y' && intermediates == "$") {
        TerminalEvent e;
        e.kind = Kind::mode_report;
        e.mode = p[0];
        e.mode_state = p[1];
        return e;
    }
    if (!params.empty() && params[0] == '?' && final == 'c') {
        TerminalEvent e;
        e.kind = Kind::device_attributes;
        return e;
    }
    if (private_marker || !intermediates.empty()) return nothing;
    if (final == 'n' && p[0] == 0 && !params.empty()) {
        TerminalEvent e;
        e.kind = Kind::status_report;
        return e;
    }
    if (key_released(params)) return nothing;
    if (final == '~' && p[0] == 27) return modified_key(p[2], p[1]);
    if (final == 'u') return modifier_or_lock_key(p[0]) ? nothing : modified_key(p[0], p[1]);
    NamedKey key;
    if (final == '~' && tilde_key(p[0], key)) return named(key);
    if (final == 'Z') return named(NamedKey::back_tab);
    if (cursor_final(final, key)) return named(key);
    return nothing;
}

// SS3 (ESC O x): cursor and F1..F4 keys in application mode, and the application keypad,
// whose keys j..y stand for * + , - . / 0..9.
TerminalEvent ss3_event(char final) {
    NamedKey key;
    if (cursor_final(final, key)) return named(key);
    if (final == 'M') return key_event(dos_character(dos_enter));
    if (final >= 'j' && final <= 'y') return key_event(dos_character(static_cast<uint8_t>(final - 0x40)));
    return {};
}

}  // namespace

size_t decode_terminal_input(std::string_view bytes, bool more_may_come, TerminalEvent& event) {
    event = {};
    if (bytes.empty()) return 0;
    if (bytes[0] != esc) {
        event = key_event(byte_key(static_cast<uint8_t>(bytes[0])));
        return 1;
    }
    const TerminalEvent lone_escape = key_event(dos_character(dos_escape));
    auto unfinished = [&]() -> size_t {
        if (more_may_come) return 0;
        event = lone_escape;
        return 1;
    };
    if (bytes.size() == 1) return unfinished();

    if (bytes[1] == 'O') {
        if (bytes.size() == 2) return unfinished();
        event = ss3_event(bytes[2]);
        return 3;
    }
    if (bytes[1] != '[') {
        // Esc followed by another key (Alt+key on many terminals): the Esc key, then that key.
        event = lone_escape;
        return 1;
    }

    size_t i = 2;
    size_t params_begin = i;
    while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
    size_t intermediates_begin = i;
    while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
    if (i >= bytes.size()) {
        // A sequence that grows without end is noise, not something to wait for.
        if (bytes.size() > longest_sequence) return bytes.size();
        return unfinished();
    }
    char final = bytes[i];
    if (final == '[' && i == 2) {
        // The Linux console's F1..F5: ESC [ [ A..E.
        if (i + 1 >= bytes.size()) return unfinished();
        char letter = bytes[i + 1];
        if (letter >= 'A' && letter <= 'E') event = named(function_key(letter - 'A'));
        return i + 2;
    }
    if (final < 0x40 || final > 0x7E) return i;  // broken off: drop what came before this byte
    event = csi_event(bytes.substr(params_begin, intermediates_begin - params_begin),
                      bytes.substr(intermediates_begin, i - intermediates_begin), final);
    return i + 1;
}

void decode_terminal_events(std::string& pending, bool more_may_come, std::vector<TerminalEvent>& events) {
    size_t at = 0;
    while (at < pending.size()) {
        TerminalEvent event;
        const size_t used = decode_terminal_input(std::string_view(pending).substr(at), more_may_come, event);
        if (used == 0) break;
        at += used;
        // The bytes stand complete for the key: nothing more comes to them.
        if (event.kind == Kind::typed) decode_terminal_events(event.typed, false, events);
        else if (event.kind != Kind::nothing) events.push_back(event);
    }
    pending.erase(0, at);
}

}  // namespace frontend
