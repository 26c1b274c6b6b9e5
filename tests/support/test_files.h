// Files for tests of every part of the kit: a scratch folder of a test's own,
// removed with everything in it, and whole files read and written as bytes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A new empty folder under the temporary directory, named <prefix>-XXXXXX, canonical
// (so it compares equal to what getcwd reports inside it); removed when it goes.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix = "quill-test");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool Made() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // Names of the entries of the folder, sorted.
    std::vector<std::string> Names() const;

private:
    std::string path_;
};

// A new empty folder /tmp/<prefix>-XXXXXX that the caller removes; empty when none could be made.
std::filesystem::path MakeTempFolder(const std::string& prefix);

// The whole file, or "" when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);
// Replaces the file's bytes (creating it).
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
// The file exists, as itself (a symbolic link counts, whatever it points to).
bool FileExists(const std::filesystem::path& path);
// Permission bits of a file, -1 when it cannot be read.
int PermissionBits(const std::filesystem::path& path);
