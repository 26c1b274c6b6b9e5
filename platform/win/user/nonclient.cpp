// The non-client area: menu bar at the top, vertical scroll bar at the right,
// a one-pixel border for WS_BORDER children. Drawn by the layer itself in plain
// black on white.
#include <algorithm>

#include "window_internal.h"

namespace win {

static bool HasMenuBar(const Window* w) { return !w->parent && FindMenuRecord(w->menu) != nullptr; }
static int BorderWidth(const Window* w) { return (w->parent && (w->style & WS_BORDER)) ? 1 : 0; }

RECT MenuBarRect(const Window* w) {
    if (!HasMenuBar(w)) return RECT{0, 0, 0, 0};
    int cx = w->rect.right - w->rect.left;
    return RECT{0, 0, cx, std::min(GetSystemMetrics(SM_CYMENU), w->rect.bottom - w->rect.top)};
}

RECT ScrollBarRect(const Window* w) {
    if (!w->vscroll.shown) return RECT{0, 0, 0, 0};
    int b = BorderWidth(w);
    int cx = w->rect.right - w->rect.left, cy = w->rect.bottom - w->rect.top;
    int top = MenuBarRect(w).bottom + b;
    int width = GetSystemMetrics(SM_CXVSCROLL);
    return RECT{std::max(b, cx - b - width), top, cx - b, std::max(top, cy - b)};
}

RECT ClientRectInWindow(const Window* w) {
    int b = BorderWidth(w);
    int cx = w->rect.right - w->rect.left, cy = w->rect.bottom - w->rect.top;
    RECT c{b, MenuBarRect(w).bottom + b, cx - b, cy - b};
    if (w->vscroll.shown) c.right = ScrollBarRect(w).left;
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    return c;
}

void UpdateNonClientLayout(Window* w) {
    bool shown = (w->style & WS_VSCROLL) && w->vscroll.minPos != w->vscroll.maxPos;
    if (shown == w->vscroll.shown) return;
    RECT before = ClientArea(w);
    w->vscroll.shown = shown;
    RECT after = ClientArea(w);
    if (!w->created || EqualRect(&before, &after)) return;
    InvalidateAll(w);
    PaintNonClient(w);
    SendMessage(w->handle, WM_SIZE, w->iconic ? SIZEICONIC : SIZENORMAL, MAKELONG(after.right, after.bottom));
}

int NonClientHitTest(const Window* w, POINT pt) {
    POINT o = WindowOriginOnSurface(w);
    POINT p{pt.x - o.x, pt.y - o.y};
    RECT c = ClientRectInWindow(w);
    if (PtInRect(&c, p)) return HTCLIENT;
    RECT m = MenuBarRect(w);
    if (PtInRect(&m, p)) return HTMENU;
    RECT s = ScrollBarRect(w);
    if (PtInRect(&s, p)) return HTVSCROLL;
    return HTNOWHERE;
}

// A DC over the whole window (non-client included), clipped by the ancestors.
static HDC WindowDC(Window* w) {
    Window* top = FindWindowRecord(TopLevelOf(w->handle));
    if (!top || !top->surface || !IsVisibleOnScreen(w)) return nullptr;
    POINT o = WindowOriginOnSurface(w);
    Region clip(RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)});
    for (const Window* a = FindWindowRecord(w->parent); a; a = FindWindowRecord(a->parent)) {
        POINT ao = ClientOriginOnSurface(a);
        RECT ac = ClientArea(a);
        OffsetRect(&ac, ao.x, ao.y);
        clip.IntersectWith(ac);
    }
    POINT co = ClientOriginOnSurface(w);
    RECT client = ClientArea(w);
    OffsetRect(&client, co.x, co.y);
    clip.Subtract(client);
    return CreateSurfaceDC(top->surface.get(), o, clip);
}

void DrawMenuBarItems(HDC hdc, Window* w);
void DrawScrollBar(HDC hdc, Window* w);

void PaintNonClient(Window* w) {
    HDC hdc = WindowDC(w);
    if (!hdc) return;
    if (BorderWidth(w)) {
        RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
        FrameRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    if (HasMenuBar(w)) DrawMenuBarItems(hdc, w);
    if (w->vscroll.shown) DrawScrollBar(hdc, w);
    ReleaseSurfaceDC(hdc);
}

}  // namespace win
