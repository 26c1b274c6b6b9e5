// The non-client area: menu bar at the top, vertical scroll bar at the right,
// a one-pixel border for WS_BORDER children. Drawn by the layer itself in plain
// black on white.
#include <algorithm>

#include "../screen/screen.h"
#include "window_internal.h"

namespace win {

static bool HasMenuBar(const Window* w) { return !w->parent && FindMenuRecord(w->menu) != nullptr; }
static int BorderWidth(const Window* w) { return (w->parent && (w->style & WS_BORDER)) ? 1 : 0; }

// The bar takes as many rows as its items need at the window's width, as
// menu bars of the old system did; the client area begins below the last.
RECT MenuBarRect(const Window* w) {
    if (!HasMenuBar(w)) return RECT{0, 0, 0, 0};
    int cx = w->rect.right - w->rect.left;
    int rows = LayMenuBar(FindMenuRecord(w->menu), cx);
    return RECT{0, 0, cx, std::min(rows * GetSystemMetrics(SM_CYMENU), w->rect.bottom - w->rect.top)};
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

POINT MinimumWindowSize(const Window* w) {
    if (w->parent) return POINT{1, 1};
    bool bar = (w->style & WS_VSCROLL) != 0;
    int cxBar = bar ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    // Every item whole on a row of its own at worst, and beside the scroll bar
    // a client area as wide as two of it.
    Menu* m = HasMenuBar(w) ? FindMenuRecord(w->menu) : nullptr;
    int cx = std::max({WidestMenuItem(m), 3 * cxBar, 1});
    // Below the bar at that width: the scroll bar's two arrows, its box and room to page.
    int cy = (m ? MenuRowsAt(m, cx) * GetSystemMetrics(SM_CYMENU) : 0) + (bar ? 4 * GetSystemMetrics(SM_CYVSCROLL) : 0);
    return POINT{cx, std::max(cy, 1)};
}

void TellMinimumSize(Window* w) {
    if (w->parent) return;
    MINMAXINFO mmi{};
    mmi.ptMinTrackSize = MinimumWindowSize(w);
    mmi.ptMaxTrackSize = POINT{32767, 32767};
    mmi.ptMaxSize = mmi.ptMaxTrackSize;
    SendMessage(w->handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if (!IsWindow(w->handle)) return;
    if (Screen* s = CurrentScreen())
        s->WindowMinimumSize(w->handle, std::max(1, mmi.ptMinTrackSize.x), std::max(1, mmi.ptMinTrackSize.y));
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
