#include "instances.h"
#include "instances_testing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

// The start and end of this program's static data, from the linker.
extern "C" char __data_start[];
extern "C" char _end[];
// The start and end of this program's code.
extern "C" char __executable_start[];
extern "C" char etext[];
// The linker's symbols bound regions, not objects, so they are compared as addresses.
static uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

namespace win::instances {

namespace {

// ---- Module state -------------------------------------------------------------
const uint32_t kMaxFrame = 4096;          // bytes of one request or answer
const uint32_t kMaxText = 1024;           // bytes of a message's text
const int kAnswerTimeoutMs = 3000;        // how long a sender waits for an answer
enum Request : uint8_t { kEnum = 1, kRead = 2, kRaise = 3, kSend = 4, kClasses = 5 };

struct Pending {
    int fd;
    std::string payload;
};

std::mutex g_mutex;                       // guards g_pending
std::deque<Pending> g_pending;            // requests waiting for the main thread
LocalSide g_local{};
std::vector<SharedClass> (*g_localClasses)() = nullptr;
int g_listenFd = -1;
std::thread g_listener;
std::string g_socketPath;
int g_lockFd = -1;
bool g_atexit = false;

// ---- Framing ------------------------------------------------------------------
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; i++) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put64(std::string& s, uint64_t v) {
    for (int i = 0; i < 8; i++) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Reads little-endian values from a payload, failing instead of reading past it.
struct Reader {
    const std::string& s;
    size_t at = 0;
    bool ok = true;
    uint64_t Take(int bytes) {
        if (at + bytes > s.size()) {
            ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < bytes; i++) v |= static_cast<uint64_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
        at += bytes;
        return v;
    }
    std::string Bytes(size_t n) {
        if (at + n > s.size()) {
            ok = false;
            return std::string();
        }
        std::string r = s.substr(at, n);
        at += n;
        return r;
    }
};

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, char* buf, size_t len) {
    size_t done = 0;
    while (done < len) {
        ssize_t n = recv(fd, buf + done, len - done, 0);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool SendFrame(int fd, const std::string& payload) {
    std::string frame;
    Put32(frame, static_cast<uint32_t>(payload.size()));
    return WriteAll(fd, frame + payload);
}

bool ReceiveFrame(int fd, std::string* payload) {
    char len[4];
    if (!ReadAll(fd, len, 4)) return false;
    uint32_t n = 0;
    for (int i = 0; i < 4; i++) n |= static_cast<uint32_t>(static_cast<uint8_t>(len[i])) << (8 * i);
    if (n > kMaxFrame) return false;
    payload->resize(n);
    return n == 0 || ReadAll(fd, payload->data(), n);
}

void SetTimeouts(int fd, int ms) {
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// The peer of a connected socket is this user (and, when asked, that process).
bool PeerIsOurs(int fd, int expectPid) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    if (cred.uid != geteuid()) return false;
    return expectPid <= 0 || cred.pid == expectPid;
}

std::string SocketPathFor(const std::string& folder, int pid) { return folder + "/" + std::to_string(pid) + ".sock"; }

// ---- Serving --------------------------------------------------------------------
void ListenLoop(int listenFd) {
    for (;;) {
        int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;   // the socket was shut down
        }
        SetTimeouts(fd, kAnswerTimeoutMs);
        std::string payload;
        if (!PeerIsOurs(fd, 0) || !ReceiveFrame(fd, &payload) || payload.empty()) {
            close(fd);
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            g_pending.push_back(Pending{fd, std::move(payload)});
        }
        if (g_local.wake) g_local.wake();
    }
}

std::string Answer(const std::string& payload) {
    Reader r{payload};
    uint8_t type = static_cast<uint8_t>(r.Take(1));
    std::string out;
    switch (type) {
    case kEnum: {
        auto windows = g_local.topLevelWindows ? g_local.topLevelWindows() : decltype(g_local.topLevelWindows())();
        std::string list;
        uint32_t count = 0;
        for (auto& [id, cls] : windows) {
            if (list.size() + 5 + cls.size() > kMaxFrame - 8) break;
            Put32(list, id);
            list += static_cast<char>(std::min<size_t>(cls.size(), 255));
            list += cls.substr(0, 255);
            count++;
        }
        Put32(out, count);
        return out + list;
    }
    case kRead: {
        uint32_t offset = static_cast<uint32_t>(r.Take(4));
        uint32_t cb = static_cast<uint32_t>(r.Take(4));
        uint64_t size = Address(_end) - Address(__data_start);
        if (!r.ok || cb > kMaxFrame - 8 || static_cast<uint64_t>(offset) + cb > size) return std::string(1, '\0');
        out += '\1';
        out.append(__data_start + offset, cb);
        return out;
    }
    case kClasses: {
        std::vector<SharedClass> classes = g_localClasses ? g_localClasses() : std::vector<SharedClass>();
        std::string list;
        uint32_t count = 0;
        auto putText = [](std::string& o, const std::string& t) {
            o += static_cast<char>(std::min<size_t>(t.size(), 255));
            o += t.substr(0, 255);
        };
        for (const SharedClass& c : classes) {
            std::string rec;
            putText(rec, c.name);
            Put32(rec, c.style);
            Put64(rec, c.procOffset);
            Put32(rec, static_cast<uint32_t>(c.cbClsExtra));
            Put32(rec, static_cast<uint32_t>(c.cbWndExtra));
            putText(rec, c.iconName);
            Put32(rec, c.cursorId);
            Put64(rec, c.brush);
            putText(rec, c.menuName);
            if (list.size() + rec.size() > kMaxFrame - 8) break;
            list += rec;
            count++;
        }
        Put32(out, count);
        return out + list;
    }
    case kRaise: {
        uint32_t id = static_cast<uint32_t>(r.Take(4));
        out += (r.ok && g_local.raise && g_local.raise(id)) ? '\1' : '\0';
        return out;
    }
    case kSend: {
        uint32_t id = static_cast<uint32_t>(r.Take(4));
        uint32_t msg = static_cast<uint32_t>(r.Take(4));
        uint64_t wParam = r.Take(8);
        uint32_t textLen = static_cast<uint32_t>(r.Take(4));
        bool hasText = textLen != 0xFFFFFFFFu;
        if (hasText && textLen > kMaxText) return std::string(1, '\0');
        std::string text = hasText ? r.Bytes(textLen) : std::string();
        // The text is the sender's; a zero inside it ends it here as it would there.
        if (!r.ok || r.at != payload.size()) return std::string(1, '\0');
        LRESULT result = 0;
        bool ok = g_local.send && g_local.send(id, msg, static_cast<WPARAM>(wParam), hasText ? text.c_str() : nullptr, &result);
        out += ok ? '\1' : '\0';
        Put64(out, static_cast<uint64_t>(result));
        return out;
    }
    }
    return std::string(1, '\0');
}

// ---- Asking --------------------------------------------------------------------
// One request to the program `pid`; a socket that nobody answers is a dead
// program's and is removed.
bool Ask(int pid, const std::string& request, std::string* answer) {
    std::string error;
    std::string folder = RegistryFolder(&error);
    if (folder.empty()) return false;
    std::string path = SocketPathFor(folder, pid);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    SetTimeouts(fd, kAnswerTimeoutMs);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno == ECONNREFUSED || errno == ENOENT) unlink(path.c_str());
        close(fd);
        return false;
    }
    bool ok = PeerIsOurs(fd, pid) && SendFrame(fd, request) && ReceiveFrame(fd, answer);
    close(fd);
    return ok;
}

std::vector<int> RunningPids() {
    std::vector<int> pids;
    std::string error;
    std::string folder = RegistryFolder(&error);
    if (folder.empty()) return pids;
    DIR* d = opendir(folder.c_str());
    if (!d) return pids;
    while (dirent* e = readdir(d)) {
        char* end = nullptr;
        long pid = std::strtol(e->d_name, &end, 10);
        if (pid > 0 && end && std::strcmp(end, ".sock") == 0 && pid != getpid()) pids.push_back(static_cast<int>(pid));
    }
    closedir(d);
    std::sort(pids.begin(), pids.end());
    return pids;
}

}  // namespace

std::string RegistryFolder(std::string* error) {
    std::string base;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/') {
        base = std::string(runtime) + "/quill";
    } else {
        base = "/tmp/quill-" + std::to_string(geteuid());
    }
    if (mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error) *error = "cannot create " + base + ": " + std::strerror(errno);
        return std::string();
    }
    struct stat st{};
    // Someone else's folder, a link or a folder others can write must not be trusted.
    if (lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        if (error) *error = base + " is not a private folder of this user (owner and mode 0700 required)";
        return std::string();
    }
    return base;
}

void HoldStartLock() {
    if (g_lockFd >= 0) return;
    std::string error;
    std::string folder = RegistryFolder(&error);
    if (folder.empty()) return;
    int fd = open((folder + "/start.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    // Bounded: a program stuck while holding the lock must not stop others for good.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (std::chrono::steady_clock::now() > until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    g_lockFd = fd;
}

void ReleaseStartLock() {
    if (g_lockFd < 0) return;
    flock(g_lockFd, LOCK_UN);
    close(g_lockFd);
    g_lockFd = -1;
}

void Publish() {
    if (g_listenFd >= 0) return;
    std::string error;
    std::string folder = RegistryFolder(&error);
    if (folder.empty()) return;
    std::string path = SocketPathFor(folder, getpid());
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    unlink(path.c_str());   // a dead program of the same number left it
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0) {
        close(fd);
        return;
    }
    chmod(path.c_str(), 0600);
    g_listenFd = fd;
    g_socketPath = path;
    g_listener = std::thread(ListenLoop, fd);
    if (!g_atexit) {
        g_atexit = true;
        std::atexit([] { Withdraw(); });
    }
}

void Withdraw() {
    if (g_listenFd < 0) return;
    unlink(g_socketPath.c_str());
    shutdown(g_listenFd, SHUT_RDWR);
    if (g_listener.joinable()) g_listener.join();
    close(g_listenFd);
    g_listenFd = -1;
    std::lock_guard<std::mutex> lock(g_mutex);
    for (Pending& p : g_pending) close(p.fd);
    g_pending.clear();
}

std::vector<RemoteWindow> EnumRemote() {
    std::vector<RemoteWindow> out;
    for (int pid : RunningPids()) {
        std::string answer;
        if (!Ask(pid, std::string(1, static_cast<char>(kEnum)), &answer)) continue;
        Reader r{answer};
        uint32_t count = static_cast<uint32_t>(r.Take(4));
        for (uint32_t i = 0; r.ok && i < count; i++) {
            uint32_t id = static_cast<uint32_t>(r.Take(4));
            size_t len = static_cast<size_t>(r.Take(1));
            std::string cls = r.Bytes(len);
            if (r.ok) out.push_back(RemoteWindow{pid, id, cls});
        }
    }
    return out;
}

bool ReadRemoteData(int pid, const void* local, void* out, int cb) {
    const char* p = static_cast<const char*>(local);
    if (cb <= 0 || Address(p) < Address(__data_start) || Address(p) + cb > Address(_end) ||
        static_cast<uint32_t>(cb) > kMaxFrame - 8)
        return false;
    std::string req(1, static_cast<char>(kRead));
    Put32(req, static_cast<uint32_t>(Address(p) - Address(__data_start)));
    Put32(req, static_cast<uint32_t>(cb));
    std::string answer;
    if (!Ask(pid, req, &answer) || answer.size() != static_cast<size_t>(cb) + 1 || answer[0] != '\1') return false;
    std::memcpy(out, answer.data() + 1, cb);
    return true;
}

bool RaiseRemote(int pid, uint32_t id) {
    std::string req(1, static_cast<char>(kRaise));
    Put32(req, id);
    std::string answer;
    return Ask(pid, req, &answer) && answer == std::string(1, '\1');
}

bool SendRemote(int pid, uint32_t id, UINT msg, WPARAM wParam, const char* text, LRESULT* result) {
    std::string req(1, static_cast<char>(kSend));
    Put32(req, id);
    Put32(req, msg);
    Put64(req, wParam);
    if (text) {
        size_t len = strnlen(text, kMaxText + 1);
        if (len > kMaxText) return false;
        Put32(req, static_cast<uint32_t>(len));
        req.append(text, len);
    } else {
        Put32(req, 0xFFFFFFFFu);
    }
    std::string answer;
    if (!Ask(pid, req, &answer) || answer.size() != 9 || answer[0] != '\1') return false;
    Reader r{answer};
    r.Take(1);
    if (result) *result = static_cast<LRESULT>(r.Take(8));
    return true;
}

void ServeRequests() {
    for (;;) {
        Pending p;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            if (g_pending.empty()) return;
            p = std::move(g_pending.front());
            g_pending.pop_front();
        }
        SendFrame(p.fd, Answer(p.payload));
        close(p.fd);
    }
}

void SetLocalSide(const LocalSide& side) { g_local = side; }

void SetLocalClasses(std::vector<SharedClass> (*classes)()) { g_localClasses = classes; }

void* ProcAt(uint64_t offset) {
    if (offset >= Address(etext) - Address(__executable_start)) return nullptr;
    return __executable_start + offset;
}

uint64_t ProcOffset(const void* proc) {
    const char* p = static_cast<const char*>(proc);
    return Address(p) >= Address(__executable_start) && Address(p) < Address(etext)
               ? Address(p) - Address(__executable_start)
               : UINT64_MAX;
}

bool FindPreviousInstance(int* pid, std::vector<SharedClass>* classes) {
    struct stat mine{};
    if (stat("/proc/self/exe", &mine) != 0) return false;
    for (int other : RunningPids()) {
        // Only the very same executable file runs the very same code.
        struct stat theirs{};
        std::string exe = "/proc/" + std::to_string(other) + "/exe";
        if (stat(exe.c_str(), &theirs) != 0 || theirs.st_dev != mine.st_dev || theirs.st_ino != mine.st_ino ||
            theirs.st_mtim.tv_sec != mine.st_mtim.tv_sec || theirs.st_mtim.tv_nsec != mine.st_mtim.tv_nsec)
            continue;
        std::string answer;
        if (!Ask(other, std::string(1, static_cast<char>(kClasses)), &answer)) continue;
        Reader r{answer};
        uint32_t count = static_cast<uint32_t>(r.Take(4));
        std::vector<SharedClass> got;
        for (uint32_t i = 0; r.ok && i < count; i++) {
            SharedClass c;
            c.name = r.Bytes(static_cast<size_t>(r.Take(1)));
            c.style = static_cast<UINT>(r.Take(4));
            c.procOffset = r.Take(8);
            c.cbClsExtra = static_cast<int>(r.Take(4) & 0xFFFF);
            c.cbWndExtra = static_cast<int>(r.Take(4) & 0xFFFF);
            c.iconName = r.Bytes(static_cast<size_t>(r.Take(1)));
            c.cursorId = static_cast<UINT>(r.Take(4));
            c.brush = r.Take(8);
            c.menuName = r.Bytes(static_cast<size_t>(r.Take(1)));
            if (r.ok && ProcAt(c.procOffset)) got.push_back(c);
        }
        if (!r.ok) continue;
        *pid = other;
        *classes = std::move(got);
        return true;
    }
    return false;
}

bool AnswerConnection(int fd) {
    std::string payload;
    if (!PeerIsOurs(fd, 0) || !ReceiveFrame(fd, &payload) || payload.empty()) return false;
    return SendFrame(fd, Answer(payload));
}

}  // namespace win::instances
