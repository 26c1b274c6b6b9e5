// The default handling of messages.
#include "window_internal.h"

namespace win {

LRESULT DefTextMessage(Window* w, UINT msg, WPARAM wParam, LPARAM lParam);
bool MenuBarClick(Window* w, POINT p);
bool MenuMnemonic(Window* w, int ch);

// The brush a class gives as COLOR_x + 1, or a real brush.
static void EraseWithClassBrush(Window* w, HDC hdc) {
    HBRUSH brush = w->cls->wc.hbrBackground;
    uintptr_t v = HandleValue(brush);
    if (!brush) return;
    RECT rc = ClientArea(w);
    // A small handle value stands for a system colour index plus one: COLOR_WINDOW + 1 is 6, so
    // the fill uses GetSysColor(5). The added one keeps colour 0 apart from a null brush, which
    // has already returned without painting.
    if (v > 0 && v <= COLOR_BTNTEXT + 1) {
        HBRUSH sys = CreateSolidBrush(GetSysColor(static_cast<int>(v) - 1));
        FillRect(hdc, &rc, sys);
        // This brush was made for the one fill and is freed here; a real class brush, in the other
        // branch, stays with its class.
        DeleteObject(sys);
    } else {
        FillRect(hdc, &rc, brush);
    }
}

LRESULT DefNonClientMessage(Window* w, UINT msg, WPARAM wParam, LPARAM lParam) {
    POINT o = WindowOriginOnSurface(w);
    // lParam holds surface coordinates, and the menu bar wants them from the window's corner: with
    // the origin at (10, 20), a press at (15, 28) becomes (5, 8).
    POINT p{GET_X_LPARAM(lParam) - o.x, GET_Y_LPARAM(lParam) - o.y};
    switch (msg) {
    case WM_NCLBUTTONDOWN:
        if (wParam == HTMENU) return MenuBarClick(w, p);
        return 0;
    case WM_SYSCHAR:
        // Alt with a letter chooses a command of the top-level window's menu bar.
        for (Window* t = w; t; t = FindWindowRecord(t->parent))
            if (!t->parent) return MenuMnemonic(t, static_cast<int>(wParam));
        return 0;
    }
    return 0;
}

}  // namespace win

using namespace win;

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_NCCREATE:
        return TRUE;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        return DefTextMessage(w, msg, wParam, lParam);
    case WM_PAINT: {
        // Even with nothing to draw, the BeginPaint and EndPaint pair is needed: it validates the
        // update region, and without it WM_PAINT would keep coming back.
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        EraseWithClassBrush(w, reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_NCPAINT:
        PaintNonClient(w);
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a WM_SYSCOMMAND code are the system's own, so they are masked off
        // before comparing: 0xF063 still counts as SC_CLOSE, 0xF060.
        switch (wParam & 0xFFF0) {
        // Going through WM_CLOSE lets the window's own procedure ask or refuse before the default
        // above destroys it.
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        }
        return 0;
    case WM_NCLBUTTONDOWN:
    case WM_SYSCHAR:
        return DefNonClientMessage(w, msg, wParam, lParam);
    case WM_SETCURSOR: {
        // The parent may choose for its children; a child's own request is its to answer.
        if (w->parent && SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
        // When a parent is asked on behalf of its child, wParam names the child, so the parent's
        // default ends here with FALSE and the child goes on to set its own class cursor.
        if (reinterpret_cast<HWND>(wParam) != hwnd) return FALSE;
        // The low word is the hit code. Outside the client area, or when the class has no cursor,
        // the arrow is shown.
        HCURSOR hCursor = LOWORD(lParam) == HTCLIENT ? w->cls->wc.hCursor : nullptr;
        SetCursor(hCursor ? hCursor : LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    }
    }
    return 0;
}
