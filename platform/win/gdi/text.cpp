// Fonts from a LOGFONT, text metrics, extents and drawing text.
#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "fonts.h"
#include "raster_ops.h"

namespace win {

// Measures and draws single-byte text from the font instance held by the device context. Extents,
// character widths and TextOut read the same table of advances, so a second piece placed at the
// first one's extent continues it exactly. TextOut rejects text that cannot meet the clip, works
// out the bounds of all it may touch, then for each visible rectangle fills the background, blends
// the glyphs, adds the underline and marks the area changed.
static int TextWidth(const FontInstance& fi, LPCSTR text, int cch) {
    long long width = 0;
    for (int i = 0; i < cch; i++) width += fi.advances[static_cast<uint8_t>(text[i])];
    // Summed in 64 bits and capped before narrowing, so a very long text cannot wrap to a negative
    // width.
    return static_cast<int>(std::min(width, kCoordLimit));
}

// Coverage `a` of colour c over d, two channels at a time; 255 is stretched to
// 256 so that full coverage gives exactly c and none exactly d.
static inline uint32_t Blend(uint32_t d, uint32_t c, uint32_t a) {
    // 255 becomes 256, 128 becomes 129, and 127 or less stays as it is.
    a += a >> 7;
    uint32_t na = 256 - a;
    // The weights add up to 256, so a channel's sum is at most 255 * 256 and stays clear of the
    // next channel. White over black at coverage 128 gives 255 * 129 >> 8 = 128.
    uint32_t rb = (((c & 0xFF00FF) * a + (d & 0xFF00FF) * na) >> 8) & 0xFF00FF;
    uint32_t g = (((c & 0x00FF00) * a + (d & 0x00FF00) * na) >> 8) & 0x00FF00;
    return rb | g;
}

#ifdef __SSE2__
// Blend for four pixels at once, with the same arithmetic in 16-bit lanes.
static inline void BlendFour(uint32_t* dst, const uint8_t* coverage, uint32_t color) {
    const __m128i zero = _mm_setzero_si128();
    uint32_t four;
    std::memcpy(&four, coverage, 4);
    __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero);  // a0..a3 as 16 bits
    a = _mm_add_epi16(a, _mm_srli_epi16(a, 7));
    a = _mm_unpacklo_epi16(a, a);                   // a0 a0 a1 a1 a2 a2 a3 a3
    __m128i aLo = _mm_unpacklo_epi32(a, a);         // pixels 0 and 1, every channel
    __m128i aHi = _mm_unpackhi_epi32(a, a);         // pixels 2 and 3
    const __m128i full = _mm_set1_epi16(256);
    __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(color)), zero);
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
    // Each sum is at most 65280, which fits an unsigned 16-bit lane; the shifts below must
    // therefore be logical, not arithmetic.
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(c, aLo), _mm_mullo_epi16(dLo, _mm_sub_epi16(full, aLo)));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(c, aHi), _mm_mullo_epi16(dHi, _mm_sub_epi16(full, aHi)));
    __m128i out = _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), out);
}
#endif

// Does no clipping: r must already lie within the surface, which is why TextOut passes
// intersections with a visible rectangle.
static void FillArea(Surface& s, const RECT& r, uint32_t value) {
    for (int y = r.top; y < r.bottom; y++) std::fill(s.Row(y) + r.left, s.Row(y) + r.right, value);
}

static void DrawGlyph(Surface& s, const RECT& clip, const Glyph& g, int penX, int baseline, uint32_t color,
                      bool mono) {
    // The pen and baseline are surface coordinates; with the baseline at 20 and a top of 12, the
    // first glyph row is 8.
    int gx = penX + g.left, gy = baseline - g.top;
    RECT r = IntersectRects(clip, RECT{gx, gy, gx + g.width, gy + g.rows});
    if (RectIsEmpty(r)) return;
    for (int y = r.top; y < r.bottom; y++) {
        uint32_t* row = s.Row(y);
        // Shifted back by gx so that cov and row share the surface x as index. With gx 10, width 8
        // and the third glyph row, cov[13] is coverage[2 * 8 + 3].
        const uint8_t* cov = g.coverage.data() + static_cast<size_t>(y - gy) * g.width - gx;
        if (mono) {
            // A mono bitmap has no shades in between, so coverage of at least half sets the pixel
            // and less leaves it.
            for (int x = r.left; x < r.right; x++)
                if (cov[x] >= 128) row[x] = color;
            continue;
        }
        // Blending every pixel, even empty ones, keeps the loop free of branches.
        int x = r.left;
#ifdef __SSE2__
        for (; x + 4 <= r.right; x += 4) BlendFour(row + x, cov + x, color);
#endif
        // Takes the last one to three pixels, or the whole row without SSE2. Both paths must round
        // alike, or text repainted through narrow clips would differ from text drawn at once.
        for (; x < r.right; x++) row[x] = Blend(row[x], color, cov[x]);
    }
}

}  // namespace win

using namespace win;

HFONT CreateFontIndirect(const LOGFONT* lf) {
    if (!lf) return nullptr;
    auto o = std::make_unique<GdiObject>();
    o->kind = ObjectKind::Font;
    o->font.logfont = *lf;
    // Terminates a name that fills the whole field, before the font lookup reads it.
    o->font.logfont.lfFaceName[LF_FACESIZE - 1] = 0;
    o->font.instance = FindFontInstance(o->font.logfont);
    if (!o->font.instance) return nullptr;
    return AddObject(std::move(o));
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm) {
    Dc* dc = LookUpDc(hdc);
    FontInstance* fi = dc ? dc->fontInstance : nullptr;
    if (!fi || !tm) return FALSE;
    GdiObject* font = Objects().Get(HandleValue(dc->font));  // a font deleted while selected still counts
    *tm = TEXTMETRIC{};
    tm->tmAscent = fi->ascent;
    tm->tmDescent = fi->descent;
    tm->tmHeight = fi->ascent + fi->descent;
    // The part of the line height beyond the font's pixel size: ascent 15, descent 4 and size 16
    // give 3.
    tm->tmInternalLeading = tm->tmHeight - fi->pixelSize;
    tm->tmExternalLeading = fi->externalLeading;
    tm->tmAveCharWidth = fi->aveCharWidth;
    tm->tmMaxCharWidth = fi->maxCharWidth;
    tm->tmWeight = fi->bold ? FW_BOLD : FW_NORMAL;
    tm->tmItalic = fi->italic ? 1 : 0;
    tm->tmUnderlined = dc->fontUnderline ? 1 : 0;
    tm->tmStruckOut = 0;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    BYTE pitch = font ? font->font.logfont.lfPitchAndFamily : 0;
    tm->tmPitchAndFamily = pitch ? pitch : static_cast<BYTE>(VARIABLE_PITCH | FF_SWISS);
    tm->tmCharSet = ANSI_CHARSET;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    return TRUE;
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int cch) {
    Dc* dc = LookUpDc(hdc);
    FontInstance* fi = dc ? dc->fontInstance : nullptr;
    if (!fi || (!text && cch > 0)) return 0;
    int width = cch > 0 ? TextWidth(*fi, text, cch) : 0;
    // Width in the low word, line height in the high one; a count of zero or less still reports
    // the height.
    return static_cast<DWORD>(MAKELONG(width, fi->ascent + fi->descent));
}

BOOL GetCharWidth(HDC hdc, UINT iFirstChar, UINT iLastChar, LPINT lpBuffer) {
    Dc* dc = LookUpDc(hdc);
    FontInstance* fi = dc ? dc->fontInstance : nullptr;
    // The table is indexed by one byte, hence the limit of 0xFF. The caller's buffer needs room
    // for last - first + 1 values, three for 'a' to 'c'.
    if (!fi || !lpBuffer || iFirstChar > iLastChar || iLastChar > 0xFF) return FALSE;
    for (UINT ch = iFirstChar; ch <= iLastChar; ch++) *lpBuffer++ = fi->advances[ch];
    return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int cch) {
    Dc* dc = LookUpDc(hdc);
    FontInstance* fi = dc ? dc->fontInstance : nullptr;
    Surface* s = dc ? DcSurface(*dc) : nullptr;
    if (!fi || !s || (!text && cch > 0)) return FALSE;
    if (cch <= 0) return TRUE;

    // 0LL widens the sum, so a huge x plus the origin cannot overflow int before it is clamped.
    int sx = ClampCoord(0LL + x + dc->origin.x), sy = ClampCoord(0LL + y + dc->origin.y);
    int baseline = sy + fi->ascent;
    // A text wholly outside the clip costs this test: not even its width is
    // summed, the widest advance bounds it.
    RECT reach = ExtentRect(sx - fi->inkLeft, std::min(sy, baseline - fi->inkAbove),
                            1LL * cch * fi->maxAdvance + fi->inkLeft + fi->inkRight,
                            std::max({fi->ascent + fi->descent, fi->ascent + fi->inkBelow,
                                      fi->ascent + fi->underlinePosition + fi->underlineThickness}) +
                                (sy - std::min(sy, baseline - fi->inkAbove)));
    // Ten characters with a widest advance of 20 count as 200 pixels plus the ink overhang. Too
    // large an estimate costs only time; too small a one would lose visible text. Having nothing
    // to draw is still success.
    if (RectIsEmpty(IntersectRects(reach, DcDrawableBounds(*dc)))) return TRUE;
    int width = TextWidth(*fi, text, cch);
    RECT cell{sx, sy, sx + width, sy + fi->ascent + fi->descent};
    // Ink may reach past the cell, as slanted letters or accents do, so it is bounded separately.
    RECT ink{sx - fi->inkLeft, baseline - fi->inkAbove, sx + width + fi->inkRight, baseline + fi->inkBelow};
    bool opaque = dc->bkMode == OPAQUE;
    bool underline = dc->fontUnderline;
    RECT line{sx, baseline + fi->underlinePosition, sx + width,
              baseline + fi->underlinePosition + fi->underlineThickness};
    RECT bounds = ink;
    // The walk below visits only these bounds, so everything drawn has to be included in them.
    if (opaque) UnionRect(&bounds, &bounds, &cell);
    if (underline) UnionRect(&bounds, &bounds, &line);

    Bitmap* bitmap = DcBitmap(*dc);
    bool mono = bitmap && bitmap->mono;
    uint32_t color = ColorToPixel(dc->textColor), back = ColorToPixel(dc->bkColor);
    if (mono) {
        color = ToMono(color);
        back = ToMono(back);
    }
    // Rects outside the clip cost only this walk; nothing is rasterised for them.
    ForEachVisibleRect(*dc, *s, bounds, [&](const RECT& r) {
        // The whole cell is filled before any glyph; filling it character by character would erase
        // ink overhanging from the previous one.
        if (opaque) FillArea(*s, IntersectRects(r, cell), back);
        int pen = sx;
        for (int i = 0; i < cch; i++) {
            // Where char is signed, 0x80 would otherwise index the table at -128.
            uint8_t code = static_cast<uint8_t>(text[i]);
            int advance = fi->advances[code];
            // Skips glyphs whose ink cannot meet this rectangle, before they are fetched. The
            // overhangs count: pen 40, advance 8 and inkRight 3 reach 51, so a rectangle starting
            // at 50 still gets the glyph.
            if (pen - fi->inkLeft < r.right && pen + advance + fi->inkRight > r.left)
                DrawGlyph(*s, r, fi->GlyphFor(code), pen, baseline, color, mono);
            // Advances for skipped glyphs too, so positions do not depend on the clip.
            pen += advance;
        }
        if (underline) FillArea(*s, IntersectRects(r, line), color);
        s->MarkChanged(r);
    });
    return TRUE;
}
