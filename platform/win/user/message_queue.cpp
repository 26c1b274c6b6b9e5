// The program's one message queue, sent and posted messages, timers and the clock.
#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>

#include "../screen/screen.h"
#include "host_input.h"
#include "window_internal.h"

namespace win {

// ---- Module state -------------------------------------------------------------
struct Timer {
    HWND hwnd;
    UINT id;
    UINT elapse;
    DWORD due;
    TIMERPROC proc;
};
static std::deque<MSG> g_queue;        // posted and input messages, oldest first
static bool g_quitPosted = false;      // PostQuitMessage called and WM_QUIT not yet taken
static int g_quitCode = 0;
static std::vector<Timer> g_timers;
static UINT g_nextTimerId = 0x1000;    // ids for timers without a window
static DWORD g_lastMessageTime = 0;
static Screen* g_screen = nullptr;
// Held while the screen changes and while another thread wakes it, so that a
// screen going away is never woken half gone.
static std::mutex g_screenChange;

void SetScreen(Screen* screen) {
    std::lock_guard<std::mutex> hold(g_screenChange);
    g_screen = screen;
}

void WakeScreen() {
    std::lock_guard<std::mutex> hold(g_screenChange);
    if (g_screen) g_screen->Wake();
}
Screen* CurrentScreen() { return g_screen; }

static DWORD Now() {
    if (g_screen) return g_screen->Now();
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void ResetQueue() {
    g_queue.clear();
    g_quitPosted = false;
    g_quitCode = 0;
    g_timers.clear();
    g_nextTimerId = 0x1000;
    g_lastMessageTime = 0;
}

void PostInputMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    g_queue.push_back(MSG{hwnd, msg, wParam, lParam, Now(), POINT{0, 0}});
}

void KillWindowTimers(HWND hwnd) {
    g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                   g_timers.end());
    g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                  g_queue.end());
}

static bool Due(const Timer& t, DWORD now) { return static_cast<int32_t>(now - t.due) >= 0; }

// An iconic window shows nothing, so its timers wait until it is restored
// (then they fire once); a minimised program does not wake at all.
static bool Held(const Timer& t) {
    Window* top = FindWindowRecord(TopLevelOf(t.hwnd));
    return top && top->iconic;
}

DWORD TimeToNextTimer() {
    DWORD now = Now();
    DWORD best = QUILL_INFINITE;
    for (const Timer& t : g_timers) {
        if (Held(t)) continue;
        if (Due(t, now)) return 0;
        best = std::min<DWORD>(best, t.due - now);
    }
    return best;
}

bool HasPendingWork() {
    return !g_queue.empty() || g_quitPosted || NextWindowToPaint() != nullptr || TimeToNextTimer() == 0;
}

bool QuitPending() { return g_quitPosted; }

// Keyboard and mouse messages, the client's and the non-client's.
static bool IsInputMessage(UINT msg) {
    return (msg >= 0x0100 && msg <= 0x0109) || (msg >= 0x0200 && msg <= 0x020D) || (msg >= 0x00A0 && msg <= 0x00A9);
}

// While a message box is up, input that was queued for another window before it
// opened is not acted on after the question, nor in its place.
static void DropInputOutsideBox() {
    HWND box = ModalBox();
    if (!box) return;
    g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(),
                                 [&](const MSG& m) { return IsInputMessage(m.message) && TopLevelOf(m.hwnd) != box; }),
                  g_queue.end());
}

static bool Matches(const MSG& m, HWND hwnd, UINT first, UINT last) {
    if (hwnd && m.hwnd != hwnd) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

// The next message in the platform's order: queued, quit, paint, timer.
static bool TakeMessage(MSG* out, HWND hwnd, UINT first, UINT last, bool remove) {
    ServeOtherPrograms();
    DropInputOutsideBox();
    if (!ModalBox()) {
        DeliverDeferredMessages();
        DeliverFileChanges();
    }
    for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
        if (!Matches(*it, hwnd, first, last)) continue;
        *out = *it;
        if (remove) {
            g_queue.erase(it);
            KeyMessageTaken(*out);
        }
        return true;
    }
    if (remove) KeyQueueDrained();
    if (g_quitPosted && !hwnd) {
        *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0, Now(), POINT{0, 0}};
        if (remove) g_quitPosted = false;
        return true;
    }
    if (HWND p = NextWindowToPaint()) {
        MSG m{p, WM_PAINT, 0, 0, Now(), POINT{0, 0}};
        if (Matches(m, hwnd, first, last)) {
            *out = m;
            return true;
        }
    }
    DWORD now = Now();
    for (Timer& t : g_timers) {
        if (!Due(t, now) || Held(t)) continue;
        MSG m{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), now, POINT{0, 0}};
        if (!Matches(m, hwnd, first, last)) continue;
        *out = m;
        // One WM_TIMER per period at most: a late timer is not replayed.
        if (remove) t.due = now + t.elapse;
        return true;
    }
    return false;
}

}  // namespace win

using namespace win;

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        for (HWND top : TopLevelWindows())
            if (Window* w = FindWindowRecord(top); w && w->proc) w->proc(top, msg, wParam, lParam);
        return 1;
    }
    Window* w = FindWindowRecord(hwnd);
    if (!w || !w->proc) return IsRemoteWindow(hwnd) ? SendRemoteMessage(hwnd, msg, wParam, lParam) : 0;
    return w->proc(hwnd, msg, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        for (HWND top : TopLevelWindows()) PostInputMessage(top, msg, wParam, lParam);
        return TRUE;
    }
    if (hwnd && !IsWindow(hwnd)) return FALSE;
    PostInputMessage(hwnd, msg, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    g_quitPosted = true;
    g_quitCode = exitCode;
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT first, UINT last) {
    if (!msg) return FALSE;
    for (;;) {
        if (TakeMessage(msg, hwnd, first, last, true)) break;
        // The batch is done: show it, then wait for input or the next timer.
        if (g_screen) g_screen->Present();
        if (!g_screen || !g_screen->WaitForInput(TimeToNextTimer())) {
            *msg = MSG{nullptr, WM_QUIT, 0, 0, Now(), POINT{0, 0}};
            break;
        }
    }
    g_lastMessageTime = msg->time;
    return msg->message != WM_QUIT;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT flags) {
    if (!msg) return FALSE;
    if (!TakeMessage(msg, hwnd, first, last, (flags & PM_REMOVE) != 0)) return FALSE;
    g_lastMessageTime = msg->time;
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, static_cast<UINT>(msg->wParam), msg->time);
        return 0;
    }
    if (!msg->hwnd) return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessageTime() { return g_lastMessageTime; }
DWORD GetTickCount() { return Now(); }

UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc) {
    if (hwnd && !IsWindow(hwnd)) return 0;
    if (!hwnd) id = g_nextTimerId++;
    elapse = std::max<UINT>(elapse, 1);
    for (Timer& t : g_timers) {
        if (t.hwnd == hwnd && t.id == id) {
            t.elapse = elapse;
            t.due = Now() + elapse;
            t.proc = proc;
            return id ? id : 1;
        }
    }
    g_timers.push_back(Timer{hwnd, id, elapse, Now() + elapse, proc});
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    auto it = std::find_if(g_timers.begin(), g_timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == g_timers.end()) return FALSE;
    g_timers.erase(it);
    // A WM_TIMER already waiting in the queue goes too.
    g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(),
                                 [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == id; }),
                  g_queue.end());
    return TRUE;
}
