/*
 * Carries out fills, blits, inversions and single pixel access on a DC's surface. The blit calls
 * meet in Blit, which prepares the selected brush and samples the source, while the rectangle
 * fills pass their own brush through FillWith. Both end in RunRop, which moves logical coordinates
 * to the surface, clips, combines the operands and records the changed area. GetPixel and SetPixel
 * skip that path and ask DcAllows about their one pixel.
 */
#include "raster_ops.h"

#include <algorithm>

namespace win {

void RunRop(Dc& dc, RECT area, DWORD rop, const RealizedPattern* pattern, const SourceImage* source) {
    Surface* s = DcSurface(dc);
    if (!s) return;
    // Clamping comes before the origin is added, so extreme coordinates from the caller do not
    // overflow the sum.
    area = ClampedRect(area);
    OffsetRect(&area, dc.origin.x, dc.origin.y);
    uint8_t table = RopTable(rop);
    // SRCCOPY has table 0xCC and depends on the source only, PATCOPY with 0xF0 on the pattern
    // only, and DSTINVERT with 0x55 on the destination only.
    bool usesP = RopUsesPattern(table), usesS = RopUsesSource(table), usesD = RopUsesDest(table);
    if (usesP && !pattern) return;  // the null brush draws nothing
    if (usesS && !source) return;
    ForEachVisibleRect(dc, *s, area, [&](const RECT& r) {
        if (source && usesS) {
            RECT covered = IntersectRects(r, source->area);
            // Leaves before MarkChanged, so a part that gets no source pixels is not reported as
            // changed.
            if (RectIsEmpty(covered)) return;
        }
        for (int y = r.top; y < r.bottom; y++) {
            uint32_t* row = s->Row(y);
            // A solid pattern with a rop that ignores the destination and the source is a fill.
            if ((!usesP || pattern->solid) && !usesS && !usesD) {
                // Unused operands can be passed as 0 because they cannot alter the result.
                // BLACKNESS gives 0 and WHITENESS gives 0xFFFFFF this way. A solid pattern has
                // every pixel present, so its first one stands for all.
                uint32_t value = ApplyRop3(table, usesP ? pattern->pixels[0] : 0, 0, 0);
                std::fill(row + r.left, row + r.right, value);
                continue;
            }
            for (int x = r.left; x < r.right; x++) {
                uint32_t p = 0, src = 0;
                if (usesP) {
                    // The gaps of a transparent hatch end here and keep the destination pixel.
                    if (!pattern->Present(x, y)) continue;
                    p = pattern->At(x, y);
                }
                if (usesS) {
                    if (x < source->area.left || x >= source->area.right || y < source->area.top ||
                        y >= source->area.bottom)
                        continue;
                    // The image is indexed from its own corner. With an area 4 wide starting at
                    // (10, 5), pixel (12, 6) is entry 1 * 4 + 2 = 6.
                    size_t i = static_cast<size_t>(y - source->area.top) * (source->area.right - source->area.left) +
                               (x - source->area.left);
                    if (!source->valid[i]) continue;
                    src = source->pixels[i];
                }
                row[x] = ApplyRop3(table, p, src, row[x]);
            }
        }
        // The whole visible part is marked, including pixels skipped above.
        s->MarkChanged(r);
    });
}

// Puts a width or height given as negative into the usual order.
static RECT NormalizedRect(int x, int y, int cx, int cy) {
    // With x = 10 and cx = -4 the edges come out as 10 and 6, and the swap makes them 6 and 10,
    // covering pixels 6 to 9.
    RECT r = ExtentRect(x, y, cx, cy);
    if (r.right < r.left) std::swap(r.left, r.right);
    if (r.bottom < r.top) std::swap(r.top, r.bottom);
    return r;
}

// Reads the source for a blit of dst (logical, of dc) from src's rectangle,
// scaling by pixel replication and converting between monochrome and colour.
static SourceImage SampleSource(const Dc& dc, RECT dst, const Dc& srcDc, RECT src) {
    SourceImage img;
    const Surface* d = DcSurface(dc);
    const Surface* s = DcSurface(srcDc);
    if (!d || !s) return img;
    RECT area = dst;
    OffsetRect(&area, dc.origin.x, dc.origin.y);
    img.area = IntersectRects(area, RECT{0, 0, d->cx, d->cy});
    if (!dc.memory) img.area = IntersectRects(img.area, dc.clip.Bounds());  // only what can be drawn is read
    if (RectIsEmpty(img.area)) return img;
    int w = img.area.right - img.area.left, h = img.area.bottom - img.area.top;
    img.pixels.assign(static_cast<size_t>(w) * h, 0);
    // Every pixel starts without a source, and only those sampled below become valid.
    img.valid.assign(static_cast<size_t>(w) * h, 0);

    Bitmap* db = DcBitmap(dc);
    Bitmap* sb = DcBitmap(srcDc);
    // Only a memory DC can be monochrome, because DcBitmap returns null for a surface DC.
    bool monoDest = db && db->mono, monoSrc = sb && sb->mono;
    uint32_t one = ColorToPixel(dc.bkColor), zero = ColorToPixel(dc.textColor);
    uint32_t srcBack = ColorToPixel(srcDc.bkColor);
    int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    int sw = src.right - src.left, sh = src.bottom - src.top;
    for (int y = img.area.top; y < img.area.bottom; y++) {
        // Sample at the centre of each destination pixel: an integral ratio
        // gives every source pixel an exact block.
        int v = y - area.top;
        // Stretching 2 source rows over 4 gives 0, 0, 1, 1, and shrinking 4 rows to 2 picks rows 1
        // and 3. Equal heights map each row to itself. The product is formed in 64 bits because
        // large extents could overflow an int. The divisor is nonzero because Blit turns empty
        // rectangles away first.
        int sy = src.top + static_cast<int>((2LL * v + 1) * sh / (2LL * dh)) + srcDc.origin.y;
        if (sy < 0 || sy >= s->cy) continue;
        const uint32_t* srow = s->Row(sy);
        for (int x = img.area.left; x < img.area.right; x++) {
            // Counted from the unclipped left edge, so clipping hides pixels without shifting the
            // picture.
            int u = x - area.left;
            int sx = src.left + static_cast<int>((2LL * u + 1) * sw / (2LL * dw)) + srcDc.origin.x;
            if (sx < 0 || sx >= s->cx) continue;
            uint32_t px = srow[sx];
            // Monochrome 1-bits take the destination's background colour and
            // 0-bits its text colour; colour into monochrome keeps only the
            // source's background colour as white.
            if (monoSrc && !monoDest)
                px = px ? one : zero;
            else if (!monoSrc && monoDest)
                px = px == srcBack ? 0xFFFFFF : 0;
            size_t i = static_cast<size_t>(y - img.area.top) * w + (x - img.area.left);
            img.pixels[i] = px;
            img.valid[i] = 1;
        }
    }
    return img;
}

// Fails only for a bad destination DC, or a bad source DC when the rop reads a source. Drawing
// nothing, as with a null brush or a fully clipped area, still counts as success.
static bool Blit(HDC hdc, RECT dst, HDC hdcSrc, RECT src, DWORD rop) {
    Dc* dc = LookUpDc(hdc);
    if (!dc) return false;
    uint8_t table = RopTable(rop);
    RealizedPattern pattern;
    bool hasPattern = false;
    if (RopUsesPattern(table)) {
        Brush* brush = LookUpBrush(dc->brush);
        if (!brush) {
            // A brush deleted while selected still draws until it is deselected.
            GdiObject* o = Objects().Get(HandleValue(dc->brush));
            brush = o ? &o->brush : nullptr;
        }
        hasPattern = brush && RealizeBrush(*brush, *dc, &pattern);
    }
    // The source handle is not looked at for such rops, so PatBlt can pass null.
    if (!RopUsesSource(table)) {
        RunRop(*dc, dst, rop, hasPattern ? &pattern : nullptr, nullptr);
        return true;
    }
    Dc* srcDc = LookUpDc(hdcSrc);
    if (!srcDc) return false;
    if (RectIsEmpty(dst) || RectIsEmpty(src)) return true;
    // The source is copied in full before RunRop writes, so a blit between overlapping areas of
    // one surface reads only the old pixels.
    SourceImage img = SampleSource(*dc, dst, *srcDc, src);
    RunRop(*dc, dst, rop, hasPattern ? &pattern : nullptr, &img);
    return true;
}

// Takes the brush from the caller and ignores the one selected in the DC. Unlike Blit, it refuses
// a brush whose deletion is pending.
static bool FillWith(HDC hdc, const RECT& rc, HBRUSH hbrush, DWORD rop) {
    Dc* dc = LookUpDc(hdc);
    Brush* brush = LookUpBrush(hbrush);
    if (!dc || !brush) return false;
    RealizedPattern pattern;
    bool hasPattern = RealizeBrush(*brush, *dc, &pattern);
    RunRop(*dc, rc, rop, hasPattern ? &pattern : nullptr, nullptr);
    return true;
}

}  // namespace win

using namespace win;

BOOL PatBlt(HDC hdc, int x, int y, int cx, int cy, DWORD rop) {
    if (RopUsesSource(RopTable(rop))) return FALSE;  // PatBlt has no source
    return Blit(hdc, NormalizedRect(x, y, cx, cy), nullptr, RECT{}, rop) ? TRUE : FALSE;
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int xSrc, int ySrc, DWORD rop) {
    // Zero extents pass, and with valid DCs the call succeeds without drawing.
    if (cx < 0 || cy < 0) return FALSE;
    return Blit(hdc, ExtentRect(x, y, cx, cy), hdcSrc, ExtentRect(xSrc, ySrc, cx, cy), rop) ? TRUE : FALSE;
}

// Mirroring through negative extents is not offered; such calls are refused.
BOOL StretchBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int xSrc, int ySrc, int cxSrc, int cySrc,
                DWORD rop) {
    if (cx < 0 || cy < 0 || cxSrc < 0 || cySrc < 0) return FALSE;
    return Blit(hdc, ExtentRect(x, y, cx, cy), hdcSrc, ExtentRect(xSrc, ySrc, cxSrc, cySrc), rop) ? TRUE : FALSE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    Dc* dc = LookUpDc(hdc);
    if (!dc) return CLR_INVALID;
    // The 0LL makes the sum 64 bits wide before it is clamped.
    int sx = ClampCoord(0LL + x + dc->origin.x), sy = ClampCoord(0LL + y + dc->origin.y);
    if (!DcAllows(*dc, sx, sy)) return CLR_INVALID;
    return PixelToColor(DcSurface(*dc)->At(sx, sy));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    Dc* dc = LookUpDc(hdc);
    if (!dc) return CLR_INVALID;
    int sx = ClampCoord(0LL + x + dc->origin.x), sy = ClampCoord(0LL + y + dc->origin.y);
    if (!DcAllows(*dc, sx, sy)) return CLR_INVALID;
    Surface* s = DcSurface(*dc);
    Bitmap* b = DcBitmap(*dc);
    uint32_t px = ColorToPixel(color);
    // Keeps a monochrome bitmap to its two values. Pure red weighs 255 * 30 = 7650, below the
    // limit of 12800, and becomes black, while pure green weighs 15045 and becomes white.
    if (b && b->mono) px = ToMono(px);
    s->Row(sy)[sx] = px;
    s->MarkChanged(RECT{sx, sy, sx + 1, sy + 1});
    // Returns the colour actually stored, which may differ from the one asked for.
    return PixelToColor(px);
}

int FillRect(HDC hdc, LPCRECT rc, HBRUSH brush) {
    if (!rc) return 0;
    return FillWith(hdc, *rc, brush, PATCOPY) ? 1 : 0;
}

// The border is four bands that do not overlap, so no pixel is drawn twice.
int FrameRect(HDC hdc, LPCRECT rc, HBRUSH brush) {
    // Handles are checked once here, so the results of the bands below can be ignored.
    if (!rc || !LookUpDc(hdc) || !LookUpBrush(brush)) return 0;
    RECT r = ClampedRect(*rc);
    if (RectIsEmpty(r)) return 1;
    int w = r.right - r.left, h = r.bottom - r.top;
    // For a 10x5 frame at (0, 0) the bands are row 0, row 4, then columns 0 and 9 over rows 1 to
    // 3. A height of 1 or 2 leaves no side bands, and a width of 1 needs only the left one.
    FillWith(hdc, RECT{r.left, r.top, r.right, r.top + 1}, brush, PATCOPY);
    if (h > 1) FillWith(hdc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, brush, PATCOPY);
    if (h > 2) {
        FillWith(hdc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, brush, PATCOPY);
        if (w > 1) FillWith(hdc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, brush, PATCOPY);
    }
    return 1;
}

// Needs no brush or source because the rop reads the destination only. Inverting the same area
// twice restores it.
void InvertRect(HDC hdc, LPCRECT rc) {
    Dc* dc = LookUpDc(hdc);
    if (!dc || !rc) return;
    RunRop(*dc, *rc, DSTINVERT, nullptr, nullptr);
}
