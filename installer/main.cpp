// install: the script-driven installer. It reads install.inf from its own folder
// (or the current one), runs it, and ends with 0, or 255 when there is no script.
#include <cstdio>
#include <cstring>

#include "actions.h"
#include "dos.h"
#include "interpreter.h"
#include "script.h"
#include "text_common.h"

// szInstallDir: the program's path cut after its last backslash. A path that
// does not fit is left empty, which looks for the script in the current folder.
static void TakeInstallDir() {
    char szPath[512];
    szInstallDir[0] = '\0';
    if (DosProgramPath(szPath, sizeof szPath) < 0 || std::strlen(szPath) >= sizeof szInstallDir) return;
    common::CopyBounded(szInstallDir, sizeof szInstallDir, szPath);
    char* pBackslash = std::strrchr(szInstallDir, '\\');
    if (pBackslash) pBackslash[1] = '\0';
}

static const char kUsage[] =
    "Usage: install\n"
    "Runs the install script install.inf that lies beside the program (or, when the\n"
    "program is not on a mapped drive, in the current folder): shows its texts, asks\n"
    "its questions and destination folders, checks free space, creates folders, runs\n"
    "its commands and registers the installed program in WIN.INI (keeping WIN.BAK).\n"
    "Keys come from the terminal, or from standard input when it is not a terminal.\n"
    "\n"
    "Environment: DOSDRIVE_A ... DOSDRIVE_Z map drive letters to folders (without\n"
    "them A is the program's own folder and C a per-user folder); DOSCURDRIVE names\n"
    "the current drive; COMSPEC names the command interpreter, else command.com\n"
    "is looked for beside the program, then in the current folder and along PATH.\n"
    "\n"
    "The current folder, where the script and command.com are looked for as above\n"
    "and where the script's commands start, is the host's current folder when it\n"
    "lies inside a mapped drive (as that drive and folder), else C:\\; DOSCURDRIVE\n"
    "names another drive.\n"
    "\n"
    "Exit status: 0 at every end of the run, 255 when install.inf cannot be opened.\n";

int main(int argc, char** argv) {
    // The program takes no arguments; a person asking for help gets it instead of a run.
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    DosInit(argv[0]);
    SetScriptActions(&InstallActions);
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
