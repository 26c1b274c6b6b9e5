// The WIN.INI merge over arbitrary bytes. Input: two bytes giving the length of
// the MERGE section's lines (little-endian), those lines, then the old WIN.INI.
// Drives A and C are a scratch folder and no command interpreter can be found, so
// nothing outside it is touched and nothing is run. The lines may hold further
// MERGE sections, so each merge is checked on its own: the WIN.INI it started
// from is never lost (after it, that text is WIN.INI still, or WIN.BAK byte for
// byte), a merge that ends the run leaves WIN.INI as it found it, nothing but a
// merge changes WIN.INI, and every merge does what the separately written model
// of the merge (merge_model.h) says: it refuses when the model refuses, and
// otherwise reports success with WIN.INI byte for byte the model's text and
// WIN.BAK the old one.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "actions.h"
#include "dos.h"
#include "dos_testing.h"
#include "expand.h"
#include "interpreter.h"
#include "little_endian.h"
#include "merge_model.h"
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

// Bytes as a C string literal would show them, so a NUL or a CR shows too.
static std::string Shown(const std::string& bytes) {
    std::string s;
    for (unsigned char ch : bytes) {
        char sz[8];
        if (ch == '\n') s += "\\n\n";
        else if (ch >= ' ' && ch < 127 && ch != '\\') s += static_cast<char>(ch);
        else {
            std::snprintf(sz, sizeof sz, "\\x%02x", ch);
            s += sz;
        }
    }
    return s;
}

static std::optional<std::string> Expanded(const std::string& text) {
    char sz[cchWork];
    if (text.size() >= sizeof sz) return std::nullopt;
    std::memcpy(sz, text.c_str(), text.size() + 1);
    if (!ChrStr(sz)) return std::nullopt;
    return std::string(sz);
}

// The only file called WIN.INI on the drives is the one the input gave, so a
// path names it when the layer finds a file there.
static bool NamesWinIni(const std::string& path) { return DosAccess(path.c_str(), 0) == 0; }

// What the model says the running MERGE section must do, asked before it runs.
static MergeExpected Expected() {
    const SectionRec* pRec = SectionTable[iSection];
    std::vector<std::string> lines;
    for (int16_t i = pRec->iFirst; i <= pRec->iLast; i++) lines.push_back(LineTable[i]);
    return ExpectedMerge(lines, lastIni, Expanded, NamesWinIni);
}

static int16_t CheckedMerge() {
    Check(ReadBytes(WinIni()) == lastIni, "WIN.INI changed between merges");
    MergeExpected expected = Expected();
    int16_t result = InstallActions.MergeWinIni();
    std::string after = ReadBytes(WinIni());
    if (result == 0) Check(after == lastIni, "a merge that ended the run changed WIN.INI");
    Check(after == lastIni || ReadBytes(WinBak()) == lastIni, "the WIN.INI a merge started from is lost");
    if (expected.fRefused) {
        Check(result == 0, "a merge the model refuses went on");
    } else {
        Check(result == 1, "a merge the model carries out ended the run");
        if (after != expected.ini) {
            std::fprintf(stderr, "merge_fuzz: WIN.INI is\n%s\n---- the model's text is\n%s\n----\n",
                         Shown(after).c_str(), Shown(expected.ini).c_str());
            Check(false, "WIN.INI after a merge is not the model's text");
        }
        Check(ReadBytes(WinBak()) == lastIni, "WIN.BAK after a merge is not the old WIN.INI");
    }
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
