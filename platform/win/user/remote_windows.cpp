// Top-level windows of the user's other programs, as this program sees them:
// stand-in handles that can be named, raised and sent a message with a text.
#include <algorithm>
#include <cstring>
#include <deque>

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
struct DeferredMessage {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    bool hasText;
    std::string text;
};
std::deque<DeferredMessage> g_deferred;   // sent by other programs while a message box was up
HandleTable<RemoteInstance> g_remoteInstances(HandleKind::RemoteInstance);
bool g_enabled = false;   // EnableInstances
const WNDPROC* g_exportedProcs = nullptr;   // ExportWindowProcs: the program's class procedures
uint32_t g_exportedCount = 0;               // how many, before the table's null

// The place of a procedure in the exported table; false when it is not there.
bool ExportedPlace(WNDPROC proc, uint32_t* place) {
    for (uint32_t i = 0; i < g_exportedCount; i++) {
        if (g_exportedProcs[i] != proc) continue;
        *place = i;
        return true;
    }
    return false;
}

// The procedure at a place another instance names; nullptr for one the table does not have.
WNDPROC ExportedProc(uint32_t place) { return place < g_exportedCount ? g_exportedProcs[place] : nullptr; }

// Only within this program's shared block: the other program shares the same one.
int ReadRemoteInstance(HINSTANCE h, BYTE* pData, int cb) {
    RemoteInstance* ri = g_remoteInstances.Get(HandleValue(h));
    const BYTE* shared = nullptr;
    int cbShared = SharedInstanceData(&shared);
    if (!ri || !shared || pData < shared || cb > cbShared || pData - shared > cbShared - cb) return 0;
    return instances::ReadRemoteData(ri->pid, static_cast<uint32_t>(pData - shared), pData, cb) ? cb : 0;
}

bool TestRemoteFile(HINSTANCE h, uint64_t device, uint64_t inode) {
    RemoteInstance* ri = g_remoteInstances.Get(HandleValue(h));
    return ri && instances::RemoteShowsFile(ri->pid, device, inode);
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
    *result = DeliverFromOtherProgram(h, msg, wParam, text);
    return true;
}

std::vector<instances::SharedClass> LocalClasses() {
    std::vector<instances::SharedClass> out;
    for (const auto& c : RegisteredClasses()) {
        // The layer's own classes are every instance's own.
        if (lstrcmpi(c->name.c_str(), "listbox") == 0 || IsBoxClass(c->name.c_str())) continue;
        uint32_t place = 0;
        if (!ExportedPlace(c->wc.lpfnWndProc, &place)) continue;
        instances::SharedClass sc;
        sc.name = c->name;
        sc.style = c->wc.style;
        sc.procId = place;
        sc.cbClsExtra = c->wc.cbClsExtra;
        sc.cbWndExtra = c->wc.cbWndExtra;
        const ICONRESOURCE* icon = IconResource(c->wc.hIcon);
        if (icon && icon->name && !IS_INTRESOURCE(icon->name)) sc.iconName = icon->name;
        else sc.iconName = c->iconName;
        sc.cursorId = CursorId(c->wc.hCursor);
        uintptr_t brush = HandleValue(c->wc.hbrBackground);
        sc.brush = brush <= COLOR_BTNTEXT + 1 ? brush : COLOR_WINDOW + 1;
        sc.menuName = c->menuName;
        out.push_back(sc);
    }
    return out;
}

uintptr_t InstanceHandleFor(int pid) {
    uintptr_t inst = 0;
    g_remoteInstances.ForEach([&](uintptr_t h, RemoteInstance& ri) {
        if (ri.pid == pid) inst = h;
    });
    return inst ? inst : g_remoteInstances.Add(std::make_unique<RemoteInstance>(RemoteInstance{pid}));
}

std::string LocalSharedData() {
    const BYTE* shared = nullptr;
    int cb = SharedInstanceData(&shared);
    return shared ? std::string(reinterpret_cast<const char*>(shared), static_cast<size_t>(cb)) : std::string();
}

}  // namespace

void StartInstances() {
    static bool started = false;
    if (started) return;
    started = true;
    instances::SetLocalSide(
        instances::LocalSide{LocalTopLevel, RaiseLocal, SendLocal, WakeScreen, LocalSharedData, ShowsFile});
    instances::SetLocalClasses(LocalClasses);
    SetRemoteInstanceReader(ReadRemoteInstance);
    SetRemoteFileTester(TestRemoteFile);
}

void EnableInstances(bool enable) { g_enabled = enable; }

void ExportWindowProcs(const WNDPROC* procs) {
    g_exportedProcs = procs;
    g_exportedCount = 0;
    while (procs && procs[g_exportedCount]) g_exportedCount++;
}

void SetInstanceDisplay(const char* display) { instances::SetDisplay(display ? display : ""); }

static bool g_published;   // this program's windows are listed for others: the start is over

void PublishTopLevelWindows() {
    if (!g_enabled) return;
    StartInstances();
    instances::Publish();
    instances::ReleaseStartLock();
    g_published = true;
}

void EnumRemoteWindows(std::vector<HWND>* out) {
    if (!g_enabled) return;
    StartInstances();
    // The look-up and this program's own first window are one step for other
    // programs; once that window is listed, a look-up holds nobody up.
    if (!g_published) instances::HoldStartLock();
    g_proxies.Clear();
    for (const instances::RemoteWindow& rw : instances::EnumRemote()) {
        uintptr_t inst = InstanceHandleFor(rw.pid);
        auto proxy = std::make_unique<RemoteProxy>(RemoteProxy{rw, inst});
        if (uintptr_t h = g_proxies.Add(std::move(proxy))) out->push_back(MakeHandle<HWND>(h));
    }
}

HINSTANCE ImportPreviousInstance() {
    if (!g_enabled) return nullptr;
    StartInstances();
    instances::HoldStartLock();
    int pid = 0;
    std::vector<instances::SharedClass> classes;
    if (!instances::FindPreviousInstance(&pid, &classes)) return nullptr;
    for (const instances::SharedClass& c : classes) {
        WNDCLASS wc{};
        wc.style = c.style;
        wc.lpfnWndProc = ExportedProc(c.procId);
        wc.cbClsExtra = c.cbClsExtra;
        wc.cbWndExtra = c.cbWndExtra;
        wc.hInstance = ProgramInstance();
        wc.hCursor = c.cursorId ? LoadCursor(nullptr, MAKEINTRESOURCE(c.cursorId)) : nullptr;
        wc.hbrBackground = MakeHandle<HBRUSH>(static_cast<uintptr_t>(c.brush));
        wc.lpszMenuName = c.menuName.empty() ? nullptr : c.menuName.c_str();
        wc.lpszClassName = c.name.c_str();
        if (!wc.lpfnWndProc || !RegisterClass(&wc)) continue;
        if (auto cls = FindRegisteredClass(c.name.c_str())) cls->iconName = c.iconName;
    }
    return MakeHandle<HINSTANCE>(InstanceHandleFor(pid));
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

LRESULT DeliverFromOtherProgram(HWND top, UINT msg, WPARAM wParam, LPCSTR text) {
    if (!ModalBox()) return SendMessage(top, msg, wParam, reinterpret_cast<LPARAM>(text));
    // The question that is up comes first; the sender need not wait for it.
    g_deferred.push_back(DeferredMessage{top, msg, wParam, text != nullptr, text ? text : ""});
    return 1;
}

void DeliverDeferredMessages() {
    while (!g_deferred.empty() && !ModalBox()) {
        DeferredMessage m = std::move(g_deferred.front());
        g_deferred.pop_front();
        if (IsWindow(m.hwnd)) SendMessage(m.hwnd, m.msg, m.wParam, m.hasText ? reinterpret_cast<LPARAM>(m.text.c_str()) : 0);
    }
}

void ResetDeferredMessages() { g_deferred.clear(); }

void ServeOtherPrograms() {
    if (g_enabled) instances::ServeRequests();
}

}  // namespace win
