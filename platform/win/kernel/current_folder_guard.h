// A test helper for the file services that resolve names against the current
// folder: whatever a test changes it to is put back when the test ends.
#pragma once

#include <filesystem>

class CurrentFolderGuard {
public:
    CurrentFolderGuard() : saved_(std::filesystem::current_path()) {}
    ~CurrentFolderGuard() {
        std::error_code ignored;
        std::filesystem::current_path(saved_, ignored);
    }

private:
    std::filesystem::path saved_;
};
