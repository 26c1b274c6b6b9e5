// The WIN.INI merge over arbitrary bytes. Input: two bytes giving the length of
// the MERGE section's lines (little-endian), those lines, then the old WIN.INI.
// Drives A and C are a scratch folder and no command interpreter can be found, so
// nothing outside it is touched and nothing is run. Checked: the old WIN.INI is
// never lost (it is WIN.INI still, or WIN.BAK byte for byte).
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
#include "script.h"
#include "test_files.h"

namespace fs = std::filesystem;

static fs::path scratch;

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
    size_t cLines = data[0] | (data[1] << 8);
    if (cLines > size - 2) cLines = size - 2;
    std::error_code ec;
    fs::remove_all(scratch / "c", ec);
    fs::create_directories(scratch / "a", ec);
    fs::create_directories(scratch / "c" / "WINDOWS", ec);
    std::string oldIni(reinterpret_cast<const char*>(data + 2 + cLines), size - 2 - cLines);
    WriteBytes(scratch / "c" / "WINDOWS" / "WIN.INI", oldIni);
    WriteBytes(scratch / "c" / "install.inf", "[MERGE]\r\n" + std::string(reinterpret_cast<const char*>(data + 2), cLines));

    std::string out;
    ResetInterpreter();
    ResetActions();
    SetScriptActions(&InstallActions);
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

    std::string newIni = ReadBytes(scratch / "c" / "WINDOWS" / "WIN.INI");
    if (newIni != oldIni && ReadBytes(scratch / "c" / "WINDOWS" / "WIN.BAK") != oldIni) std::abort();
    return 0;
}
