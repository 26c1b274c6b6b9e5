// Fonts from a LOGFONT, text metrics, extents and drawing text.
#include <algorithm>
#include <cstring>

#include "fonts.h"
#include "raster_ops.h"

namespace win {

// The font a DC draws with; a font deleted while selected still draws.
static FontInstance* DcFont(const Dc& dc, const Font** font = nullptr) {
    GdiObject* o = Objects().Get(HandleValue(dc.font));
    if (!o || o->kind != ObjectKind::Font) return nullptr;
    if (font) *font = &o->font;
    return o->font.instance;
}

static int TextWidth(const FontInstance& fi, LPCSTR text, int cch) {
    int width = 0;
    for (int i = 0; i < cch; i++) width += fi.advances[static_cast<uint8_t>(text[i])];
    return width;
}

// Coverage `a` of colour c over d, per channel, two channels at a time.
static inline uint32_t Blend(uint32_t d, uint32_t c, uint32_t a) {
    uint32_t na = 255 - a;
    uint32_t rb = (c & 0xFF00FF) * a + (d & 0xFF00FF) * na + 0x800080;
    rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    uint32_t g = (c & 0x00FF00) * a + (d & 0x00FF00) * na + 0x008000;
    g = ((g + ((g >> 8) & 0x00FF00)) >> 8) & 0x00FF00;
    return rb | g;
}

static void FillArea(Surface& s, const RECT& r, uint32_t value) {
    for (int y = r.top; y < r.bottom; y++) std::fill(s.Row(y) + r.left, s.Row(y) + r.right, value);
}

static void DrawGlyph(Surface& s, const RECT& clip, const Glyph& g, int penX, int baseline, uint32_t color,
                      bool mono) {
    int gx = penX + g.left, gy = baseline - g.top;
    RECT r = IntersectRects(clip, RECT{gx, gy, gx + g.width, gy + g.rows});
    if (RectIsEmpty(r)) return;
    for (int y = r.top; y < r.bottom; y++) {
        uint32_t* row = s.Row(y);
        const uint8_t* cov = g.coverage.data() + static_cast<size_t>(y - gy) * g.width - gx;
        for (int x = r.left; x < r.right; x++) {
            uint32_t a = cov[x];
            if (a == 0) continue;
            if (mono)
                row[x] = a >= 128 ? color : row[x];
            else
                row[x] = a == 255 ? color : Blend(row[x], color, a);
        }
    }
}

}  // namespace win

using namespace win;

HFONT CreateFontIndirect(const LOGFONT* lf) {
    if (!lf) return nullptr;
    auto o = std::make_unique<GdiObject>();
    o->kind = ObjectKind::Font;
    o->font.logfont = *lf;
    o->font.logfont.lfFaceName[LF_FACESIZE - 1] = 0;
    o->font.instance = FindFontInstance(o->font.logfont);
    if (!o->font.instance) return nullptr;
    return AddObject(std::move(o));
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm) {
    Dc* dc = LookUpDc(hdc);
    const Font* font = nullptr;
    FontInstance* fi = dc ? DcFont(*dc, &font) : nullptr;
    if (!fi || !tm) return FALSE;
    *tm = TEXTMETRIC{};
    tm->tmAscent = fi->ascent;
    tm->tmDescent = fi->descent;
    tm->tmHeight = fi->ascent + fi->descent;
    tm->tmInternalLeading = tm->tmHeight - fi->pixelSize;
    tm->tmExternalLeading = fi->externalLeading;
    tm->tmAveCharWidth = fi->aveCharWidth;
    tm->tmMaxCharWidth = fi->maxCharWidth;
    tm->tmWeight = fi->bold ? FW_BOLD : FW_NORMAL;
    tm->tmItalic = fi->italic ? 1 : 0;
    tm->tmUnderlined = font->logfont.lfUnderline ? 1 : 0;
    tm->tmStruckOut = 0;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmPitchAndFamily = font->logfont.lfPitchAndFamily ? font->logfont.lfPitchAndFamily
                                                          : static_cast<BYTE>(VARIABLE_PITCH | FF_SWISS);
    tm->tmCharSet = ANSI_CHARSET;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    return TRUE;
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int cch) {
    Dc* dc = LookUpDc(hdc);
    FontInstance* fi = dc ? DcFont(*dc) : nullptr;
    if (!fi || (!text && cch > 0)) return 0;
    int width = cch > 0 ? TextWidth(*fi, text, cch) : 0;
    return static_cast<DWORD>(MAKELONG(width, fi->ascent + fi->descent));
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int cch) {
    Dc* dc = LookUpDc(hdc);
    const Font* font = nullptr;
    FontInstance* fi = dc ? DcFont(*dc, &font) : nullptr;
    Surface* s = dc ? DcSurface(*dc) : nullptr;
    if (!fi || !s || (!text && cch > 0)) return FALSE;
    if (cch <= 0) return TRUE;

    int sx = x + dc->origin.x, sy = y + dc->origin.y;
    int width = TextWidth(*fi, text, cch);
    int baseline = sy + fi->ascent;
    RECT cell{sx, sy, sx + width, sy + fi->ascent + fi->descent};
    RECT ink{sx - fi->inkLeft, baseline - fi->inkAbove, sx + width + fi->inkRight, baseline + fi->inkBelow};
    bool opaque = dc->bkMode == OPAQUE;
    bool underline = font->logfont.lfUnderline != 0;
    RECT line{sx, baseline + fi->underlinePosition, sx + width,
              baseline + fi->underlinePosition + fi->underlineThickness};
    RECT bounds = ink;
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
        if (opaque) FillArea(*s, IntersectRects(r, cell), back);
        int pen = sx;
        for (int i = 0; i < cch; i++) {
            uint8_t code = static_cast<uint8_t>(text[i]);
            int advance = fi->advances[code];
            if (pen - fi->inkLeft < r.right && pen + advance + fi->inkRight > r.left)
                DrawGlyph(*s, r, fi->GlyphFor(code), pen, baseline, color, mono);
            pen += advance;
        }
        if (underline) FillArea(*s, IntersectRects(r, line), color);
        s->MarkChanged(r);
    });
    return TRUE;
}
