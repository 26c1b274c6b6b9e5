// Classes, window records, the window tree and its geometry.
#include <algorithm>
#include <cstring>

#include "../screen/screen.h"
#include "window_internal.h"

namespace win {

// ---- Module state -------------------------------------------------------------
static HandleTable<Window> g_windows(HandleKind::Window);
// Held by shared pointers, so a window keeps its class alive after UnregisterClass has taken it
// off this list.
static std::vector<std::shared_ptr<WindowClass>> g_classes;
// Raising a top-level window is left to the screen and does not reorder this list, so EnumWindows
// keeps giving creation order.
static std::vector<HWND> g_topLevel;   // creation order
// A top-level window's usual size: with a title bar and borders around it, it
// still fits a 640 x 480 screen.
static const int kDefaultCx = 600, kDefaultCy = 420;
// Steps by 24 and wraps at 240: 0, 24, up to 216, then 0 again, which makes ten positions.
static int g_nextDefaultPos = 0;       // cascades CW_USEDEFAULT windows

// Gives null for a handle that names no window of this program. The pointer must not be kept
// across a SendMessage without checking again, since a window procedure may destroy the window.
Window* FindWindowRecord(HWND hwnd) { return g_windows.Get(HandleValue(hwnd)); }

void PrepareDefaultWindowSurface() { PrepareSurfacePixels(kDefaultCx, kDefaultCy, 0xFFFFFF); }

HWND TopLevelOf(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    while (w && w->parent) w = FindWindowRecord(w->parent);
    return w ? w->handle : nullptr;
}

// Returns a copy, so a caller can walk it while windows are created or destroyed.
std::vector<HWND> TopLevelWindows() { return g_topLevel; }

// Climbs to the top-level window, and each window on the way must have its own visible flag set.
// Only the top one can be iconic, so that is tested there. A parent that can't be found counts as
// not visible.
bool IsVisibleOnScreen(const Window* w) {
    while (w) {
        if (!w->visible) return false;
        if (!w->parent) return !w->iconic;
        w = FindWindowRecord(w->parent);
    }
    return false;
}

// Names are compared without regard to case, so "TestWnd" and "TESTWND" are the same class.
static std::shared_ptr<WindowClass> FindClass(LPCSTR name) {
    if (!name) return nullptr;
    for (auto& c : g_classes)
        if (lstrcmpi(c->name.c_str(), name) == 0) return c;
    return nullptr;
}

std::vector<std::shared_ptr<WindowClass>> RegisteredClasses() { return g_classes; }
std::shared_ptr<WindowClass> FindRegisteredClass(LPCSTR name) { return FindClass(name); }

void ResetWindows() {
    // DestroyWindow takes each window off g_topLevel, so the loop needs its own copy. Records and
    // classes are cleared afterwards, because the window procedures still get their last messages
    // during the loop.
    std::vector<HWND> tops = g_topLevel;
    for (HWND h : tops) DestroyWindow(h);
    g_windows.Clear();
    g_topLevel.clear();
    g_classes.clear();
    g_nextDefaultPos = 0;
}

// Registers the list box on demand. CreateWindow calls this after its own lookup has failed, so a
// class the program registered under that name is used instead.
void EnsureSystemClass(LPCSTR className) {
    if (className && lstrcmpi(className, "listbox") == 0) RegisterListBoxClass();
}

// ---- Geometry --------------------------------------------------------------------
POINT WindowOriginOnSurface(const Window* w) {
    // The surface belongs to the top-level window and starts at its corner, so its own rect does
    // not count here.
    if (!w->parent) return POINT{0, 0};
    const Window* p = FindWindowRecord(w->parent);
    // A child's rect is relative to its parent's client area. With the parent's client at 0, 20
    // and a child at 50, 40, the result is 50, 60. This and ClientOriginOnSurface call each other
    // up the tree until a window without a parent ends it.
    POINT o = p ? ClientOriginOnSurface(p) : POINT{0, 0};
    return POINT{o.x + w->rect.left, o.y + w->rect.top};
}

POINT ClientOriginOnSurface(const Window* w) {
    POINT o = WindowOriginOnSurface(w);
    RECT c = ClientRectInWindow(w);
    return POINT{o.x + c.left, o.y + c.top};
}

// Works out where the window may draw, in surface coordinates: its client area, cut down by its
// ancestors and by the surface, less its visible children and the siblings above it. The result is
// empty when the window or an ancestor is hidden, or the top-level window is iconic.
Region VisibleClientRegion(const Window* w) {
    Region r;
    if (!IsVisibleOnScreen(w)) return r;
    POINT o = ClientOriginOnSurface(w);
    RECT c = ClientRectInWindow(w);
    r.Add(RECT{o.x, o.y, o.x + (c.right - c.left), o.y + (c.bottom - c.top)});
    // Ancestors' client areas clip their children.
    for (const Window* a = FindWindowRecord(w->parent); a; a = FindWindowRecord(a->parent)) {
        POINT ao = ClientOriginOnSurface(a);
        RECT ac = ClientRectInWindow(a);
        r.IntersectWith(RECT{ao.x, ao.y, ao.x + (ac.right - ac.left), ao.y + (ac.bottom - ac.top)});
    }
    // A child is drawn over its parent, so the parent's drawing leaves it alone.
    for (HWND ch : w->children) {
        const Window* c2 = FindWindowRecord(ch);
        if (!c2 || !c2->visible) continue;
        // The whole rectangle of the child is taken out, with its borders and scroll bars, not
        // just its client area.
        POINT co = WindowOriginOnSurface(c2);
        r.Subtract(RECT{co.x, co.y, co.x + (c2->rect.right - c2->rect.left),
                        co.y + (c2->rect.bottom - c2->rect.top)});
    }
    // Siblings above it are drawn over it too.
    if (const Window* p = FindWindowRecord(w->parent)) {
        // A later place in the children list means higher up, so the walk starts just behind w.
        // CreateWindow appends w there and DestroyWindow removes it right before its record goes,
        // so it is found.
        auto it = std::find(p->children.begin(), p->children.end(), w->handle);
        for (++it; it != p->children.end(); ++it) {
            const Window* s = FindWindowRecord(*it);
            if (!s || !s->visible) continue;
            POINT so = WindowOriginOnSurface(s);
            r.Subtract(RECT{so.x, so.y, so.x + (s->rect.right - s->rect.left),
                            so.y + (s->rect.bottom - s->rect.top)});
        }
    }
    // Nothing can be drawn beyond the surface, even where a child's rectangle reaches past the
    // edge of its top-level window.
    if (const Window* top = FindWindowRecord(TopLevelOf(w->handle)); top && top->surface)
        r.IntersectWith(RECT{0, 0, top->surface->cx, top->surface->cy});
    return r;
}

static void SendSize(Window* w) {
    RECT c = ClientRectInWindow(w);
    SendMessage(w->handle, WM_SIZE, w->iconic ? SIZEICONIC : SIZENORMAL,
                MAKELONG(c.right - c.left, c.bottom - c.top));
}

// Applies a new window rectangle: surfaces follow, the client is told its size.
static void SetWindowRect(Window* w, const RECT& rc, bool repaint) {
    RECT old = w->rect;
    // A move alone changes no size, so it causes no new layout, no resized surface and no WM_SIZE.
    bool sized = (rc.right - rc.left) != (old.right - old.left) || (rc.bottom - rc.top) != (old.bottom - old.top);
    // The parent has to repaint the place the child is leaving, which is known here as the old
    // rectangle.
    if (w->parent && w->visible && repaint) InvalidateUnder(w, old);
    w->rect = rc;
    // Top-level windows own a surface; children draw on that of their top-level window and have
    // nothing to resize.
    if (w->surface && sized) {
        w->surface->Resize(std::max(0, rc.right - rc.left), std::max(0, rc.bottom - rc.top), 0xFFFFFF);
        if (Screen* s = CurrentScreen()) s->WindowResized(w->handle, w->surface->cx, w->surface->cy);
    }
    // The layout comes before the repaint and before SendSize, so that both work from the new
    // client rectangle.
    if (sized) UpdateNonClientLayout(w);
    // A new size repaints the window even when the caller asked for no repaint.
    if (repaint || sized) {
        InvalidateAll(w);
        PaintNonClient(w);
    }
    // An iconic window is told nothing now, since SetIconic sends the size when it comes back.
    // This step is last because the window procedure may destroy w.
    if (sized && !w->iconic) SendSize(w);
}

}  // namespace win

using namespace win;

// ---- Classes -----------------------------------------------------------------------
BOOL RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || !*wc->lpszClassName) return FALSE;
    if (FindClass(wc->lpszClassName)) return FALSE;
    auto c = std::make_shared<WindowClass>();
    c->wc = *wc;
    c->name = wc->lpszClassName;
    c->wc.lpszClassName = nullptr;   // the copy owns its names
    // An integer resource id is not the address of a string, so it must not be copied as one.
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menuName = wc->lpszMenuName;
    c->wc.lpszMenuName = nullptr;
    c->instance = wc->hInstance;
    g_classes.push_back(c);
    return TRUE;
}

// The instance is ignored and existing windows do not stand in the way, as they hold the class
// themselves.
BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
    auto it = std::find_if(g_classes.begin(), g_classes.end(),
                           [&](auto& c) { return className && lstrcmpi(c->name.c_str(), className) == 0; });
    if (it == g_classes.end()) return FALSE;
    g_classes.erase(it);
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, LPWNDCLASS wc) {
    auto c = FindClass(className);
    if (!c || !wc) return FALSE;
    *wc = c->wc;
    // These pointers lead into the class's own strings, so they are good for as long as the class
    // lives.
    wc->lpszClassName = c->name.c_str();
    wc->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
    return TRUE;
}

// ---- Windows ---------------------------------------------------------------------------
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx, int cy,
                  HWND parent, HMENU menu, HINSTANCE hInstance, LPVOID param) {
    if (!FindClass(className)) EnsureSystemClass(className);
    auto cls = FindClass(className);
    if (!cls) return nullptr;
    // The icon is loaded when the first window needs it and kept in the class, so later windows
    // reuse it.
    if (!cls->wc.hIcon && !cls->iconName.empty()) cls->wc.hIcon = LoadIcon(cls->instance, cls->iconName.c_str());
    bool child = (style & WS_CHILD) != 0;
    // A child needs a live parent. For other windows the parent argument is dropped, because
    // throughout this code a null parent is the mark of a top-level window.
    if (child && !FindWindowRecord(parent)) return nullptr;
    if (!child) parent = nullptr;

    auto rec = std::make_unique<Window>();
    Window* w = rec.get();
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    // Visibility is kept in the visible flag alone. GetWindowLong adds WS_VISIBLE back when the
    // style is read.
    w->style = style & ~WS_VISIBLE;
    w->text = windowName ? windowName : "";
    w->parent = parent;
    w->instance = hInstance;
    if (child) {
        // For a child the menu argument carries its id. For a top-level window it is a menu, which
        // takes precedence over the one named by the class.
        w->id = static_cast<int>(reinterpret_cast<uintptr_t>(menu));
    } else if (menu) {
        w->menu = menu;
    } else if (!cls->menuName.empty()) {
        w->menu = LoadMenu(cls->instance ? cls->instance : hInstance, cls->menuName.c_str());
    }
    // A default x decides y as well, and a default cx decides cy below, so the value passed with
    // it is ignored.
    if (x == CW_USEDEFAULT) {
        x = child ? 0 : g_nextDefaultPos;
        y = child ? 0 : g_nextDefaultPos;
        if (!child) g_nextDefaultPos = (g_nextDefaultPos + 24) % 240;
    }
    if (cx == CW_USEDEFAULT) {
        cx = child ? 0 : kDefaultCx;
        cy = child ? 0 : kDefaultCy;
    }
    w->rect = RECT{x, y, x + std::max(0, cx), y + std::max(0, cy)};
    if (style & WS_VSCROLL) w->vscroll.maxPos = 100;   // a new scroll bar shows 0..100
    // Moving the unique_ptr does not move the Window it points to, so w stays usable once the
    // table has taken the record. After a failed Add it must not be touched.
    uintptr_t hv = g_windows.Add(std::move(rec));
    if (!hv) return nullptr;
    HWND hwnd = MakeHandle<HWND>(hv);
    w->handle = hwnd;
    if (Menu* m = FindMenuRecord(w->menu)) m->owner = hwnd;

    if (child) {
        // The end of the list is the top of the stack, so a new child lies over its older
        // siblings.
        FindWindowRecord(parent)->children.push_back(hwnd);
    } else {
        g_topLevel.push_back(hwnd);
        PublishTopLevelWindows();
        w->surface = std::make_unique<Surface>();
        w->surface->Resize(w->rect.right - w->rect.left, w->rect.bottom - w->rect.top, 0xFFFFFF);
        if (Screen* s = CurrentScreen()) {
            s->WindowCreated(hwnd, w->surface.get());
            s->WindowTitleChanged(hwnd, w->text.c_str());
        }
    }
    // Done before the first messages go out, so that a WM_CREATE handler can ask for its client
    // area.
    UpdateNonClientLayout(w);

    // The members follow the order of the Win32 structure, with height before width and y before
    // x. The style is passed as the caller gave it, WS_VISIBLE included.
    CREATESTRUCT cs{param, hInstance, menu, parent, cy, cx, y, x, static_cast<LONG>(style), windowName, className};
    // Zero from WM_NCCREATE or -1 from WM_CREATE refuses the window. After the first refusal
    // WM_CREATE is not sent at all.
    if (SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0 ||
        SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The handler may have destroyed the window and still reported success. Then w is gone, so
    // this test precedes its next use, and the steps below test again for the same reason.
    if (!IsWindow(hwnd)) return nullptr;
    w->created = true;
    SendSize(w);
    if (IsWindow(hwnd)) TellMinimumSize(w);
    if (IsWindow(hwnd) && (style & WS_VISIBLE)) ShowWindow(hwnd, SW_SHOWNORMAL);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    // The flag makes a DestroyWindow from inside the WM_DESTROY handler return at once, so the
    // teardown runs a single time.
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    if (w->visible) {
        if (w->parent) InvalidateUnder(w, w->rect);
        w->visible = false;
    }
    FocusLostBy(w);
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    // Each child removes itself from w->children, so the loop walks a copy. WM_DESTROY thus
    // reaches the parent before its children, and WM_NCDESTROY after them.
    std::vector<HWND> kids = w->children;
    for (HWND k : kids) DestroyWindow(k);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    w = FindWindowRecord(hwnd);
    if (!w) return TRUE;
    // Timers, file watches and input state refer to the window by its handle, so they are dropped
    // before the handle leaves the table.
    KillWindowTimers(hwnd);
    KillWindowFileWatches(hwnd);
    ForgetWindowInput(hwnd);
    if (w->menu && !w->parent) DestroyMenu(w->menu);
    if (Window* p = FindWindowRecord(w->parent)) {
        p->children.erase(std::remove(p->children.begin(), p->children.end(), hwnd), p->children.end());
    } else {
        g_topLevel.erase(std::remove(g_topLevel.begin(), g_topLevel.end(), hwnd), g_topLevel.end());
        if (Screen* s = CurrentScreen()) s->WindowDestroyed(hwnd);
    }
    g_windows.Remove(HandleValue(hwnd));
    return TRUE;
}

// Also true for a window of another program, so a true answer does not mean that FindWindowRecord
// will find a record.
BOOL IsWindow(HWND hwnd) { return FindWindowRecord(hwnd) != nullptr || IsRemoteWindow(hwnd); }

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    return w && IsVisibleOnScreen(w);
}

BOOL IsIconic(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    return w && w->iconic;
}

HWND GetParent(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    return w ? w->parent : nullptr;
}

// Searches direct children, not grandchildren. If several share an id, the one lowest in the stack
// is returned.
HWND GetDlgItem(HWND parent, int id) {
    Window* p = FindWindowRecord(parent);
    if (!p) return nullptr;
    for (HWND c : p->children)
        if (Window* w = FindWindowRecord(c); w && w->id == id) return c;
    return nullptr;
}

LRESULT SendDlgItemMessage(HWND parent, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(parent, id);
    return c ? SendMessage(c, msg, wParam, lParam) : 0;
}

static void SetIconic(Window* w, bool iconic) {
    // Children can't be iconic. Asking for the state the window already has does nothing, so no
    // second WM_SIZE is sent.
    if (w->iconic == iconic || w->parent) return;
    w->iconic = iconic;
    if (Screen* s = CurrentScreen()) s->WindowIconic(w->handle, iconic);
    if (!iconic) InvalidateAll(w);
    SendSize(w);
}

// Works in two steps, visibility first and the iconic state second, so minimizing a hidden window
// also shows it. The result tells whether it was visible before, not whether the call succeeded.
BOOL ShowWindow(HWND hwnd, int cmdShow) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    bool wasVisible = w->visible;
    bool show = cmdShow != SW_HIDE;
    if (show && !wasVisible) {
        w->visible = true;
        if (!w->parent)
            if (Screen* s = CurrentScreen()) s->WindowShown(hwnd, true);
        PaintNonClient(w);
        InvalidateAll(w);
        for (HWND c : w->children)
            if (Window* cw = FindWindowRecord(c); cw && cw->visible) {
                InvalidateAll(cw);
                PaintNonClient(cw);
            }
    } else if (!show && wasVisible) {
        // The parent repaints what the child covered. The child's own pending update is dropped
        // below, since showing it again invalidates the whole of it.
        if (w->parent) InvalidateUnder(w, w->rect);
        w->visible = false;
        w->update.Clear();
        FocusLostBy(w);
        if (!w->parent)
            if (Screen* s = CurrentScreen()) s->WindowShown(hwnd, false);
    }
    if (cmdShow == SW_MINIMIZE || cmdShow == SW_SHOWMINIMIZED || cmdShow == SW_SHOWMINNOACTIVE)
        SetIconic(w, true);
    else if (cmdShow == SW_RESTORE || cmdShow == SW_SHOWNORMAL || cmdShow == SW_SHOWMAXIMIZED)
        SetIconic(w, false);
    return wasVisible;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    SetWindowRect(w, RECT{x, y, x + std::max(0, cx), y + std::max(0, cy)}, repaint != FALSE);
    return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
    if (IsRemoteWindow(hwnd)) return RaiseRemoteWindow(hwnd);
    Window* w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    if (Window* p = FindWindowRecord(w->parent)) {
        // Moving the handle to the end of the list puts the child above its siblings, in line with
        // VisibleClientRegion.
        auto& v = p->children;
        v.erase(std::remove(v.begin(), v.end(), hwnd), v.end());
        v.push_back(hwnd);
        InvalidateAll(w);
    } else if (Screen* s = CurrentScreen()) {
        s->WindowRaised(hwnd);
        // A message box that is up stays above the window it asks for.
        if (HWND box = ModalBox(); box && box != hwnd) s->WindowRaised(box);
    }
    return TRUE;
}

void GetClientRect(HWND hwnd, LPRECT rc) {
    if (!rc) return;
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        *rc = RECT{0, 0, 0, 0};
        return;
    }
    RECT c = ClientRectInWindow(w);
    *rc = RECT{0, 0, c.right - c.left, c.bottom - c.top};
}

void GetWindowRect(HWND hwnd, LPRECT rc) {
    if (!rc) return;
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        *rc = RECT{0, 0, 0, 0};
        return;
    }
    // For a top-level window this is 0, 0, so its position comes from the origin of the surface
    // and not from its rect.
    POINT o = WindowOriginOnSurface(w);
    Window* top = FindWindowRecord(TopLevelOf(hwnd));
    POINT so = top && top->surface ? top->surface->origin : POINT{0, 0};
    *rc = RECT{so.x + o.x, so.y + o.y, so.x + o.x + (w->rect.right - w->rect.left),
               so.y + o.y + (w->rect.bottom - w->rect.top)};
}

// Screen coordinates are those of the layer's own drawing area, so they do not
// change when the host moves the window.
void ClientToScreen(HWND hwnd, LPPOINT pt) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !pt) return;
    POINT o = ClientOriginOnSurface(w);
    Window* top = FindWindowRecord(TopLevelOf(hwnd));
    POINT so = top && top->surface ? top->surface->origin : POINT{0, 0};
    pt->x += o.x + so.x;
    pt->y += o.y + so.y;
}

void ScreenToClient(HWND hwnd, LPPOINT pt) {
    POINT o{0, 0};
    // Mapping 0, 0 gives the offset of the client area, which is then subtracted. With an offset
    // of 50, 60, the screen point 55, 65 becomes 5, 5.
    ClientToScreen(hwnd, &o);
    if (!pt || !IsWindow(hwnd)) return;
    pt->x -= o.x;
    pt->y -= o.y;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    // Goes through the window procedure, so a subclass can see or change the text before
    // DefTextMessage stores it.
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR buffer, int cbBuffer) {
    if (!buffer || cbBuffer <= 0) return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, cbBuffer, reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

namespace win {
// The default handling of the window text messages.
LRESULT DefTextMessage(Window* w, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        if (!w->parent)
            if (Screen* s = CurrentScreen()) s->WindowTitleChanged(w->handle, w->text.c_str());
        return TRUE;
    case WM_GETTEXT: {
        int cb = static_cast<int>(wParam);
        char* buf = reinterpret_cast<char*>(lParam);
        if (!buf || cb <= 0) return 0;
        // One byte is kept for the terminator: a buffer of 6 takes at most 5 characters, and the
        // count returned leaves the terminator out.
        int n = std::min<int>(cb - 1, static_cast<int>(w->text.size()));
        std::memcpy(buf, w->text.data(), n);
        buf[n] = 0;
        return n;
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    }
    return 0;
}
}  // namespace win

int GetClassName(HWND hwnd, LPSTR buffer, int cbBuffer) {
    if (IsRemoteWindow(hwnd)) return RemoteClassName(hwnd, buffer, cbBuffer);
    Window* w = FindWindowRecord(hwnd);
    if (!w || !buffer || cbBuffer <= 0) return 0;
    int n = std::min<int>(cbBuffer - 1, static_cast<int>(w->cls->name.size()));
    std::memcpy(buffer, w->cls->name.data(), n);
    buffer[n] = 0;
    return n;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    bool wasDisabled = !w->enabled;
    w->enabled = enable != FALSE;
    // The focus is taken away before the window hears of its new state. WM_ENABLE is sent even if
    // the state did not change, and the result tells whether the window was disabled before.
    if (!w->enabled) FocusLostBy(w);
    SendMessage(hwnd, WM_ENABLE, enable, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    return w && w->enabled;
}

LONG_PTR GetWindowLong(HWND hwnd, int index) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style | (w->visible ? WS_VISIBLE : 0));
    case GWL_ID: return w->id;
    }
    return 0;
}

LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return 0;
    LONG_PTR old = GetWindowLong(hwnd, index);
    switch (index) {
    case GWL_WNDPROC:
        // A null procedure is refused, because the next message would be sent through it.
        if (!value) return 0;
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWL_STYLE:
        // Writing the style can neither show nor hide the window, which is left to ShowWindow.
        w->style = static_cast<DWORD>(value) & ~WS_VISIBLE;
        break;
    case GWL_ID:
        w->id = static_cast<int>(value);
        break;
    default:
        return 0;
    }
    return old;
}

uintptr_t GetWindowWord(HWND hwnd, int index) {
    if (IsRemoteWindow(hwnd)) return index == GWW_HINSTANCE ? RemoteInstanceOf(hwnd) : 0;
    Window* w = FindWindowRecord(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWW_HINSTANCE: return HandleValue(w->instance);
    case GWW_HWNDPARENT: return HandleValue(w->parent);
    // Cut to 16 bits, so an id of 70000 reads as 4464 here, while GetWindowLong gives it whole.
    case GWW_ID: return static_cast<WORD>(w->id);
    }
    return 0;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!proc || !IsWindow(hwnd)) return 0;
    return proc(hwnd, msg, wParam, lParam);
}

// This program's windows first, then those of the user's other programs.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) return FALSE;
    // Walks a copy of the list, and the callback may destroy windows further along, so each handle
    // is tested before it is passed on.
    for (HWND h : TopLevelWindows())
        if (IsWindow(h) && !proc(h, lParam)) return FALSE;
    // The other programs are asked once the callback has accepted all of this program's windows. A
    // callback that returns FALSE ends the walk, and that FALSE is the result.
    std::vector<HWND> remote;
    EnumRemoteWindows(&remote);
    for (HWND h : remote)
        if (!proc(h, lParam)) return FALSE;
    return TRUE;
}
