#include "sdl_screen.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "../../gdi/fonts.h"
#include "../../gdi/surface.h"
#include "../../kernel/kernel.h"
#include "../../user/host_input.h"
#include "../../user/window_internal.h"
#include "../screen.h"
#include "desktop_scale.h"
#include "end_signals.h"
#include "key_map.h"
#include "text_common.h"
#include "x11_desktop.h"

namespace win::sdl {

namespace {

std::string ToUtf8(const char* text) {
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; p++) {
        common::AppendUtf8(out, Cp1252ToUnicode(*p));
    }
    return out;
}

struct HostWindow {
    SDL_Window* window = nullptr;
    Surface* surface = nullptr;
    bool exposeAll = true;   // the host lost the window's pixels: show all of them again
    // A place asked for before the desktop framed the window, checked once it has.
    bool checkPlace = false;
    bool showPending = false;   // shown by the program, not yet on the desktop
    POINT wantFrame{0, 0};   // the frame's corner asked for
    bool wantPosition = false;
    POINT minimum{1, 1};     // the smallest inside, in the layer's pixels
};

class SdlScreen : public Screen {
public:
    ~SdlScreen() override {
        for (auto& [hwnd, host] : windows_)
            if (host.window) SDL_DestroyWindow(host.window);
        for (auto& [shape, cursor] : cursors_)
            if (cursor) SDL_FreeCursor(cursor);
    }

    DWORD Now() override { return SDL_GetTicks(); }

    void Wake() override {
        SDL_Event ev{};
        ev.type = SDL_USEREVENT;
        SDL_PushEvent(&ev);   // safe from any thread
    }

    bool WaitForInput(DWORD timeoutMs) override {
        ShowPendingWindows();
        if (FontCheckReady() && FinishFontCheck()) RepaintEverything();
        SDL_Event ev;
        int got = timeoutMs == QUILL_INFINITE ? SDL_WaitEvent(&ev)
                                              : SDL_WaitEventTimeout(&ev, static_cast<int>(std::min<DWORD>(timeoutMs, 0x7FFFFFFF)));
        if (got) {
            Handle(ev);
            while (SDL_PollEvent(&ev)) Handle(ev);
        }
        if (TakeEndRequest()) InjectQuit();
        return !windows_.empty();
    }

    void Present() override {
        ShowPendingWindows();
        for (auto& [hwnd, host] : windows_) {
            if (!host.window || !host.surface) continue;
            // Nothing to show while hidden or minimised; the whole surface goes out on return.
            if (SDL_GetWindowFlags(host.window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) {
                host.exposeAll = true;
                continue;
            }
            Surface* s = host.surface;
            SDL_Surface* target = SDL_GetWindowSurface(host.window);
            if (!target) continue;
            std::vector<RECT> rects;
            if (host.exposeAll) {
                rects.push_back(RECT{0, 0, s->cx, s->cy});
                host.exposeAll = false;
            } else {
                rects = s->changed.Rects();
            }
            s->changed.Clear();
            if (rects.empty()) continue;
            std::vector<SDL_Rect> shown;
            SDL_LockSurface(target);
            for (const RECT& r0 : rects) {
                RECT r = IntersectRects(r0, RECT{0, 0, std::min(s->cx, target->w / scale_), std::min(s->cy, target->h / scale_)});
                if (RectIsEmpty(r)) continue;
                CopyRect(*s, target, r);
                shown.push_back(SDL_Rect{r.left * scale_, r.top * scale_, (r.right - r.left) * scale_, (r.bottom - r.top) * scale_});
            }
            SDL_UnlockSurface(target);
            if (!shown.empty()) {
                SDL_UpdateWindowSurfaceRects(host.window, shown.data(), static_cast<int>(shown.size()));
                // The fonts a start took from memory are asked for again once the reader has a window.
                StartFontCheck([] {
                    WakeScreen();
                });
            }
        }
    }

    // After the fonts changed under the windows.
    static void RepaintEverything() {
        for (HWND h : TopLevelWindows()) RepaintTree(h);
    }
    static void RepaintTree(HWND h) {
        Window* w = FindWindowRecord(h);
        if (!w) return;
        InvalidateAll(w);
        std::vector<HWND> children = w->children;
        for (HWND c : children) RepaintTree(c);
    }

    int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) override {
        bool yesNo = (flags & 0x0F) == MB_YESNO;
        SDL_MessageBoxButtonData buttons[2];
        int n = 0;
        if (yesNo) {
            buttons[n++] = SDL_MessageBoxButtonData{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
            buttons[n++] = SDL_MessageBoxButtonData{SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
        } else {
            buttons[n++] = SDL_MessageBoxButtonData{
                SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"};
        }
        std::string title = ToUtf8(caption), message = ToUtf8(text);
        HWND top = TopLevelOf(owner);
        auto it = windows_.find(top);
        SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION, it != windows_.end() ? it->second.window : nullptr,
                                title.c_str(), message.c_str(), n, buttons, nullptr};
        int answer = 0;
        if (SDL_ShowMessageBox(&data, &answer) != 0 || answer <= 0) {
            // No box could be shown: say so where a person can see it, take the safe answer.
            int fallback = yesNo ? IDNO : IDOK;
            std::fprintf(stderr, "%s: %s [%s; no box could be shown: %s]\n", title.c_str(), message.c_str(),
                         yesNo ? "answered No" : "OK", SDL_GetError());
            return fallback;
        }
        // The box may have covered the windows: show them whole again.
        for (auto& [hwnd, host] : windows_) host.exposeAll = true;
        return answer;
    }

    // A message box of the layer is placed over its owner, kept above it (the
    // owner is its transient-for window under X11) and not resizable.
    void PlaceBox(HWND box, HWND owner) override {
        SDL_Window* b = Find(box);
        if (!b) return;
        ShowPendingWindows();   // the owner is on the desktop before the box that stands over it
        SDL_SetWindowResizable(b, SDL_FALSE);
        int bw, bh;
        SDL_GetWindowSize(b, &bw, &bh);
        SDL_Window* o = owner ? Find(TopLevelOf(owner)) : nullptr;
        if (o && !(SDL_GetWindowFlags(o) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))) {
            int ox, oy, ow, oh;
            SDL_GetWindowPosition(o, &ox, &oy);
            SDL_GetWindowSize(o, &ow, &oh);
            SDL_SetWindowPosition(b, ox + (ow - bw) / 2, oy + (oh - bh) / 2);
            SDL_SetWindowModalFor(b, o);
        } else {
            SDL_SetWindowPosition(b, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }

    // The box is answered in its own window; only where that window could not
    // be made does the host's box ask instead.
    int AnswerBox(HWND box, HWND owner, LPCSTR text, LPCSTR caption, UINT flags) override {
        return Find(box) ? 0 : MessageBox(owner, text, caption, flags);
    }

    void WindowCreated(HWND hwnd, Surface* surface) override {
        HostWindow host;
        host.surface = surface;
        Window* rec = FindWindowRecord(hwnd);
        bool popup = rec && (rec->style & WS_POPUP);
        host.window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       std::max(1, surface->cx) * scale_, std::max(1, surface->cy) * scale_,
                                       SDL_WINDOW_HIDDEN | (popup ? 0 : SDL_WINDOW_RESIZABLE));
        if (!host.window) {
            std::fprintf(stderr, "quill: cannot create a window: %s\n", SDL_GetError());
            return;
        }
        SetIcon(hwnd, host.window);
        byId_[SDL_GetWindowID(host.window)] = hwnd;
        windows_[hwnd] = host;
    }

    void WindowDestroyed(HWND hwnd) override {
        auto it = windows_.find(hwnd);
        if (it == windows_.end()) return;
        byId_.erase(SDL_GetWindowID(it->second.window));
        SDL_DestroyWindow(it->second.window);
        windows_.erase(it);
    }

    // A window is shown on the desktop when the program next waits, so that
    // the place and size it is given at its start are where it first appears.
    void WindowShown(HWND hwnd, bool visible) override {
        if (SDL_Window* w = Find(hwnd)) {
            windows_[hwnd].showPending = visible;
            if (!visible) SDL_HideWindow(w);
            windows_[hwnd].exposeAll = true;
        }
    }

    void ShowPendingWindows() {
        for (auto& [hwnd, host] : windows_) {
            if (!host.window || !host.showPending) continue;
            host.showPending = false;
            SDL_ShowWindow(host.window);
            if (host.checkPlace) CheckPlace(hwnd);
        }
    }

    void WindowResized(HWND hwnd, int cx, int cy) override {
        SDL_Window* w = Find(hwnd);
        if (!w) return;
        int wx, wy;
        SDL_GetWindowSize(w, &wx, &wy);
        if (wx != cx * scale_ || wy != cy * scale_) SDL_SetWindowSize(w, cx * scale_, cy * scale_);
        windows_[hwnd].exposeAll = true;
    }

    void WindowTitleChanged(HWND hwnd, LPCSTR title) override {
        if (SDL_Window* w = Find(hwnd)) SDL_SetWindowTitle(w, ToUtf8(title).c_str());
    }

    void WindowIconic(HWND hwnd, bool iconic) override {
        SDL_Window* w = Find(hwnd);
        if (!w) return;
        bool hostIconic = (SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED) != 0;
        if (iconic && !hostIconic) SDL_MinimizeWindow(w);
        if (!iconic && hostIconic) SDL_RestoreWindow(w);
    }

    void WindowRaised(HWND hwnd) override {
        SDL_Window* w = Find(hwnd);
        if (!w) return;
        if (SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(w);
        SDL_RaiseWindow(w);
        // Where the desktop refuses to hand over the focus, the window at least asks for attention.
        if (!(SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS)) SDL_FlashWindow(w, SDL_FLASH_UNTIL_FOCUSED);
    }

    void CursorChanged(UINT cursorId) override {
        SDL_SystemCursor shape = cursorId == 32649 ? SDL_SYSTEM_CURSOR_HAND
                                 : cursorId == 32513 ? SDL_SYSTEM_CURSOR_IBEAM
                                 : cursorId == 32514 ? SDL_SYSTEM_CURSOR_WAIT
                                 : cursorId == 32515 ? SDL_SYSTEM_CURSOR_CROSSHAIR
                                                     : SDL_SYSTEM_CURSOR_ARROW;
        SDL_Cursor*& cursor = cursors_[shape];
        if (!cursor) cursor = SDL_CreateSystemCursor(shape);
        if (cursor) SDL_SetCursor(cursor);
    }

    int Scale() override { return scale_; }

    bool DesktopPlacement(HWND hwnd, RECT* rc, RECT* borders, bool* positioned) override {
        SDL_Window* w = Find(hwnd);
        if (!w) return false;
        int x = 0, y = 0, cx = 0, cy = 0;
        SDL_GetWindowPosition(w, &x, &y);
        SDL_GetWindowSize(w, &cx, &cy);
        *rc = RECT{x, y, x + cx, y + cy};
        *borders = Framed(w) ? Borders(w) : lastBorders_;
        *positioned = DesktopTellsPositions();
        return true;
    }

    bool WorkArea(POINT pt, RECT* rc) override {
        int n = SDL_GetNumVideoDisplays(), best = -1;
        long bestDistance = 0;
        for (int i = 0; i < n; i++) {
            SDL_Rect b;
            if (SDL_GetDisplayBounds(i, &b) != 0) continue;
            long dx = pt.x < b.x ? b.x - pt.x : pt.x >= b.x + b.w ? pt.x - (b.x + b.w - 1) : 0;
            long dy = pt.y < b.y ? b.y - pt.y : pt.y >= b.y + b.h ? pt.y - (b.y + b.h - 1) : 0;
            if (best < 0 || dx * dx + dy * dy < bestDistance) {
                best = i;
                bestDistance = dx * dx + dy * dy;
            }
        }
        SDL_Rect u;
        if (best < 0 || SDL_GetDisplayUsableBounds(best, &u) != 0) return false;
        *rc = RECT{u.x, u.y, u.x + u.w, u.y + u.h};
        return true;
    }

    // SDL places a window by its inside and subtracts the frame it knows of; a
    // window not yet framed is placed by the frame's corner, which is what a
    // window manager takes a new window's position for.
    bool SetDesktopPlacement(HWND hwnd, POINT frame, int cx, int cy, bool position) override {
        SDL_Window* w = Find(hwnd);
        if (!w) return false;
        HostWindow& host = windows_[hwnd];
        // A size asked for again costs the display server a round trip for nothing.
        int wx, wy;
        SDL_GetWindowSize(w, &wx, &wy);
        if (wx != cx || wy != cy) SDL_SetWindowSize(w, cx, cy);
        host.wantFrame = frame;
        host.wantPosition = position && DesktopTellsPositions();
        if (host.wantPosition) {
            RECT b = Borders(w);
            SDL_SetWindowPosition(w, frame.x + b.left, frame.y + b.top);
        }
        host.exposeAll = true;
        host.checkPlace = !Framed(w);
        // A window on the desktop already is checked now, once its frame is known.
        if (host.checkPlace && (SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN)) CheckPlace(hwnd);
        return true;
    }

    void WindowMinimumSize(HWND hwnd, int cx, int cy) override {
        SDL_Window* w = Find(hwnd);
        if (!w) return;
        windows_[hwnd].minimum = POINT{cx, cy};
        SDL_SetWindowMinimumSize(w, cx * scale_, cy * scale_);
    }

    bool SetClipboardText(const char* text) override { return SDL_SetClipboardText(ToUtf8(text).c_str()) == 0; }

    bool SetPrimaryText(const char* text) override {
#if SDL_VERSION_ATLEAST(2, 26, 0)
        return SDL_SetPrimarySelectionText(ToUtf8(text).c_str()) == 0;
#else
        (void)text;
        return false;
#endif
    }

    bool SetScale(int scale) override {
        if (scale == 0) scale = startScale_;
        if (scale < 1 || scale > 4) return false;
        if (scale == scale_) return true;
        scale_ = scale;
        for (auto& [hwnd, host] : windows_) {
            if (!host.window) continue;
            int wx, wy;
            SDL_GetWindowSize(host.window, &wx, &wy);
            host.exposeAll = true;
            InjectResize(hwnd, std::max(1, wx / scale_), std::max(1, wy / scale_));
        }
        return true;
    }

    int ScaleAtStart() override { return startScale_; }

    int scale_ = 1;
    int startScale_ = 1;

private:
    // The frame's thickness as the window manager reports it (0 without one).
    static RECT Borders(SDL_Window* w) {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) != 0) return RECT{0, 0, 0, 0};
        return RECT{left, top, right, bottom};
    }
    static bool HasFrame(const RECT& b) { return b.left || b.top || b.right || b.bottom; }
    // The desktop has framed the window, or never will: it is shown, and has its
    // frame or no window manager to give it one.
    static bool Framed(SDL_Window* w) {
        return (SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) && (HasFrame(Borders(w)) || !X11HasWindowManager(w));
    }

    // Once shown: the window manager tells the frame a moment after it maps the
    // window. With the frame known, the window is fitted again and its corner
    // put where it was asked for, should the desktop have taken the position
    // for the inside's.
    void CheckPlace(HWND hwnd) {
        HostWindow& host = windows_[hwnd];
        SDL_Window* w = host.window;
        host.checkPlace = false;
        if (X11HasWindowManager(w))
            for (int i = 0; i < 50 && !HasFrame(Borders(w)); i++) {
                SDL_PumpEvents();
                SDL_Delay(10);
            }
        RECT b = Borders(w);
        if (HasFrame(b)) lastBorders_ = b;
        int x, y, cx, cy;
        SDL_GetWindowPosition(w, &x, &y);
        SDL_GetWindowSize(w, &cx, &cy);
        POINT now{x - b.left, y - b.top};
        POINT frame = host.wantPosition ? host.wantFrame : now;
        RECT work;
        POINT center{frame.x + (b.left + cx + b.right) / 2, frame.y + (b.top + cy + b.bottom) / 2};
        if (!WorkArea(center, &work)) return;
        int fitCx = cx, fitCy = cy;
        FitToWorkArea(&frame, &fitCx, &fitCy, b, work, host.minimum.x * scale_, host.minimum.y * scale_);
        if (fitCx != cx || fitCy != cy) SDL_SetWindowSize(w, fitCx, fitCy);
        if (DesktopTellsPositions() && (frame.x != now.x || frame.y != now.y))
            SDL_SetWindowPosition(w, frame.x + b.left, frame.y + b.top);
    }

    // A Wayland desktop places windows itself and tells no program where they are.
    static bool DesktopTellsPositions() {
        const char* driver = SDL_GetCurrentVideoDriver();
        return !(driver && std::strcmp(driver, "wayland") == 0);
    }

    SDL_Window* Find(HWND hwnd) {
        auto it = windows_.find(hwnd);
        return it == windows_.end() ? nullptr : it->second.window;
    }

    HWND FromId(Uint32 id) {
        auto it = byId_.find(id);
        return it == byId_.end() ? nullptr : it->second;
    }

    void CopyRect(const Surface& s, SDL_Surface* target, const RECT& r) {
        for (int y = r.top; y < r.bottom; y++) {
            const uint32_t* src = s.Row(y);
            for (int dy = 0; dy < scale_; dy++) {
                auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                                        static_cast<size_t>(y * scale_ + dy) * target->pitch);
                if (scale_ == 1) {
                    std::copy(src + r.left, src + r.right, dst + r.left);
                } else {
                    for (int x = r.left; x < r.right; x++)
                        std::fill_n(dst + x * scale_, scale_, src[x]);
                }
            }
        }
    }

    void SetIcon(HWND hwnd, SDL_Window* window) {
        Window* w = FindWindowRecord(hwnd);
        const ICONRESOURCE* icon = w ? IconResource(w->cls->wc.hIcon) : nullptr;
        std::vector<uint32_t> pixels = IconPixels(icon);
        if (pixels.empty()) return;
        SDL_Surface* img = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), icon->cx, icon->cy, 32, icon->cx * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
        if (!img) return;
        SDL_SetWindowIcon(window, img);
        SDL_FreeSurface(img);
    }

    void Handle(const SDL_Event& ev) {
        switch (ev.type) {
        case SDL_MOUSEMOTION:
            if (HWND h = FromId(ev.motion.windowID)) {
                mouse_ = POINT{ev.motion.x / scale_, ev.motion.y / scale_};
                InjectMouse(h, MouseAction::Move, mouse_.x, mouse_.y);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (HWND h = FromId(ev.button.windowID)) {
                mouse_ = POINT{ev.button.x / scale_, ev.button.y / scale_};
                bool down = ev.type == SDL_MOUSEBUTTONDOWN;
                if (ev.button.button == SDL_BUTTON_LEFT)
                    InjectMouse(h, down ? MouseAction::LeftDown : MouseAction::LeftUp, mouse_.x, mouse_.y,
                                down ? (ev.button.clicks % 2 == 0 ? 2 : 1) : 0);
                else if (ev.button.button == SDL_BUTTON_RIGHT)
                    InjectMouse(h, down ? MouseAction::RightDown : MouseAction::RightUp, mouse_.x, mouse_.y);
                else if (ev.button.button == SDL_BUTTON_X1)   // the back button (X11's button 8)
                    InjectMouse(h, down ? MouseAction::X1Down : MouseAction::X1Up, mouse_.x, mouse_.y);
                else if (ev.button.button == SDL_BUTTON_X2)   // the forward button (X11's button 9)
                    InjectMouse(h, down ? MouseAction::X2Down : MouseAction::X2Up, mouse_.x, mouse_.y);
            }
            break;
        case SDL_MOUSEWHEEL:
            if (HWND h = FromId(ev.wheel.windowID)) {
                int notches = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
                InjectWheel(h, mouse_.x, mouse_.y, notches);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (int vk = VirtualKeyFor(ev.key.keysym.sym))
                InjectKey(vk, ev.type == SDL_KEYDOWN, ev.key.repeat != 0);
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(ev.window);
            break;
        case SDL_QUIT:
            InjectQuit();   // the desktop session ends
            break;
        }
    }

    void HandleWindowEvent(const SDL_WindowEvent& we) {
        HWND h = FromId(we.windowID);
        if (!h) return;
        switch (we.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            InjectResize(h, std::max(1, we.data1 / scale_), std::max(1, we.data2 / scale_));
            windows_[h].exposeAll = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            windows_[h].exposeAll = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            InjectIconic(h, true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            InjectIconic(h, false);
            windows_[h].exposeAll = true;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            InjectClose(h);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys released while another window had the focus must not stay down here.
            for (int vk : {0x10, 0x11, 0x12}) InjectKeyStateReset(vk);
            break;
        }
    }

    static void InjectKeyStateReset(int vk) {
        if (GetAsyncKeyState(vk) < 0) InjectKey(vk, false);
    }

    std::map<HWND, HostWindow> windows_;
    std::map<Uint32, HWND> byId_;
    std::map<SDL_SystemCursor, SDL_Cursor*> cursors_;   // made on first use, freed with the screen
    POINT mouse_{0, 0};
    RECT lastBorders_{0, 0, 0, 0};   // the frame last seen on a window, for one not yet framed
};

SdlScreen* g_screen = nullptr;

// The display's name as the host's clients know it: the X display without its
// screen number (":0", ":0.0" and "unix:0" are one server), or the Wayland socket.
std::string DisplayName(const char* driver) {
    if (driver && std::strcmp(driver, "wayland") == 0) {
        const char* w = std::getenv("WAYLAND_DISPLAY");
        return std::string("wayland:") + (w && *w ? w : "wayland-0");
    }
    if (driver && std::strcmp(driver, "x11") == 0) {
        std::string d = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
        size_t colon = d.rfind(':');
        if (colon != std::string::npos) {
            size_t dot = d.find('.', colon);
            if (dot != std::string::npos) d.erase(dot);
            if (d.compare(0, colon, "unix") == 0) d.erase(0, colon);
        }
        return "x11:" + d;
    }
    return driver ? driver : "";
}

// An integer scale for high-density displays: QUILL_SCALE, or what the desktop says of the first display's density.
int ChooseScale() {
    float ddpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) != 0) ddpi = 0;
    return StartScale(ScaleFromDensity(std::getenv("GDK_SCALE"), X11ResourceDpi(), ddpi));
}

}  // namespace

bool Install(std::string* error) {
    if (g_screen) return true;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        if (error) *error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    // The last start's fonts, when they are still there, save the font
    // configuration's start until after the first present.
    char fonts[1024];
    StartFontLookup(GetUserStatePath("fonts", fonts, sizeof fonts) > 0 ? fonts : "");
    PrepareDefaultWindowSurface();
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window surface is copied to the host directly; through a GL texture it
    // costs far more, and with a software GL it wakes a thread per core every frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The end signals are ours (end_signals.h): SDL's would only queue a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; a person
    // would see no window at all, so that counts as no display unless asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (SDL_GetNumVideoDisplays() < 1 || (invisible && !std::getenv("SDL_VIDEODRIVER"))) {
        if (error) *error = "no display found";
        SDL_Quit();
        return false;
    }
    SetInstanceDisplay(DisplayName(driver).c_str());
    g_screen = new SdlScreen();
    g_screen->scale_ = g_screen->startScale_ = ChooseScale();
    SetScreen(g_screen);
    CatchEndSignals([] {
        if (g_screen) g_screen->Wake();
    });
    return true;
}

void Uninstall() {
    if (!g_screen) return;
    FinishFontCheck();   // waits for the check's thread, which may wake the screen
    KeepFontsRemembered();
    ReleaseEndSignals();
    SetScreen(nullptr);
    delete g_screen;
    g_screen = nullptr;
    SDL_Quit();
}

}  // namespace win::sdl
