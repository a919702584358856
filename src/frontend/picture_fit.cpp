#include "frontend/picture_fit.h"

#include <algorithm>
#include <cmath>

#include "platform/host/screen.h"

namespace frontend {

namespace {
constexpr long long W = host::screen_width;
constexpr long long H = host::screen_height;

// a * b / c rounded to nearest, at least 1 and at most `limit`.
int scaled(long long a, long long b, long long c, int limit) {
    long long v = (2 * a * b + c) / (2 * c);
    return static_cast<int>(std::clamp<long long>(v, 1, limit));
}
}  // namespace

Placement fit_picture(int output_width, int output_height) {
    if (output_width <= 0 || output_height <= 0) return {};
    Placement p;
    if (output_width * H <= output_height * W) {
        p.width = output_width;
        p.height = scaled(output_width, H, W, output_height);
    } else {
        p.height = output_height;
        p.width = scaled(output_height, W, H, output_width);
    }
    p.x = (output_width - p.width) / 2;
    p.y = (output_height - p.height) / 2;
    return p;
}

CellArea fit_cells(int columns, int rows) {
    CellArea area;
    area.columns = std::clamp(columns, 0, host::screen_width);
    area.rows = std::clamp(rows, 0, host::screen_height / 2);
    area.left = std::max(columns - area.columns, 0) / 2;
    area.top = std::max(rows - area.rows, 0) / 2;
    return area;
}

ScreenPoint screen_point(const Placement& placement, double output_x, double output_y) {
    if (placement.width <= 0 || placement.height <= 0) return {};
    auto axis = [](double at, int start, int length, int pixels) {
        double v = std::floor((at - start) * pixels / length);
        return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(pixels - 1)));
    };
    return {axis(output_x, placement.x, placement.width, host::screen_width),
            axis(output_y, placement.y, placement.height, host::screen_height)};
}

}  // namespace frontend
