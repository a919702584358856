#include "frontend/png_frame.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frontend/shown_palette.h"
#include "platform/host/screen.h"

namespace frontend {
namespace {


struct PngFile {
    std::FILE* file = nullptr;
    std::string problem;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngFile() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file) std::fclose(file);
    }
};

// libpng's complaints become the text of the failure instead of lines on standard error.
void png_failed(png_structp png, png_const_charp message) {
    static_cast<PngFile*>(png_get_error_ptr(png))->problem = message;
    png_longjmp(png, 1);
}
void png_warned(png_structp, png_const_charp) {}

// Written through stdio as libpng's own writer does, but a write that fails says the system's
// reason ("File too large", "No space left on device"), not libpng's "Write Error".
void png_write_bytes(png_structp png, png_bytep data, size_t length) {
    if (std::fwrite(data, 1, length, static_cast<PngFile*>(png_get_io_ptr(png))->file) != length) {
        png_error(png, std::strerror(errno));
    }
}
void png_flush_bytes(png_structp) {}  // the file is flushed, and its failure seen, as it is closed

// Two pixels a byte, the left one in the high nibble.
std::vector<png_byte> packed_rows(const host::Screen& screen, bool visible) {
    std::vector<png_byte> rows(host::page_bytes / 2, 0);
    if (!visible) return rows;
    const uint8_t* pixels = screen.view_pixels();
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i] = static_cast<png_byte>(((pixels[2 * i] & 15u) << 4) | (pixels[2 * i + 1] & 15u));
    }
    return rows;
}

// libpng reports errors by longjmp; this function holds no object that needs a destructor
// between setjmp and the calls that may jump.
bool write_png(PngFile& out, const png_color* palette, std::vector<png_bytep>& row_pointers) {
    if (setjmp(png_jmpbuf(out.png))) return false;
    png_set_write_fn(out.png, &out, png_write_bytes, png_flush_bytes);
    png_set_compression_level(out.png, 1);  // many frames, mostly black: speed over size
    png_set_IHDR(out.png, out.info, host::screen_width, host::screen_height, 4, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(out.png, out.info, palette, 16);
    png_set_rows(out.png, out.info, row_pointers.data());
    png_write_png(out.png, out.info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

// Writes the picture into the opened file and closes it; what went wrong, or nothing.
std::string write_opened(PngFile& out, const png_color* palette, std::vector<png_bytep>& row_pointers) {
    out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, png_failed, png_warned);
    if (out.png) out.info = png_create_info_struct(out.png);
    if (!out.info) return "out of memory";
    if (!write_png(out, palette, row_pointers)) return out.problem;
    std::FILE* file = std::exchange(out.file, nullptr);
    bool written = std::fflush(file) == 0 && !std::ferror(file);
    int error = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) return std::strerror(error);
    return {};
}

}  // namespace

std::string write_frame_png(const host::Screen& screen, const std::string& path) {
    const bool visible = screen.graphics_visible();
    std::array<Rgb, 16> colors = shown_palette(screen);
    png_color palette[16];
    for (size_t c = 0; c < 16; ++c) palette[c] = {colors[c].red, colors[c].green, colors[c].blue};
    std::vector<png_byte> rows = packed_rows(screen, visible);
    std::vector<png_bytep> row_pointers(host::screen_height);
    for (int y = 0; y < host::screen_height; ++y) row_pointers[static_cast<size_t>(y)] = rows.data() + y * host::screen_width / 2;

    PngFile out;
    out.file = std::fopen(path.c_str(), "wb");
    if (!out.file) return std::strerror(errno);
    std::string problem = write_opened(out, palette, row_pointers);
    // Half a picture is worse than none: whoever reads the frames would take it for a whole one.
    if (!problem.empty()) std::remove(path.c_str());
    return problem;
}

}  // namespace frontend
