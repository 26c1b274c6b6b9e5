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
    // The pointer's shape: a stock cursor id (IDC_ARROW, IDC_HAND...).
    virtual void CursorChanged(UINT /*cursorId*/) {}
    // The host desktop. A top-level window's frame in host pixels (positioned:
    // whether the desktop tells where it is), and setting it (the position only
    // when asked and allowed). The clipboard's text, in the layer's character set.
    virtual bool DesktopPlacement(HWND, RECT* /*rc*/, bool* /*positioned*/) { return false; }
    virtual bool SetDesktopPlacement(HWND, const RECT& /*rc*/, bool /*position*/) { return false; }
    virtual bool SetClipboardText(const char* /*text*/) { return false; }
    // Called from another thread: makes a waiting WaitForInput return soon.
    virtual void Wake() {}
};

// The scale a screen starts with: QUILL_SCALE when it is a whole number from 1
// to 4, else `fallback`; any other value is named on standard error once.
int StartScale(int fallback);

// Installs the screen the window manager uses (not owned); nullptr uninstalls.
void SetScreen(Screen* screen);
Screen* CurrentScreen();

}  // namespace win
