/*
 * File helpers for tests, which report failure through an empty path, an empty string or -1.
 */
#include "test_files.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>

ScratchFolder::ScratchFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp writes the chosen name over the X's in the string's own buffer. On failure path_
    // stays empty, which Made and the destructor test.
    if (mkdtemp(pattern.data())) path_ = std::filesystem::canonical(pattern).string();
}

ScratchFolder::~ScratchFolder() {
    // With an error code to fill, remove_all reports a failed removal there instead of throwing
    // from the destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::filesystem::path MakeTempFolder(const std::string& prefix) {
    std::string name = "/tmp/" + prefix + "-XXXXXX";
    return mkdtemp(name.data()) ? std::filesystem::path(name) : std::filesystem::path();
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::filesystem::path& path) {
    struct stat st;
    // lstat does not follow a link, so a dangling one still counts.
    return lstat(path.c_str(), &st) == 0;
}

int PermissionBits(const std::filesystem::path& path) {
    struct stat st;
    // The mask also keeps the set-user-ID, set-group-ID and sticky bits.
    return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}
