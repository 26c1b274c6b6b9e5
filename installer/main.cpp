// install: the script-driven installer. It reads install.inf from its own folder
// (or the current one), runs it, and ends with 0, or 255 when there is no script.
#include <cstring>

#include "dos.h"
#include "interpreter.h"
#include "script.h"

// szInstallDir: the program's path cut after its last backslash. A path that
// does not fit is left empty, which looks for the script in the current folder.
static void TakeInstallDir() {
    char szPath[512];
    szInstallDir[0] = '\0';
    if (DosProgramPath(szPath, sizeof szPath) < 0 || std::strlen(szPath) >= sizeof szInstallDir) return;
    std::strcpy(szInstallDir, szPath);
    char* pBackslash = std::strrchr(szInstallDir, '\\');
    if (pBackslash) pBackslash[1] = '\0';
}

int main(int /*argc*/, char** argv) {
    DosInit(argv[0]);
    TakeInstallDir();
    int16_t r = LoadScript(szInstallDir);
    if (r == 0) {
        DosFlush();
        return 255;
    }
    if (r == 1)
        RunScript();
    else if (r == -1)
        ShowBox(BOX_MEMORY);
    return EndRun();
}
