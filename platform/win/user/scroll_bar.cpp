// The vertical scroll bar of a WS_VSCROLL window: range, position, drawing and clicks.
#include <algorithm>

#include "window_internal.h"

namespace win {

static int ArrowHeight(const RECT& bar) {
    return std::min<int>(GetSystemMetrics(SM_CYVSCROLL), (bar.bottom - bar.top) / 2);
}

// The thumb's rectangle in window coordinates (empty when there is no room).
static RECT ThumbRect(const Window* w) {
    RECT bar = ScrollBarRect(w);
    int arrow = ArrowHeight(bar);
    int track = bar.bottom - bar.top - 2 * arrow;
    int thumb = GetSystemMetrics(SM_CYVTHUMB);
    if (track < thumb) return RECT{0, 0, 0, 0};
    // A maximum below the minimum leaves nothing to scroll: the thumb rests at the top.
    int lo = w->vscroll.minPos, hi = std::max(w->vscroll.minPos, w->vscroll.maxPos);
    int pos = std::clamp(w->vscroll.pos, lo, hi);
    int y = bar.top + arrow + (hi > lo ? static_cast<int>(static_cast<long long>(track - thumb) * (pos - lo) / (hi - lo)) : 0);
    return RECT{bar.left, y, bar.right, y + thumb};
}

void DrawScrollBar(HDC hdc, Window* w) {
    RECT bar = ScrollBarRect(w);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    HBRUSH gray = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    FillRect(hdc, &bar, gray);
    RECT edge{bar.left, bar.top, bar.left + 1, bar.bottom};
    FillRect(hdc, &edge, black);
    int arrow = ArrowHeight(bar);
    RECT up{bar.left, bar.top, bar.right, bar.top + arrow};
    RECT down{bar.left, bar.bottom - arrow, bar.right, bar.bottom};
    for (int k = 0; k < 2; k++) {
        RECT box = k == 0 ? up : down;
        FillRect(hdc, &box, white);
        FrameRect(hdc, &box, black);
        // A small solid triangle pointing up or down.
        int cxBox = box.right - box.left, cyBox = box.bottom - box.top;
        int half = std::max(2, cxBox / 4);
        int cx = box.left + cxBox / 2;
        int y0 = box.top + (cyBox - half) / 2;
        for (int i = 0; i < half; i++) {
            int row = k == 0 ? y0 + i : y0 + half - 1 - i;
            RECT r{cx - i, row, cx + i + 1, row + 1};
            FillRect(hdc, &r, black);
        }
    }
    RECT thumb = ThumbRect(w);
    if (!IsRectEmpty(&thumb)) {
        FillRect(hdc, &thumb, white);
        FrameRect(hdc, &thumb, black);
    }
}

// A press on the scroll bar at a point in window coordinates: the scroll code.
int ScrollBarCodeAt(const Window* w, POINT p) {
    RECT bar = ScrollBarRect(w);
    int arrow = ArrowHeight(bar);
    if (p.y < bar.top + arrow) return SB_LINEUP;
    if (p.y >= bar.bottom - arrow) return SB_LINEDOWN;
    RECT thumb = ThumbRect(w);
    if (IsRectEmpty(&thumb)) return -1;
    if (p.y < thumb.top) return SB_PAGEUP;
    if (p.y >= thumb.bottom) return SB_PAGEDOWN;
    return SB_THUMBTRACK;
}

// ---- Tracking a press on the bar ----------------------------------------------------
// Arrows and page areas repeat while held; the thumb is dragged.
struct Tracking {
    HWND hwnd = nullptr;
    int code = -1;          // SB_LINEUP ... SB_PAGEDOWN, or SB_THUMBTRACK for the thumb
    int grab = 0;           // pointer offset from the thumb's top while dragging
    int thumbPos = 0;       // position the drag has reached
    POINT last{0, 0};       // pointer in window coordinates
};
static Tracking g_track;

void ResetScrollTracking() { g_track = Tracking{}; }
static const UINT kRepeatTimer = 0xFEED;
static const UINT kRepeatDelayMs = 400, kRepeatRateMs = 50;

static void PostScroll(HWND hwnd, int code, int pos) {
    PostMessage(hwnd, WM_VSCROLL, static_cast<WPARAM>(code), MAKELONG(pos, 0));
}

static void RepeatScroll(HWND hwnd, UINT, UINT, DWORD) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || g_track.hwnd != hwnd || g_track.code == SB_THUMBTRACK) {
        KillTimer(hwnd, kRepeatTimer);
        return;
    }
    // Only while the pointer is still over the part that was pressed.
    if (ScrollBarCodeAt(w, g_track.last) == g_track.code) PostScroll(hwnd, g_track.code, 0);
    SetTimer(hwnd, kRepeatTimer, kRepeatRateMs, RepeatScroll);
}

// The position the thumb would have with its top at window y.
static int PosForThumbTop(const Window* w, int y) {
    RECT bar = ScrollBarRect(w);
    int arrow = ArrowHeight(bar);
    int track = bar.bottom - bar.top - 2 * arrow - GetSystemMetrics(SM_CYVTHUMB);
    int lo = std::min(w->vscroll.minPos, w->vscroll.maxPos), hi = std::max(w->vscroll.minPos, w->vscroll.maxPos);
    if (track <= 0 || hi == lo) return lo;
    int off = std::clamp(y - (bar.top + arrow), 0, track);
    return lo + static_cast<int>((static_cast<long long>(off) * (hi - lo) + track / 2) / track);
}

void BeginScrollTracking(Window* w, POINT p) {
    int code = ScrollBarCodeAt(w, p);
    if (code < 0) return;
    g_track = Tracking{w->handle, code, 0, w->vscroll.pos, p};
    if (code == SB_THUMBTRACK) {
        g_track.grab = p.y - ThumbRect(w).top;
        return;
    }
    PostScroll(w->handle, code, 0);
    SetTimer(w->handle, kRepeatTimer, kRepeatDelayMs, RepeatScroll);
}

bool ScrollTrackingMouse(bool move, bool up, POINT surfacePt) {
    Window* w = FindWindowRecord(g_track.hwnd);
    if (!w) {
        g_track = Tracking{};
        return false;
    }
    POINT o = WindowOriginOnSurface(w);
    g_track.last = POINT{surfacePt.x - o.x, surfacePt.y - o.y};
    if (g_track.code == SB_THUMBTRACK && (move || up)) {
        int pos = PosForThumbTop(w, g_track.last.y - g_track.grab);
        if (move && pos != g_track.thumbPos) PostScroll(w->handle, SB_THUMBTRACK, pos);
        g_track.thumbPos = pos;
        if (up) PostScroll(w->handle, SB_THUMBPOSITION, pos);
    }
    if (up) {
        KillTimer(w->handle, kRepeatTimer);
        PostScroll(w->handle, SB_ENDSCROLL, 0);
        g_track = Tracking{};
    }
    return true;
}

}  // namespace win

using namespace win;

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || bar != SB_VERT) return 0;
    int old = w->vscroll.pos;
    int lo = std::min(w->vscroll.minPos, w->vscroll.maxPos), hi = std::max(w->vscroll.minPos, w->vscroll.maxPos);
    w->vscroll.pos = std::clamp(pos, lo, hi);
    if (redraw) PaintNonClient(w);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    Window* w = FindWindowRecord(hwnd);
    return w && bar == SB_VERT ? w->vscroll.pos : 0;
}

// A maximum below the minimum keeps both values as given (GetScrollRange returns
// them), and the bar shows the thumb at the top of its track: only min == max hides it.
void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || bar != SB_VERT) return;
    w->vscroll.minPos = minPos;
    w->vscroll.maxPos = maxPos;
    int lo = std::min(minPos, maxPos), hi = std::max(minPos, maxPos);
    w->vscroll.pos = std::clamp(w->vscroll.pos, lo, hi);
    UpdateNonClientLayout(w);
    if (redraw) PaintNonClient(w);
}

void GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    Window* w = FindWindowRecord(hwnd);
    int lo = 0, hi = 0;
    if (w && bar == SB_VERT) {
        lo = w->vscroll.minPos;
        hi = w->vscroll.maxPos;
    }
    if (minPos) *minPos = lo;
    if (maxPos) *maxPos = hi;
}
