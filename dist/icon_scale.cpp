#include "icon_scale.h"

#include <algorithm>

namespace dist {

namespace {

// Whole-number arithmetic: along an axis, old pixel i spans [i * n, (i + 1) * n)
// and new pixel j spans [j * m, (j + 1) * m), for m old and n new pixels, so
// overlaps are exact and equal blends round the same way every time.
int64_t Overlap(int64_t lo1, int64_t hi1, int64_t lo2, int64_t hi2) {
    return std::max<int64_t>(0, std::min(hi1, hi2) - std::max(lo1, lo2));
}

uint64_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

uint32_t Divide(uint64_t num, uint64_t den) { return static_cast<uint32_t>((num + den / 2) / den); }

}  // namespace

Picture ScalePicture(const Picture& picture, int cx, int cy) {
    Picture out;
    if (picture.cx <= 0 || picture.cy <= 0 || cx < 1 || cy < 1 ||
        picture.pixels.size() != static_cast<size_t>(picture.cx) * picture.cy)
        return out;
    out.cx = cx;
    out.cy = cy;
    out.pixels.resize(static_cast<size_t>(cx) * cy);
    const int64_t m = picture.cx, n = cx, my = picture.cy, ny = cy;
    for (int oy = 0; oy < cy; oy++) {
        const int64_t top = oy * my, bottom = (oy + 1) * my;
        for (int ox = 0; ox < cx; ox++) {
            const int64_t left = ox * m, right = (ox + 1) * m;
            uint64_t alpha = 0, red = 0, green = 0, blue = 0;
            for (int64_t y = top / ny; y < my && y * ny < bottom; y++) {
                const int64_t wy = Overlap(y * ny, (y + 1) * ny, top, bottom);
                for (int64_t x = left / n; x < m && x * n < right; x++) {
                    const uint32_t p = picture.pixels[static_cast<size_t>(y * m + x)];
                    // Colours are weighted by their opacity, so transparent pixels add no colour.
                    const uint64_t w = static_cast<uint64_t>(wy * Overlap(x * n, (x + 1) * n, left, right)) *
                                       Channel(p, 24);
                    alpha += w;
                    red += w * Channel(p, 16);
                    green += w * Channel(p, 8);
                    blue += w * Channel(p, 0);
                }
            }
            uint32_t pixel = 0;
            if (alpha > 0) {
                pixel = Divide(alpha, static_cast<uint64_t>(m * my)) << 24 | Divide(red, alpha) << 16 |
                        Divide(green, alpha) << 8 | Divide(blue, alpha);
            }
            out.pixels[static_cast<size_t>(oy) * cx + ox] = pixel;
        }
    }
    return out;
}

}  // namespace dist
