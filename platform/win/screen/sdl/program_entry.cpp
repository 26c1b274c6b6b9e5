#include "program_entry.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "../../user/host_input.h"
#include "../../user/windows.h"
#include "../headless/headless_screen.h"
#include "../screen.h"
#include "sdl_screen.h"

#ifndef QUILL_INSTALLED_DATA_DIR
#define QUILL_INSTALLED_DATA_DIR ""
#endif
#ifndef QUILL_PACKAGED_DATA_DIR
#define QUILL_PACKAGED_DATA_DIR ""
#endif

namespace win {

static std::string ProgramFolder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return std::string();
    path[n] = 0;
    return std::filesystem::path(path).parent_path().string();
}

// The installed data folder: beside the binary folder as an installation lays
// it out (bin/../share/quill), else the folder the build was configured for,
// else the one its package installs (a program copied out of a package finds
// the package's data).
static std::string DataFolder(const std::string& programFolder) {
    std::error_code ec;
    if (!programFolder.empty()) {
        auto beside = std::filesystem::path(programFolder).parent_path() / "share" / "quill";
        if (std::filesystem::is_directory(beside, ec)) return beside.string();
    }
    for (const char* folder : {QUILL_INSTALLED_DATA_DIR, QUILL_PACKAGED_DATA_DIR})
        if (*folder && std::filesystem::is_directory(folder, ec)) return folder;
    return QUILL_INSTALLED_DATA_DIR;
}

int RunWindowsProgram(int argc, char** argv, const char* programName, const WNDPROC* windowProcs) {
    std::string commandLine;
    for (int i = 1; i < argc; i++) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    std::string programFolder = ProgramFolder();
    SetProgramFolder(programFolder.c_str());
    SetDataFolder(DataFolder(programFolder).c_str());

    EnableInstances(true);
    ExportWindowProcs(windowProcs);
    // QUILL_SCREEN=headless runs the program without a display: its message loop
    // ends when nothing is left to do, which suits scripted checks.
    const char* screen = std::getenv("QUILL_SCREEN");
    if (screen && std::strcmp(screen, "headless") == 0) {
        headless::Install();
        headless::SetStartScale(StartScale(1));
        headless::SetNoDesktop();   // a run for a script: nothing of it is remembered
        EnableInstances(false);
        SetProgramFolder(programFolder.c_str());
        SetDataFolder(DataFolder(programFolder).c_str());
        int result = WinMain(ProgramInstance(), nullptr, commandLine.data(), SW_SHOWNORMAL);
        EndFileWatches();
        return result;
    }
    std::string error;
    if (!sdl::Install(&error)) {
        std::fprintf(stderr,
                     "%s: cannot open a window (%s).\n"
                     "%s needs a graphical display; without one, run it under a virtual display,\n"
                     "for example: xvfb-run %s%s%s\n",
                     programName, error.c_str(), programName, programName, commandLine.empty() ? "" : " ",
                     commandLine.c_str());
        return 1;
    }
    HINSTANCE previous = ImportPreviousInstance();
    int result = WinMain(ProgramInstance(), previous, commandLine.data(), SW_SHOWNORMAL);
    EndFileWatches();   // its thread wakes the screen, which goes next
    sdl::Uninstall();
    return result;
}

}  // namespace win
