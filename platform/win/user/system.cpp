// System colours and metrics, and the dotted focus frame.
#include <cstdio>
#include <cstdlib>

#include "../screen/screen.h"
#include "window_internal.h"

// Answers colour and metric queries, reads and changes the display's scale, and draws the dotted
// focus frame. Colours are constants, while each metric is a base size multiplied by the display
// scale at the moment of the call, so sizes kept from before a scale change are stale. The scale
// functions ask the current screen and report 1, or refuse a change, when there is none.
DWORD GetSysColor(int index) {
    switch (index) {
    case COLOR_WINDOW:
    case COLOR_MENU:
    case COLOR_HIGHLIGHTTEXT:
    case COLOR_CAPTIONTEXT:
        return RGB(255, 255, 255);
    case COLOR_SCROLLBAR:
    case COLOR_BTNFACE:
        return RGB(192, 192, 192);
    case COLOR_GRAYTEXT:
    case COLOR_BTNSHADOW:
        return RGB(128, 128, 128);
    case COLOR_APPWORKSPACE:
    case COLOR_BACKGROUND:
        return RGB(255, 255, 255);
    // COLOR_HIGHLIGHT lands here too, which gives selected items white text on black; an unknown
    // index is also black.
    default:
        return RGB(0, 0, 0);
    }
}

int GetSystemMetrics(int index) {
    int s = win::DisplayScale();
    switch (index) {
    case SM_CXSCREEN: return 1024 * s;
    case SM_CYSCREEN: return 768 * s;
    case SM_CXVSCROLL: return 17 * s;
    case SM_CYHSCROLL: return 17 * s;
    case SM_CYVSCROLL: return 17 * s;
    case SM_CYVTHUMB: return 17 * s;
    case SM_CYCAPTION: return 20 * s;
    case SM_CXBORDER:
    case SM_CYBORDER: return s;
    case SM_CXICON:
    case SM_CYICON: return 32 * s;
    case SM_CYMENU: return 20 * s;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4 * s;
    }
    // An unknown index gives 0, which a caller cannot tell from a real size.
    return 0;
}

int GetScreenScale() {
    win::Screen* s = win::CurrentScreen();
    return s ? s->Scale() : 1;
}

int GetStartScreenScale() {
    win::Screen* s = win::CurrentScreen();
    return s ? s->ScaleAtStart() : 1;
}

BOOL SetScreenScale(int nScale) {
    win::Screen* s = win::CurrentScreen();
    if (!s || nScale < 0 || nScale > MAXSCREENSCALE) return FALSE;
    if (!s->SetScale(nScale)) return FALSE;
    // The host's frame holds each window's minimum in host pixels, which the scale changes.
    for (HWND h : win::TopLevelWindows())
        if (win::Window* w = win::FindWindowRecord(h)) win::TellMinimumSize(w);
    return TRUE;
}

namespace win {

int StartScale(int fallback) {
    const char* env = std::getenv("QUILL_SCALE");
    if (!env) return fallback;
    // The checks run left to right, so an empty value stops at the first one and env[1] is read
    // only after a digit. "3" gives 3; "12" and "2x" are refused.
    if (env[0] >= '1' && env[0] <= '4' && env[1] == '\0') return env[0] - '0';
    std::fprintf(stderr, "quill: QUILL_SCALE=%s is not a whole number from 1 to 4; it is ignored\n", env);
    return fallback;
}

}  // namespace win

namespace win {

void DrawFocusFrame(HDC hdc, const RECT& rc) {
    // Every other pixel along the edges: a 50% pattern aligned to the screen.
    static const WORD kDots[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, kDots);
    HBRUSH dots = CreatePatternBrush(bits);
    HGDIOBJ old = SelectObject(hdc, dots);
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (cx > 0 && cy > 0) {
        PatBlt(hdc, rc.left, rc.top, cx, 1, PATINVERT);
        // Exclusive-or undoes itself, so no pixel may be drawn twice: at height 1 this row would
        // be the top one again and wipe it out.
        if (cy > 1) PatBlt(hdc, rc.left, rc.bottom - 1, cx, 1, PATINVERT);
        if (cy > 2) {
            // The sides leave out both corner rows, already drawn above: a height of 5 leaves 3
            // rows here.
            PatBlt(hdc, rc.left, rc.top + 1, 1, cy - 2, PATINVERT);
            if (cx > 1) PatBlt(hdc, rc.right - 1, rc.top + 1, 1, cy - 2, PATINVERT);
        }
    }
    // The brush has to leave the DC before it is deleted.
    SelectObject(hdc, old);
    DeleteObject(dots);
    DeleteObject(bits);
}

}  // namespace win
