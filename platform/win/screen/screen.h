// Where pixels go and input comes from. The window manager talks to exactly one
// screen: the headless one in tests and tools, the SDL one in the program.
#pragma once

#include "../win_types.h"

namespace win {

struct Surface;

#define QUILL_INFINITE 0xFFFFFFFFu

class Screen {
public:
    virtual ~Screen() = default;

    // Milliseconds on the layer's one clock (timers and double clicks).
    virtual DWORD Now() = 0;
    // Waits until input has been delivered (through the host_input functions)
    // or `timeoutMs` has passed. Returns false when no input can ever come again,
    // which ends the program's message loop.
    virtual bool WaitForInput(DWORD timeoutMs) = 0;
    // Shows what changed on the surfaces since the last call.
    virtual void Present() = 0;
    // The host's own modal message box, for where no window of the layer can be
    // shown; returns the answer (IDOK, IDYES, IDNO...).
    virtual int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) = 0;
    // The layer's message box window `box` is about to be shown over `owner`
    // (its top-level window, or nullptr): place it and tie it to the owner.
    virtual void PlaceBox(HWND /*box*/, HWND /*owner*/) {}
    // The box is up and modal: a screen that answers boxes itself (a test's
    // responder, the host's box where the window could not be shown) returns the
    // answer; 0 lets the user answer it in the box's own message loop.
    virtual int AnswerBox(HWND /*box*/, HWND /*owner*/, LPCSTR /*text*/, LPCSTR /*caption*/, UINT /*flags*/) {
        return 0;
    }

    // Notifications about top-level windows.
    virtual void WindowCreated(HWND, Surface*) {}
    virtual void WindowDestroyed(HWND) {}
    virtual void WindowShown(HWND, bool /*visible*/) {}
    virtual void WindowResized(HWND, int /*cx*/, int /*cy*/) {}
    virtual void WindowTitleChanged(HWND, LPCSTR) {}
    virtual void WindowIconic(HWND, bool /*iconic*/) {}
    virtual void WindowRaised(HWND) {}
    // The integer scale from the layer's pixels to the host's (1 to 4). Setting
    // it keeps each host window's size, so the windows' own size changes by
    // WM_SIZE and their contents reflow; 0 goes back to the scale of the start.
    virtual int Scale() { return 1; }
    virtual bool SetScale(int /*scale*/) { return false; }
    // The scale of the start: QUILL_SCALE, or the one the display's density asks for.
    virtual int ScaleAtStart() { return 1; }
    // The pointer's shape: a stock cursor id (IDC_ARROW, IDC_HAND...).
    virtual void CursorChanged(UINT /*cursorId*/) {}
    // The host desktop. Where a top-level window is: its inside (what the layer
    // draws) in host pixels, whether the desktop tells where it is, and the
    // frame's thickness around it as the window manager reports it; a window
    // the desktop has not framed yet gets the frame last seen on another.
    virtual bool DesktopPlacement(HWND, RECT* /*inside*/, RECT* /*borders*/, bool* /*positioned*/) { return false; }
    // The usable part (panels left out) of the display that holds the point, else of the nearest display.
    virtual bool WorkArea(POINT /*pt*/, RECT* /*rc*/) { return false; }
    // Gives the window's inside that size and, when asked and allowed, puts the
    // frame's corner at `frame` (already fitted to the work area).
    virtual bool SetDesktopPlacement(HWND, POINT /*frame*/, int /*cx*/, int /*cy*/, bool /*position*/) { return false; }
    // The smallest inside the host's frame may give the window, in the layer's pixels.
    virtual void WindowMinimumSize(HWND, int /*cx*/, int /*cy*/) {}
    // The clipboard's text, and the desktop's primary selection (what a middle
    // click pastes, where the desktop has one), in the layer's character set.
    virtual bool SetClipboardText(const char* /*text*/) { return false; }
    virtual bool SetPrimaryText(const char* /*text*/) { return false; }
    // Called from another thread: makes a waiting WaitForInput return soon.
    virtual void Wake() {}
};

// The scale a screen starts with: QUILL_SCALE when it is a whole number from 1
// to 4, else `fallback`; any other value is named on standard error once.
int StartScale(int fallback);

// Installs the screen the window manager uses (not owned); nullptr uninstalls.
void SetScreen(Screen* screen);
Screen* CurrentScreen();
// Wakes the current screen's wait, from any thread (CurrentScreen is the
// program thread's own: the screen may be uninstalled under another thread).
void WakeScreen();

}  // namespace win
