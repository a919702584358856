/*
 * Resets the simulated text screen and its cursor; the mode set goes through the shape setter, so
 * cursor_visible follows the shape.
 */
#include "platform/host/text.h"

namespace host {

void text_mode_set(TextScreen& text, uint8_t mode) {
    text.video_mode = mode;
    text.cells.fill(TextCell{});
    text.cursor_row = 0;
    text.cursor_column = 0;
    text_cursor_shape_set(text, text_cursor_shape);
}

void text_cursor_shape_set(TextScreen& text, uint16_t shape) {
    text.cursor_shape = shape;
    text.cursor_visible = (shape & cursor_off_bit) == 0;
}

}  // namespace host
