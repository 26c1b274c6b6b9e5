// Files a window watches: the kernel's watches of names, told to the window as
// a message of its choosing, on the program's own thread.
#include <algorithm>
#include <vector>

#include "../screen/screen.h"
#include "window_internal.h"

namespace win {

namespace {

struct WindowFileWatch {
    HWND hwnd;
    UINT msg;
    int id;   // the kernel's watch, which is also the id the program is given
};

// ---- Module state ----------------------------------------------------------
std::vector<WindowFileWatch> g_fileWatches;

}  // namespace

void DeliverFileChanges() {
    // A window may drop or add watches while it handles the message: go by a copy.
    std::vector<WindowFileWatch> watches = g_fileWatches;
    for (const WindowFileWatch& w : watches)
        if (TakeFileWatchChange(w.id) && IsWindow(w.hwnd)) SendMessage(w.hwnd, w.msg, static_cast<WPARAM>(w.id), 0);
}

void KillWindowFileWatches(HWND hwnd) {
    for (const WindowFileWatch& w : g_fileWatches)
        if (w.hwnd == hwnd) CloseFileWatch(w.id);
    g_fileWatches.erase(std::remove_if(g_fileWatches.begin(), g_fileWatches.end(),
                                       [&](const WindowFileWatch& w) { return w.hwnd == hwnd; }),
                        g_fileWatches.end());
}

void ResetFileWatches() {
    for (const WindowFileWatch& w : g_fileWatches) CloseFileWatch(w.id);
    g_fileWatches.clear();
}

}  // namespace win

using namespace win;

UINT SetFileWatch(HWND hwnd, UINT msg, LPCSTR lpszPath) {
    if (!IsWindow(hwnd)) return 0;
    int id = OpenFileWatch(lpszPath);
    if (id <= 0) return 0;
    SetFileWatchWaker(WakeScreen);   // the program may be waiting for input
    g_fileWatches.push_back(WindowFileWatch{hwnd, msg, id});
    return static_cast<UINT>(id);
}

BOOL KillFileWatch(HWND hwnd, UINT id) {
    auto it = std::find_if(g_fileWatches.begin(), g_fileWatches.end(),
                           [&](const WindowFileWatch& w) { return w.hwnd == hwnd && w.id == static_cast<int>(id); });
    if (it == g_fileWatches.end()) return FALSE;
    CloseFileWatch(it->id);
    g_fileWatches.erase(it);
    return TRUE;
}
