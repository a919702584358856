#include "platform/textscreen.h"

#include <algorithm>
#include <optional>

#include "platform/host/machine_state.h"
#include "platform/host/presenter.h"
#include "platform/host/termination.h"
#include "platform/machine.h"

namespace {

host::TextScreen& text() { return host::machine().text; }

// The terminal front end is the text screen itself; it follows each of these operations.
bool presenter_is_text() { return host::presenter().owns_text_screen(); }

// The text memory that a save copies: all 16 KB of it on the PC-98 (characters and attributes),
// the cells of two bytes each on the PC/AT. The simulated memory holds the cells.
constexpr size_t cell_bytes = sizeof(host::TextCell) * host::text_cells;
constexpr size_t pc98_text_memory = 16 * 1024;

int ems_pages_for_text() {
    size_t bytes = machine_is_pc98() ? pc98_text_memory : cell_bytes;
    return static_cast<int>((bytes + host::ems_page_bytes - 1) / host::ems_page_bytes);
}

uint8_t* cell_memory(host::TextScreen& t) { return reinterpret_cast<uint8_t*>(t.cells.data()); }

// The cells in EMS when the driver grants the pages and takes the copy.
std::optional<host::EmsHandle> cells_into_ems(host::TextScreen& t) {
    std::optional<host::EmsHandle> handle = host::ems_allocate(ems_pages_for_text());
    if (handle && !host::ems_write(*handle, 0, cell_memory(t), cell_bytes)) {
        host::ems_release(*handle);
        handle.reset();
    }
    return handle;
}

// Cells and cursor position as the save left them: true when the cells came back.
bool cells_back(host::TextScreen& t, const host::SavedText& copy) {
    t.cursor_row = copy.cursor_row;
    t.cursor_column = copy.cursor_column;
    if (!copy.ems) {
        std::copy(copy.cells.begin(), copy.cells.end(), t.cells.begin());
        return true;
    }
    if (!host::ems_read(*copy.ems, 0, cell_memory(t), cell_bytes)) return false;
    host::ems_release(*copy.ems);
    return true;
}

void cursor_set_visible(bool visible) {
    host::TextScreen& t = text();
    if (machine_is_pc98()) {
        t.cursor_visible = visible;
    } else {
        // The video BIOS's shape is read and written again only when the off bit changes.
        auto shape = static_cast<uint16_t>(visible ? t.cursor_shape & ~host::cursor_off_bit
                                                   : t.cursor_shape | host::cursor_off_bit);
        if (shape != t.cursor_shape) host::text_cursor_shape_set(t, shape);
    }
    if (presenter_is_text()) host::presenter().text_cursor(visible);
}

}  // namespace

// The simulated text memory always lies in one place and has one geometry, so there is
// nothing to look up. Finding it is the first step of taking the screen over: the front end
// that will show the machine comes now.
void textscreen_init() {
    host::presenter_open();
    host::termination_screen_taken(true);
}

uint16_t textscreen_save(uint16_t allow_conventional) {
    host::TextScreen& t = text();
    if (t.saved) return 0;

    host::SavedText copy;
    copy.ems = cells_into_ems(t);
    if (!copy.ems) {
        if (allow_conventional == 0 || !t.conventional_memory_free) return 0;
        copy.cells.assign(t.cells.begin(), t.cells.end());
    }
    copy.cursor_row = t.cursor_row;
    copy.cursor_column = t.cursor_column;
    if (machine_is_pc98()) {
        copy.fkey_line_shown = t.fkey_line_shown;
        if (t.extension.installed) ++t.extension.save_requests;
    } else {
        copy.cursor_shape = t.cursor_shape;
        copy.video_mode = t.video_mode;
        copy.status_line_shown = t.status_line_shown;
    }
    t.saved = std::move(copy);
    if (presenter_is_text()) host::presenter().text_save();
    return 1;
}

namespace {

uint16_t restore_text() {
    host::TextScreen& t = text();
    if (!t.saved) return 0;
    const host::SavedText& copy = *t.saved;

    if (machine_is_pc98()) {
        if (t.extension.installed) ++t.extension.restore_requests;
        t.fkey_line_shown = copy.fkey_line_shown;
        t.cursor_visible = true;
    } else {
        if (t.video_mode != copy.video_mode) host::text_mode_set(t, copy.video_mode);
        if (t.input_front_end) t.status_line_shown = copy.status_line_shown;
        host::text_cursor_shape_set(t, copy.cursor_shape);
    }
    // A copy that cannot be read back stays held; the screen stays as it is.
    if (!cells_back(t, copy)) return 0;
    t.saved.reset();
    return 1;
}

}  // namespace

// The last step of giving the screen back, whether or not a copy comes back. A front end that is
// the text screen (the terminal) is handed back in any case: it keeps the old text itself, and
// left taken it would stay raw on its own screen, with the closing text lost there.
uint16_t textscreen_restore() {
    uint16_t restored = restore_text();
    if (presenter_is_text()) host::presenter().text_restore();
    host::termination_screen_taken(false);
    return restored;
}

void textscreen_clear() {
    host::TextScreen& t = text();
    t.cells.fill(host::TextCell{});
    // The PC-98 clears through the console, which also sends the cursor home.
    if (machine_is_pc98()) {
        t.cursor_row = 0;
        t.cursor_column = 0;
    }
    if (presenter_is_text()) host::presenter().text_clear();
}

void fkey_line_hide() { text().fkey_line_shown = false; }

void cursor_hide() { cursor_set_visible(false); }

void cursor_show() { cursor_set_visible(true); }

void text_ext_flags_clear() {
    host::TextLineExtension& extension = text().extension;
    if (!extension.installed) return;
    constexpr uint16_t change = 0xD000;  // high byte: flags to clear, low byte: flags to set
    extension.mode = static_cast<uint8_t>((extension.mode & ~(change >> 8)) | (change & 0xFFu));
}

void status_line_hide() {
    host::TextScreen& t = text();
    if (t.input_front_end) t.status_line_shown = false;
    // The free text area may have changed with the status line.
    textscreen_init();
}

int8_t console_cursor_flag() { return text().cursor_visible ? 1 : 0; }
