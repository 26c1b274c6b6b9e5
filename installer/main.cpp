// install: the script-driven installer. It reads install.inf from its own folder
// (or the current one), runs it, and ends with 0, or 255 when there is no script.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "actions.h"
#include "dos.h"
#include "file_replace.h"
#include "interpreter.h"
#include "script.h"
#include "standard_output.h"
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

// Two runs of one kit take turns, as a kit's script puts its files in place
// over several commands (copies beside the old files, then renames) that a
// second run would interleave with. The turn is an advisory lock on this
// program's own file, held on a descriptor the commands inherit, so that a
// command still running after its run was stopped keeps the turn until it ends.
// False when another run kept it for the whole bounded wait.
static bool TakeTurn() {
    int fd = open("/proc/self/exe", O_RDONLY);
    if (fd < 0) return true;  // no file to take turns by: the run goes on as it would have
    const timespec pause = {0, 10 * 1000 * 1000};
    for (int msWaited = 0; flock(fd, LOCK_EX | LOCK_NB) != 0; msWaited += 10) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            close(fd);
            return true;
        }
        if (msWaited >= common::kLockWaitMs) {
            close(fd);
            return false;
        }
        nanosleep(&pause, nullptr);
    }
    return true;  // held, by the descriptor left open, until the run and its commands end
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
    "Options, in place of a run:\n"
    "  -h, --help  show this text\n"
    "  --version   show the version\n"
    "\n"
    "Two runs of one kit take turns: a second one waits for the first (up to ten\n"
    "seconds, then says so and ends without doing anything).\n"
    "\n"
    "Exit status: 0 at every end of the run, 255 when install.inf cannot be opened;\n"
    "1 when what the run printed could not be written, or another run of the kit\n"
    "kept its turn; 2 for an argument the program does not take (one line names it).\n";

// The program takes no arguments: --help and --version are answered in place
// of a run, and anything else is refused in one line. Returns the exit status.
static int AnswerArguments(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        const char* lpszArg = argv[i];
        if (std::strcmp(lpszArg, "--help") == 0 || std::strcmp(lpszArg, "-h") == 0) {
            std::fputs(kUsage, stdout);
        } else if (std::strcmp(lpszArg, "--version") == 0) {
            std::fputs("install (Quill kit) " QUILL_VERSION "\n", stdout);
        } else {
            std::fprintf(stderr, lpszArg[0] == '-' ? "install: unknown option '%s'; see install --help\n"
                                                   : "install: takes no arguments, not '%s'; see install --help\n",
                         lpszArg);
            return 2;
        }
        return common::FinishStandardOutput("install") ? 0 : 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc > 1) return AnswerArguments(argc, argv);
    DosInit(argv[0]);
    if (!TakeTurn()) {
        DosPrint("Another installation from this disk is running. Run this one again when it has ended.\n");
        DosFlush();
        common::FinishStandardOutput("install");
        return 1;
    }
    SetScriptActions(&InstallActions);
    TakeInstallDir();
    int16_t r = LoadScript(szInstallDir);
    if (r == 0) {
        DosFlush();
        common::FinishStandardOutput("install");
        return 255;
    }
    if (r == 1)
        RunScript();
    else if (r == -1)
        ShowBox(BOX_MEMORY);
    int status = EndRun();
    // A run whose texts and questions went nowhere is no success.
    return common::FinishStandardOutput("install") ? status : 1;
}
