// The host desktop as the programs see it: the clipboard and where the
// top-level windows are. The screen does the host's part.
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

BOOL GetDesktopPlacement(HWND hwnd, LPRECT rc) {
    win::Screen* s = win::CurrentScreen();
    if (!rc || !s || !IsWindow(hwnd) || GetParent(hwnd)) return FALSE;
    bool fPositioned = false;
    if (!s->DesktopPlacement(hwnd, rc, &fPositioned)) return FALSE;
    if (!fPositioned) {
        LONG cx = rc->right - rc->left, cy = rc->bottom - rc->top;
        *rc = RECT{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT + cx, CW_USEDEFAULT + cy};
    }
    return TRUE;
}

BOOL SetDesktopPlacement(HWND hwnd, const RECT* rc) {
    win::Screen* s = win::CurrentScreen();
    if (!rc || !s || !IsWindow(hwnd) || GetParent(hwnd)) return FALSE;
    int cx = std::max(1, static_cast<int>(rc->right - rc->left)), cy = std::max(1, static_cast<int>(rc->bottom - rc->top));
    int scale = std::max(1, s->Scale());
    RECT wr;
    GetWindowRect(hwnd, &wr);
    // The layer's window first, then the host's exact size: a size that is not a
    // multiple of the scale stays as given.
    MoveWindow(hwnd, wr.left, wr.top, std::max(1, cx / scale), std::max(1, cy / scale), TRUE);
    bool fPosition = rc->left != CW_USEDEFAULT;
    return s->SetDesktopPlacement(hwnd, RECT{rc->left, rc->top, rc->left + cx, rc->top + cy}, fPosition) ? TRUE : FALSE;
}

namespace win {

void ResetClipboard() {
    FreeClipboardText();
    fClipboardOpen = false;
    hwndClipboardOpen = NULL;
}

}  // namespace win
