// The headless screen: framebuffers without a display, injected input, a virtual
// clock and PNG snapshots. Tests and tools run a program's start-up, then
// alternately inject input and pump messages until the queue is idle, all on
// one thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "../../gdi/surface.h"
#include "../../user/windows.h"

namespace win::headless {

// Resets the whole layer (windows, queue, drawing objects, memory, resources) and
// makes the headless screen current with its clock at 0.
void Install();
void Uninstall();
// The scale the screen starts with, before any window exists (1 after Install).
void SetStartScale(int scale);
// The desktop windows are placed on: the usable part of its one display and
// the frame its window manager puts around every window, in host pixels. By
// default the work area is ample (8192 x 8192) and windows have no frame.
void SetDesktop(const RECT& workArea, const RECT& frame);
// A screen with no desktop at all (QUILL_SCREEN=headless): no window has a
// place there, so none is remembered.
void SetNoDesktop();

// ---- The virtual clock ----------------------------------------------------------
DWORD Clock();
// Moves the clock on; timers that become due fire on the next Pump.
void Advance(DWORD ms);
// Advances the clock in steps of `step` ms up to `ms` in all, pumping after each step.
void RunFor(DWORD ms, DWORD step = 10);

// ---- Messages --------------------------------------------------------------------------
// Dispatches queued messages, paints and due timers until none is left, as a
// program's message loop would (with TranslateMessage). Returns how many were
// dispatched; stops early at WM_QUIT.
int Pump();
bool QuitReceived();
int QuitCode();
// Called whenever a program's own message loop would wait for input: it may
// inject input or advance the clock and return true, or return false to end the
// loop (GetMessage then gives WM_QUIT). Without one, a waiting loop ends.
void SetIdleHandler(std::function<bool()> handler);

// ---- Input, in client coordinates of any window --------------------------------------------
void MouseMove(HWND hwnd, int x, int y);
void MouseDown(HWND hwnd, int x, int y);
void MouseUp(HWND hwnd, int x, int y);
void Click(HWND hwnd, int x, int y);          // down and up, then Pump
void DoubleClick(HWND hwnd, int x, int y);    // two clicks within the double-click time, then Pump
// A point in window coordinates (non-client parts included) of a window.
void ClickWindowPoint(HWND hwnd, int x, int y);
void Wheel(HWND hwnd, int x, int y, int notches);
// A side button pressed and released: 1 the back button, 2 the forward button; then Pump.
void SideButton(HWND hwnd, int x, int y, int button);
void KeyDown(int vk);
void KeyUp(int vk);
void Press(int vk);                           // down and up, then Pump
void PressWith(int modifierVk, int vk);       // e.g. Shift+Tab, Alt+I, then Pump
// Host events.
void Close(HWND top);
void Resize(HWND top, int cx, int cy);
void SetIconic(HWND top, bool iconic);

// ---- Message boxes -------------------------------------------------------------------------
struct BoxRecord {
    HWND owner;
    std::string caption;
    std::string text;
    UINT flags;
    int answer;
};
// Answers every box while it is up and modal (input the responder injects meets
// the box; what it pumps is what the box's loop would run); without a responder
// a box answers what Escape would (OK, No for Yes/No, Cancel where there is one).
// A responder that returns 0 leaves the box to be answered in its own window by
// the input the idle handler injects; its record's answer stays 0.
void SetMessageBoxResponder(std::function<int(const BoxRecord&)> responder);
const std::vector<BoxRecord>& Boxes();
void ClearBoxes();

// ---- What is on the screen -------------------------------------------------------------------
// The title of a top-level window as the host would show it.
std::string Title(HWND top);
bool IsMinimized(HWND top);
// A pixel in client coordinates of any window (CLR_INVALID outside its surface).
COLORREF PixelAt(HWND hwnd, int x, int y);
// The whole surface of a top-level window (menu bar and scroll bar included).
const Surface* SurfaceOf(HWND top);
bool SavePng(HWND top, const std::string& path);
// Times Present was called with something changed, and the area it showed.
int PresentCount();
// The stock cursor id the pointer shows (IDC_ARROW...), 0 before any was set.
UINT CursorShown();
// The text the program last put on the clipboard, and in the primary selection.
std::string ClipboardText();
std::string PrimaryText();
// The smallest inside the window told the host it may be given (layer pixels).
POINT MinimumSize(HWND top);

}  // namespace win::headless
