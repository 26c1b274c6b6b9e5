// Update regions, paint and window device contexts, scrolling.
#include <algorithm>

#include "window_internal.h"

namespace win {

RECT ClientArea(const Window* w) {
    RECT c = ClientRectInWindow(w);
    return RECT{0, 0, std::max(0, c.right - c.left), std::max(0, c.bottom - c.top)};
}

void InvalidateAll(Window* w) { InvalidateClientRegion(w, Region(ClientArea(w)), true); }

void InvalidateClientRegion(Window* w, const Region& clientRgn, bool erase) {
    if (!w || !w->visible) return;
    Region r = clientRgn;
    r.IntersectWith(ClientArea(w));
    if (r.IsEmpty()) return;
    w->update.Add(r);
    if (erase) w->erase = true;
}

void InvalidateUnder(Window* w, const RECT& rectInParent) {
    Window* p = FindWindowRecord(w->parent);
    if (!p) return;
    InvalidateClientRegion(p, Region(rectInParent), true);
    // Siblings that overlapped it are uncovered too.
    for (HWND s : p->children) {
        Window* sw = FindWindowRecord(s);
        if (!sw || sw == w || !sw->visible) continue;
        RECT i = IntersectRects(sw->rect, rectInParent);
        if (RectIsEmpty(i)) continue;
        OffsetRect(&i, -sw->rect.left, -sw->rect.top);
        RECT c = ClientRectInWindow(sw);
        OffsetRect(&i, -c.left, -c.top);
        InvalidateClientRegion(sw, Region(i), true);
        PaintNonClient(sw);
    }
}

static HWND FindPaintIn(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !IsVisibleOnScreen(w)) return nullptr;
    if (!w->update.IsEmpty()) return hwnd;
    for (HWND c : w->children)
        if (HWND found = FindPaintIn(c)) return found;
    return nullptr;
}

HWND NextWindowToPaint() {
    for (HWND top : TopLevelWindows())
        if (HWND h = FindPaintIn(top)) return h;
    return nullptr;
}

// The update region of a window moved to surface coordinates.
static Region UpdateOnSurface(const Window* w) {
    Region r = w->update;
    POINT o = ClientOriginOnSurface(w);
    r.Offset(o.x, o.y);
    return r;
}

static Surface* SurfaceOf(const Window* w) {
    Window* top = FindWindowRecord(TopLevelOf(w->handle));
    return top ? top->surface.get() : nullptr;
}

}  // namespace win

using namespace win;

void InvalidateRect(HWND hwnd, LPCRECT rc, BOOL erase) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return;
    InvalidateClientRegion(w, Region(rc ? *rc : ClientArea(w)), erase != FALSE);
}

void ValidateRect(HWND hwnd, LPCRECT rc) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return;
    if (rc)
        w->update.Subtract(*rc);
    else
        w->update.Clear();
    if (w->update.IsEmpty()) w->erase = false;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rc, BOOL) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    if (rc) *rc = w->update.Bounds();
    return !w->update.IsEmpty();
}

void UpdateWindow(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    if (w && IsVisibleOnScreen(w) && !w->update.IsEmpty()) SendMessage(hwnd, WM_PAINT, 0, 0);
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    Window* w = FindWindowRecord(hwnd);
    Surface* surface = w ? SurfaceOf(w) : nullptr;
    if (!w || !ps || !surface) return nullptr;
    *ps = PAINTSTRUCT{};
    Region clip = VisibleClientRegion(w);
    clip.IntersectWith(UpdateOnSurface(w));
    ps->rcPaint = w->update.Bounds();
    bool erase = w->erase;
    // Validated now: anything invalidated while painting asks for another paint.
    w->update.Clear();
    w->erase = false;
    HDC hdc = CreateSurfaceDC(surface, ClientOriginOnSurface(w), clip);
    ps->hdc = hdc;
    w->paintDepth++;
    ps->fErase = erase && SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) == 0;
    return hdc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (!ps) return;
    ReleaseSurfaceDC(ps->hdc);
    if (Window* w = FindWindowRecord(hwnd); w && w->paintDepth > 0) w->paintDepth--;
}

HDC GetDC(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    Surface* surface = w ? SurfaceOf(w) : nullptr;
    if (!surface) return nullptr;
    return CreateSurfaceDC(surface, ClientOriginOnSurface(w), VisibleClientRegion(w));
}

int ReleaseDC(HWND, HDC hdc) {
    if (!GetDCSurface(hdc, nullptr)) return 0;
    ReleaseSurfaceDC(hdc);
    return 1;
}

int ExcludeUpdateRgn(HDC hdc, HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !GetDCSurface(hdc, nullptr)) return ERROR_REGION;
    Region clip = GetSurfaceDCClip(hdc);
    clip.Subtract(UpdateOnSurface(w));
    SetSurfaceDCClip(hdc, clip);
    if (clip.IsEmpty()) return NULLREGION;
    return clip.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void ScrollWindow(HWND hwnd, int dx, int dy, LPCRECT rcScroll, LPCRECT rcClip) {
    Window* w = FindWindowRecord(hwnd);
    Surface* surface = w ? SurfaceOf(w) : nullptr;
    if (!surface || (dx == 0 && dy == 0)) return;
    RECT area = rcScroll ? IntersectRects(*rcScroll, ClientArea(w)) : ClientArea(w);
    if (rcClip) area = IntersectRects(area, *rcClip);
    if (RectIsEmpty(area)) return;
    // What shows now what it showed (dx, dy) back, in client coordinates. Only
    // what is visible moves: the children over the client area keep their
    // place and their pixels, and a pixel that comes from under one of them
    // (or from outside the area) is no part of it, so it is repainted.
    Region shown(area), moved;
    if (IsVisibleOnScreen(w)) {
        POINT o = ClientOriginOnSurface(w);
        shown = VisibleClientRegion(w);
        shown.Offset(-o.x, -o.y);
        shown.IntersectWith(area);
        Region onSurface = shown;
        onSurface.Offset(o.x, o.y);
        moved = MoveSurfaceRegion(surface, onSurface, dx, dy);
        moved.Offset(-o.x, -o.y);
    } else {
        moved = Region(area);
        moved.Offset(dx, dy);
        moved.IntersectWith(area);
    }
    // A pending update moves with the pixels it belongs to.
    Region inside = w->update;
    inside.IntersectWith(area);
    w->update.Subtract(area);
    inside.Offset(dx, dy);
    inside.IntersectWith(area);
    w->update.Add(inside);
    // The band the move uncovered: what shows of the area and did not take a moved pixel.
    Region band = shown;
    band.Subtract(moved);
    InvalidateClientRegion(w, band, true);
}
