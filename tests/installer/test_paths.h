// Where the kit's sources and built programs are, for tests that run whole programs.
#pragma once

#include <cstdlib>
#include <filesystem>

inline std::filesystem::path SourceDir() {
    const char* p = std::getenv("QUILL_SOURCE_DIR");
    return p && *p ? p : QUILL_SOURCE_DIR_DEFAULT;
}

inline std::filesystem::path BinaryDir() {
    const char* p = std::getenv("QUILL_BINARY_DIR");
    return p && *p ? p : QUILL_BINARY_DIR_DEFAULT;
}
