#include "dist_test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

extern char** environ;

namespace dist_test {

const char* const kBuiltKitDir = QUILL_KIT_DIR;
const char* const kBinDir = QUILL_BINDIR;
const char* const kDataDir = QUILL_DATA_DESTINATION;
const char* const kKitDir = QUILL_KIT_DESTINATION;
const char* const kManDir = QUILL_MANDIR;
const char* const kIconSizes = QUILL_ICON_SIZES;

CommandRun RunCommand(const std::string& command) {
    CommandRun run{-1, "", ""};
    TempFolder folder("quill-run");
    if (folder.path().empty()) return run;
    std::string out = (folder / "out").string(), err = (folder / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid)
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadBytes(out);
    run.err = ReadBytes(err);
    return run;
}

std::string Quote(const std::string& word) {
    std::string q = "'";
    for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool HaveCommand(const std::string& name) { return RunCommand("command -v " + Quote(name)).status == 0; }

fs::path SourceDir() {
    const char* p = std::getenv("QUILL_SOURCE_DIR");
    return p && *p ? p : QUILL_SOURCE_DIR_DEFAULT;
}

fs::path BinaryDir() {
    const char* p = std::getenv("QUILL_BINARY_DIR");
    return p && *p ? p : QUILL_BINARY_DIR_DEFAULT;
}

fs::path MakeTempFolder(const std::string& prefix) {
    std::string name = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    return mkdtemp(name.data()) ? fs::path(name) : fs::path();
}

TempFolder::~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

unsigned Mode(const fs::path& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void PngSize(const fs::path& path, int* cx, int* cy) {
    std::string head = ReadBytes(path).substr(0, 24);
    *cx = *cy = 0;
    if (head.size() < 24 || head.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || head.compare(12, 4, "IHDR") != 0) return;
    auto word = [&](int at) {
        return static_cast<int>(static_cast<unsigned char>(head[at]) << 24 | static_cast<unsigned char>(head[at + 1]) << 16 |
                                static_cast<unsigned char>(head[at + 2]) << 8 | static_cast<unsigned char>(head[at + 3]));
    };
    *cx = word(16);
    *cy = word(20);
}

namespace {

struct Installation {
    TempFolder folder{"quill-prefix"};
    fs::path prefix;   // empty when the installation failed
    Installation() {
        CommandRun run = RunCommand(Quote(QUILL_CMAKE_COMMAND) + " --install " + Quote(BinaryDir().string()) +
                                    " --prefix " + Quote(folder.path().string()));
        if (run.status == 0)
            prefix = folder.path();
        else
            std::fprintf(stderr, "cmake --install failed:\n%s%s", run.out.c_str(), run.err.c_str());
    }
};

}  // namespace

const fs::path& InstalledPrefix() {
    static Installation installation;
    return installation.prefix;
}

}  // namespace dist_test
