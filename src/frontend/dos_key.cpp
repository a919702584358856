/*
 * Maps keys that have no character to their scan codes and queues DOS keys as bytes for the
 * simulated keyboard. dos_named yields a DosKey that dos_key_push can take directly.
 */
#include "frontend/dos_key.h"

#include "platform/host/input.h"

namespace frontend {

DosKey dos_named(NamedKey key) {
    switch (key) {
        case NamedKey::up: return dos_extended(0x48);
        case NamedKey::down: return dos_extended(0x50);
        case NamedKey::left: return dos_extended(0x4B);
        case NamedKey::right: return dos_extended(0x4D);
        case NamedKey::home: return dos_extended(0x47);
        case NamedKey::end: return dos_extended(0x4F);
        case NamedKey::page_up: return dos_extended(0x49);
        case NamedKey::page_down: return dos_extended(0x51);
        case NamedKey::insert: return dos_extended(0x52);
        case NamedKey::del: return dos_extended(0x53);
        case NamedKey::back_tab: return dos_extended(0x0F);
        case NamedKey::f11: return dos_extended(0x85);
        case NamedKey::f12: return dos_extended(0x86);
        // Only F1 to F10 get past the switch: F5 becomes 0x3B + 4 = 0x3F. F11 and F12 have their
        // own cases because their codes do not follow F10's 0x44.
        default: break;
    }
    // F1..F10 are consecutive.
    return dos_extended(static_cast<uint8_t>(0x3B + (static_cast<int>(key) - static_cast<int>(NamedKey::f1))));
}

NamedKey function_key(int n) { return static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + n); }

void dos_key_push(DosKey key) {
    // Without this test an empty key would queue two 0 bytes.
    if (!key) return;
    host::keyboard_push(key.code);
    if (key.code == 0) host::keyboard_push(key.scan);
}

}  // namespace frontend
