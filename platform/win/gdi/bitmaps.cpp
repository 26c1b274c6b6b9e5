// Monochrome and 32-bit bitmaps.
#include "gdi_objects.h"

using namespace win;

// Coordinates are 16-bit, so no bitmap is larger than that either way.
static constexpr int kMaxBitmapSide = 32767;

static HBITMAP AddBitmap(int cx, int cy, bool mono) {
    auto o = std::make_unique<GdiObject>();
    o->kind = ObjectKind::Bitmap;
    o->bitmap.mono = mono;
    o->bitmap.surface.Resize(cx, cy, 0);
    return AddObject(std::move(o));
}

// Monochrome rows are word aligned with the leftmost pixel in the top bit;
// 32-bit rows are cx pixels of 0x00RRGGBB. Other formats are refused.
HBITMAP CreateBitmap(int cx, int cy, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (cx <= 0 || cy <= 0 || cx > kMaxBitmapSide || cy > kMaxBitmapSide || planes != 1) return nullptr;
    if (bitsPerPixel != 1 && bitsPerPixel != 32) return nullptr;
    bool mono = bitsPerPixel == 1;
    HBITMAP h = AddBitmap(cx, cy, mono);
    GdiObject* o = LookUpObject(h);
    if (!o || !bits) return h;
    Surface& s = o->bitmap.surface;
    if (mono) {
        const BYTE* src = static_cast<const BYTE*>(bits);
        int stride = (cx + 15) / 16 * 2;
        for (int y = 0; y < cy; y++) {
            const BYTE* row = src + static_cast<size_t>(y) * stride;
            uint32_t* dst = s.Row(y);
            for (int x = 0; x < cx; x++) dst[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFF : 0;
        }
    } else {
        const uint32_t* src = static_cast<const uint32_t*>(bits);
        for (size_t i = 0; i < s.pixels.size(); i++) s.pixels[i] = src[i] & 0xFFFFFF;
    }
    return h;
}

// A memory DC's bitmap decides the format, so a fresh memory DC (holding its
// 1x1 monochrome bitmap) makes monochrome bitmaps.
HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
    Dc* dc = LookUpDc(hdc);
    if (!dc || cx <= 0 || cy <= 0 || cx > kMaxBitmapSide || cy > kMaxBitmapSide) return nullptr;
    Bitmap* b = DcBitmap(*dc);
    return AddBitmap(cx, cy, b && b->mono);
}
