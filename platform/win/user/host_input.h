// How a screen hands host input to the window manager. Positions are surface
// coordinates of a top-level window (the layer's drawing area).
#pragma once

#include "../win_types.h"

namespace win {

// X1 and X2 are the side buttons a mouse has for back and forward.
enum class MouseAction { Move, LeftDown, LeftUp, RightDown, RightUp, X1Down, X1Up, X2Down, X2Up };

// clickCount 0 lets the window manager decide on double clicks from the clock;
// a screen that knows the host's click count passes it (2 = double click).
void InjectMouse(HWND top, MouseAction action, int x, int y, int clickCount = 0);
// One wheel notch up (positive) or down (negative) at a point.
void InjectWheel(HWND top, int x, int y, int notches);
// A key going down (repeat: held down) or up, as a virtual-key code.
void InjectKey(int vk, bool down, bool repeat = false);
// The host asked to close the window (as the system menu's Close).
void InjectClose(HWND top);
// The host resized the window's surface, or made it an icon / restored it.
void InjectResize(HWND top, int cx, int cy);
void InjectIconic(HWND top, bool iconic);
// The host asked the program to end (a signal, the end of the session): it ends
// as its own Quit does, through WM_QUIT; a message box that is up answers its
// safe default first (MessageBox).
void InjectQuit();

// A message another program sent to this program's top-level window, with its
// text copied here: delivered at once, or, while a message box is up, when the
// last box has closed (the answer is then 1, accepted).
LRESULT DeliverFromOtherProgram(HWND top, UINT msg, WPARAM wParam, LPCSTR text);

// Lets this program see and answer the user's other programs (off until asked,
// so that tests and tools stay on their own).
void EnableInstances(bool enable);
// The display this program's windows are on: only programs on the same display
// see each other (a start on another display runs on its own).
void SetInstanceDisplay(const char* display);
// The window procedures of this program's own classes: a table ending with a
// null that lives as long as the program (it is kept, not copied). A later
// instance registers no classes of its own but takes the first one's, and the
// two name each class's procedure by its place in this table, which is the same
// in every instance of one executable. A class whose procedure is not in the
// table is not given out; a class named with a place the table does not have
// is not taken.
void ExportWindowProcs(const WNDPROC* procs);
// When another instance of this same program runs, registers the window classes
// it registered (as the first instance's classes serve every instance) and
// returns a handle for it, to be passed to WinMain as the previous instance;
// nullptr when this is the first instance.
HINSTANCE ImportPreviousInstance();

// Pending work for a screen's event loop: queued messages, paints, due timers.
bool HasPendingWork();
// Milliseconds until the next timer is due (0 if one is due, QUILL_INFINITE if none).
DWORD TimeToNextTimer();

}  // namespace win
