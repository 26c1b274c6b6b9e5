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
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "actions.h"
#include "dos_testing.h"
#include "interpreter.h"
#include "script.h"

namespace fs = std::filesystem;

static fs::path scratch;

static void RemoveScratch() {
    std::error_code ec;
    fs::remove_all(scratch, ec);
}

static bool Prepare() {
    if (!scratch.empty()) return true;
    char szTemplate[] = "/tmp/quill-fuzz-merge-XXXXXX";
    if (!mkdtemp(szTemplate)) return false;
    scratch = szTemplate;
    std::atexit(RemoveScratch);
    dos::UseOnlyDrives({{'A', (scratch / "a").string()}, {'C', (scratch / "c").string()}});
    unsetenv("COMSPEC");
    setenv("PATH", "", 1);
    return true;
}

static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
    std::ofstream(scratch / "c" / "WINDOWS" / "WIN.INI", std::ios::binary) << oldIni;
    std::ofstream(scratch / "c" / "install.inf", std::ios::binary)
        << "[MERGE]\r\n" << std::string(reinterpret_cast<const char*>(data + 2), cLines);

    std::string out;
    ResetInterpreter();
    ResetActions();
    SetScriptActions(&InstallActions);
    dos::ResetConsole();
    dos::ResetDrives();  // every current directory back at its root
    dos::CaptureConsoleOutput(&out);
    dos::SetConsoleInput("", 0);
    LimitSectionStarts(50);
    if (LoadScript("C:\\") == 1) RunScript();
    EndRun();
    dos::ResetConsole();

    std::string newIni = Slurp(scratch / "c" / "WINDOWS" / "WIN.INI");
    if (newIni != oldIni && Slurp(scratch / "c" / "WINDOWS" / "WIN.BAK") != oldIni) std::abort();
    return 0;
}
