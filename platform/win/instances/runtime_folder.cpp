// The user's private registry folder: made and checked before anything in it is
// trusted, the lock that makes a look-up and a first window one step, and the
// socket that publishes this program in it.
#include <dirent.h>
#include <fcntl.h>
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
#include <thread>

#include "instances.h"
#include "listener.h"
#include "runtime_folder.h"

namespace win::instances {

namespace {

// ---- Module state -------------------------------------------------------------
std::string g_displayFolder;              // the display's folder name inside the user's; "" for none
bool g_toldUnsafe = false;                // the unsafe folder has been reported on standard error
int g_lockFd = -1;                        // the start lock, while held
int g_listenFd = -1;                      // this program's socket, once published
std::string g_socketPath;
bool g_atexit = false;                    // Withdraw runs when the program ends

// A folder of this user's own with mode 0700, created if needed; else why not.
std::string PrivateFolderFault(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return "cannot create " + path + ": " + std::strerror(errno);
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0) return "cannot read " + path + ": " + std::strerror(errno);
    // Someone else's folder, a link or a folder others can enter must not be trusted.
    if (S_ISLNK(st.st_mode)) return path + " is a symbolic link, not a private folder";
    if (!S_ISDIR(st.st_mode)) return path + " is not a folder";
    if (st.st_uid != geteuid()) return path + " belongs to another user";
    if ((st.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return path + " has mode " + mode + ", not 0700";
    }
    return std::string();
}

bool PrivateFolder(const std::string& path, std::string* error) {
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

}  // namespace

std::string SocketPathFor(const std::string& folder, int pid) { return folder + "/" + std::to_string(pid) + ".sock"; }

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

void SetDisplay(const std::string& display) {
    // Letters, digits, dot, dash and underscore stay; anything else becomes
    // "%" and two hex digits, so no display name can reach outside the folder.
    std::string out;
    static const char kHex[] = "0123456789abcdef";
    for (unsigned char c : display.substr(0, 64)) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (out == "." || out == "..") out = "%2e" + out.substr(1);
    g_displayFolder = out;
}

std::string RegistryFolder(std::string* error) {
    std::string base;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/') {
        base = std::string(runtime) + "/quill";
    } else {
        base = "/tmp/quill-" + std::to_string(geteuid());
    }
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
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    unlink(path.c_str());   // a dead program of the same number left it
    bool bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (bound) chmod(path.c_str(), 0600);
    if (!bound || listen(fd, 16) != 0 || !StartListener(fd)) {
        close(fd);
        unlink(path.c_str());   // nobody will answer on it
        return;
    }
    g_listenFd = fd;
    g_socketPath = path;
    if (!g_atexit) {
        g_atexit = true;
        std::atexit([] { Withdraw(); });
    }
}

void Withdraw() {
    if (g_listenFd < 0) return;
    unlink(g_socketPath.c_str());
    StopListener();
    close(g_listenFd);
    g_listenFd = -1;
}

}  // namespace win::instances
