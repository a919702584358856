#include <array>
#include <bit>
#include <optional>

#include "platform/graphics.h"
#include "platform/host/machine_state.h"
#include "platform/host/presenter.h"

namespace {

// A graphics page is four colour planes: plane k holds bit k of every pixel, eight pixels to a
// byte with the leftmost in the high bit. Each plane takes 32 KB of EMS, so a page takes 8 pages.
constexpr int planes = 4;
constexpr size_t plane_bytes = host::page_bytes / 8;
constexpr size_t plane_room = 32 * 1024;
constexpr int ems_pages_per_page = static_cast<int>(planes * plane_room / host::ems_page_bytes);

using Page = std::array<uint8_t, host::page_bytes>;
using Plane = std::array<uint8_t, plane_bytes>;

bool page_named(uint16_t mask, int page) { return (mask >> page) & 1u; }

// Where plane `plane` of the `slot`-th saved page lies in the allocation.
size_t plane_offset(int slot, int plane) {
    return static_cast<size_t>(slot * planes + plane) * plane_room;
}

void plane_of(const Page& page, int plane, Plane& bits) {
    for (size_t byte = 0; byte < plane_bytes; ++byte) {
        uint8_t packed = 0;
        for (size_t i = 0; i < 8; ++i) {
            packed = static_cast<uint8_t>(packed << 1 | ((page[byte * 8 + i] >> plane) & 1u));
        }
        bits[byte] = packed;
    }
}

void plane_into(Page& page, int plane, const Plane& bits) {
    for (size_t byte = 0; byte < plane_bytes; ++byte) {
        for (size_t i = 0; i < 8; ++i) {
            uint8_t bit = (bits[byte] >> (7 - i)) & 1u;
            page[byte * 8 + i] = static_cast<uint8_t>(page[byte * 8 + i] | bit << plane);
        }
    }
}

}  // namespace

uint16_t vram_save(uint16_t page_mask) {
    host::Machine& m = host::machine();
    uint16_t mask = page_mask & 3u;
    if (mask == 0 || m.ems.saved_graphics) return 0;
    std::optional<host::EmsHandle> handle = host::ems_allocate(std::popcount(mask) * ems_pages_per_page);
    if (!handle) return 0;

    Plane bits;
    int slot = 0;
    for (int page = 0; page < 2; ++page) {
        if (!page_named(mask, page)) continue;
        for (int plane = 0; plane < planes; ++plane) {
            plane_of(m.screen.pages[page], plane, bits);
            if (!host::ems_write(*handle, plane_offset(slot, plane), bits.data(), bits.size())) {
                host::ems_release(*handle);
                return 0;
            }
        }
        ++slot;
    }
    m.ems.saved_graphics = handle;
    m.ems.saved_graphics_mask = mask;
    return 1;
}

uint16_t vram_restore() {
    host::Machine& m = host::machine();
    if (!m.ems.saved_graphics) return 0;
    host::EmsHandle handle = *m.ems.saved_graphics;

    // A plane that cannot be read back leaves its bit clear, so the page starts from colour 0.
    bool every_copy = true;
    Plane bits;
    int slot = 0;
    for (int page = 0; page < 2; ++page) {
        if (!page_named(m.ems.saved_graphics_mask, page)) continue;
        m.screen.pages[page].fill(0);
        for (int plane = 0; plane < planes; ++plane) {
            if (host::ems_read(handle, plane_offset(slot, plane), bits.data(), bits.size())) {
                plane_into(m.screen.pages[page], plane, bits);
            } else {
                every_copy = false;
            }
        }
        ++slot;
    }
    host::ems_release(handle);
    m.ems.saved_graphics.reset();
    m.ems.saved_graphics_mask = 0;
    m.screen.draw_page = 0;
    host::presenter().screen_changed(m.screen);
    return every_copy ? 1 : 0;
}
