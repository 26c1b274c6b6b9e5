// Loads and runs arbitrary script bytes with arbitrary keys. Input: two bytes
// giving the length of the keys (little-endian), the keys, then install.inf.
// The actions are stand-ins here, so nothing is run and no file but the script is touched.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dos_testing.h"
#include "interpreter.h"
#include "little_endian.h"
#include "script.h"
#include "test_files.h"

// Stand-ins that keep to the interpreter's rules: a path prompt takes its default
// line, the tests answer, DOS lines and MERGE sections go on.
static int16_t TakeDefaultLine() {
    if (iLine < iSectionLast) iLine++;
    return 1;
}
static int16_t AnswerYes() {
    chAnswer = 'Y';
    return 1;
}
static int16_t AnswerNo() {
    chAnswer = 'N';
    return 1;
}
static int16_t GoOn() { return 1; }
static const ScriptActions StandIns = {TakeDefaultLine, AnswerYes, AnswerNo, GoOn, GoOn};

// Drive C, where the script is read from, is a scratch folder; no other drive is mapped.
static std::string strScratch;

static bool Prepare() {
    if (!strScratch.empty()) return true;
    static ScratchFolder folder("quill-fuzz-script");  // removed when the program ends
    if (!folder.Made()) return false;
    strScratch = folder.Path();
    dos::UseOnlyDrives({{'A', strScratch}, {'C', strScratch}});
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || !Prepare()) return 0;
    size_t cKeys = common::ReadLe16(data);
    if (cKeys > size - 2) cKeys = size - 2;
    WriteBytes(strScratch + "/install.inf", std::string(reinterpret_cast<const char*>(data + 2 + cKeys), size - 2 - cKeys));

    std::string out;
    ResetInterpreter();
    SetScriptActions(&StandIns);
    dos::ResetConsole();
    dos::CaptureConsoleOutput(&out);
    dos::SetConsoleInput(reinterpret_cast<const char*>(data + 2), cKeys);
    long cIdleWaits = 0;
    dos::CountIdleWaits(&cIdleWaits);  // a circle of jumps runs at full speed here
    LimitSectionStarts(200);  // scripts may jump in a circle without asking anything
    if (LoadScript("C:\\") == 1) RunScript();
    EndRun();
    dos::ResetConsole();
    return 0;
}
