// Keyboard and mouse input: focus, capture, key state, double clicks, and the
// routing of host input to windows.
#include <algorithm>
#include <cstdlib>

#include "../screen/screen.h"
#include "host_input.h"
#include "text_common.h"
#include "window_internal.h"

namespace win {

// ---- Module state -------------------------------------------------------------
static HWND g_focus = nullptr;
static HWND g_capture = nullptr;
// There are two tables because key messages wait in a queue. InjectKey and InjectMouse write this
// one at once, while g_keyState follows as the messages are taken, so the two may differ in
// between.
static bool g_keyDown[256] = {};        // the keyboard and buttons as the host last told
static bool g_keyState[256] = {};       // as of the key message being handled (GetKeyState)
static bool g_altAlone = false;           // Alt went down and nothing else since
static HWND g_lastDownWindow = nullptr;   // for double clicks
static DWORD g_lastDownTime = 0;
static POINT g_lastDownPoint{0, 0};
static POINT g_cursorPos{0, 0};           // where the pointer was last seen, surface coordinates
static HCURSOR g_cursor = nullptr;        // the pointer shape shown
static const DWORD kDoubleClickMs = 500;
static const int kDoubleClickSlop = 4;

void ResetScrollTracking();

// Puts the input state back to its start without sending any message, so no window hears of losing
// the focus or the capture.
void ResetInput() {
    ResetScrollTracking();
    g_focus = nullptr;
    g_capture = nullptr;
    std::fill(std::begin(g_keyDown), std::end(g_keyDown), false);
    std::fill(std::begin(g_keyState), std::end(g_keyState), false);
    g_lastDownWindow = nullptr;
    g_lastDownTime = 0;
    g_altAlone = false;
    g_cursorPos = POINT{0, 0};
    g_cursor = nullptr;
}

static bool IsAncestorOrSelf(HWND ancestor, HWND hwnd) {
    for (Window* w = FindWindowRecord(hwnd); w; w = FindWindowRecord(w->parent))
        if (w->handle == ancestor) return true;
    return false;
}

// Covers the whole subtree: focus or capture held by a descendant of the window is lost as well.
// The capture is dropped silently, while the focus moves through SetFocus and so sends its
// messages.
void FocusLostBy(Window* w) {
    if (g_capture && IsAncestorOrSelf(w->handle, g_capture)) g_capture = nullptr;
    if (!g_focus || !IsAncestorOrSelf(w->handle, g_focus)) return;
    // A hidden or destroyed window gives the focus to its parent.
    Window* p = FindWindowRecord(w->parent);
    // A parent that is itself being destroyed must not receive the focus, so then nobody has it.
    SetFocus(p && !p->destroying ? p->handle : nullptr);
}

// Clears the handle from the stored state without sending messages, unlike FocusLostBy, so later
// input cannot be matched against a window that is gone.
void ForgetWindowInput(HWND hwnd) {
    if (g_focus == hwnd) g_focus = nullptr;
    if (g_capture == hwnd) g_capture = nullptr;
    if (g_lastDownWindow == hwnd) g_lastDownWindow = nullptr;
}

// Reads g_keyDown, the host's latest state, because InjectMouse builds the message at the moment
// of the event.
static UINT MouseKeyFlags() {
    UINT k = 0;
    if (g_keyDown[VK_LBUTTON]) k |= MK_LBUTTON;
    if (g_keyDown[VK_RBUTTON]) k |= MK_RBUTTON;
    if (g_keyDown[VK_XBUTTON1]) k |= MK_XBUTTON1;
    if (g_keyDown[VK_XBUTTON2]) k |= MK_XBUTTON2;
    if (g_keyDown[VK_SHIFT]) k |= MK_SHIFT;
    if (g_keyDown[VK_CONTROL]) k |= MK_CONTROL;
    return k;
}

// The deepest visible, enabled window under a surface point.
static HWND WindowAt(HWND hwnd, POINT pt) {
    // An invisible window hides its whole subtree from the search, since its children are not
    // looked at.
    Window* w = FindWindowRecord(hwnd);
    if (!w || !w->visible) return nullptr;
    POINT o = WindowOriginOnSurface(w);
    RECT r{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
    if (!PtInRect(&r, pt)) return nullptr;
    POINT co = ClientOriginOnSurface(w);
    RECT c = ClientArea(w);
    OffsetRect(&c, co.x, co.y);
    // Children count only inside the client area, so a part of a child that reaches over the frame
    // is not hit. They are tried from last to first, so where siblings overlap the later one wins.
    if (PtInRect(&c, pt))
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
            if (HWND found = WindowAt(*it, pt)) return found;
    // The enabled test comes after the children, so an enabled child of a disabled window can
    // still be found. A disabled window gives null, and the caller's loop then tries the next
    // sibling and at last the parent.
    return w->enabled ? hwnd : nullptr;
}

// Chooses in this order: the message box or the focus inside it, the focus window, then the first
// visible top-level window. It may return null, and InjectKey then posts nothing.
static HWND KeyboardTarget() {
    // A message box that is up takes the keys, wherever the focus went meanwhile.
    if (HWND box = ModalBox()) return g_focus && TopLevelOf(g_focus) == box ? g_focus : box;
    if (g_focus && IsWindow(g_focus)) return g_focus;
    for (HWND top : TopLevelWindows())
        if (IsWindowVisible(top)) return top;
    return nullptr;
}

}  // namespace win

using namespace win;

HWND SetFocus(HWND hwnd) {
    HWND old = g_focus;
    // A handle that is no window leaves the focus as it was. Null is allowed and takes the focus
    // away, so only WM_KILLFOCUS is sent.
    if (hwnd && !IsWindow(hwnd)) return nullptr;
    if (hwnd == old) return old;
    // Set before either message goes out, so a handler that calls GetFocus already sees the new
    // window and one that calls SetFocus again starts from it.
    g_focus = hwnd;
    if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The new window may have been refused or changed the focus again meanwhile.
    if (hwnd && g_focus == hwnd && IsWindow(hwnd)) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    // The old window may have been destroyed by a handler during the two messages, so its handle
    // is checked again before it is returned.
    return IsWindow(old) ? old : nullptr;
}

HWND GetFocus() { return IsWindow(g_focus) ? g_focus : nullptr; }

HWND SetCapture(HWND hwnd) {
    HWND old = g_capture;
    // Null or a handle that is no window ends the capture instead of failing.
    g_capture = IsWindow(hwnd) ? hwnd : nullptr;
    return old;
}
void ReleaseCapture() { g_capture = nullptr; }
HWND GetCapture() { return IsWindow(g_capture) ? g_capture : nullptr; }

HCURSOR SetCursor(HCURSOR hCursor) {
    HCURSOR old = g_cursor;
    // The screen hears only of a change of shape, not of each WM_SETCURSOR that a mouse move
    // brings. A null cursor is remembered but not passed on.
    if (hCursor == old) return old;
    g_cursor = hCursor;
    if (hCursor && CurrentScreen()) CurrentScreen()->CursorChanged(CursorId(hCursor));
    return old;
}

HCURSOR GetCursor() { return g_cursor; }

BOOL GetCursorPos(LPPOINT pt) {
    if (!pt) return FALSE;
    *pt = g_cursorPos;
    return TRUE;
}

// No active window is stored: it is worked out from the focus, and without one it is the first
// visible top-level window.
HWND GetActiveWindow() {
    HWND f = GetFocus();
    if (f) return TopLevelOf(f);
    for (HWND top : TopLevelWindows())
        if (IsWindowVisible(top)) return top;
    return nullptr;
}

int GetKeyState(int vk) {
    if (vk < 0 || vk > 255) return 0;
    // The cast makes the result negative, -32768, so both a test for less than zero and a test of
    // bit 0x8000 see a key that is down.
    return g_keyState[vk] ? static_cast<int16_t>(0x8000) : 0;
}

int GetAsyncKeyState(int vk) {
    if (vk < 0 || vk > 255) return 0;
    return g_keyDown[vk] ? static_cast<int16_t>(0x8000) : 0;
}

namespace win {

// Ctrl pressed and released in one batch of host events must still be down
// for the key typed between.
void KeyMessageTaken(const MSG& msg) {
    // The tables have 256 entries, so a larger wParam must be turned away before it is used as an
    // index.
    if (msg.wParam > 255) return;
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) g_keyState[msg.wParam] = true;
    if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) g_keyState[msg.wParam] = false;
}

// With no key message left waiting, the handled state may catch up with the host's. This also
// brings in changes that never had a key message, such as mouse buttons and keys taken in menu
// mode.
void KeyQueueDrained() { std::copy(std::begin(g_keyDown), std::end(g_keyDown), std::begin(g_keyState)); }

}  // namespace win

// Keys that give a character, on a US keyboard.
static int CharForKey(int vk, bool shift) {
    if (vk >= 'A' && vk <= 'Z') return shift ? vk : common::ToLowerAscii(vk);
    if (vk >= '0' && vk <= '9') {
        static const char shifted[] = ")!@#$%^&*(";
        // The string is ordered by digit, starting with 0: for '2' the index is 2 and the result
        // is '@'.
        return shift ? shifted[vk - '0'] : vk;
    }
    // The punctuation keys, unshifted and shifted, as a US keyboard has them.
    static const struct {
        int vk;
        char plain, shifted;
    } kPunctuation[] = {{VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
                        {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
                        {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},    {VK_OEM_5, '\\', '|'},
                        {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'}};
    for (const auto& k : kPunctuation)
        if (k.vk == vk) return shift ? k.shifted : k.plain;
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_TAB: return '\t';
    case VK_BACK: return '\b';
    case VK_ESCAPE: return 0x1B;
    }
    return 0;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    // With Ctrl held a plain key gives no character, so the program handles it from WM_KEYDOWN
    // alone. A key with Alt held still passes.
    if (g_keyState[VK_CONTROL] && msg->message == WM_KEYDOWN) return FALSE;
    // Shift is read as of the message being handled, so a capital stays a capital even if the host
    // has already reported Shift released.
    int ch = CharForKey(static_cast<int>(msg->wParam), g_keyState[VK_SHIFT]);
    if (!ch) return FALSE;
    // Alt with F becomes WM_SYSCHAR with 'f', which DefWindowProc turns into a search of the menu
    // bar's mnemonics.
    PostInputMessage(msg->hwnd, msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(ch),
                     msg->lParam);
    return TRUE;
}

namespace win {

void InjectKey(int vk, bool down, bool repeat) {
    if (vk <= 0 || vk > 255) return;
    bool wasDown = g_keyDown[vk];
    // Recorded before the menu gets its say, so a key released in menu mode does not stay down in
    // the table. The earlier state is saved first because the Alt test and bit 30 need it.
    g_keyDown[vk] = down;
    if (InMenuMode()) {
        // In menu mode presses go to the menu and releases are dropped; no window gets a key
        // message for either.
        if (down) MenuModeKey(vk);
        return;
    }
    if (down && vk == VK_F10) {
        EnterMenuMode(GetActiveWindow());
        return;
    }
    bool altReleasedAlone = !down && vk == VK_MENU && g_altAlone;
    // A fresh press of Alt sets the flag, its held repeats keep it as it was, and any other key
    // clears it. So Alt, F, then releasing Alt does not open the menu, while Alt by itself does.
    if (down) g_altAlone = vk == VK_MENU && (!wasDown || g_altAlone);
    // Chosen before menu mode is entered, so the release of Alt is posted to the window that had
    // the keys until then.
    HWND target = KeyboardTarget();
    if (altReleasedAlone) {
        g_altAlone = false;
        EnterMenuMode(GetActiveWindow());
    }
    if (!target) return;
    // On the release of Alt the table already says it is up, so the key itself is tested too;
    // otherwise that release would go out as a plain WM_KEYUP.
    bool alt = g_keyDown[VK_MENU] || vk == VK_MENU;
    bool sys = alt || vk == VK_F10;
    // lParam: repeat count 1, bit 29 Alt held, bit 30 previous state, bit 31 release.
    LPARAM lp = 1 | (alt ? (1L << 29) : 0) | ((wasDown || repeat) ? (1L << 30) : 0) | (down ? 0 : (1L << 31));
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    PostInputMessage(target, msg, static_cast<WPARAM>(vk), lp);
}

void InjectMouse(HWND top, MouseAction action, int x, int y, int clickCount) {
    Window* tw = FindWindowRecord(top);
    if (!tw || tw->parent || !IsVisibleOnScreen(tw)) return;
    if (HWND box = ModalBox(); box && box != top) {
        // The question waits for its answer; a click elsewhere shows where it is.
        if (action == MouseAction::LeftDown || action == MouseAction::RightDown) BringWindowToTop(box);
        return;
    }
    POINT pt{x, y};
    if (action == MouseAction::LeftDown || action == MouseAction::RightDown) LeaveMenuMode();
    // While a scroll bar follows the mouse it takes the event, and the button bookkeeping below is
    // skipped. The release therefore has to be recorded here, or the left button would seem held
    // from then on.
    if (ScrollTrackingMouse(action == MouseAction::Move, action == MouseAction::LeftUp, pt)) {
        if (action == MouseAction::LeftUp) g_keyDown[VK_LBUTTON] = false;
        return;
    }
    // Button state is updated before a target is looked for, so a release over no window still
    // counts. It also means a press carries its own MK_ flag and a release does not.
    if (action == MouseAction::LeftDown) g_keyDown[VK_LBUTTON] = true;
    if (action == MouseAction::LeftUp) g_keyDown[VK_LBUTTON] = false;
    if (action == MouseAction::RightDown) g_keyDown[VK_RBUTTON] = true;
    if (action == MouseAction::RightUp) g_keyDown[VK_RBUTTON] = false;
    if (action == MouseAction::X1Down || action == MouseAction::X1Up) g_keyDown[VK_XBUTTON1] = action == MouseAction::X1Down;
    if (action == MouseAction::X2Down || action == MouseAction::X2Up) g_keyDown[VK_XBUTTON2] = action == MouseAction::X2Down;

    HWND target = GetCapture();
    // The point belongs to this top-level window's surface, so a capture held under another one is
    // ignored and the window under the pointer is used.
    if (target && TopLevelOf(target) != top) target = nullptr;
    // Stays HTCLIENT under capture, so the capturing window gets client messages even for points
    // on its frame or outside it, where coordinates can be negative.
    int hit = HTCLIENT;
    if (!target) {
        target = WindowAt(top, pt);
        if (!target) return;
        hit = NonClientHitTest(FindWindowRecord(target), pt);
    }
    Window* w = FindWindowRecord(target);
    g_cursorPos = pt;
    if (action == MouseAction::Move && !GetCapture())
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELONG(hit, WM_MOUSEMOVE));
    if (!IsWindow(target)) return;
    if (hit == HTVSCROLL && action == MouseAction::LeftDown) {
        // The bar follows the button from here until it is released.
        POINT o = WindowOriginOnSurface(w);
        BeginScrollTracking(w, POINT{pt.x - o.x, pt.y - o.y});
        return;
    }
    if (hit != HTCLIENT && hit != HTNOWHERE) {
        UINT msg = action == MouseAction::Move ? WM_NCMOUSEMOVE
                   : action == MouseAction::LeftDown ? WM_NCLBUTTONDOWN
                   : action == MouseAction::LeftUp ? WM_NCLBUTTONUP
                                                   : 0;
        // The point stays in surface coordinates here, and DefNonClientMessage takes off the
        // window's origin. Right and side buttons have no message on the frame and are dropped.
        if (msg) PostInputMessage(target, msg, static_cast<WPARAM>(hit), MAKELONG(pt.x, pt.y));
        return;
    }
    POINT co = ClientOriginOnSurface(w);
    // With the client origin at (4, 42), a point at (10, 50) is sent as (6, 8).
    LPARAM lp = MAKELONG(pt.x - co.x, pt.y - co.y);
    UINT msg = 0;
    WPARAM xbutton = 0;   // which side button, for the high word of wParam
    switch (action) {
    case MouseAction::Move: msg = WM_MOUSEMOVE; break;
    case MouseAction::X1Down: msg = WM_XBUTTONDOWN; xbutton = XBUTTON1; break;
    case MouseAction::X1Up: msg = WM_XBUTTONUP; xbutton = XBUTTON1; break;
    case MouseAction::X2Down: msg = WM_XBUTTONDOWN; xbutton = XBUTTON2; break;
    case MouseAction::X2Up: msg = WM_XBUTTONUP; xbutton = XBUTTON2; break;
    case MouseAction::LeftUp: msg = WM_LBUTTONUP; break;
    case MouseAction::RightDown: msg = WM_RBUTTONDOWN; break;
    case MouseAction::RightUp: msg = WM_RBUTTONUP; break;
    case MouseAction::LeftDown: {
        DWORD now = CurrentScreen() ? CurrentScreen()->Now() : GetTickCount();
        // After a press at (100, 100) at time 1000, one at (104, 97) at time 1500 is a pair; at
        // 1501, or 5 units away, it is not. The unsigned subtraction stays right when the clock
        // wraps. A host count of 1 rules a pair out.
        bool dbl = clickCount >= 2 ||
                   (clickCount == 0 && g_lastDownWindow == target && now - g_lastDownTime <= kDoubleClickMs &&
                    std::abs(pt.x - g_lastDownPoint.x) <= kDoubleClickSlop &&
                    std::abs(pt.y - g_lastDownPoint.y) <= kDoubleClickSlop);
        if (dbl && (w->cls->wc.style & CS_DBLCLKS)) {
            msg = WM_LBUTTONDBLCLK;
            g_lastDownWindow = nullptr;   // a third click starts a new pair
        } else {
            msg = WM_LBUTTONDOWN;
            // A class without CS_DBLCLKS also comes here for its second press, which then counts
            // as a plain press and is remembered as the latest.
            g_lastDownWindow = target;
            g_lastDownTime = now;
            g_lastDownPoint = pt;
        }
        break;
    }
    }
    PostInputMessage(target, msg, MAKELONG(MouseKeyFlags(), xbutton), lp);
}

void InjectWheel(HWND top, int x, int y, int notches) {
    if (ModalBox() && ModalBox() != top) return;
    HWND target = WindowAt(top, POINT{x, y});
    // The wheel scrolls the nearest window under the pointer that has a scroll bar.
    while (target && !(FindWindowRecord(target)->style & WS_VSCROLL)) target = GetParent(target);
    if (!target || notches == 0) return;
    WPARAM code = notches > 0 ? SB_LINEUP : SB_LINEDOWN;
    // Each notch is three lines, so -2 notches post six SB_LINEDOWN messages.
    for (int i = 0; i < 3 * std::abs(notches); i++) PostInputMessage(target, WM_VSCROLL, code, 0);
}

void InjectClose(HWND top) {
    if (!IsWindow(top) || GetParent(top)) return;
    if (HWND box = ModalBox(); box && box != top) {
        // Closing the program's window while it asks: the box answers its safe
        // default and the program ends, as on any other request to end.
        InjectQuit();
        return;
    }
    // Posted as a system command, so the program sees it in turn with its other messages.
    // DefWindowProc then makes WM_CLOSE of it, which the window may still refuse.
    PostInputMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void InjectResize(HWND top, int cx, int cy) {
    Window* w = FindWindowRecord(top);
    if (!w || w->parent) return;
    // The host tells only a new size, so the position already recorded is kept.
    MoveWindow(top, w->rect.left, w->rect.top, cx, cy, TRUE);
}

void InjectIconic(HWND top, bool iconic) {
    if (IsWindow(top) && !GetParent(top)) ShowWindow(top, iconic ? SW_MINIMIZE : SW_RESTORE);
}

void InjectQuit() { PostQuitMessage(0); }

}  // namespace win
