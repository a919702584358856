#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/shown_palette.h"

namespace testing_support {

// A PNG as its file holds it: header fields, palette, and one colour number per pixel.
struct DecodedPng {
    bool ok = false;
    int width = 0, height = 0, bit_depth = 0, color_type = 0;
    std::vector<frontend::Rgb> palette;
    std::vector<uint8_t> pixels;
};

DecodedPng read_indexed_png(const std::string& path);

}  // namespace testing_support
