#include "frontend/window/window_keys.h"

#include <span>

namespace frontend {
namespace {

struct Named {
    SDL_Keycode key;
    NamedKey named;
};

constexpr Named named_keys[] = {
    {SDLK_UP, NamedKey::up},         {SDLK_DOWN, NamedKey::down},         {SDLK_LEFT, NamedKey::left},
    {SDLK_RIGHT, NamedKey::right},   {SDLK_HOME, NamedKey::home},         {SDLK_END, NamedKey::end},
    {SDLK_PAGEUP, NamedKey::page_up}, {SDLK_PAGEDOWN, NamedKey::page_down}, {SDLK_INSERT, NamedKey::insert},
    {SDLK_DELETE, NamedKey::del},    {SDLK_F1, NamedKey::f1},             {SDLK_F2, NamedKey::f2},
    {SDLK_F3, NamedKey::f3},         {SDLK_F4, NamedKey::f4},             {SDLK_F5, NamedKey::f5},
    {SDLK_F6, NamedKey::f6},         {SDLK_F7, NamedKey::f7},             {SDLK_F8, NamedKey::f8},
    {SDLK_F9, NamedKey::f9},         {SDLK_F10, NamedKey::f10},           {SDLK_F11, NamedKey::f11},
    {SDLK_F12, NamedKey::f12},
};

// The keypad's cursor keys: with Num Lock off (or on and Shift held) they give no text, and the
// cursor key's code as the keys of their own do; Shift inverts Num Lock there as on the PC/AT.
constexpr Named keypad_keys[] = {
    {SDLK_KP_8, NamedKey::up},      {SDLK_KP_2, NamedKey::down},       {SDLK_KP_4, NamedKey::left},
    {SDLK_KP_6, NamedKey::right},   {SDLK_KP_7, NamedKey::home},       {SDLK_KP_1, NamedKey::end},
    {SDLK_KP_9, NamedKey::page_up}, {SDLK_KP_3, NamedKey::page_down}, {SDLK_KP_0, NamedKey::insert},
    {SDLK_KP_PERIOD, NamedKey::del},
};

DosKey named_in(std::span<const Named> table, SDL_Keycode key) {
    for (const Named& n : table) {
        if (n.key == key) return dos_named(n.named);
    }
    return {};
}

bool keypad_gives_digits(Uint16 modifiers) { return ((modifiers & KMOD_NUM) != 0) != ((modifiers & KMOD_SHIFT) != 0); }

}  // namespace

DosKey dos_key_for_sdl(SDL_Keycode key, Uint16 modifiers) {
    switch (key) {
        case SDLK_BACKSPACE:
            // As the PC/AT keyboard gives it: only the plain key (or with Shift) is character 8,
            // the key that ends a run as the time limit does (status 1, no banner).
            if (modifiers & KMOD_ALT) return dos_extended(0x0E);
            if (modifiers & KMOD_CTRL) return dos_character(0x7F);
            return dos_character(dos_backspace);
        case SDLK_TAB: return (modifiers & KMOD_SHIFT) ? dos_named(NamedKey::back_tab) : dos_character(dos_tab);
        case SDLK_RETURN: case SDLK_KP_ENTER: return dos_character(dos_enter);
        case SDLK_ESCAPE: return dos_character(dos_escape);
        default: break;
    }
    if (modifiers & KMOD_CTRL) {
        if (key >= SDLK_a && key <= SDLK_z) return dos_character(static_cast<uint8_t>(key - SDLK_a + 1));
        // The control characters beyond the letters, as the PC/AT keyboard gives them; Ctrl+2 is
        // the NUL character, which DOS hands over as a key with two codes.
        switch (key) {
            case SDLK_LEFTBRACKET: return dos_character(0x1B);
            case SDLK_BACKSLASH: return dos_character(0x1C);
            case SDLK_RIGHTBRACKET: return dos_character(0x1D);
            case SDLK_6: return dos_character(0x1E);
            case SDLK_MINUS: return dos_character(0x1F);
            case SDLK_2: return dos_extended(0x03);
            default: break;
        }
    }
    if (DosKey named = named_in(named_keys, key)) return named;
    if (keypad_gives_digits(modifiers)) return {};
    return named_in(keypad_keys, key);
}

std::vector<DosKey> dos_keys_for_text(const char* utf8) {
    std::vector<DosKey> keys;
    for (const char* c = utf8; *c; ++c) {
        auto byte = static_cast<unsigned char>(*c);
        if (byte >= 0x20 && byte < 0x7F) keys.push_back(dos_character(byte));
        // A character beyond ASCII has no code the machine's own code page is sure to share, yet
        // it was typed all the same: it goes into the buffer as '?', once for its first byte.
        if (byte >= 0xC0) keys.push_back(dos_character('?'));
    }
    return keys;
}

std::vector<DosKey> dos_keys_for_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN: {
            DosKey key = dos_key_for_sdl(event.key.keysym.sym, event.key.keysym.mod);
            return key ? std::vector<DosKey>{key} : std::vector<DosKey>{};
        }
        case SDL_TEXTINPUT: return dos_keys_for_text(event.text.text);
        case SDL_TEXTEDITING: {
            auto first = static_cast<unsigned char>(event.edit.text[0]);
            if (first == 0) return {};
            return {dos_character(first >= 0x20 && first < 0x7F ? first : '?')};
        }
        default: return {};
    }
}

}  // namespace frontend
