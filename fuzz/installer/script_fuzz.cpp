// Loads and runs arbitrary script bytes with arbitrary keys. Input: two bytes
// giving the length of the keys (little-endian), the keys, then install.inf.
// The actions are stand-ins here, so nothing is run and no file but the script is touched.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "actions.h"
#include "dos_testing.h"
#include "interpreter.h"
#include "script.h"

// Stand-ins that keep to the interpreter's rules: a path prompt takes its default
// line, the tests answer, DOS lines and MERGE sections go on.
int16_t AskPath() {
    if (iLine < iSectionLast) iLine++;
    return 1;
}
int16_t RunSpaceTest() {
    chAnswer = 'Y';
    return 1;
}
int16_t RunExistenceTest() {
    chAnswer = 'N';
    return 1;
}
int16_t RunDosLine() { return 1; }
int16_t MergeWinIni() { return 1; }
void ResetActions() {}

// The script is read from the current folder, so each run goes to a scratch
// folder and comes back (the replay runner names its inputs by relative paths).
static char szScratch[] = "/tmp/quill-fuzz-script-XXXXXX";
static char szHome[4096];

static bool EnterScratch() {
    static bool fMade = false;
    if (!fMade && !mkdtemp(szScratch)) return false;
    fMade = true;
    return getcwd(szHome, sizeof szHome) && chdir(szScratch) == 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || !EnterScratch()) return 0;
    size_t cKeys = data[0] | (data[1] << 8);
    if (cKeys > size - 2) cKeys = size - 2;
    FILE* pf = std::fopen("install.inf", "wb");
    if (!pf) {
        if (chdir(szHome) != 0) std::abort();
        return 0;
    }
    std::fwrite(data + 2 + cKeys, 1, size - 2 - cKeys, pf);
    std::fclose(pf);

    std::string out;
    ResetInterpreter();
    dos::ResetConsole();
    dos::CaptureConsoleOutput(&out);
    dos::SetConsoleInput(reinterpret_cast<const char*>(data + 2), cKeys);
    LimitSectionStarts(200);  // scripts may jump in a circle without asking anything
    if (LoadScript("") == 1) RunScript();
    EndRun();
    dos::ResetConsole();
    if (chdir(szHome) != 0) std::abort();
    return 0;
}
