// The user's state folder: where programs keep what they remember between runs.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "kernel_internal.h"

namespace {

// Makes each missing folder of an absolute path, private to the user.
bool MakeFolders(const std::string& path) {
    // The search starts at 1 to skip the leading slash, which would give an empty part.
    // "/home/u/x" makes "/home", "/home/u" and then, when no slash is left, the whole path.
    for (size_t at = path.find('/', 1); ; at = path.find('/', at + 1)) {
        std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) break;
    }
    // EEXIST is also what mkdir reports for a plain file of that name, so the last part must prove
    // to be a folder.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string StateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return win::JoinPath(state, "quill");
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return win::JoinPath(win::JoinPath(home, ".local/state"), "quill");
    return std::string();
}

}  // namespace

// Returns the length without the final zero, or 0 with an empty buffer: a 20-character path needs
// cbBuf of at least 21.
int GetUserStatePath(LPCSTR lpszName, LPSTR lpBuf, int cbBuf) {
    if (!lpBuf || cbBuf <= 0) return 0;
    lpBuf[0] = '\0';
    if (!lpszName || !*lpszName || win::HasFolder(lpszName)) return 0;
    std::string folder = StateFolder();
    if (folder.empty() || !MakeFolders(folder)) return 0;
    std::string path = win::JoinPath(folder, lpszName);
    if (path.size() + 1 > static_cast<size_t>(cbBuf)) return 0;
    std::memcpy(lpBuf, path.c_str(), path.size() + 1);
    return static_cast<int>(path.size());
}
