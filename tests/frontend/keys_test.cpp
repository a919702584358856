#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/dos_key.h"
#include "frontend/terminal_input.h"
#ifdef NIMBREL_HAVE_SDL2
#include "frontend/window/window_keys.h"
#endif

namespace frontend {
void PrintTo(const DosKey& key, std::ostream* os) { *os << "{" << int(key.code) << ", 0x" << std::hex << int(key.scan) << "}"; }
}  // namespace frontend

namespace {

using frontend::DosKey;
using frontend::dos_character;
using frontend::dos_extended;
using frontend::TerminalEvent;
using Kind = TerminalEvent::Kind;

// Every event in `bytes`, as the terminal presenter reads them when no more bytes follow.
std::vector<TerminalEvent> decode_all(std::string_view bytes) {
    std::string pending(bytes);
    std::vector<TerminalEvent> events;
    frontend::decode_terminal_events(pending, false, events);
    EXPECT_EQ(pending, "");
    return events;
}

std::vector<DosKey> keys_of(std::string_view bytes) {
    std::vector<DosKey> keys;
    for (const TerminalEvent& e : decode_all(bytes)) {
        EXPECT_EQ(e.kind, Kind::key);
        keys.push_back(e.key);
    }
    return keys;
}

struct KeyCase {
    const char* bytes;
    std::vector<DosKey> keys;
};

TEST(TerminalInput, BytesAndSequencesBecomeDosCodes) {
    const KeyCase cases[] = {
        {"a", {dos_character('a')}},
        {"Z~", {dos_character('Z'), dos_character('~')}},
        {"\x7f", {dos_character(8)}},        // DEL is backspace
        {"\x08", {dos_character(8)}},        // so is ^H
        {"\r", {dos_character(13)}},
        {"\t", {dos_character(9)}},
        {"\x01\x1a", {dos_character(1), dos_character(26)}},
        {"\x1b", {dos_character(27)}},       // a lone Esc
        {"\x1b\x1b", {dos_character(27), dos_character(27)}},
        {"\x1bx", {dos_character(27), dos_character('x')}},  // Alt+x
        {"\xc3\xa9", {dos_character(0xC3), dos_character(0xA9)}},
        {"\x1b[A", {dos_extended(0x48)}},
        {"\x1b[B", {dos_extended(0x50)}},
        {"\x1b[C", {dos_extended(0x4D)}},
        {"\x1b[D", {dos_extended(0x4B)}},
        {"\x1bOA", {dos_extended(0x48)}},    // application cursor mode
        {"\x1b[1;5C", {dos_extended(0x4D)}}, // Ctrl+Right: still the cursor key
        {"\x1b[H", {dos_extended(0x47)}},
        {"\x1b[F", {dos_extended(0x4F)}},
        {"\x1b[1~", {dos_extended(0x47)}},
        {"\x1b[2~", {dos_extended(0x52)}},
        {"\x1b[3~", {dos_extended(0x53)}},
        {"\x1b[4~", {dos_extended(0x4F)}},
        {"\x1b[5~", {dos_extended(0x49)}},
        {"\x1b[6~", {dos_extended(0x51)}},
        {"\x1bOP", {dos_extended(0x3B)}},
        {"\x1bOS", {dos_extended(0x3E)}},
        {"\x1b[11~", {dos_extended(0x3B)}},
        {"\x1b[15~", {dos_extended(0x3F)}},
        {"\x1b[17~", {dos_extended(0x40)}},
        {"\x1b[21~", {dos_extended(0x44)}},
        {"\x1b[23~", {dos_extended(0x85)}},
        {"\x1b[24;2~", {dos_extended(0x86)}},
        {"\x1b[[A", {dos_extended(0x3B)}},   // the Linux console's F1
        {"\x1b[[E", {dos_extended(0x3F)}},
        {"\x1b[Z", {dos_extended(0x0F)}},    // Shift+Tab
        {"\x1bOM", {dos_character(13)}},     // keypad Enter
        {"\x1bOq", {dos_character('1')}},
        {"\x1b[A\x1b[Bq", {dos_extended(0x48), dos_extended(0x50), dos_character('q')}},
        {"\x1b[99~\x1b[I\x1b[Ox", {dos_character('x')}},  // unknown key, focus reports: nothing
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(keys_of(c.bytes), c.keys) << "bytes: " << testing::PrintToString(std::string(c.bytes));
    }
    EXPECT_EQ(keys_of(std::string_view("\0", 1)), std::vector<DosKey>{dos_extended(0x03)});  // Ctrl+@
}

// xterm's modifyOtherKeys (CSI 27 ; modifiers ; codepoint ~) and the CSI u form of it and of other
// terminals' keyboard modes give the keys the plain bytes would: modifiers 1 + Shift 1, Alt 2, Ctrl 4.
TEST(TerminalInput, ModifiedKeysInExtendedFormsAreTheKeysTheyStandFor) {
    const KeyCase cases[] = {
        {"\x1b[27;5;99~", {dos_character(3)}},                        // Ctrl-C
        {"\x1b[99;5u", {dos_character(3)}},
        {"\x1b[27;5;104~", {dos_character(8)}},                       // Ctrl-H: backspace
        {"\x1b[27;2;65~", {dos_character('A')}},                      // Shift+A
        {"\x1b[27;3;97~", {dos_character(27), dos_character('a')}},   // Alt+A, as Esc a
        {"\x1b[27;7;99~", {dos_character(27), dos_character(3)}},     // Ctrl+Alt+C
        {"\x1b[27;5;13~", {dos_character(13)}},                       // Ctrl+Enter
        {"\x1b[32;5u", {dos_extended(0x03)}},                         // Ctrl+Space, as NUL
        {"\x1b[13;5u", {dos_character(13)}},
        {"\x1b[27u", {dos_character(27)}},                            // kitty's Esc
        {"\x1b[127;2u", {dos_character(8)}},                          // Shift+Backspace
        {"\x1b[99:67;5:1;99uq", {dos_character(3), dos_character('q')}},  // sub-fields, text field
        {"\x1b[233;2u", {dos_character(0xC3), dos_character(0xA9)}},  // e-acute, as its UTF-8 bytes
        {"\x1b[128512u", {dos_character(0xF0), dos_character(0x9F), dos_character(0x98), dos_character(0x80)}},
        // Swallowed whole: no codepoint, a surrogate, past the last codepoint, a private marker.
        {"\x1b[27;5~\x1b[u\x1b[55296u\x1b[1114112u\x1b[99999999999u\x1b[?99;5ux", {dos_character('x')}},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(keys_of(c.bytes), c.keys) << "bytes: " << testing::PrintToString(std::string(c.bytes));
    }
}

// Kitty and foot with the keyboard protocol's flags left on (as a program that crashed leaves them)
// report releases and modifier keys alone, which are no keys: the bytes as the terminals sent them.
TEST(TerminalInput, KeyboardProtocolReleasesAndModifiersAloneAreNoKeys) {
    const KeyCase cases[] = {
        {"\x1b[13;1:3u", {}},                                        // the Enter that started the run, let go
        {"\x1b[57441;2u\x1b[57441;2:3u", {}},                        // Shift alone, kitty
        {"\x1b[57441;1:1u\x1b[57441;2:3u", {}},                      // and foot
        {"\x1b[57358u\x1b[57360;129u\x1b[57453;1:3u", {}},            // Caps Lock, Num Lock, AltGr
        {"\x1b[97;;97u\x1b[97;1:3u", {dos_character('a')}},          // with its text reported
        {"\x1b[97;1:2u", {dos_character('a')}},                      // held, repeating
        {"\x1b[57442;5u\x1b[104;5u\x1b[57442;5:3u\x1b[104;1:3u", {dos_character(8)}},  // Ctrl-H
        {"\x1b[127u\x1b[127;1:3u", {dos_character(8)}},
        {"\x1b[A\x1b[1;1:3A", {dos_extended(0x48)}},
        {"\x1b[15~\x1b[15;1:3~", {dos_extended(0x3F)}},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(keys_of(c.bytes), c.keys) << "bytes: " << testing::PrintToString(std::string(c.bytes));
    }
}

TEST(TerminalInput, AnUnfinishedSequenceWaitsForMoreUnlessNoneComes) {
    for (std::string_view start : {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\x1b[<35;1", "\x1b[["}) {
        TerminalEvent e;
        EXPECT_EQ(frontend::decode_terminal_input(start, true, e), 0u) << testing::PrintToString(std::string(start));
        EXPECT_EQ(frontend::decode_terminal_input(start, false, e), 1u);
        EXPECT_EQ(e.kind, Kind::key);
        EXPECT_EQ(e.key, dos_character(27));
    }
    // Noise that never ends is dropped rather than waited for.
    std::string endless = "\x1b[" + std::string(100, '1');
    TerminalEvent e;
    EXPECT_EQ(frontend::decode_terminal_input(endless, true, e), endless.size());
    EXPECT_EQ(e.kind, Kind::nothing);
}

TEST(TerminalInput, MouseReportsAndAnswersAreNotKeys) {
    struct Case {
        const char* bytes;
        Kind kind;
        TerminalEvent::Button button;
        bool pressed, motion;
        int column, row;
    };
    using B = TerminalEvent::Button;
    const Case cases[] = {
        {"\x1b[<35;10;4M", Kind::mouse, B::none, false, true, 10, 4},   // motion, no button
        {"\x1b[<32;1;2M", Kind::mouse, B::left, true, true, 1, 2},      // drag with the left button
        {"\x1b[<0;80;24M", Kind::mouse, B::left, true, false, 80, 24},
        {"\x1b[<0;80;24m", Kind::mouse, B::left, false, false, 80, 24},
        {"\x1b[<2;3;5M", Kind::mouse, B::right, true, false, 3, 5},
        {"\x1b[<18;3;5M", Kind::mouse, B::right, true, false, 3, 5},    // with Ctrl held
        {"\x1b[<64;7;8M", Kind::mouse, B::wheel, true, false, 7, 8},
        {"\x1b[?2026;2$y", Kind::mode_report, B::none, false, false, 0, 0},
        {"\x1b[?62;22c", Kind::device_attributes, B::none, false, false, 0, 0},
        {"\x1b[0n", Kind::status_report, B::none, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<TerminalEvent> events = decode_all(c.bytes);
        ASSERT_EQ(events.size(), 1u) << testing::PrintToString(std::string(c.bytes));
        const TerminalEvent& e = events[0];
        EXPECT_EQ(e.kind, c.kind) << testing::PrintToString(std::string(c.bytes));
        if (c.kind != Kind::mouse) continue;
        EXPECT_EQ(e.button, c.button) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(e.pressed, c.pressed) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(e.motion, c.motion) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(e.column, c.column);
        EXPECT_EQ(e.row, c.row);
    }
    std::vector<TerminalEvent> report = decode_all("\x1b[?2026;1$y");
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].mode, 2026);
    EXPECT_EQ(report[0].mode_state, 1);
}

#ifdef NIMBREL_HAVE_SDL2
TEST(WindowKeys, KeyPressesBecomeDosCodes) {
    struct Case { SDL_Keycode key; Uint16 modifiers; DosKey dos; };
    const Case cases[] = {
        {SDLK_BACKSPACE, KMOD_NONE, dos_character(8)},
        {SDLK_BACKSPACE, KMOD_LSHIFT, dos_character(8)},
        {SDLK_BACKSPACE, KMOD_LCTRL, dos_character(0x7F)},
        {SDLK_BACKSPACE, KMOD_RALT, dos_extended(0x0E)},
        {SDLK_TAB, KMOD_NONE, dos_character(9)},
        {SDLK_TAB, KMOD_LSHIFT, dos_extended(0x0F)},
        {SDLK_RETURN, KMOD_NONE, dos_character(13)},
        {SDLK_KP_ENTER, KMOD_NONE, dos_character(13)},
        {SDLK_ESCAPE, KMOD_NONE, dos_character(27)},
        {SDLK_a, KMOD_LCTRL, dos_character(1)},
        {SDLK_z, KMOD_RCTRL, dos_character(26)},
        {SDLK_LEFTBRACKET, KMOD_LCTRL, dos_character(27)},
        {SDLK_BACKSLASH, KMOD_LCTRL, dos_character(28)},
        {SDLK_RIGHTBRACKET, KMOD_RCTRL, dos_character(29)},
        {SDLK_6, KMOD_LCTRL, dos_character(30)},
        {SDLK_MINUS, KMOD_LCTRL, dos_character(31)},
        {SDLK_2, KMOD_LCTRL, dos_extended(0x03)},
        {SDLK_2, KMOD_NONE, DosKey{}},  // comes as text
        {SDLK_F1, KMOD_NONE, dos_extended(0x3B)},
        {SDLK_F10, KMOD_NONE, dos_extended(0x44)},
        {SDLK_F11, KMOD_NONE, dos_extended(0x85)},
        {SDLK_F12, KMOD_NONE, dos_extended(0x86)},
        {SDLK_UP, KMOD_NONE, dos_extended(0x48)},
        {SDLK_DOWN, KMOD_NONE, dos_extended(0x50)},
        {SDLK_LEFT, KMOD_NONE, dos_extended(0x4B)},
        {SDLK_RIGHT, KMOD_NONE, dos_extended(0x4D)},
        {SDLK_HOME, KMOD_NONE, dos_extended(0x47)},
        {SDLK_END, KMOD_NONE, dos_extended(0x4F)},
        {SDLK_PAGEUP, KMOD_NONE, dos_extended(0x49)},
        {SDLK_PAGEDOWN, KMOD_NONE, dos_extended(0x51)},
        {SDLK_INSERT, KMOD_NONE, dos_extended(0x52)},
        {SDLK_DELETE, KMOD_NONE, dos_extended(0x53)},
        {SDLK_KP_8, KMOD_NONE, dos_extended(0x48)},
        {SDLK_KP_7, KMOD_NONE, dos_extended(0x47)},
        {SDLK_KP_3, KMOD_NONE, dos_extended(0x51)},
        {SDLK_KP_0, KMOD_NONE, dos_extended(0x52)},
        {SDLK_KP_PERIOD, KMOD_NONE, dos_extended(0x53)},
        {SDLK_KP_2, static_cast<Uint16>(KMOD_NUM | KMOD_LSHIFT), dos_extended(0x50)},
        {SDLK_KP_7, KMOD_NUM, DosKey{}},     // a digit, which comes as text
        {SDLK_KP_7, KMOD_RSHIFT, DosKey{}},  // likewise
        {SDLK_a, KMOD_NONE, DosKey{}},       // comes as text
        {SDLK_LSHIFT, KMOD_LSHIFT, DosKey{}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frontend::dos_key_for_sdl(c.key, c.modifiers), c.dos) << SDL_GetKeyName(c.key);
    }
}

TEST(WindowKeys, TypedTextGivesItsPrintableAsciiCharacters) {
    EXPECT_EQ(frontend::dos_keys_for_text("A!~ "),
              (std::vector<DosKey>{dos_character('A'), dos_character('!'), dos_character('~'), dos_character(' ')}));
}

// Every character typed is a key, whatever its length in UTF-8: a-umlaut is 2 bytes, the euro sign
// 3, the emoji 4.
TEST(WindowKeys, TypedTextBeyondAsciiGivesAKeyForEachCharacter) {
    EXPECT_EQ(frontend::dos_keys_for_text("\xc3\xa4"), (std::vector<DosKey>{dos_character('?')}));
    EXPECT_EQ(frontend::dos_keys_for_text("x\xe2\x82\xac\xf0\x9f\x98\x80y"),
              (std::vector<DosKey>{dos_character('x'), dos_character('?'), dos_character('?'), dos_character('y')}));
}

// An input method composing (Hiragana in ibus or fcitx) gives SDL no key press and no text until
// the composition is committed, only the composition as it grows: that is typing all the same,
// one key for each change, while a composition cleared (empty) is none.
TEST(WindowKeys, EventsOfTypingGiveTheirKeysAndACompositionGivesOne) {
    auto event_of = [](Uint32 type, const char* text) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_TEXTINPUT) std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
        if (type == SDL_TEXTEDITING) std::snprintf(event.edit.text, sizeof event.edit.text, "%s", text);
        return event;
    };
    SDL_Event enter{};
    enter.type = SDL_KEYDOWN;
    enter.key.keysym.sym = SDLK_RETURN;
    SDL_Event letter = enter;
    letter.key.keysym.sym = SDLK_a;  // comes as text
    struct Case { const char* what; SDL_Event event; std::vector<DosKey> keys; };
    const Case cases[] = {
        {"key press", enter, {dos_character(13)}},
        {"key press that comes as text", letter, {}},
        {"typed text", event_of(SDL_TEXTINPUT, "ab"), {dos_character('a'), dos_character('b')}},
        {"composition of Hiragana", event_of(SDL_TEXTEDITING, "ãï½"), {dos_character('?')}},
        {"composition still in ASCII", event_of(SDL_TEXTEDITING, "ka"), {dos_character('k')}},
        {"composition cleared", event_of(SDL_TEXTEDITING, ""), {}},
        {"text committed empty", event_of(SDL_TEXTINPUT, ""), {}},
        {"pointer movement", event_of(SDL_MOUSEMOTION, ""), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(frontend::dos_keys_for_event(c.event), c.keys) << c.what;
}
#endif

}  // namespace
