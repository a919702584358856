#pragma once
#include <cstdint>
#include <vector>

namespace frontend {

// The 640x400 colour numbers at width x height, one colour number per output pixel, row by row.
// Each output pixel stands for a block of source pixels and shows the colour most of them have,
// leaving colour 0 (the background) out, so that a lone lit pixel never drops out of the picture.
// Larger sizes repeat pixels.
std::vector<uint8_t> downscale(const uint8_t* pixels, int width, int height);

// The source pixels [begin, end) that output pixel `index` of `outputs` stands for along an axis
// of `inputs` pixels. Together they cover every source pixel.
struct Span {
    int begin = 0, end = 0;
};
Span source_span(int index, int outputs, int inputs);

}  // namespace frontend
