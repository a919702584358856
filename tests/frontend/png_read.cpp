/*
 * Reads a PNG through libpng into a DecodedPng, keeping the colour numbers rather than turning
 * them into RGB. The outer function owns the file and libpng's structures, the inner one decodes
 * into the result, and ok becomes true only when decoding reaches the end.
 */
#include "png_read.h"

#include <png.h>

#include <cstdio>

namespace testing_support {
namespace {

bool read(std::FILE* file, png_structp png, png_infop info, DecodedPng& out) {
    // An error inside libpng jumps back to here and gives false; fields already filled stay in
    // out.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    out.bit_depth = png_get_bit_depth(png, info);
    out.color_type = png_get_color_type(png, info);
    png_colorp colors = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colors, &count)) {
        for (int i = 0; i < count; ++i) out.palette.push_back({colors[i].red, colors[i].green, colors[i].blue});
    }
    // The header fields above keep the file's own depth, while rows change: 640 pixels at 4 bits
    // are 320 bytes in the file but 640 here.
    png_set_packing(png);  // one byte per pixel, whatever the depth
    png_read_update_info(png, info);
    out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    for (int y = 0; y < out.height; ++y) png_read_row(png, out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width), nullptr);
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

DecodedPng read_indexed_png(const std::string& path) {
    DecodedPng out;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info) out.ok = read(file, png, info, out);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    std::fclose(file);
    return out;
}

}  // namespace testing_support
