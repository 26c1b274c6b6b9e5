// Asking the user's other programs: one connection a request, to the socket a
// program has in the registry folder, with the peer checked before a byte goes.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "connection.h"
#include "instances.h"
#include "runtime_folder.h"
#include "wire.h"

namespace win::instances {

namespace {

// The limit applies to a single send or receive on the socket, not to the whole exchange.
const int kAnswerTimeoutMs = 3000;        // how long a sender waits for an answer

// One request to the program `pid`; a socket that nobody answers is a dead
// program's and is removed.
bool Ask(int pid, const Asked& asked, std::string* answer) {
    std::string error;
    std::string folder = RegistryFolder(&error);
    if (folder.empty()) return false;
    std::string path = SocketPathFor(folder, pid);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path must also hold the terminating zero, so a path that would exactly fill it is
    // refused instead of being cut to another name.
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    SetTimeouts(fd, kAnswerTimeoutMs);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // These two errors mean that no one listens there. After any other failure, such as a
        // timeout, the file stays, because its program may only be busy.
        if (errno == ECONNREFUSED || errno == ENOENT) unlink(path.c_str());
        close(fd);
        return false;
    }
    // The order matters: the && chain stops at the first failure, so a stranger at the other end
    // receives no request.
    bool ok = PeerIsOurs(fd, pid) && SendFrame(fd, EncodeRequest(asked)) && ReceiveFrame(fd, answer);
    close(fd);
    return ok;
}

Asked Of(Request kind) {
    Asked a;
    a.kind = kind;
    return a;
}

}  // namespace

std::vector<RemoteWindow> EnumRemote() {
    std::vector<RemoteWindow> out;
    for (int pid : RunningPids()) {
        std::string answer;
        std::vector<std::pair<uint32_t, std::string>> windows;
        // A program that fails to answer, or whose answer does not decode, is skipped, and the
        // windows of the others are still listed.
        if (!Ask(pid, Of(kEnum), &answer) || !DecodeWindows(answer, &windows)) continue;
        for (auto& [id, cls] : windows) out.push_back(RemoteWindow{pid, id, cls});
    }
    return out;
}

bool ReadRemoteData(int pid, uint32_t offset, void* out, int cb) {
    // The test for cb <= 0 comes first, so the cast never turns a negative size into a huge one.
    if (cb <= 0 || static_cast<uint32_t>(cb) > kMaxFrame - 8) return false;
    Asked a = Of(kRead);
    a.offset = offset;
    a.cb = static_cast<uint32_t>(cb);
    std::string answer;
    return Ask(pid, a, &answer) && DecodeData(answer, out, static_cast<size_t>(cb));
}

bool RemoteShowsFile(int pid, uint64_t device, uint64_t inode) {
    Asked a = Of(kSameFile);
    a.device = device;
    a.inode = inode;
    std::string answer;
    return Ask(pid, a, &answer) && IsYes(answer);
}

bool RaiseRemote(int pid, uint32_t id) {
    Asked a = Of(kRaise);
    a.id = id;
    std::string answer;
    return Ask(pid, a, &answer) && IsYes(answer);
}

bool SendRemote(int pid, uint32_t id, UINT msg, WPARAM wParam, const char* text, LRESULT* result) {
    Asked a = Of(kSend);
    a.id = id;
    a.msg = msg;
    a.wParam = wParam;
    if (text) {
        // Looking one byte past the limit tells a text of exactly kMaxText bytes from a longer one
        // without scanning all of it. A longer text fails instead of being cut.
        size_t len = strnlen(text, kMaxText + 1);
        if (len > kMaxText) return false;
        a.hasText = true;
        a.text.assign(text, len);
    }
    std::string answer;
    uint64_t got = 0;
    // The caller's result is left untouched on failure.
    if (!Ask(pid, a, &answer) || !DecodeSent(answer, &got)) return false;
    if (result) *result = static_cast<LRESULT>(got);
    return true;
}

bool FindPreviousInstance(int* pid, std::vector<SharedClass>* classes) {
    struct stat mine{};
    if (stat("/proc/self/exe", &mine) != 0) return false;
    for (int other : RunningPids()) {
        // Only the very same executable file has the very same table of procedures.
        struct stat theirs{};
        std::string exe = "/proc/" + std::to_string(other) + "/exe";
        // The modification time tells apart a file rewritten in place, which keeps its inode. A
        // process that has ended since the listing fails the stat and is skipped.
        if (stat(exe.c_str(), &theirs) != 0 || theirs.st_dev != mine.st_dev || theirs.st_ino != mine.st_ino ||
            theirs.st_mtim.tv_sec != mine.st_mtim.tv_sec || theirs.st_mtim.tv_nsec != mine.st_mtim.tv_nsec)
            continue;
        std::string answer;
        if (!Ask(other, Of(kClasses), &answer) || !DecodeClasses(answer, classes)) continue;
        *pid = other;
        return true;
    }
    return false;
}

}  // namespace win::instances
