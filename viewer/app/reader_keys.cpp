// The keys and buttons readers expect beside the menu's: see reader_keys.h.
#include "reader_keys.h"

#include "copy_text.h"
#include "find_line.h"
#include "laid_text.h"
#include "main_window.h"
#include "topic_table.h"
#include "view_state.h"

// Chooses a menu command as the menu would: not at all while it is grayed.
static void ChooseCommand(UINT id) {
    if (GetMenuState(GetMenu(hwndMain), id, MF_BYCOMMAND) & MF_GRAYED) return;
    SendMessage(hwndMain, WM_COMMAND, id, 0);
}

static bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }

// One step of zoom: the whole window's scale, kept within 1..4; the topic
// reflows when the window's new size arrives with WM_SIZE.
static void ZoomBy(int nStep) {
    int nScale = GetScreenScale() + nStep;
    if (nScale >= MINSCREENSCALE && nScale <= MAXSCREENSCALE) SetScreenScale(nScale);
}

// A key with Ctrl held (and no Alt, which would make it a WM_SYSKEYDOWN).
static BOOL CtrlKey(HWND hwnd, WPARAM wParam) {
    switch (wParam) {
    case 'F': OpenFindLine(hwndMain); return TRUE;
    case 'C': CopyToClipboard(hwnd); return TRUE;
    case 'W':
    case 'Q': ChooseCommand(IDM_QUIT); return TRUE;
    case VK_OEM_PLUS:
    case VK_ADD: ZoomBy(1); return TRUE;
    case VK_OEM_MINUS:
    case VK_SUBTRACT: ZoomBy(-1); return TRUE;
    case '0':
    case VK_NUMPAD0: SetScreenScale(0); return TRUE;   // the scale of the start
    }
    return FALSE;
}

BOOL ReaderKey(HWND hwnd, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    // A find match stays inverted until the next key.
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) ClearTopicMark(hwndMain, MARK_FIND);
    switch (msg) {
    case WM_KEYDOWN:
        if (CtrlDown()) return CtrlKey(hwnd, wParam);
        if (wParam == VK_F3) {
            FindAgain(hwndMain, GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
            return TRUE;
        }
        // In the index the list box has the focus and keeps its Backspace.
        if (wParam == VK_BACK && hwnd == hwndMain && iCurTopic >= 0) {
            ChooseCommand(IDM_PREVIOUS);
            return TRUE;
        }
        return FALSE;
    case WM_SYSKEYDOWN:
        if (wParam == VK_LEFT) ChooseCommand(IDM_PREVIOUS);
        else if (wParam == VK_RIGHT) ChooseCommand(IDM_FORWARD);
        else return FALSE;
        return TRUE;
    case WM_XBUTTONDOWN:
        if (GET_XBUTTON_WPARAM(wParam) == XBUTTON1) ChooseCommand(IDM_PREVIOUS);
        else if (GET_XBUTTON_WPARAM(wParam) == XBUTTON2) ChooseCommand(IDM_FORWARD);
        else return FALSE;
        return TRUE;
    }
    return FALSE;
}
