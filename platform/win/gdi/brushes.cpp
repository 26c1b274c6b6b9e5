// Solid, hatch and pattern brushes, and their realisation for one drawing operation.
#include "raster_ops.h"

namespace win {

// Line pixels of each hatch style, one byte per row, leftmost pixel in bit 7.
static std::array<uint8_t, 8> HatchLines(int style) {
    std::array<uint8_t, 8> rows{};
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            bool horizontal = y == 3, vertical = x == 3;
            bool forward = x == y;       // top left to bottom right
            bool backward = x + y == 7;  // bottom left to top right
            bool on = false;
            switch (style) {
                case HS_HORIZONTAL: on = horizontal; break;
                case HS_VERTICAL: on = vertical; break;
                case HS_FDIAGONAL: on = forward; break;
                case HS_BDIAGONAL: on = backward; break;
                case HS_CROSS: on = horizontal || vertical; break;
                case HS_DIAGCROSS: on = forward || backward; break;
            }
            if (on) rows[y] |= static_cast<uint8_t>(0x80 >> x);
        }
    }
    return rows;
}

bool RealizeBrush(const Brush& brush, const Dc& dc, RealizedPattern* out) {
    if (brush.style == BrushStyle::Null) return false;
    const Surface* surface = DcSurface(dc);
    Bitmap* bitmap = DcBitmap(dc);
    bool monoDest = bitmap && bitmap->mono;
    RealizedPattern& p = *out;
    p = RealizedPattern{};
    p.org = POINT{dc.brushOrg.x - (surface ? surface->origin.x : 0), dc.brushOrg.y - (surface ? surface->origin.y : 0)};
    uint32_t fore = ColorToPixel(brush.color);
    uint32_t back = ColorToPixel(dc.bkColor);
    uint32_t text = ColorToPixel(dc.textColor);
    switch (brush.style) {
        case BrushStyle::Solid: p.pixels.fill(fore); break;
        case BrushStyle::Hatch:
            // Line pixels take the brush colour; the others the background
            // colour when OPAQUE, and when TRANSPARENT they take no part at all.
            p.solid = false;
            p.present = 0;
            for (int i = 0; i < 64; i++) {
                bool line = (brush.lines[i / 8] >> (7 - i % 8)) & 1;
                p.pixels[i] = line ? fore : back;
                if (line || dc.bkMode == OPAQUE) p.present |= 1ull << i;
            }
            break;
        case BrushStyle::Pattern:
            p.solid = false;
            for (int i = 0; i < 64; i++)
                p.pixels[i] = brush.monoPattern ? (brush.pattern[i] ? back : text) : brush.pattern[i];
            break;
        case BrushStyle::Null: return false;
    }
    if (monoDest)
        for (uint32_t& px : p.pixels) px = ToMono(px);
    return true;
}

}  // namespace win

using namespace win;

static HBRUSH AddBrush(const Brush& brush) {
    auto o = std::make_unique<GdiObject>();
    o->kind = ObjectKind::Brush;
    o->brush = brush;
    return AddObject(std::move(o));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    Brush b;
    b.color = color & 0xFFFFFF;
    return AddBrush(b);
}

HBRUSH CreateHatchBrush(int style, COLORREF color) {
    if (style < HS_HORIZONTAL || style > HS_DIAGCROSS) return nullptr;
    Brush b;
    b.style = BrushStyle::Hatch;
    b.color = color & 0xFFFFFF;
    b.lines = HatchLines(style);
    return AddBrush(b);
}

// The brush copies the bitmap's top-left 8x8 pixels (a smaller bitmap repeats).
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    GdiObject* o = LookUpObject(bitmap);
    if (!o || o->kind != ObjectKind::Bitmap) return nullptr;
    const Bitmap& bm = o->bitmap;
    if (bm.surface.cx <= 0 || bm.surface.cy <= 0) return nullptr;
    Brush b;
    b.style = BrushStyle::Pattern;
    b.monoPattern = bm.mono;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            uint32_t px = bm.surface.At(x % bm.surface.cx, y % bm.surface.cy);
            b.pattern[y * 8 + x] = bm.mono ? (px ? 1 : 0) : px;
        }
    return AddBrush(b);
}
