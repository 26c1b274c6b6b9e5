// The WIN.INI merge over arbitrary bytes. Input: two bytes giving the length of
// the MERGE section's lines (little-endian), those lines, then the old WIN.INI.
// Drives A and C are a scratch folder and no command interpreter can be found, so
// nothing outside it is touched and nothing is run. The lines may hold further
// MERGE sections, so each merge is checked on its own: the WIN.INI it started
// from is never lost (after it, that text is WIN.INI still, or WIN.BAK byte for
// byte), a merge that ends the run leaves WIN.INI as it found it, and nothing
// but a merge changes WIN.INI.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "actions.h"
#include "dos_testing.h"
#include "interpreter.h"
#include "little_endian.h"
#include "script.h"
#include "test_files.h"

namespace fs = std::filesystem;

static fs::path scratch;

static fs::path WinIni() { return scratch / "c" / "WINDOWS" / "WIN.INI"; }
static fs::path WinBak() { return scratch / "c" / "WINDOWS" / "WIN.BAK"; }

static void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "merge_fuzz: %s\n", what);
        std::abort();
    }
}

// WIN.INI as the last merge left it (or as the input gave it).
static std::string lastIni;

static int16_t CheckedMerge() {
    Check(ReadBytes(WinIni()) == lastIni, "WIN.INI changed between merges");
    int16_t result = InstallActions.MergeWinIni();
    std::string after = ReadBytes(WinIni());
    if (result == 0) Check(after == lastIni, "a merge that ended the run changed WIN.INI");
    Check(after == lastIni || ReadBytes(WinBak()) == lastIni, "the WIN.INI a merge started from is lost");
    lastIni = after;
    return result;
}
static const ScriptActions CheckedActions = {InstallActions.AskPath, InstallActions.RunSpaceTest,
                                             InstallActions.RunExistenceTest, InstallActions.RunDosLine, CheckedMerge};

static bool Prepare() {
    if (!scratch.empty()) return true;
    static ScratchFolder folder("quill-fuzz-merge");  // removed when the program ends
    if (!folder.Made()) return false;
    scratch = folder.Path();
    dos::UseOnlyDrives({{'A', (scratch / "a").string()}, {'C', (scratch / "c").string()}});
    unsetenv("COMSPEC");
    setenv("PATH", "", 1);
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || !Prepare()) return 0;
    size_t cLines = common::ReadLe16(data);
    if (cLines > size - 2) cLines = size - 2;
    std::error_code ec;
    fs::remove_all(scratch / "c", ec);
    fs::create_directories(scratch / "a", ec);
    fs::create_directories(scratch / "c" / "WINDOWS", ec);
    std::string oldIni(reinterpret_cast<const char*>(data + 2 + cLines), size - 2 - cLines);
    WriteBytes(WinIni(), oldIni);
    lastIni = oldIni;
    WriteBytes(scratch / "c" / "install.inf", "[MERGE]\r\n" + std::string(reinterpret_cast<const char*>(data + 2), cLines));

    std::string out;
    ResetInterpreter();
    ResetActions();
    SetScriptActions(&CheckedActions);
    dos::ResetConsole();
    dos::ResetDrives();  // every current directory back at its root
    dos::CaptureConsoleOutput(&out);
    dos::SetConsoleInput("", 0);
    long cIdleWaits = 0;
    dos::CountIdleWaits(&cIdleWaits);  // a circle of jumps runs at full speed here
    LimitSectionStarts(50);
    if (LoadScript("C:\\") == 1) RunScript();
    EndRun();
    dos::ResetConsole();

    Check(ReadBytes(WinIni()) == lastIni, "WIN.INI changed after the last merge");
    return 0;
}
