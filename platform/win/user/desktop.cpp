// The host desktop as the programs see it: the clipboard, the primary
// selection and where the top-level windows are. The screen does the host's part.
#include <algorithm>
#include <cstring>
#include <string>

#include "../screen/screen.h"
#include "window_internal.h"

// ---- Clipboard state ----------------------------------------------------------------------
static HWND hwndClipboardOpen;   // the window that opened the clipboard
static bool fClipboardOpen;
static HGLOBAL hClipboardText;   // the block of the text last set, the layer's until replaced

static void FreeClipboardText() {
    if (hClipboardText) GlobalFree(hClipboardText);
    hClipboardText = NULL;
}

BOOL OpenClipboard(HWND hwnd) {
    if (fClipboardOpen) return FALSE;
    fClipboardOpen = true;
    hwndClipboardOpen = hwnd;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!fClipboardOpen) return FALSE;
    FreeClipboardText();
    return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
    if (!fClipboardOpen || uFormat != CF_TEXT || !hMem) return NULL;
    const char* p = static_cast<const char*>(GlobalLock(hMem));
    if (!p) return NULL;
    // The text ends at its terminator or at the end of the block, whichever comes first.
    size_t cb = static_cast<size_t>(GlobalSize(hMem));
    std::string text(p, strnlen(p, cb));
    GlobalUnlock(hMem);
    win::Screen* s = win::CurrentScreen();
    if (!s || !s->SetClipboardText(text.c_str())) return NULL;
    if (hMem != hClipboardText) FreeClipboardText();
    hClipboardText = hMem;
    return hMem;
}

BOOL CloseClipboard() {
    if (!fClipboardOpen) return FALSE;
    fClipboardOpen = false;
    hwndClipboardOpen = NULL;
    return TRUE;
}

BOOL SetPrimarySelection(LPCSTR lpszText) {
    win::Screen* s = win::CurrentScreen();
    return s && lpszText && s->SetPrimaryText(lpszText) ? TRUE : FALSE;
}

namespace win {

static int Width(const RECT& rc) { return rc.right - rc.left; }
static int Height(const RECT& rc) { return rc.bottom - rc.top; }

void FitToWorkArea(POINT* ptFrame, int* cx, int* cy, const RECT& borders, const RECT& work, int cxMin, int cyMin) {
    int cxFrame = borders.left + borders.right, cyFrame = borders.top + borders.bottom;
    if (Width(work) > 0 && Height(work) > 0) {
        *cx = std::min(*cx, Width(work) - cxFrame);
        *cy = std::min(*cy, Height(work) - cyFrame);
    }
    // On a screen smaller than the minimum the minimum wins, and the frame's corner stays on it.
    *cx = std::max({*cx, cxMin, 1});
    *cy = std::max({*cy, cyMin, 1});
    if (Width(work) > 0 && Height(work) > 0) {
        ptFrame->x = std::max(std::min(ptFrame->x, work.right - (*cx + cxFrame)), work.left);
        ptFrame->y = std::max(std::min(ptFrame->y, work.bottom - (*cy + cyFrame)), work.top);
    }
}

// The screen, the window's inside and frame now, for a top-level window of ours.
static Screen* DesktopOf(HWND hwnd, RECT* inside, RECT* borders, bool* positioned) {
    Screen* s = CurrentScreen();
    if (!s || !IsWindow(hwnd) || GetParent(hwnd) || !FindWindowRecord(hwnd)) return nullptr;
    *borders = RECT{0, 0, 0, 0};
    *positioned = false;
    return s->DesktopPlacement(hwnd, inside, borders, positioned) ? s : nullptr;
}

}  // namespace win

BOOL GetDesktopPlacement(HWND hwnd, DESKTOPPLACE* pdp) {
    RECT inside, borders;
    bool positioned;
    win::Screen* s = pdp ? win::DesktopOf(hwnd, &inside, &borders, &positioned) : nullptr;
    if (!s) return FALSE;
    pdp->ptFrame = positioned ? POINT{inside.left - borders.left, inside.top - borders.top} : POINT{CW_USEDEFAULT, CW_USEDEFAULT};
    pdp->cx = win::Width(inside);
    pdp->cy = win::Height(inside);
    pdp->rcBorders = borders;
    POINT center{inside.left + pdp->cx / 2, inside.top + pdp->cy / 2};
    if (!s->WorkArea(center, &pdp->rcWorkArea)) pdp->rcWorkArea = RECT{0, 0, 0, 0};
    return TRUE;
}

BOOL SetDesktopPlacement(HWND hwnd, const DESKTOPPLACE* pdp) {
    RECT inside, borders;
    bool positioned;
    win::Screen* s = pdp ? win::DesktopOf(hwnd, &inside, &borders, &positioned) : nullptr;
    if (!s) return FALSE;
    int cx = pdp->cx, cy = pdp->cy;
    bool fAsked = pdp->ptFrame.x != CW_USEDEFAULT && positioned;
    POINT frame = fAsked ? pdp->ptFrame : POINT{inside.left - borders.left, inside.top - borders.top};
    // The display it lands on is the one that holds the frame's middle.
    RECT work{0, 0, 0, 0};
    POINT center{frame.x + (borders.left + cx + borders.right) / 2, frame.y + (borders.top + cy + borders.bottom) / 2};
    if (!s->WorkArea(center, &work)) work = RECT{0, 0, 0, 0};
    int scale = std::max(1, s->Scale());
    POINT minimum = win::MinimumWindowSize(win::FindWindowRecord(hwnd));
    MINMAXINFO mmi{};
    mmi.ptMinTrackSize = minimum;
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if (!IsWindow(hwnd)) return FALSE;
    POINT fitted = frame;
    win::FitToWorkArea(&fitted, &cx, &cy, borders, work, mmi.ptMinTrackSize.x * scale, mmi.ptMinTrackSize.y * scale);
    bool fPosition = positioned && (fAsked || fitted.x != frame.x || fitted.y != frame.y);
    RECT wr;
    GetWindowRect(hwnd, &wr);
    // The layer's window first, then the host's exact size: a size that is not a
    // multiple of the scale stays as given.
    MoveWindow(hwnd, wr.left, wr.top, std::max(1, cx / scale), std::max(1, cy / scale), TRUE);
    return s->SetDesktopPlacement(hwnd, fitted, cx, cy, fPosition) ? TRUE : FALSE;
}

namespace win {

void ResetClipboard() {
    FreeClipboardText();
    fClipboardOpen = false;
    hwndClipboardOpen = NULL;
}

}  // namespace win
