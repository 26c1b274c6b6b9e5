// The ternary raster operation: every blit, fill and inversion is the rop's
// truth table applied bitwise over pattern, source and destination pixels.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gdi_objects.h"

namespace win {

// Coordinates far past any surface are held at this distance, so that adding
// extents and origins to what a program passes can never overflow.
constexpr long long kCoordLimit = 1 << 28;
inline int ClampCoord(long long v) { return static_cast<int>(v < -kCoordLimit ? -kCoordLimit : v > kCoordLimit ? kCoordLimit : v); }
inline RECT ExtentRect(long long x, long long y, long long cx, long long cy) {
    return RECT{ClampCoord(x), ClampCoord(y), ClampCoord(x + cx), ClampCoord(y + cy)};
}
inline RECT ClampedRect(const RECT& r) { return ExtentRect(r.left, r.top, 0LL + r.right - r.left, 0LL + r.bottom - r.top); }

inline uint8_t RopTable(DWORD rop) { return static_cast<uint8_t>(rop >> 16); }
// A rop uses an operand when flipping that operand can change the result.
inline bool RopUsesPattern(uint8_t t) { return ((t >> 4) & 0x0F) != (t & 0x0F); }
inline bool RopUsesSource(uint8_t t) { return ((t >> 2) & 0x33) != (t & 0x33); }
inline bool RopUsesDest(uint8_t t) { return ((t >> 1) & 0x55) != (t & 0x55); }

// Bit i of the table (i = P << 2 | S << 1 | D) is the result for those operand
// bits, so the result is the union of the minterms whose bit is set.
inline uint32_t ApplyRop3(uint8_t table, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    for (int i = 0; i < 8; i++) {
        if (!(table & (1 << i))) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r & 0xFFFFFF;
}

// A brush made ready for one drawing operation through one DC: 8x8 pixels
// indexed [(sy - orgY) & 7][(sx - orgX) & 7] in screen coordinates, and which
// of them take part at all.
struct RealizedPattern {
    std::array<uint32_t, 64> pixels{};
    uint64_t present = ~0ull;  // bit (y * 8 + x)
    bool solid = true;         // every pixel present and the same
    POINT org{0, 0};           // brush origin in surface coordinates
    uint32_t At(int sx, int sy) const { return pixels[((sy - org.y) & 7) * 8 + ((sx - org.x) & 7)]; }
    bool Present(int sx, int sy) const { return (present >> (((sy - org.y) & 7) * 8 + ((sx - org.x) & 7))) & 1; }
};

// False for the null brush, which draws nothing.
bool RealizeBrush(const Brush& brush, const Dc& dc, RealizedPattern* out);

// Colour to monochrome for a brush drawn into a monochrome bitmap: light
// colours become white.
inline uint32_t ToMono(uint32_t pixel) {
    int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r * 30 + g * 59 + b * 11 >= 128 * 100 ? 0xFFFFFF : 0;
}

// Calls f(rect) for each part of `area` (surface coordinates) that the DC may
// draw on; the parts are disjoint.
template <typename F>
void ForEachVisibleRect(const Dc& dc, const Surface& s, const RECT& area, F f) {
    RECT bounded = IntersectRects(area, RECT{0, 0, s.cx, s.cy});
    if (RectIsEmpty(bounded)) return;
    if (dc.memory) {
        f(bounded);
        return;
    }
    for (const RECT& c : dc.clip.Rects()) {
        RECT r = IntersectRects(c, bounded);
        if (!RectIsEmpty(r)) f(r);
    }
}

// Source pixels for the destination pixels of `area` (surface coordinates),
// already in the destination's format; a pixel without a source is left alone.
struct SourceImage {
    RECT area{};
    std::vector<uint32_t> pixels;  // row-major over area
    std::vector<uint8_t> valid;
};

// Applies a rop over a rectangle given in the DC's logical coordinates, clipped
// to the DC, and marks what it drew as changed. The null brush and a transparent
// hatch's background leave their pixels alone.
void RunRop(Dc& dc, RECT area, DWORD rop, const RealizedPattern* pattern, const SourceImage* source);

}  // namespace win
