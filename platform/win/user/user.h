// Window services: classes, windows, messages, painting, focus, timers, menus,
// scroll bars, system controls and message boxes.
#pragma once

#include "../gdi/gdi.h"
#include "../kernel/kernel.h"
#include "../win_types.h"

// ---- Messages ------------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_SETCURSOR 0x0020
#define WM_GETMINMAXINFO 0x0024
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MOUSEWHEEL 0x020A
#define WM_XBUTTONDOWN 0x020B   // a side button; HIWORD(wParam) XBUTTON1 (back) or XBUTTON2 (forward)
#define WM_XBUTTONUP 0x020C
#define WM_USER 0x0400

// Mouse key states in wParam of mouse messages.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#define MK_XBUTTON1 0x0020
#define MK_XBUTTON2 0x0040
#define XBUTTON1 0x0001
#define XBUTTON2 0x0002
#define GET_XBUTTON_WPARAM(w) (HIWORD(w))

// WM_SIZE kinds.
#define SIZENORMAL 0
#define SIZEICONIC 1
#define SIZEFULLSCREEN 2

// WM_SYSCOMMAND codes.
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120

// WM_NCHITTEST results.
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTMENU 5
#define HTVSCROLL 7

// ---- Virtual keys ----------------------------------------------------------------
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_XBUTTON1 0x05
#define VK_XBUTTON2 0x06
#define VK_CANCEL 0x03
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_NUMPAD0 0x60
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_F1 0x70
#define VK_F3 0x72
#define VK_F10 0x79
#define VK_F12 0x7B
#define VK_OEM_PLUS 0xBB    // the = and + key
#define VK_OEM_MINUS 0xBD   // the - and _ key
#define VK_OEM_1 0xBA       // the ; and : key (the keys' places of a US keyboard)
#define VK_OEM_COMMA 0xBC   // the , and < key
#define VK_OEM_PERIOD 0xBE  // the . and > key
#define VK_OEM_2 0xBF       // the / and ? key
#define VK_OEM_3 0xC0       // the ` and ~ key
#define VK_OEM_4 0xDB       // the [ and { key
#define VK_OEM_5 0xDC       // the \ and | key
#define VK_OEM_6 0xDD       // the ] and } key
#define VK_OEM_7 0xDE       // the ' and " key
// Letters and digits are their upper-case ASCII codes.

// ---- Class and window styles ----------------------------------------------------------
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

#define CW_USEDEFAULT ((int)0x8000)

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};
typedef WNDCLASS* LPWNDCLASS;

struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

// WM_GETMINMAXINFO, sent to a top-level window when it is made and when the
// scale changes: lParam points to the sizes the layer proposes, in the layer's
// pixels; the window may raise ptMinTrackSize. The layer's own minimum keeps
// every menu item and the scroll bar's arrows and box within the window.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;   // the host's frame will not let the user make the window smaller
    POINT ptMaxTrackSize;
};

// System colours: class brushes are given as COLOR_x + 1.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
DWORD GetSysColor(int index);

// System metrics, in pixels of the display.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CYVTHUMB 9
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CYMENU 15
#define SM_CYVSCROLL 20
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
int GetSystemMetrics(int index);

// ---- Classes and windows --------------------------------------------------------------
BOOL RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCSTR className, HINSTANCE hInstance);
BOOL GetClassInfo(HINSTANCE hInstance, LPCSTR className, LPWNDCLASS wc);
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx, int cy,
                  HWND parent, HMENU menu, HINSTANCE hInstance, LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
HWND GetParent(HWND hwnd);
HWND GetDlgItem(HWND parent, int id);
LRESULT SendDlgItemMessage(HWND parent, int id, UINT msg, WPARAM wParam, LPARAM lParam);

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
BOOL ShowWindow(HWND hwnd, int cmdShow);   // whether it was visible before
BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint);
BOOL BringWindowToTop(HWND hwnd);
void GetClientRect(HWND hwnd, LPRECT rc);
void GetWindowRect(HWND hwnd, LPRECT rc);
void ClientToScreen(HWND hwnd, LPPOINT pt);
void ScreenToClient(HWND hwnd, LPPOINT pt);
BOOL SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR buffer, int cbBuffer);
int GetWindowTextLength(HWND hwnd);
int GetClassName(HWND hwnd, LPSTR buffer, int cbBuffer);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);

#define GWL_WNDPROC (-4)
#define GWL_STYLE (-16)
#define GWL_ID (-12)
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
// GWL_WNDPROC gives and takes the window procedure's address (pointer-sized).
LONG_PTR GetWindowLong(HWND hwnd, int index);
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value);   // the previous value
// GWW_HINSTANCE gives the instance handle, whose value is wider than a word here.
uintptr_t GetWindowWord(HWND hwnd, int index);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Calls proc for each top-level window (this program's, and with the instances
// service those of the user's other viewer programs too) until it returns 0;
// returns FALSE when it was stopped so.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);

// ---- Messages ------------------------------------------------------------------
#define HWND_BROADCAST ((HWND)(intptr_t)-1)
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Calls the window procedure at once; with HWND_BROADCAST every top-level window's.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Queued messages first, then WM_PAINT for a window with a pending update, then
// due timers; otherwise waits for input. FALSE on WM_QUIT.
BOOL GetMessage(LPMSG msg, HWND hwnd, UINT first, UINT last);
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT flags);
BOOL TranslateMessage(const MSG* msg);     // adds WM_CHAR for keys that give a character
LRESULT DispatchMessage(const MSG* msg);
DWORD GetMessageTime();
DWORD GetTickCount();
int GetKeyState(int vk);                   // high bit set while the key was down at the message being handled
int GetAsyncKeyState(int vk);              // high bit set while the key is down now

// ---- Focus and capture -----------------------------------------------------------------
HWND SetFocus(HWND hwnd);                  // the window that had the focus
HWND GetFocus();
HWND SetCapture(HWND hwnd);
void ReleaseCapture();
HWND GetCapture();
HWND GetActiveWindow();

// ---- The display's scale ----------------------------------------------------------------
#define MINSCREENSCALE 1
#define MAXSCREENSCALE 4
// Each pixel of the layer is shown as scale x scale host pixels.
int GetScreenScale();
// The scale the program started with: QUILL_SCALE, else the whole number
// nearest to the display's density as the desktop tells it, else 1.
int GetStartScreenScale();
// Changes the scale at run time, keeping the host windows' size: the windows
// get WM_SIZE with their new size. 0 is the scale the program started with.
// FALSE for a scale outside 1..4 or a screen that cannot scale.
BOOL SetScreenScale(int nScale);

// ---- The mouse pointer ----------------------------------------------------------------
// Each pointer move sends WM_SETCURSOR (wParam the window under the pointer,
// lParam MAKELONG(hit-test code, WM_MOUSEMOVE)) to that window, unless the mouse
// is captured; DefWindowProc asks the parent first, then shows the class cursor
// in the client area and the arrow elsewhere.
HCURSOR SetCursor(HCURSOR hCursor);        // the cursor shown before; NULL hides nothing here
HCURSOR GetCursor();
BOOL GetCursorPos(LPPOINT pt);             // the pointer's last position, in the layer's screen coordinates

// ---- Painting ------------------------------------------------------------------------
void InvalidateRect(HWND hwnd, LPCRECT rc, BOOL erase);   // rc NULL: the whole client area
void ValidateRect(HWND hwnd, LPCRECT rc);
BOOL GetUpdateRect(HWND hwnd, LPRECT rc, BOOL erase);
void UpdateWindow(HWND hwnd);              // paints before it returns when an update is pending
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
int ExcludeUpdateRgn(HDC hdc, HWND hwnd);
// Moves the client pixels by (dx, dy) within rcScroll (the whole client area for
// NULL) and invalidates exactly the band left uncovered. Children keep their
// place: only the part of the client area they leave visible moves, so what
// comes out from under a child, or from outside the area, is uncovered too.
void ScrollWindow(HWND hwnd, int dx, int dy, LPCRECT rcScroll, LPCRECT rcClip);


// ---- Timers --------------------------------------------------------------------------
// WM_TIMER every `elapse` ms on the layer's clock; setting an existing id again
// restarts it. Returns the id, 0 on failure.
UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT id);

// ---- Watched files -------------------------------------------------------------------
// The window hears, as `msg` sent to it with wParam the watch's id and lParam 0,
// soon after the file lpszPath names may have changed on disk: written,
// replaced by a rename over it, renamed away, deleted, made again, or its mode
// changed (a symbolic link's file too). One message may stand for several
// changes, and one may come for a change the window does not care about: it
// compares what it needs to (GetFileStamp). The message comes between other
// messages, never while a message box is up. Returns the watch's id, or 0 when
// the host cannot watch that name. The window's watches end with it.
UINT SetFileWatch(HWND hwnd, UINT msg, LPCSTR lpszPath);
BOOL KillFileWatch(HWND hwnd, UINT id);

// ---- Menus ---------------------------------------------------------------------------
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
HMENU GetMenu(HWND hwnd);
HMENU LoadMenu(HINSTANCE hInstance, LPCSTR name);
BOOL SetMenu(HWND hwnd, HMENU menu);
BOOL DestroyMenu(HMENU menu);
// The previous state (MF_ENABLED or MF_GRAYED), -1 when the item does not exist.
int EnableMenuItem(HMENU menu, UINT id, UINT enable);
UINT GetMenuState(HMENU menu, UINT id, UINT flags);
int GetMenuItemCount(HMENU menu);
int GetMenuString(HMENU menu, UINT id, LPSTR buffer, int cbBuffer, UINT flags);
void DrawMenuBar(HWND hwnd);

// ---- Scroll bars -------------------------------------------------------------------------
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
#define SB_LINEUP 0
#define SB_LINEDOWN 1
#define SB_PAGEUP 2
#define SB_PAGEDOWN 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_BOTTOM 7
#define SB_ENDSCROLL 8
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);   // previous position
int GetScrollPos(HWND hwnd, int bar);
void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
void GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);

// ---- List box -------------------------------------------------------------------------------
#define LBS_NOTIFY 0x0001
#define LBS_SORT 0x0002
#define LBS_NOREDRAW 0x0004
#define LBS_MULTIPLESEL 0x0008
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

#define LB_ADDSTRING (WM_USER + 1)
#define LB_INSERTSTRING (WM_USER + 2)
#define LB_DELETESTRING (WM_USER + 3)
#define LB_RESETCONTENT (WM_USER + 5)
#define LB_SETSEL (WM_USER + 6)
#define LB_SETCURSEL (WM_USER + 7)
#define LB_GETSEL (WM_USER + 8)
#define LB_GETCURSEL (WM_USER + 9)
#define LB_GETTEXT (WM_USER + 10)
#define LB_GETTEXTLEN (WM_USER + 11)
#define LB_GETCOUNT (WM_USER + 12)
#define LB_SELECTSTRING (WM_USER + 13)
#define LB_GETTOPINDEX (WM_USER + 15)
#define LB_FINDSTRING (WM_USER + 16)
#define LB_SETTOPINDEX (WM_USER + 24)
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// ---- The program ------------------------------------------------------------------------------
// Every program of this platform provides its entry; the layer calls it with the
// program's instance, no previous instance, the command line and the show state.
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

// ---- Message box ------------------------------------------------------------------------------
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_ICONHAND 0x0010
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
// Modal: returns only when the box is answered.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags);

// ---- The host desktop: clipboard and window placement -----------------------------------------
#define CF_TEXT 1
// The clipboard holds one text, in the layer's character set; the screen hands
// it to the desktop's clipboard.
BOOL OpenClipboard(HWND hwnd);             // FALSE while it is open already
BOOL EmptyClipboard();
// Only CF_TEXT: hMem is a global block holding a zero-terminated text, which
// becomes the clipboard's (the layer frees it when it is replaced). The
// block, or NULL on failure (the caller keeps it then).
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
BOOL CloseClipboard();
// The desktop's primary selection, what a middle click pastes elsewhere: the
// text a program's user has just selected. FALSE where the desktop has none.
BOOL SetPrimarySelection(LPCSTR lpszText);
// Where a top-level window is on the host desktop, in the host's pixels. The
// window manager's frame (title bar and borders) is told apart from the
// window's inside, which is what the layer draws: menu bar, client area and
// scroll bar.
struct DESKTOPPLACE {
    POINT ptFrame;     // the frame's top-left corner; x CW_USEDEFAULT where the desktop does not tell positions
    int cx, cy;        // the inside's size
    RECT rcBorders;    // the frame's thickness on each side, as the window manager reports it (0 without one)
    RECT rcWorkArea;   // the usable part (panels left out) of the display the window is on
};
// FALSE for no such window, or a screen without a desktop (QUILL_SCREEN=headless).
BOOL GetDesktopPlacement(HWND hwnd, DESKTOPPLACE* pdp);
// Gives a top-level window the inside cx x cy and puts its frame's corner at
// ptFrame (unless x is CW_USEDEFAULT or the desktop places windows itself),
// fitted to the display it lands on: never larger than the work area with the
// frame around it, moved wholly onto it, and never smaller than the window's
// minimum size (WM_GETMINMAXINFO). rcBorders and rcWorkArea are not read. The
// window gets WM_SIZE with its new size in the layer's pixels.
BOOL SetDesktopPlacement(HWND hwnd, const DESKTOPPLACE* pdp);
