// Device contexts, their attributes, and selecting, deleting and reading objects.
#include <cstring>

#include "gdi_objects.h"
#include "raster_ops.h"

namespace win {

// Gives the DC its default brush, pen and font, retains one selection for each and hands the DC to
// the table. A memory DC must already have its bitmap set, because that is retained here too;
// DeleteDC later releases the same slots.
static HDC AddDc(std::unique_ptr<Dc> dc) {
    dc->brush = GetStockObject(WHITE_BRUSH);
    dc->pen = GetStockObject(BLACK_PEN);
    dc->font = GetStockObject(SYSTEM_FONT);
    Retain(dc->brush);
    Retain(dc->pen);
    Retain(dc->font);
    if (dc->memory) Retain(dc->bitmap);
    CacheDcFont(*dc);
    return MakeHandle<HDC>(Dcs().Add(std::move(dc)));
}

// The DC keeps the bare pointer and does not own the surface, so the surface must outlive it.
HDC CreateSurfaceDC(Surface* surface, POINT origin, const Region& clip) {
    if (!surface) return nullptr;
    auto dc = std::make_unique<Dc>();
    dc->surface = surface;
    dc->origin = origin;
    SetDcClip(*dc, clip);
    return AddDc(std::move(dc));
}

void SetSurfaceDCClip(HDC hdc, const Region& clip) {
    if (Dc* dc = LookUpDc(hdc); dc && !dc->memory) SetDcClip(*dc, clip);
}

Region GetSurfaceDCClip(HDC hdc) {
    Dc* dc = LookUpDc(hdc);
    if (!dc) return Region();
    if (!dc->memory) return dc->clip;
    const Surface* s = DcSurface(*dc);
    return s ? Region(RECT{0, 0, s->cx, s->cy}) : Region();
}

Surface* GetDCSurface(HDC hdc, POINT* origin) {
    Dc* dc = LookUpDc(hdc);
    if (!dc) return nullptr;
    if (origin) *origin = dc->origin;
    return DcSurface(*dc);
}

void ReleaseSurfaceDC(HDC hdc) { DeleteDC(hdc); }

}  // namespace win

using namespace win;

// The given DC is only checked: no attribute or size is taken from it, and the new DC starts on
// the stock bitmap.
HDC CreateCompatibleDC(HDC hdc) {
    if (hdc && !LookUpDc(hdc)) return nullptr;  // null means the screen
    auto dc = std::make_unique<Dc>();
    dc->memory = true;
    dc->bitmap = StockBitmap();
    return AddDc(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
    Dc* dc = LookUpDc(hdc);
    if (!dc) return FALSE;
    // The handles are copied out first because Remove ends the life of dc. Releasing comes last
    // and may free an object whose deletion was waiting for this DC.
    HGDIOBJ held[] = {dc->brush, dc->pen, dc->font, dc->memory ? dc->bitmap : nullptr};
    Dcs().Remove(HandleValue(hdc));
    for (HGDIOBJ h : held)
        if (h) Release(h);
    return TRUE;
}

// The drawable bounds are in surface coordinates and go back to the caller relative to the DC's
// origin: a left edge of 15 with the origin at 10 is reported as 5.
int GetClipBox(HDC hdc, LPRECT rc) {
    Dc* dc = LookUpDc(hdc);
    if (!dc || !rc) return ERROR_REGION;
    RECT b = DcDrawableBounds(*dc);
    if (RectIsEmpty(b)) {
        *rc = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    *rc = RECT{b.left - dc->origin.x, b.top - dc->origin.y, b.right - dc->origin.x, b.bottom - dc->origin.y};
    return dc->memory || dc->clip.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL RectVisible(HDC hdc, LPCRECT rc) {
    Dc* dc = LookUpDc(hdc);
    if (!dc || !rc) return FALSE;
    // The leading 0LL makes the sums 64-bit, so a far-off rectangle cannot overflow when the
    // origin is added or the width is taken.
    RECT r = ExtentRect(0LL + rc->left + dc->origin.x, 0LL + rc->top + dc->origin.y, 0LL + rc->right - rc->left,
                        0LL + rc->bottom - rc->top);
    RECT b = IntersectRects(r, DcDrawableBounds(*dc));
    if (RectIsEmpty(b)) return FALSE;
    // Meeting the bounds is not enough for a clip of several rectangles: with bands at rows 0 to 3
    // and 28 to 31, rows 10 to 19 lie inside the bounds but touch neither.
    return dc->memory || dc->clip.Intersects(b) ? TRUE : FALSE;
}

int SetBkMode(HDC hdc, int mode) {
    Dc* dc = LookUpDc(hdc);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int old = dc->bkMode;
    dc->bkMode = mode;
    return old;
}

int GetBkMode(HDC hdc) {
    Dc* dc = LookUpDc(hdc);
    return dc ? dc->bkMode : 0;
}

// Sets one of a DC's colours and gives back the one it replaces.
static COLORREF ExchangeColor(HDC hdc, COLORREF Dc::*field, COLORREF color) {
    Dc* dc = LookUpDc(hdc);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->*field;
    // Dropping the top byte keeps a stored colour from ever equalling CLR_INVALID, the failure
    // result.
    dc->*field = color & 0xFFFFFF;
    return old;
}

static COLORREF ReadColor(HDC hdc, COLORREF Dc::*field) {
    Dc* dc = LookUpDc(hdc);
    return dc ? dc->*field : CLR_INVALID;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) { return ExchangeColor(hdc, &Dc::bkColor, color); }
COLORREF GetBkColor(HDC hdc) { return ReadColor(hdc, &Dc::bkColor); }
COLORREF SetTextColor(HDC hdc, COLORREF color) { return ExchangeColor(hdc, &Dc::textColor, color); }
COLORREF GetTextColor(HDC hdc) { return ReadColor(hdc, &Dc::textColor); }

// The old origin comes back with x in the low word and y in the high one, so (3, 5) gives
// 0x00050003.
DWORD SetBrushOrg(HDC hdc, int x, int y) {
    Dc* dc = LookUpDc(hdc);
    if (!dc) return 0;
    DWORD old = static_cast<DWORD>(MAKELONG(dc->brushOrg.x, dc->brushOrg.y));
    dc->brushOrg = POINT{x, y};
    return old;
}

DWORD GetBrushOrg(HDC hdc) {
    Dc* dc = LookUpDc(hdc);
    return dc ? static_cast<DWORD>(MAKELONG(dc->brushOrg.x, dc->brushOrg.y)) : 0;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
    Dc* dc = LookUpDc(hdc);
    GdiObject* o = LookUpObject(obj);
    if (!dc || !o) return nullptr;
    HGDIOBJ* slot = nullptr;
    switch (o->kind) {
        case ObjectKind::Brush: slot = &dc->brush; break;
        case ObjectKind::Pen: slot = &dc->pen; break;
        case ObjectKind::Font: slot = &dc->font; break;
        case ObjectKind::Bitmap:
            if (!dc->memory) return nullptr;
            // A bitmap is drawn on through one memory DC at a time.
            if (!o->stock && o->bitmap.selectedIn && o->bitmap.selectedIn != hdc) return nullptr;
            // The stock bitmap gets no owner, as every new memory DC starts with it.
            if (!o->stock) o->bitmap.selectedIn = hdc;
            slot = &dc->bitmap;
            break;
    }
    HGDIOBJ previous = *slot;
    // Reselecting the same object must not count twice, so that one slot stays worth one
    // selection.
    if (previous == obj) return previous;
    *slot = obj;
    Retain(obj);
    // This may free the previous object if its deletion was pending, in which case the handle
    // returned is already dead.
    Release(previous);
    if (o->kind == ObjectKind::Font) CacheDcFont(*dc);
    return previous;
}

// Stock objects are never deleted. An object still selected into a DC is
// refused from now on but freed only when the last DC lets it go, so a program
// that deletes a brush before releasing its DC leaks nothing.
BOOL DeleteObject(HGDIOBJ obj) {
    GdiObject* o = LookUpObject(obj);
    if (!o || o->stock) return FALSE;
    if (o->selections > 0) {
        o->deletePending = true;
        return TRUE;
    }
    return Objects().Remove(HandleValue(obj)) ? TRUE : FALSE;
}

int GetObject(HGDIOBJ obj, int cb, LPVOID buffer) {
    GdiObject* o = LookUpObject(obj);
    if (!o) return 0;
    BITMAP bm{};
    const void* data = nullptr;
    int size = 0;
    if (o->kind == ObjectKind::Font) {
        data = &o->font.logfont;
        size = sizeof(LOGFONT);
    } else if (o->kind == ObjectKind::Bitmap) {
        const Bitmap& b = o->bitmap;
        bm.bmWidth = b.surface.cx;
        bm.bmHeight = b.surface.cy;
        // Monochrome rows round up to whole 16-bit words: 10 pixels take 25 / 16 * 2 = 2 bytes and
        // 17 take 4. Colour rows take 4 bytes a pixel.
        bm.bmWidthBytes = b.mono ? (b.surface.cx + 15) / 16 * 2 : b.surface.cx * 4;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = b.mono ? 1 : 32;
        data = &bm;
        size = sizeof(BITMAP);
    } else {
        return 0;
    }
    // A null buffer asks for the size, whatever cb says; a short one gets just the first cb bytes.
    if (!buffer) return size;
    if (cb <= 0) return 0;
    int n = cb < size ? cb : size;
    std::memcpy(buffer, data, n);
    return n;
}

// Brush origins take effect whenever a brush is drawn, so there is nothing to
// reset; the call only says whether the handle is a brush.
BOOL UnrealizeObject(HGDIOBJ obj) { return LookUpBrush(obj) ? TRUE : FALSE; }
