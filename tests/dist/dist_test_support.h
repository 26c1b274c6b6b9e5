// Helpers of the distribution checks: where the build and the installation
// are, running shell commands and reading what they leave behind.
#pragma once

#include <filesystem>
#include <string>

namespace dist_test {

namespace fs = std::filesystem;

struct CommandRun {
    int status;        // the exit status; 128 + n for signal n
    std::string out;   // standard output
    std::string err;   // standard error
};

// Runs a command line with /bin/sh, with no input.
CommandRun RunCommand(const std::string& command);
// A word quoted for the shell.
std::string Quote(const std::string& word);
// True when the host has this command.
bool HaveCommand(const std::string& name);

fs::path SourceDir();
fs::path BinaryDir();
// A new empty folder under the system's temporary folder, removed by the caller.
fs::path MakeTempFolder(const std::string& prefix);

// A new empty folder that is removed with everything in it when this goes,
// however the test that made it ends.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix) : path_(MakeTempFolder(prefix)) {}
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const fs::path& name) const { return path_ / name; }

private:
    fs::path path_;
};

std::string ReadBytes(const fs::path& path);
void WriteBytes(const fs::path& path, const std::string& bytes);
// The permission bits of a file, e.g. 0755.
unsigned Mode(const fs::path& path);
// Width and height from a PNG file's header; 0 x 0 when it is not a PNG.
void PngSize(const fs::path& path, int* cx, int* cy);

// The build installed once, with cmake --install, into a temporary prefix that
// lives as long as the test program.
const fs::path& InstalledPrefix();

// The distribution folder the build assembles.
extern const char* const kBuiltKitDir;

// The layout an installation uses, relative to its prefix.
extern const char* const kBinDir;
extern const char* const kDataDir;     // the viewer's data folder
extern const char* const kKitDir;      // the distribution folder
extern const char* const kManDir;
extern const char* const kIconSizes;   // blank-separated

}  // namespace dist_test
