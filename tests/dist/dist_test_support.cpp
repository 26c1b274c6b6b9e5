/*
 * Turns the build's compile definitions into constants and paths, and installs the build on demand
 * for the tests. The two folder functions let a non-empty environment variable override the
 * compiled-in default. InstalledPrefix runs the installation on its first call, from the folder
 * BinaryDir names, and later calls share that result.
 */
#include "dist_test_support.h"

#include <cstdio>
#include <cstdlib>

namespace dist_test {

const char* const kBuiltKitDir = QUILL_KIT_DIR;
const char* const kBinDir = QUILL_BINDIR;
const char* const kDataDir = QUILL_DATA_DESTINATION;
const char* const kKitDir = QUILL_KIT_DESTINATION;
const char* const kManDir = QUILL_MANDIR;
const char* const kIconSizes = QUILL_ICON_SIZES;

fs::path SourceDir() {
    const char* p = std::getenv("QUILL_SOURCE_DIR");
    return p && *p ? p : QUILL_SOURCE_DIR_DEFAULT;
}

fs::path BinaryDir() {
    const char* p = std::getenv("QUILL_BINARY_DIR");
    return p && *p ? p : QUILL_BINARY_DIR_DEFAULT;
}

void PngSize(const fs::path& path, int* cx, int* cy) {
    std::string head = ReadBytes(path).substr(0, 24);
    *cx = *cy = 0;
    // The signature takes 8 bytes and the chunk length 4, so IHDR stands at 12, the width at 16
    // and the height at 20.
    if (head.size() < 24 || head.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || head.compare(12, 4, "IHDR") != 0) return;
    // Big-endian: bytes 00 00 01 00 give 256. The casts keep bytes from 0x80 up from being
    // sign-extended.
    auto word = [&](int at) {
        return static_cast<int>(static_cast<unsigned char>(head[at]) << 24 | static_cast<unsigned char>(head[at + 1]) << 16 |
                                static_cast<unsigned char>(head[at + 2]) << 8 | static_cast<unsigned char>(head[at + 3]));
    };
    *cx = word(16);
    *cy = word(20);
}

namespace {

struct Installation {
    ScratchFolder folder{"quill-prefix"};
    fs::path prefix;   // empty when the installation failed
    Installation() {
        CommandRun run = RunCommand(Quote(QUILL_CMAKE_COMMAND) + " --install " + Quote(BinaryDir().string()) +
                                    " --prefix " + Quote(folder.Path()));
        if (run.status == 0)
            prefix = folder.Path();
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
