// The keys and buttons readers expect beside the menu's: see reader_keys.h.
#include "reader_keys.h"

#include "copy_text.h"
#include "find_line.h"
#include "history.h"
#include "laid_text.h"
#include "main_window.h"
#include "search_line.h"
#include "show_topic.h"
#include "topic_table.h"
#include "view_state.h"

// Chooses a menu command as the menu would: not at all while it is grayed. 1 when chosen.
static int ChooseCommand(UINT id) {
    if (GetMenuState(GetMenu(hwndMain), id, MF_BYCOMMAND) & MF_GRAYED) return 0;
    SendMessage(hwndMain, WM_COMMAND, id, 0);
    return 1;
}

// Back as Previous goes, keeping the topic it leaves for a step forward again.
static void StepBack() {
    int16_t nLeft = iCurTopic;
    if (ChooseCommand(IDM_PREVIOUS)) NoteBackStep(nLeft);
}

// Forward again through what back steps left; nothing when there is none.
static void StepForward() {
    int16_t n;
    if (!TakeForwardStep(&n)) return;
    iCurTopic = n;
    ShowTopic(hwndMain, iCurTopic);
    NoteForwardStep();
}

static bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }

// One step of zoom: the whole window's scale, kept within 1..4; the topic
// reflows when the window's new size arrives with WM_SIZE.
static void ZoomBy(int nStep) {
    int nScale = GetScreenScale() + nStep;
    if (nScale >= MINSCREENSCALE && nScale <= MAXSCREENSCALE) SetScreenScale(nScale);
}

// A key with Ctrl held (and no Alt, which would make it a WM_SYSKEYDOWN).
static int CtrlKey(HWND hwnd, WPARAM wParam) {
    switch (wParam) {
    case 'F':
        if (GetKeyState(VK_SHIFT) < 0) {
            OpenSearchLine(hwndMain);
        } else {
            EndSearch();   // one line at a time
            OpenFindLine(hwndMain);
        }
        return 1;
    case 'C': CopyToClipboard(hwnd); return 1;
    case 'W':
    case 'Q': ChooseCommand(IDM_QUIT); return 1;
    case VK_OEM_PLUS:
    case VK_ADD: ZoomBy(1); return 1;
    case VK_OEM_MINUS:
    case VK_SUBTRACT: ZoomBy(-1); return 1;
    case '0':
    case VK_NUMPAD0: SetScreenScale(0); return 1;   // the scale of the start
    }
    return 0;
}

int ReaderKey(HWND hwnd, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    // A find match stays inverted until the next key.
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) ClearTopicMark(hwndMain, MARK_FIND);
    switch (msg) {
    case WM_KEYDOWN:
        if (CtrlDown()) return CtrlKey(hwnd, wParam);
        if (wParam == VK_F3) {
            int nDirection = GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
            if (!SearchAgain(nDirection)) FindAgain(hwndMain, nDirection);
            return 1;
        }
        // Escape ends a search from the list and from a topic opened from it, as in its line.
        if (wParam == VK_ESCAPE && hwnd != hwndSearch && IsSearchOpen()) {
            EndSearch();
            return 1;
        }
        // In the index the list box has the focus and keeps its Backspace.
        if (wParam == VK_BACK && hwnd == hwndMain && iCurTopic >= 0) {
            StepBack();
            return 1;
        }
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_LEFT) StepBack();
        else if (wParam == VK_RIGHT) StepForward();
        else return 0;
        return 1;
    case WM_XBUTTONDOWN:
        if (GET_XBUTTON_WPARAM(wParam) == XBUTTON1) StepBack();
        else if (GET_XBUTTON_WPARAM(wParam) == XBUTTON2) StepForward();
        else return 0;
        return 1;
    }
    return 0;
}
