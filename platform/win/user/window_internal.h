// The window manager's own records, shared by the files of platform/win/user.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../gdi/region.h"
#include "../gdi/surface.h"
#include "../handles.h"
#include "host_input.h"
#include "user.h"

namespace win {

struct WindowClass {
    WNDCLASS wc{};
    std::string name;
    std::string menuName;
    HINSTANCE instance = nullptr;
    std::string iconName;   // for a class taken from a previous instance: its icon, loaded on first use
};

// State a system control keeps per window (list box items, ...).
struct ControlState {
    virtual ~ControlState() = default;
};

struct ScrollInfo {
    int minPos = 0;
    int maxPos = 0;
    int pos = 0;
    bool shown = false;   // the bar takes room in the non-client area
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    std::string text;
    HWND parent = nullptr;
    std::vector<HWND> children;   // bottom to top
    HMENU menu = nullptr;
    int id = 0;
    HINSTANCE instance = nullptr;
    // Window rectangle: in the parent's client coordinates for a child, in the
    // drawing area's coordinates for a top-level window.
    RECT rect{0, 0, 0, 0};
    bool visible = false;
    bool iconic = false;
    bool enabled = true;
    bool destroying = false;
    bool created = false;          // WM_CREATE has been answered
    // Pending update in client coordinates, and whether it needs erasing.
    Region update;
    bool erase = false;
    int paintDepth = 0;            // BeginPaint calls not yet ended
    ScrollInfo vscroll;
    std::unique_ptr<Surface> surface;   // top-level windows only
    std::unique_ptr<ControlState> control;
};

// ---- Lookup -----------------------------------------------------------------
Window* FindWindowRecord(HWND hwnd);
HWND TopLevelOf(HWND hwnd);
std::vector<HWND> TopLevelWindows();     // in creation order
// For a screen, before its host starts: the first top-level window of the usual
// size finds its surface's pixels made (PrepareSurfacePixels).
void PrepareDefaultWindowSurface();
bool IsVisibleOnScreen(const Window* w);  // the window and all its ancestors are visible

// ---- Geometry ---------------------------------------------------------------
// The client rectangle in the window's own coordinates (top-left of its window rect is 0,0).
RECT ClientRectInWindow(const Window* w);
// The client rectangle in client coordinates: 0, 0, width, height.
RECT ClientArea(const Window* w);
// Invalidates the whole client area.
void InvalidateAll(Window* w);
// Where the window's top-left and its client area's top-left lie on its top-level surface.
POINT WindowOriginOnSurface(const Window* w);
POINT ClientOriginOnSurface(const Window* w);
// The part of the client area that drawing may reach, in surface coordinates:
// clipped by the ancestors' client areas, without visible children.
Region VisibleClientRegion(const Window* w);
// Recomputes whether the scroll bar is shown and sends WM_SIZE when the client changes.
void UpdateNonClientLayout(Window* w);
// Draws the menu bar, scroll bar and border of a window (at once, on its surface).
void PaintNonClient(Window* w);
// The rectangles of the non-client parts in window coordinates (empty when absent).
RECT MenuBarRect(const Window* w);
RECT ScrollBarRect(const Window* w);
// The default handling of non-client and system-key messages (menu bar, scroll bar).
LRESULT DefNonClientMessage(Window* w, UINT msg, WPARAM wParam, LPARAM lParam);
// Which part of a window a surface point lies in (HTCLIENT, HTMENU, HTVSCROLL, HTNOWHERE).
int NonClientHitTest(const Window* w, POINT surfacePt);
// The smallest inside that keeps a top-level window's menu items and scroll
// bar usable, in the layer's pixels, as WM_GETMINMAXINFO proposes it; and
// telling the screen what the window answered (when it is made, and when the
// scale changes).
POINT MinimumWindowSize(const Window* w);
void TellMinimumSize(Window* w);
// Fits a window to a work area, all in host pixels: the inside (cx x cy) no
// larger than the work area less the frame's borders, yet no smaller than the
// minimum; the frame's corner moved so that the frame lies wholly inside, or
// at the work area's top-left where it cannot. An empty work area fits only
// the minimum.
void FitToWorkArea(POINT* ptFrame, int* cx, int* cy, const RECT& borders, const RECT& work, int cxMin, int cyMin);

// ---- Painting ---------------------------------------------------------------
void InvalidateClientRegion(Window* w, const Region& clientRgn, bool erase);
// Invalidates what lies under a window's rectangle in its parent (after a hide or move).
void InvalidateUnder(Window* w, const RECT& rectInParent);
// The first window (parents before children) with a pending update, or nullptr.
HWND NextWindowToPaint();

// ---- Focus, input ------------------------------------------------------------
void FocusLostBy(Window* w);   // the window, or an ancestor of the focus, is hidden or destroyed
void ForgetWindowInput(HWND hwnd);
void KillWindowTimers(HWND hwnd);

// ---- Menus -----------------------------------------------------------------
struct MenuItem {
    UINT id = 0;
    std::string text;
    UINT flags = 0;
    RECT rect{0, 0, 0, 0};   // on the menu bar, window coordinates
};
struct Menu {
    std::vector<MenuItem> items;
    HWND owner = nullptr;
    int hot = -1;            // item highlighted in keyboard menu mode or while pressed
    // The bar as last laid out: for this width and font scale, the items' rects and the rows they take.
    int cxLaid = -1, scaleLaid = 0, nRows = 1;
};
Menu* FindMenuRecord(HMENU menu);
// Lays the items out across a bar cx wide, as many to a row as fit and an item
// wider than the bar on a row of its own; sets their rects (rows SM_CYMENU
// high, from the top) and returns the rows taken, at least 1.
int LayMenuBar(Menu* m, int cx);
// The rows the bar would take at width cx, leaving the items' rects alone.
int MenuRowsAt(Menu* m, int cx);
// The width of the widest item with its room around the text.
int WidestMenuItem(Menu* m);
HMENU CreateMenuFromResource(const MENURESOURCE* res);

void EnterMenuMode(HWND top);
void LeaveMenuMode();
bool InMenuMode();
void MenuModeKey(int vk);

// ---- Scroll bar tracking ------------------------------------------------------
// A press on a window's scroll bar starts tracking it until the button is released.
void BeginScrollTracking(Window* w, POINT pointInWindow);
// Mouse input while tracking; false when nothing is being tracked.
bool ScrollTrackingMouse(bool move, bool up, POINT surfacePt);

// ---- Queue -----------------------------------------------------------------
void PostInputMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// PostQuitMessage was called and WM_QUIT not yet taken: the program is ending.
bool QuitPending();

// ---- Message boxes (message_box.cpp) --------------------------------------------
// The innermost message box that is up, or nullptr: while there is one, input for
// every other window of the program is dropped.
HWND ModalBox();
// What a box answers when nobody chose (Escape, its close button, the program ending).
int SafeBoxAnswer(UINT flags);
bool IsBoxClass(LPCSTR className);
// Delivers what other programs sent while a box was up (remote_windows.cpp).
void DeliverDeferredMessages();
// Tells each window of the changes its watched files have seen (file_watches.cpp).
void DeliverFileChanges();
void KillWindowFileWatches(HWND hwnd);
// GetKeyState answers for the message being handled, not for the keyboard now:
// a key message taken from the queue moves that state on, and with no input
// left in the queue it catches up with the keyboard.
void KeyMessageTaken(const MSG& msg);
void KeyQueueDrained();

// ---- System controls and drawing ------------------------------------------------
// Registers the layer's own classes ("listbox") when a program first names them.
void EnsureSystemClass(LPCSTR className);
void RegisterListBoxClass();
// A dotted frame just inside a rectangle, drawn by exclusive-or (drawing it twice removes it).
void DrawFocusFrame(HDC hdc, const RECT& rc);

std::vector<std::shared_ptr<WindowClass>> RegisteredClasses();
std::shared_ptr<WindowClass> FindRegisteredClass(LPCSTR name);

// ---- Other programs' windows ---------------------------------------------------
void PublishTopLevelWindows();
void EnumRemoteWindows(std::vector<HWND>* out);
bool IsRemoteWindow(HWND hwnd);
int RemoteClassName(HWND hwnd, LPSTR buffer, int cbBuffer);
uintptr_t RemoteInstanceOf(HWND hwnd);
bool RaiseRemoteWindow(HWND hwnd);
LRESULT SendRemoteMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void ServeOtherPrograms();

// ---- Resets for tests --------------------------------------------------------
void ResetWindows();
void ResetQueue();
void ResetFileWatches();
void ResetInput();
void ResetMenus();
void ResetMessageBoxes();
void ResetDeferredMessages();
void ResetClipboard();

}  // namespace win
