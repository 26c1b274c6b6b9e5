// Path names for the file services: absolute paths, folders, opening.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "kernel_internal.h"

namespace win {

// Builds and splits slash-separated path names as text, and opens descriptors for the file calls.
// A relative name is put behind the working folder and then rebuilt part by part. Failure comes
// back as an empty string or as -1, so callers have to test for both.
std::string CurrentFolder() {
    std::vector<char> buffer(256);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) return std::string(buffer.data());
        if (errno != ERANGE || buffer.size() > (1u << 20)) return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

std::string AbsolutePath(std::string_view p) {
    if (p.empty()) return std::string();
    std::string joined;
    if (p.front() != '/') {
        joined = CurrentFolder();
        if (joined.empty()) return std::string();
        joined += '/';
    }
    joined += p;

    std::string out;
    size_t i = 0;
    while (i < joined.size()) {
        size_t end = joined.find('/', i);
        if (end == std::string::npos) end = joined.size();
        std::string_view part(joined.data() + i, end - i);
        // Empty and "." parts are dropped, but ".." stays: after a symbolic link, removing the
        // pair as text could name another folder. "/a//./b/../c" becomes "/a/b/../c".
        if (!part.empty() && part != ".") {
            out += '/';
            out += part;
        }
        i = end + 1;
    }
    return out.empty() ? std::string("/") : out;
}

std::string FolderOf(std::string_view path) {
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return std::string(".");
    if (slash == 0) return std::string("/");
    return std::string(path.substr(0, slash));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

bool HasFolder(std::string_view name) { return name.find('/') != std::string_view::npos; }

int OpenDescriptor(const char* path, int flags, unsigned mode) {
    int fd;
    do {
        fd = open(path, flags | O_CLOEXEC | O_NOCTTY, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st;
    // POSIX lets a folder be opened read-only, so the folder check has to come after the opening.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        // Set after close, which may change errno itself.
        errno = EISDIR;
        return -1;
    }
    return fd;
}

}  // namespace win
