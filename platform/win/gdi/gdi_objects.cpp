/*
 * Keeps the handle tables of drawing objects and device contexts in step with what is selected,
 * deleted and cached. API code turns handles into pointers through the lookups here, and counts
 * each selection so that an object deleted while in use outlives its last DC. Stock objects are
 * built on first request and remembered by handle. Font faces are cached twice, in the font object
 * and in the DC, so a refresh has to renew the objects before the DCs.
 */
#include "gdi_objects.h"

#include <cstdio>

#include "fonts.h"
#include "text_common.h"

namespace win {

// ---- Module state ---------------------------------------------------------------
static HandleTable<GdiObject>& gObjects = gObjectTable;
static HandleTable<Dc>& gDcs = gDcTable;
// Stock objects by GetStockObject index, made on first use; the 1x1 monochrome
// bitmap that new memory DCs hold is kept apart.
static constexpr int kStockCount = SYSTEM_FIXED_FONT + 1;
// Both hold handles, not ownership. Each is checked against the table before it is handed out.
static HGDIOBJ gStock[kStockCount];
static HGDIOBJ gStockBitmap;


Brush* LookUpBrush(HGDIOBJ h) {
    GdiObject* o = LookUpObject(h);
    return o && o->kind == ObjectKind::Brush ? &o->brush : nullptr;
}

// Reads the table directly instead of through LookUpObject, so a font deleted while selected keeps
// its face in the DC until it is released. Without a font the cached face becomes null.
void CacheDcFont(Dc& dc) {
    GdiObject* o = gObjects.Get(HandleValue(dc.font));
    bool isFont = o && o->kind == ObjectKind::Font;
    dc.fontInstance = isFont ? o->font.instance : nullptr;
    dc.fontUnderline = isFont && o->font.logfont.lfUnderline;
}

Bitmap* DcBitmap(const Dc& dc) {
    if (!dc.memory) return nullptr;
    GdiObject* o = gObjects.Get(HandleValue(dc.bitmap));
    return o ? &o->bitmap : nullptr;
}

Surface* DcSurface(const Dc& dc) {
    if (!dc.memory) return dc.surface;
    Bitmap* b = DcBitmap(dc);
    return b ? &b->surface : nullptr;
}

// The bounds are tested before the clip, so a true result also promises that the DC has a surface
// and that the pixel can be indexed. On a 64x32 surface x runs from 0 to 63.
bool DcAllows(const Dc& dc, int sx, int sy) {
    const Surface* s = DcSurface(dc);
    if (!s || sx < 0 || sy < 0 || sx >= s->cx || sy >= s->cy) return false;
    return dc.memory || dc.clip.Contains(sx, sy);
}

RECT DcDrawableBounds(const Dc& dc) {
    const Surface* s = DcSurface(dc);
    if (!s) return RECT{0, 0, 0, 0};
    RECT all{0, 0, s->cx, s->cy};
    return dc.memory ? all : IntersectRects(dc.clipBounds, all);
}

// DcAllows reads the clip and DcDrawableBounds reads the bounds, so the two must change together.
void SetDcClip(Dc& dc, const Region& clip) {
    dc.clip = clip;
    dc.clipBounds = clip.Bounds();
}

HGDIOBJ AddObject(std::unique_ptr<GdiObject> object) {
    return MakeHandle<HGDIOBJ>(gObjects.Add(std::move(object)));
}

void Retain(HGDIOBJ h) {
    if (GdiObject* o = gObjects.Get(HandleValue(h))) o->selections++;
}

void Release(HGDIOBJ h) {
    GdiObject* o = gObjects.Get(HandleValue(h));
    if (!o) return;
    if (o->selections > 0) o->selections--;
    if (o->kind == ObjectKind::Bitmap && o->selections == 0) o->bitmap.selectedIn = nullptr;
    // The removal comes last because o must not be used after it.
    if (o->deletePending && o->selections == 0) gObjects.Remove(HandleValue(h));
}

// Indexes 9 and 15 have no stock object and yield null.
static std::unique_ptr<GdiObject> MakeStock(int index) {
    auto o = std::make_unique<GdiObject>();
    o->stock = true;
    auto solid = [&](COLORREF c) {
        o->kind = ObjectKind::Brush;
        o->brush.style = BrushStyle::Solid;
        o->brush.color = c;
    };
    switch (index) {
        case WHITE_BRUSH: solid(RGB(255, 255, 255)); break;
        case LTGRAY_BRUSH: solid(RGB(192, 192, 192)); break;
        case GRAY_BRUSH: solid(RGB(128, 128, 128)); break;
        case DKGRAY_BRUSH: solid(RGB(64, 64, 64)); break;
        case BLACK_BRUSH: solid(RGB(0, 0, 0)); break;
        case NULL_BRUSH:
            o->kind = ObjectKind::Brush;
            o->brush.style = BrushStyle::Null;
            break;
        case WHITE_PEN:
        case BLACK_PEN:
        case NULL_PEN:
            o->kind = ObjectKind::Pen;
            o->penColor = index == WHITE_PEN ? RGB(255, 255, 255) : RGB(0, 0, 0);
            break;
        case OEM_FIXED_FONT:
        case ANSI_FIXED_FONT:
        case SYSTEM_FIXED_FONT: {
            // The fixed fonts are the monospaced member of the same sans-serif family.
            o->kind = ObjectKind::Font;
            LOGFONT lf = DefaultLogFont();
            lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
            common::CopyBounded(lf.lfFaceName, LF_FACESIZE, "monospace");
            o->font.logfont = lf;
            o->font.instance = FindFontInstance(lf);
            break;
        }
        case ANSI_VAR_FONT:
        case SYSTEM_FONT:
        case DEVICE_DEFAULT_FONT:
            o->kind = ObjectKind::Font;
            o->font.logfont = DefaultLogFont();
            o->font.instance = FindFontInstance(o->font.logfont);
            break;
        default: return nullptr;
    }
    return o;
}

// One object serves every DC that asks for it, which is why selections are counted. Its single
// pixel is white.
HGDIOBJ StockBitmap() {
    if (!gObjects.Get(HandleValue(gStockBitmap))) {
        auto o = std::make_unique<GdiObject>();
        o->kind = ObjectKind::Bitmap;
        o->stock = true;
        o->bitmap.mono = true;
        o->bitmap.surface.Resize(1, 1, 0xFFFFFF);
        gStockBitmap = AddObject(std::move(o));
    }
    return gStockBitmap;
}

// Compares without regard to ASCII case. "Arial" equals "ARIAL" but differs from "Arial Black" at
// index 5, where one name ends. The bound also stops names that fill the array with no terminator.
static bool SameFaceName(const char* a, const char* b) {
    for (int i = 0; i < LF_FACESIZE; i++) {
        if (common::ToLowerAscii(a[i]) != common::ToLowerAscii(b[i])) return false;
        if (a[i] == '\0') return true;
    }
    return true;
}

// Changes only the stored name. The resolved face stays as it was until RefreshFontInstances runs.
void RenameFontFamily(const char* from, const char* to) {
    gObjects.ForEach([&](uintptr_t, GdiObject& o) {
        if (o.kind == ObjectKind::Font && SameFaceName(o.font.logfont.lfFaceName, from))
            common::CopyBounded(o.font.logfont.lfFaceName, LF_FACESIZE, to);
    });
}

void RefreshFontInstances() {
    gObjects.ForEach([](uintptr_t, GdiObject& o) {
        if (o.kind == ObjectKind::Font) o.font.instance = FindFontInstance(o.font.logfont);
    });
    // Must follow the loop above, because each DC copies the face pointer from its font object.
    gDcs.ForEach([](uintptr_t, Dc& dc) { CacheDcFont(dc); });
}

// Drops the DCs, then the objects, and the font cache last, since both hold pointers into it.
void ResetGdi() {
    gDcs.Clear();
    gObjects.Clear();
    for (HGDIOBJ& h : gStock) h = nullptr;
    gStockBitmap = nullptr;
    ResetFontCache();
}

}  // namespace win

using namespace win;

HGDIOBJ GetStockObject(int index) {
    if (index < 0 || index >= kStockCount) return nullptr;
    if (!gObjects.Get(HandleValue(gStock[index]))) {
        auto o = MakeStock(index);
        gStock[index] = o ? AddObject(std::move(o)) : nullptr;
    }
    return gStock[index];
}
