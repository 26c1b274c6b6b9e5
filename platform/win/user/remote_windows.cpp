// Top-level windows of the user's other programs, as this program sees them:
// stand-in handles that can be named, raised and sent a message with a text.
#include <algorithm>
#include <cstring>

#include "../instances/instances.h"
#include "../screen/screen.h"
#include "window_internal.h"

namespace win {

namespace {

// ---- Module state -------------------------------------------------------------
struct RemoteProxy {
    instances::RemoteWindow window;
    uintptr_t instance = 0;   // handle value of its program's instance stand-in
};
struct RemoteInstance {
    int pid = 0;
};
HandleTable<RemoteProxy> g_proxies(HandleKind::RemoteWindow);
HandleTable<RemoteInstance> g_remoteInstances(HandleKind::RemoteInstance);
bool g_enabled = false;   // EnableInstances

int ReadRemoteInstance(HINSTANCE h, BYTE* pData, int cb) {
    RemoteInstance* ri = g_remoteInstances.Get(HandleValue(h));
    return ri && instances::ReadRemoteData(ri->pid, pData, pData, cb) ? cb : 0;
}

// ---- Answering other programs --------------------------------------------------
std::vector<std::pair<uint32_t, std::string>> LocalTopLevel() {
    std::vector<std::pair<uint32_t, std::string>> out;
    for (HWND h : TopLevelWindows())
        if (Window* w = FindWindowRecord(h)) out.push_back({static_cast<uint32_t>(HandleValue(h)), w->cls->name});
    return out;
}

HWND LocalTopLevelById(uint32_t id) {
    HWND h = MakeHandle<HWND>(id);
    Window* w = FindWindowRecord(h);
    return w && !w->parent ? h : nullptr;
}

bool RaiseLocal(uint32_t id) {
    HWND h = LocalTopLevelById(id);
    return h && BringWindowToTop(h);
}

// Only private messages cross programs: their text is copied, nothing else is an address.
bool SendLocal(uint32_t id, UINT msg, WPARAM wParam, const char* text, LRESULT* result) {
    HWND h = LocalTopLevelById(id);
    if (!h || msg < WM_USER || msg > 0x7FFF) return false;
    *result = SendMessage(h, msg, wParam, reinterpret_cast<LPARAM>(text));
    return true;
}

void WakeScreen() {
    if (Screen* s = CurrentScreen()) s->Wake();
}

}  // namespace

void StartInstances() {
    static bool started = false;
    if (started) return;
    started = true;
    instances::SetLocalSide(instances::LocalSide{LocalTopLevel, RaiseLocal, SendLocal, WakeScreen});
    SetRemoteInstanceReader(ReadRemoteInstance);
}

void EnableInstances(bool enable) { g_enabled = enable; }

void PublishTopLevelWindows() {
    if (!g_enabled) return;
    StartInstances();
    instances::Publish();
    instances::ReleaseStartLock();
}

void EnumRemoteWindows(std::vector<HWND>* out) {
    if (!g_enabled) return;
    StartInstances();
    // The look-up and this program's own first window are one step for other programs.
    instances::HoldStartLock();
    g_proxies.Clear();
    g_remoteInstances.Clear();
    for (const instances::RemoteWindow& rw : instances::EnumRemote()) {
        uintptr_t inst = 0;
        g_remoteInstances.ForEach([&](uintptr_t h, RemoteInstance& ri) {
            if (ri.pid == rw.pid) inst = h;
        });
        if (!inst) inst = g_remoteInstances.Add(std::make_unique<RemoteInstance>(RemoteInstance{rw.pid}));
        auto proxy = std::make_unique<RemoteProxy>(RemoteProxy{rw, inst});
        if (uintptr_t h = g_proxies.Add(std::move(proxy))) out->push_back(MakeHandle<HWND>(h));
    }
}

bool IsRemoteWindow(HWND hwnd) { return g_proxies.Get(HandleValue(hwnd)) != nullptr; }

int RemoteClassName(HWND hwnd, LPSTR buffer, int cbBuffer) {
    RemoteProxy* p = g_proxies.Get(HandleValue(hwnd));
    if (!p || !buffer || cbBuffer <= 0) return 0;
    int n = std::min<int>(cbBuffer - 1, static_cast<int>(p->window.className.size()));
    std::memcpy(buffer, p->window.className.data(), n);
    buffer[n] = 0;
    return n;
}

uintptr_t RemoteInstanceOf(HWND hwnd) {
    RemoteProxy* p = g_proxies.Get(HandleValue(hwnd));
    return p ? p->instance : 0;
}

bool RaiseRemoteWindow(HWND hwnd) {
    RemoteProxy* p = g_proxies.Get(HandleValue(hwnd));
    return p && instances::RaiseRemote(p->window.pid, p->window.id);
}

LRESULT SendRemoteMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    RemoteProxy* p = g_proxies.Get(HandleValue(hwnd));
    LRESULT result = 0;
    if (!p || msg < WM_USER) return 0;
    instances::SendRemote(p->window.pid, p->window.id, msg, wParam, reinterpret_cast<const char*>(lParam), &result);
    return result;
}

void ServeOtherPrograms() {
    if (g_enabled) instances::ServeRequests();
}

}  // namespace win
