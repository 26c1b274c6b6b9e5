/*
 * Stands in for a display by keeping in memory what a host would know: sizes, positions, titles,
 * clipboard texts and a clock that moves only when told to. The window layer calls the
 * HeadlessScreen object through the Screen interface, while the free functions drive and question
 * that same object through S(). Input goes in through the Inject functions and takes effect as
 * Pump takes messages off the queue, dispatches them and then presents. Install must run before
 * windows are made, since it resets the whole layer, and a first use of S() without a screen runs
 * it too.
 */
#include "headless_screen.h"

#include <algorithm>
#include <map>

#include "../../gdi/surface.h"
#include "../../user/host_input.h"
#include "../../user/window_internal.h"
#include "../screen.h"

namespace win::headless {

namespace {

class HeadlessScreen : public Screen {
public:
    DWORD Now() override { return clock; }

    // The timeout is ignored because no real time passes here: a handler that wants a timer to
    // fall due has to advance the clock itself.
    bool WaitForInput(DWORD) override {
        if (!idle) return false;
        return idle();
    }

    void Present() override {
        bool any = false;
        for (auto& [hwnd, surface] : surfaces) {
            if (!surface->changed.IsEmpty()) any = true;
            surface->changed.Clear();
        }
        // Counts once per call however many surfaces changed, so the loop above runs to its end
        // and clears each changed area.
        if (any) presents++;
    }

    // The responder runs while the layer's box is up and modal, so input it
    // injects meets the box, and what it pumps is what the box's loop would run.
    int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) override {
        BoxRecord rec{owner, caption, text, flags, 0};
        int answer = responder ? responder(rec) : 0;
        // Zero, a negative answer or no responder at all falls back to SafeBoxAnswer, as this box
        // has no loop of its own that could answer it.
        rec.answer = answer > 0 ? answer : SafeBoxAnswer(flags);
        // The record is stored after the responder returns, so a box opened and answered from
        // inside the responder comes earlier in the list.
        boxes.push_back(rec);
        return rec.answer;
    }
    // A responder that answers 0 leaves the box to its own loop, where the idle
    // handler gives the input a user would.
    int AnswerBox(HWND, HWND owner, LPCSTR text, LPCSTR caption, UINT flags) override {
        BoxRecord rec{owner, caption, text, flags, 0};
        // Unlike MessageBox, a 0 from the responder is passed on, and a negative answer becomes 0
        // as well. The safe answer is used only when no responder is set.
        rec.answer = responder ? responder(rec) : SafeBoxAnswer(flags);
        if (rec.answer < 0) rec.answer = 0;
        boxes.push_back(rec);
        return rec.answer;
    }

    void WindowCreated(HWND hwnd, Surface* surface) override {
        surfaces[hwnd] = surface;
        hostSize[hwnd] = POINT{surface->cx * scale, surface->cy * scale};
        RECT rc;
        GetWindowRect(hwnd, &rc);
        hostPos[hwnd] = POINT{rc.left * scale, rc.top * scale};
    }
    void WindowDestroyed(HWND hwnd) override {
        surfaces.erase(hwnd);
        hostSize.erase(hwnd);
        hostPos.erase(hwnd);
        titles.erase(hwnd);
        minimized.erase(hwnd);
        minimum.erase(hwnd);
    }
    void WindowTitleChanged(HWND hwnd, LPCSTR title) override { titles[hwnd] = title ? title : ""; }
    void WindowIconic(HWND hwnd, bool iconic) override { minimized[hwnd] = iconic; }
    void CursorChanged(UINT cursorId) override { cursor = cursorId; }

    // No host pixels here: a window's host size is what its surface was times
    // the scale when the program last sized it, kept so that zooming back and
    // forth does not shrink it by rounding.
    int Scale() override { return scale; }
    int ScaleAtStart() override { return startScale; }
    // Takes 1 to 4, or 0 for the starting scale, and changes nothing for other values. A host
    // width of 641 gives 320 at scale 2, and going back to 1 divides the kept 641 again and not
    // 640.
    bool SetScale(int s) override {
        if (s == 0) s = startScale;
        if (s < 1 || s > 4) return false;
        scale = s;
        // While this is set WindowResized leaves hostSize alone; otherwise the resizes below would
        // store the rounded sizes and alter the map being walked.
        rescaling = true;
        for (auto& [hwnd, size] : hostSize) InjectResize(hwnd, std::max(1, size.x / s), std::max(1, size.y / s));
        rescaling = false;
        return true;
    }
    void WindowResized(HWND hwnd, int cx, int cy) override {
        // Child windows have a parent and no host window, so their sizes are not recorded.
        if (!rescaling && !GetParent(hwnd)) hostSize[hwnd] = POINT{cx * scale, cy * scale};
    }

    // A desktop that allows positions, with a clipboard and a primary
    // selection; the frame and the work area are the test's to choose.
    bool DesktopPlacement(HWND hwnd, RECT* rc, RECT* borders, bool* positioned) override {
        auto it = hostSize.find(hwnd);
        if (!desktop || it == hostSize.end()) return false;
        POINT pos = hostPos[hwnd];
        *rc = RECT{pos.x, pos.y, pos.x + it->second.x, pos.y + it->second.y};
        *borders = frame;
        *positioned = true;
        return true;
    }
    bool WorkArea(POINT, RECT* rc) override {
        *rc = workArea;
        return desktop;
    }
    // Records the new place and size in host pixels but injects no resize, so the window's own
    // size is not changed from here.
    bool SetDesktopPlacement(HWND hwnd, POINT corner, int cx, int cy, bool position) override {
        if (!desktop || !hostSize.count(hwnd)) return false;
        hostSize[hwnd] = POINT{cx, cy};
        // The corner is that of the frame, while hostPos holds the inside: corner (10, 10) with a
        // frame 4 wide at the left and 20 high at the top gives (14, 30).
        if (position) hostPos[hwnd] = POINT{corner.x + frame.left, corner.y + frame.top};
        return true;
    }
    void WindowMinimumSize(HWND hwnd, int cx, int cy) override { minimum[hwnd] = POINT{cx, cy}; }
    bool SetClipboardText(const char* text) override {
        clipboard = text;
        return true;
    }
    bool SetPrimaryText(const char* text) override {
        primary = text;
        return true;
    }

    DWORD clock = 0;
    std::function<bool()> idle;
    std::function<int(const BoxRecord&)> responder;
    std::vector<BoxRecord> boxes;
    // The surfaces are borrowed: entries are dropped in WindowDestroyed and the pointers are not
    // deleted here.
    std::map<HWND, Surface*> surfaces;
    std::map<HWND, std::string> titles;
    std::map<HWND, bool> minimized;
    int presents = 0;
    UINT cursor = 0;
    int scale = 1;
    int startScale = 1;
    bool rescaling = false;
    std::map<HWND, POINT> hostSize;   // x and y: the host width and height
    std::map<HWND, POINT> hostPos;    // where each window is on the desktop
    std::map<HWND, POINT> minimum;    // the smallest inside each window may be given, layer pixels
    bool desktop = true;              // false: a screen with no desktop to place windows on
    RECT workArea{0, 0, 8192, 8192};
    RECT frame{0, 0, 0, 0};
    std::string clipboard;
    std::string primary;
    bool quit = false;
    int quitCode = 0;
};

HeadlessScreen* g_screen = nullptr;

// Installs on first use, so even a plain query such as Clock() resets the layer when no screen is
// there.
HeadlessScreen& S() {
    if (!g_screen) Install();
    return *g_screen;
}

HWND TopOf(HWND hwnd) { return TopLevelOf(hwnd); }

// The result serves both as the position of injected input and as the index into the top-level
// window's surface.
POINT ToSurface(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

}  // namespace

// The old screen is detached first, so the resets run without one and nothing reaches it once it
// is deleted. Calling this again gives a new screen with empty records, no handlers and the
// default desktop.
void Install() {
    SetScreen(nullptr);
    ResetWindows();
    ResetQueue();
    ResetFileWatches();
    ResetInput();
    ResetMenus();
    ResetMessageBoxes();
    ResetDeferredMessages();
    ResetClipboard();
    ResetGdi();
    ResetKernel();
    delete g_screen;
    g_screen = new HeadlessScreen();
    SetScreen(g_screen);
}

// Sets both values so that SetScale(0) returns here; values outside 1 to 4 are clamped, 9 becoming
// 4.
void SetStartScale(int scale) {
    S().scale = S().startScale = std::clamp(scale, 1, 4);
}

void SetDesktop(const RECT& workArea, const RECT& frame) {
    S().workArea = workArea;
    S().frame = frame;
}

void SetNoDesktop() { S().desktop = false; }

// Here the windows go while the screen is still installed, and it is detached before it is
// deleted. References from Boxes() end with it.
void Uninstall() {
    ResetWindows();
    SetScreen(nullptr);
    delete g_screen;
    g_screen = nullptr;
}

DWORD Clock() { return S().clock; }
void Advance(DWORD ms) { S().clock += ms; }

void RunFor(DWORD ms, DWORD step) {
    // A step of 0 would never end the loop.
    if (step == 0) step = 1;
    for (DWORD t = 0; t < ms; t += step) {
        // The last step is cut to what remains: 25 ms in steps of 10 advances by 10, 10 and 5.
        Advance(std::min(step, ms - t));
        Pump();
    }
}

int Pump() {
    HeadlessScreen& s = S();
    int n = 0;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is neither dispatched nor counted, and messages behind it stay queued. The quit
        // flag then holds until a new screen is installed.
        if (msg.message == WM_QUIT) {
            s.quit = true;
            s.quitCode = static_cast<int>(msg.wParam);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        n++;
    }
    s.Present();
    return n;
}

bool QuitReceived() { return S().quit; }
int QuitCode() { return S().quitCode; }
void SetIdleHandler(std::function<bool()> handler) { S().idle = std::move(handler); }

void MouseMove(HWND hwnd, int x, int y) {
    POINT p = ToSurface(hwnd, x, y);
    InjectMouse(TopOf(hwnd), MouseAction::Move, p.x, p.y);
}
// Only queues the press; without a Pump afterwards the program does not see it, which lets a test
// build up a drag first.
void MouseDown(HWND hwnd, int x, int y) {
    POINT p = ToSurface(hwnd, x, y);
    InjectMouse(TopOf(hwnd), MouseAction::LeftDown, p.x, p.y);
}
void MouseUp(HWND hwnd, int x, int y) {
    POINT p = ToSurface(hwnd, x, y);
    InjectMouse(TopOf(hwnd), MouseAction::LeftUp, p.x, p.y);
}

void Click(HWND hwnd, int x, int y) {
    MouseDown(hwnd, x, y);
    MouseUp(hwnd, x, y);
    Pump();
}

// The first click is pumped before the clock moves, so the two presses are handled 50 ms apart.
void DoubleClick(HWND hwnd, int x, int y) {
    Click(hwnd, x, y);
    Advance(50);
    Click(hwnd, x, y);
}

void ClickWindowPoint(HWND hwnd, int x, int y) {
    RECT r;
    GetWindowRect(hwnd, &r);
    HWND top = TopOf(hwnd);
    RECT tr;
    GetWindowRect(top, &tr);
    // Offsets the point by the window's place in its top-level window: a child at (30, 40) in a
    // top window at (10, 10) turns (5, 5) into (25, 35).
    int sx = r.left - tr.left + x, sy = r.top - tr.top + y;
    InjectMouse(top, MouseAction::LeftDown, sx, sy);
    InjectMouse(top, MouseAction::LeftUp, sx, sy);
    Pump();
}

void Wheel(HWND hwnd, int x, int y, int notches) {
    POINT p = ToSurface(hwnd, x, y);
    InjectWheel(TopOf(hwnd), p.x, p.y, notches);
    Pump();
}

void SideButton(HWND hwnd, int x, int y, int button) {
    POINT p = ToSurface(hwnd, x, y);
    // Any button number other than 1 counts as the forward button.
    bool back = button == 1;
    InjectMouse(TopOf(hwnd), back ? MouseAction::X1Down : MouseAction::X2Down, p.x, p.y);
    InjectMouse(TopOf(hwnd), back ? MouseAction::X1Up : MouseAction::X2Up, p.x, p.y);
    Pump();
}

void KeyDown(int vk) { InjectKey(vk, true); }
void KeyUp(int vk) { InjectKey(vk, false); }

void Press(int vk) {
    KeyDown(vk);
    KeyUp(vk);
    Pump();
}

// The modifier goes down first and up last, so it is held for the whole key press.
void PressWith(int modifierVk, int vk) {
    KeyDown(modifierVk);
    KeyDown(vk);
    KeyUp(vk);
    KeyUp(modifierVk);
    Pump();
}

void Close(HWND top) {
    InjectClose(top);
    Pump();
}
void Resize(HWND top, int cx, int cy) {
    InjectResize(top, cx, cy);
    Pump();
}
void SetIconic(HWND top, bool iconic) {
    InjectIconic(top, iconic);
    Pump();
}

void SetMessageBoxResponder(std::function<int(const BoxRecord&)> responder) { S().responder = std::move(responder); }
const std::vector<BoxRecord>& Boxes() { return S().boxes; }
void ClearBoxes() { S().boxes.clear(); }

std::string Title(HWND top) {
    // Looks up with find, as indexing the map would add an entry for an unknown window.
    auto it = S().titles.find(top);
    return it == S().titles.end() ? std::string() : it->second;
}

bool IsMinimized(HWND top) {
    auto it = S().minimized.find(top);
    return it != S().minimized.end() && it->second;
}

const Surface* SurfaceOf(HWND top) {
    auto it = S().surfaces.find(top);
    return it == S().surfaces.end() ? nullptr : it->second;
}

COLORREF PixelAt(HWND hwnd, int x, int y) {
    const Surface* s = SurfaceOf(TopOf(hwnd));
    if (!s) return CLR_INVALID;
    POINT p = ToSurface(hwnd, x, y);
    // Checked before At is called: on a surface 640 wide, x may be 0 to 639.
    if (p.x < 0 || p.y < 0 || p.x >= s->cx || p.y >= s->cy) return CLR_INVALID;
    return PixelToColor(s->At(p.x, p.y));
}

bool SavePng(HWND top, const std::string& path) {
    const Surface* s = SurfaceOf(top);
    return s && WriteSurfacePng(*s, path.c_str());
}

int PresentCount() { return S().presents; }
UINT CursorShown() { return S().cursor; }
std::string ClipboardText() { return S().clipboard; }
std::string PrimaryText() { return S().primary; }

POINT MinimumSize(HWND top) {
    auto it = S().minimum.find(top);
    return it == S().minimum.end() ? POINT{0, 0} : it->second;
}

}  // namespace win::headless
