/*
 * Lets programs of one user find each other and exchange small requests over Unix sockets, one
 * socket per process, named by its pid in a shared registry folder. Publish starts a listener
 * thread that collects requests and queues them in g_pending under g_mutex; ServeRequests, called
 * from the message loop, takes them out, answers them through the LocalSide callbacks and closes
 * the connections. The asking functions open one connection per request and block until the answer
 * or a timeout. SetLocalSide belongs before Publish, because the listener reads g_local.wake
 * without a lock.
 */
#include "instances.h"
#include "instances_testing.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "little_endian.h"

// The start and end of this program's code, from the linker.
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
// Counted from the accept for the whole request, so a sender that trickles single bytes gains no
// extra time.
const int kRequestDeadlineMs = 500;       // how long a connection may take to send its request
const int kAnswerWriteMs = 500;           // how long the message loop may wait to write an answer
const size_t kMaxConnections = 32;        // read at once; beyond it the oldest is dropped
// The value is the first byte of a request, so programs that talk to each other must agree on
// these numbers.
enum Request : uint8_t { kEnum = 1, kRead = 2, kRaise = 3, kSend = 4, kClasses = 5, kSameFile = 6 };

// A queued request owns its descriptor: ServeRequests closes it after answering, or Withdraw
// closes it unanswered. The payload no longer has its length prefix.
struct Pending {
    int fd;
    std::string payload;
};

std::mutex g_mutex;                       // guards g_pending
std::deque<Pending> g_pending;            // requests waiting for the main thread
LocalSide g_local{};
std::vector<SharedClass> (*g_localClasses)() = nullptr;
int g_listenFd = -1;
// The listener polls the read end [0], and Withdraw writes to [1].
int g_stopFds[2] = {-1, -1};              // a pipe: a byte written ends the listener
std::thread g_listener;
std::string g_socketPath;
int g_lockFd = -1;
bool g_atexit = false;
std::string g_displayFolder;              // the display's folder name inside the user's; "" for none
bool g_toldUnsafe = false;                // the unsafe folder has been reported on standard error

// ---- Framing ------------------------------------------------------------------
void Put32(std::string& s, uint32_t v) { common::AppendLe32(s, v); }
void Put64(std::string& s, uint64_t v) { common::AppendLe64(s, v); }

// Reads little-endian values from a payload, failing instead of reading past it.
struct Reader {
    // A reference, so the payload must outlive the reader.
    const std::string& s;
    size_t at = 0;
    // Once false it stays false, and failed reads give 0 or an empty string. Callers can therefore
    // read a run of fields and test ok once at the end.
    bool ok = true;
    uint64_t Take(int bytes) {
        if (at + bytes > s.size()) {
            ok = false;
            return 0;
        }
        uint64_t v = common::ReadLittleEndian(s.data() + at, bytes);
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
        // MSG_NOSIGNAL turns writing to a closed connection into an error return; without it
        // SIGPIPE would by default end the program.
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

// A frame is a four-byte little-endian length followed by the payload. A kEnum request has a
// payload of one byte, so it travels as 01 00 00 00 01.
bool SendFrame(int fd, const std::string& payload) {
    std::string frame;
    Put32(frame, static_cast<uint32_t>(payload.size()));
    return WriteAll(fd, frame + payload);
}

bool ReceiveFrame(int fd, std::string* payload) {
    char len[4];
    if (!ReadAll(fd, len, 4)) return false;
    uint32_t n = common::ReadLe32(len);
    // Checked before the resize, so the announced length cannot demand more than kMaxFrame bytes
    // of memory.
    if (n > kMaxFrame) return false;
    payload->resize(n);
    return n == 0 || ReadAll(fd, payload->data(), n);
}

void SetTimeouts(int fd, int ms) {
    // Splits milliseconds into seconds and microseconds: 3000 gives 3 s and 0 us, 500 gives 0 s
    // and 500000 us.
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// The peer of a connected socket is this user (and, when asked, that process).
bool PeerIsOurs(int fd, int expectPid) {
    // The kernel supplies these credentials, so they do not depend on anything the peer says about
    // itself.
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    if (cred.uid != geteuid()) return false;
    return expectPid <= 0 || cred.pid == expectPid;
}

// RunningPids parses this same form, a decimal pid followed by ".sock", so the two must change
// together.
std::string SocketPathFor(const std::string& folder, int pid) { return folder + "/" + std::to_string(pid) + ".sock"; }

// ---- Serving --------------------------------------------------------------------
// A connection whose request is still coming in.
struct Incoming {
    int fd;
    std::string got;   // the bytes of its frame so far
    std::chrono::steady_clock::time_point deadline;
};

// The length a frame's first four bytes announce.
uint32_t FrameLength(const std::string& got) { return common::ReadLe32(got.data()); }

// The frame is complete (true), or more must come (false); *bad when it cannot be one.
bool FrameComplete(const std::string& got, bool* bad) {
    if (got.size() < 4) return false;
    uint32_t n = FrameLength(got);
    // An empty frame is refused too, because a request needs at least its type byte.
    if (n == 0 || n > kMaxFrame) *bad = true;
    // Equality is enough because FrameWanted never asks for bytes past the frame. An announced
    // length of 9 is complete at 13 bytes.
    return got.size() == 4 + static_cast<size_t>(n);
}

// The bytes still to read of a frame within its bound.
size_t FrameWanted(const std::string& got) {
    // The frame is read in two stages, first the rest of the length and then the rest of the body.
    // With nothing read this gives 4; once a length of 9 has arrived it gives 4 + 9 - 4 = 9.
    if (got.size() < 4) return 4 - got.size();
    return 4 + std::min<uint32_t>(FrameLength(got), kMaxFrame) - got.size();
}

void AcceptWaiting(int listenFd, std::vector<Incoming>* conns) {
    for (;;) {
        // Accepted sockets do not block, so a half-sent request cannot stall the listener. The
        // listening socket does not block either, which is what ends this loop when no connection
        // is waiting.
        int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;   // none waiting (or the socket is gone)
        }
        if (!PeerIsOurs(fd, 0)) {
            close(fd);
            continue;
        }
        // New connections go to the back and the loops in ListenLoop keep their order, so the
        // front one is the oldest.
        if (conns->size() >= kMaxConnections) {
            close(conns->front().fd);
            conns->erase(conns->begin());
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestDeadlineMs);
        conns->push_back(Incoming{fd, std::string(), deadline});
    }
}

// Reads what a connection has sent; false when it is done with (queued or dropped).
bool ReadIncoming(Incoming& c) {
    char buf[kMaxFrame + 4];
    size_t want = FrameWanted(c.got);
    ssize_t n = recv(c.fd, buf, std::min(want, sizeof buf), 0);
    // Nothing to read yet is no failure: the connection is kept, and its deadline still limits how
    // long.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
    // Zero means that the peer closed before its request was complete.
    if (n <= 0) {
        close(c.fd);
        return false;
    }
    c.got.append(buf, static_cast<size_t>(n));
    bool bad = false;
    bool complete = FrameComplete(c.got, &bad);
    if (bad) {
        close(c.fd);
        return false;
    }
    if (!complete) return true;
    // The answer is written by the message loop, which must not wait long for it.
    fcntl(c.fd, F_SETFL, fcntl(c.fd, F_GETFL) & ~O_NONBLOCK);
    // Send timeouts take effect only on a blocking socket, which is why O_NONBLOCK is cleared
    // first.
    SetTimeouts(c.fd, kAnswerWriteMs);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // From here the queue owns the descriptor. The four length bytes are cut off, so Answer
        // sees the type byte first.
        g_pending.push_back(Pending{c.fd, c.got.substr(4)});
    }
    // Called on the listener thread, after the lock is released, so that the woken thread can take
    // the lock at once.
    if (g_local.wake) g_local.wake();
    // The caller now forgets this connection without closing it, because the descriptor lives on
    // in g_pending.
    return false;
}

// Accepts connections and reads their requests side by side, each within its
// own deadline, and queues every complete one for the message loop.
void ListenLoop(int listenFd, int stopFd) {
    std::vector<Incoming> conns;
    for (;;) {
        auto now = std::chrono::steady_clock::now();
        std::vector<Incoming> live;
        for (Incoming& c : conns) {
            if (c.deadline <= now) close(c.fd);   // too slow: it may not hold up the others
            else live.push_back(std::move(c));
        }
        conns = std::move(live);
        // With no connection open, poll waits without limit for a new one or for the stop byte.
        int timeout = -1;
        for (const Incoming& c : conns) {
            // The cast drops fractions, so one is added to wake after the deadline and not just
            // before it: 12.7 ms left gives 13. Without it, a remainder under 1 ms would give a
            // timeout of 0 and a busy loop.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(c.deadline - now).count() + 1;
            if (timeout < 0 || left < timeout) timeout = static_cast<int>(left);
        }
        // Entry 0 is the listening socket, entry 1 the stop pipe, and connection i sits at i + 2.
        // conns must not change between here and the loop that reads the results.
        std::vector<pollfd> fds{{listenFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        for (const Incoming& c : conns) fds.push_back(pollfd{c.fd, POLLIN, 0});
        // An interrupted poll goes on with revents still at their initial 0, so it counts as a
        // round in which nothing was ready.
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
        if (fds[1].revents != 0) break;
        std::vector<Incoming> still;
        for (size_t i = 0; i < conns.size(); i++) {
            if (fds[i + 2].revents == 0 || ReadIncoming(conns[i])) still.push_back(std::move(conns[i]));
        }
        conns = std::move(still);
        // New connections are added only after the results have been matched to the old ones; they
        // are polled in the next round.
        if (fds[0].revents & POLLIN) AcceptWaiting(listenFd, &conns);
        else if (fds[0].revents != 0) break;   // the socket is gone
    }
    for (Incoming& c : conns) close(c.fd);
}

// Builds the answer to one request whose first byte is its type. An unknown type, like an empty
// payload, which reads as type 0, gets a single zero byte.
std::string Answer(const std::string& payload) {
    Reader r{payload};
    uint8_t type = static_cast<uint8_t>(r.Take(1));
    std::string out;
    switch (type) {
    case kEnum: {
        // Without a callback, the decltype expression makes an empty list of the type the callback
        // would return.
        auto windows = g_local.topLevelWindows ? g_local.topLevelWindows() : decltype(g_local.topLevelWindows())();
        std::string list;
        uint32_t count = 0;
        for (auto& [id, cls] : windows) {
            // The 5 is the id's four bytes plus one length byte, so a window of class "Edit" takes
            // 9. Windows that no longer fit are left out, and the count is written after the loop
            // so that it matches what was listed.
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
        // Only the shared block, whole: nothing else of the program is given out.
        uint32_t offset = static_cast<uint32_t>(r.Take(4));
        uint32_t cb = static_cast<uint32_t>(r.Take(4));
        std::string block = g_local.sharedData ? g_local.sharedData() : std::string();
        // The request must be exactly its fields with no bytes left over, and must name the
        // block's full size. A shared block of 80 bytes is given for offset 0 and cb 80, as an
        // answer of 81 bytes; any other pair gets a zero byte.
        if (!r.ok || r.at != payload.size() || block.empty() || block.size() > kMaxFrame - 8 || offset != 0 ||
            cb != block.size())
            return std::string(1, '\0');
        return '\1' + block;
    }
    case kSameFile: {
        uint64_t device = r.Take(8);
        uint64_t inode = r.Take(8);
        bool same = r.ok && r.at == payload.size() && g_local.showsFile && g_local.showsFile(device, inode);
        return std::string(1, same ? '\1' : '\0');
    }
    case kClasses: {
        std::vector<SharedClass> classes = g_localClasses ? g_localClasses() : std::vector<SharedClass>();
        std::string list;
        uint32_t count = 0;
        // A text is sent as one length byte and its characters, so it is cut at 255.
        auto putText = [](std::string& o, const std::string& t) {
            o += static_cast<char>(std::min<size_t>(t.size(), 255));
            o += t.substr(0, 255);
        };
        for (const SharedClass& c : classes) {
            std::string rec;
            // FindPreviousInstance reads these fields back in this order and with these widths, so
            // a change here needs the same change there.
            putText(rec, c.name);
            Put32(rec, c.style);
            Put64(rec, c.procOffset);
            Put32(rec, static_cast<uint32_t>(c.cbClsExtra));
            Put32(rec, static_cast<uint32_t>(c.cbWndExtra));
            putText(rec, c.iconName);
            Put32(rec, c.cursorId);
            Put64(rec, c.brush);
            putText(rec, c.menuName);
            // A record goes in whole or not at all, and the list ends at the first one that does
            // not fit.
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
        // The length 0xFFFFFFFF stands for a null text, which the callback receives as nullptr;
        // length 0 is an empty string.
        bool hasText = textLen != 0xFFFFFFFFu;
        if (hasText && textLen > kMaxText) return std::string(1, '\0');
        std::string text = hasText ? r.Bytes(textLen) : std::string();
        // The text is the sender's; a zero inside it ends it here as it would there.
        if (!r.ok || r.at != payload.size()) return std::string(1, '\0');
        LRESULT result = 0;
        bool ok = g_local.send && g_local.send(id, msg, static_cast<WPARAM>(wParam), hasText ? text.c_str() : nullptr, &result);
        out += ok ? '\1' : '\0';
        // The result follows even when sending failed, so the answer is 9 bytes either way and its
        // first byte tells whether the result counts.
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
    // The terminating zero needs room as well, so a path that exactly fills sun_path is refused.
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    SetTimeouts(fd, kAnswerTimeoutMs);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // These errors mean that no one listens on the path. Other failures leave the file alone,
        // since its program may just be slow.
        if (errno == ECONNREFUSED || errno == ENOENT) unlink(path.c_str());
        close(fd);
        return false;
    }
    // The peer must be the very process the path names, and that is settled before the request is
    // sent.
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
        // "812.sock" gives 812 with ".sock" left over, while "start.lock" gives 0 and is skipped.
        // This process is left out because it would wait for an answer that its own blocked
        // message loop has to write.
        if (pid > 0 && end && std::strcmp(end, ".sock") == 0 && pid != getpid()) pids.push_back(static_cast<int>(pid));
    }
    closedir(d);
    // readdir has no fixed order; sorting makes the lowest pid the first one asked.
    std::sort(pids.begin(), pids.end());
    return pids;
}

}  // namespace

// Must run before Publish and before the first request, because RegistryFolder builds its path
// from this name and programs meet only in the same folder.
void SetDisplay(const std::string& display) {
    // Letters, digits, dot, dash and underscore stay; anything else becomes
    // "%" and two hex digits, so no display name can reach outside the folder.
    std::string out;
    static const char kHex[] = "0123456789abcdef";
    // The unsigned type matters: isalnum is undefined for negative values other than EOF, and the
    // shift below needs an index from 0 to 15.
    for (unsigned char c : display.substr(0, 64)) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // ':' is 0x3a, so the display ":0" becomes "%3a0".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    // Dots pass the filter above, so these two names need their own escape: "." becomes "%2e" and
    // ".." becomes "%2e.".
    if (out == "." || out == "..") out = "%2e" + out.substr(1);
    g_displayFolder = out;
}

// A folder of this user's own with mode 0700, created if needed; else why not.
static std::string PrivateFolderFault(const std::string& path) {
    // An existing entry is no error at this point; it goes through the same checks below as a new
    // folder.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return "cannot create " + path + ": " + std::strerror(errno);
    struct stat st{};
    // lstat looks at the entry itself, where stat would follow a link and report its target.
    if (lstat(path.c_str(), &st) != 0) return "cannot read " + path + ": " + std::strerror(errno);
    // Someone else's folder, a link or a folder others can enter must not be trusted.
    if (S_ISLNK(st.st_mode)) return path + " is a symbolic link, not a private folder";
    if (!S_ISDIR(st.st_mode)) return path + " is not a folder";
    if (st.st_uid != geteuid()) return path + " belongs to another user";
    // The mask picks the bits of group and others: mode 0750 leaves 050 and is refused, 0700
    // leaves 0.
    if ((st.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return path + " has mode " + mode + ", not 0700";
    }
    return std::string();
}

// Hands the reason to the caller on every failure, but prints to standard error only the first
// time.
static bool PrivateFolder(const std::string& path, std::string* error) {
    std::string fault = PrivateFolderFault(path);
    if (fault.empty()) return true;
    if (error) *error = fault;
    // Said once: without the folder this program neither finds the others nor is found.
    if (!g_toldUnsafe) {
        g_toldUnsafe = true;
        std::fprintf(stderr, "%s: %s; running without finding or being found by other programs\n",
                     program_invocation_short_name, fault.c_str());
    }
    return false;
}

std::string RegistryFolder(std::string* error) {
    std::string base;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative value is ignored, since it would name a different folder for each working
    // directory.
    if (runtime && *runtime == '/') {
        base = std::string(runtime) + "/quill";
    } else {
        base = "/tmp/quill-" + std::to_string(geteuid());
    }
    // The base comes first because mkdir creates a single level, and the display's folder lies
    // inside it.
    if (!PrivateFolder(base, error)) return std::string();
    if (g_displayFolder.empty()) return base;
    std::string folder = base + "/" + g_displayFolder;
    return PrivateFolder(folder, error) ? folder : std::string();
}

void HoldStartLock() {
    if (g_lockFd >= 0) return;
    std::string error;
    std::string folder = RegistryFolder(&error);
    if (folder.empty()) return;
    // O_CLOEXEC keeps the descriptor from programs started by this one; an inherited copy would
    // hold the lock after this program had ended.
    int fd = open((folder + "/start.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    // Bounded: a program stuck while holding the lock must not stop others for good.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // After five seconds the program goes on without the lock. The descriptor is still kept,
        // and ReleaseStartLock closes it.
        if (std::chrono::steady_clock::now() > until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    g_lockFd = fd;
}

// The lock file stays in the folder: others may already have it open, and a newly created file
// would be a separate lock.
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
    // Non-blocking, so that AcceptWaiting can accept until none is left and then return.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    unlink(path.c_str());   // a dead program of the same number left it
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0 ||
        pipe2(g_stopFds, O_CLOEXEC) != 0) {
        close(fd);
        unlink(path.c_str());   // nobody will answer on it
        return;
    }
    chmod(path.c_str(), 0600);
    g_listenFd = fd;
    g_socketPath = path;
    // The listener gets copies of the descriptors, so it does not read the globals that Withdraw
    // resets.
    g_listener = std::thread(ListenLoop, fd, g_stopFds[0]);
    // Registered once, however often Publish runs. Withdraw joins the listener at exit; destroying
    // a std::thread that is still joinable would terminate the program.
    if (!g_atexit) {
        g_atexit = true;
        std::atexit([] { Withdraw(); });
    }
}

void Withdraw() {
    if (g_listenFd < 0) return;
    // The name goes first, so no further program finds the socket while the listener is being
    // stopped.
    unlink(g_socketPath.c_str());
    (void)!write(g_stopFds[1], "", 1);
    // The join must precede the closing, because the listener still polls these descriptors.
    // Afterwards nothing adds to g_pending, and the senders left in it see their connection close
    // without an answer.
    if (g_listener.joinable()) g_listener.join();
    close(g_listenFd);
    close(g_stopFds[0]);
    close(g_stopFds[1]);
    g_listenFd = g_stopFds[0] = g_stopFds[1] = -1;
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
        // The count comes from the peer, so the loop also ends as soon as the bytes run out.
        for (uint32_t i = 0; r.ok && i < count; i++) {
            uint32_t id = static_cast<uint32_t>(r.Take(4));
            size_t len = static_cast<size_t>(r.Take(1));
            std::string cls = r.Bytes(len);
            // A window cut off in the middle is dropped, while the complete ones before it stay.
            if (r.ok) out.push_back(RemoteWindow{pid, id, cls});
        }
    }
    return out;
}

bool ReadRemoteData(int pid, uint32_t offset, void* out, int cb) {
    if (cb <= 0 || static_cast<uint32_t>(cb) > kMaxFrame - 8) return false;
    std::string req(1, static_cast<char>(kRead));
    Put32(req, offset);
    Put32(req, static_cast<uint32_t>(cb));
    std::string answer;
    // Demanding exactly cb + 1 bytes makes the copy below fill out completely and stay within the
    // answer.
    if (!Ask(pid, req, &answer) || answer.size() != static_cast<size_t>(cb) + 1 || answer[0] != '\1') return false;
    std::memcpy(out, answer.data() + 1, cb);
    return true;
}

bool RemoteShowsFile(int pid, uint64_t device, uint64_t inode) {
    std::string req(1, static_cast<char>(kSameFile));
    Put64(req, device);
    Put64(req, inode);
    std::string answer;
    return Ask(pid, req, &answer) && answer == std::string(1, '\1');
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
        // One byte past the limit is enough to recognise a text that is too long, which fails
        // instead of being cut.
        size_t len = strnlen(text, kMaxText + 1);
        if (len > kMaxText) return false;
        Put32(req, static_cast<uint32_t>(len));
        req.append(text, len);
    } else {
        Put32(req, 0xFFFFFFFFu);
    }
    std::string answer;
    // The answer is one success byte and an eight-byte result, 9 in all.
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
            // The lock covers just the removal, so the listener can queue more requests while
            // Answer runs.
            std::lock_guard<std::mutex> lock(g_mutex);
            if (g_pending.empty()) return;
            p = std::move(g_pending.front());
            g_pending.pop_front();
        }
        // A failed send is ignored: the asker has gone or is too slow, and the connection is
        // closed in either case.
        SendFrame(p.fd, Answer(p.payload));
        close(p.fd);
    }
}

void SetLocalSide(const LocalSide& side) { g_local = side; }

void SetLocalClasses(std::vector<SharedClass> (*classes)()) { g_localClasses = classes; }

// Offsets travel between programs instead of addresses, because the same executable can be loaded
// at a different place in each process. The end is exclusive: an offset equal to the size of the
// code gives nullptr.
void* ProcAt(uint64_t offset) {
    if (offset >= Address(etext) - Address(__executable_start)) return nullptr;
    return __executable_start + offset;
}

// The reverse of ProcAt. A procedure outside this program's own code, such as one in a shared
// library, gives UINT64_MAX, which ProcAt refuses.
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
        // Comparing the modification time as well catches a file rewritten in place under the same
        // inode. A process that has ended in the meantime fails the stat and is passed over.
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
            // The mask keeps the extra sizes between 0 and 65535 whatever was sent: 0x10008
            // becomes 8.
            c.cbClsExtra = static_cast<int>(r.Take(4) & 0xFFFF);
            c.cbWndExtra = static_cast<int>(r.Take(4) & 0xFFFF);
            c.iconName = r.Bytes(static_cast<size_t>(r.Take(1)));
            c.cursorId = static_cast<UINT>(r.Take(4));
            c.brush = r.Take(8);
            c.menuName = r.Bytes(static_cast<size_t>(r.Take(1)));
            // A class whose procedure lies outside the code is left out without rejecting the
            // others.
            if (r.ok && ProcAt(c.procOffset)) got.push_back(c);
        }
        // A truncated answer discards this program entirely and the next one is tried; the
        // caller's pid and classes are set only on success.
        if (!r.ok) continue;
        *pid = other;
        *classes = std::move(got);
        return true;
    }
    return false;
}

// Answers one request directly on the calling thread, without the queue or the listener. It leaves
// fd open for the caller to close, and reading blocks unless the caller has set timeouts.
bool AnswerConnection(int fd) {
    std::string payload;
    if (!PeerIsOurs(fd, 0) || !ReceiveFrame(fd, &payload) || payload.empty()) return false;
    return SendFrame(fd, Answer(payload));
}

}  // namespace win::instances
