// Helpers of the distribution checks: where the build and the installation
// are, and what they leave behind. Command lines, scratch folders and whole
// files come from the test support libraries.
#pragma once

#include <filesystem>
#include <string>

#include "test_commands.h"
#include "test_files.h"

namespace dist_test {

namespace fs = std::filesystem;

fs::path SourceDir();
fs::path BinaryDir();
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
