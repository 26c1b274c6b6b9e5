// Programs: the one a command's first word names, found by the DOS program
// search and started with the line's words as its arguments in the host folder
// of the current directory. No word ever reaches the host's shell or its PATH.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "command_internal.h"
#include "dos.h"
#include "dos_internal.h"

namespace command {

namespace {

// Starts argv[0] (a host path) with these arguments in the host folder of the
// current directory, and waits for it. No shell sees the arguments.
int StartProgram(const std::vector<std::string>& args) {
    std::string folder;
    Host(".", folder);
    DosFlush();
    pid_t pid = fork();
    if (pid == 0) {
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
        // The session, for an interpreter among them, and the DOS variables by their names.
        dos::ExportDrives();
        dos::ExportEnvironmentToProgram();
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(args[0].c_str(), argv.data());
        _exit(127);
    }
    int status;
    if (pid < 0) return 1;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return 1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Killed on the way: what it wrote is short of what it would have.
    SayFault("");
    return 128 + WTERMSIG(status);
}

// A batch file's %0..%9: its name as typed and the words after it, which DOS
// parted at commas, semicolons and "=" as well as at blanks.
std::vector<std::string> BatchParameters(const std::string& line) {
    std::vector<std::string> words(1);
    for (char ch : line) {
        if (ch == ' ' || ch == '\t' || ch == ',' || ch == ';' || ch == '=') {
            if (!words.back().empty()) words.emplace_back();
        } else {
            words.back() += ch;
        }
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

bool IsBatchFile(const std::string& host) {
    return host.size() > 4 && Upper(host.substr(host.size() - 4)) == ".BAT";
}

// Said on standard error, as DOS did, so that a line sent to NUL still tells it.
void SayBadCommand() {
    DosFlush();
    std::fflush(stdout);
    std::fputs("Bad command or file name\n", stderr);
}

}  // namespace

int nErrorLevel;

int RunExternal(const std::string& line) {
    std::vector<std::string> words = Words(line);
    std::string program, dosPath;
    if (!dos::SearchProgram(words[0], program, &dosPath)) {
        SayBadCommand();
        return 1;
    }
    if (IsBatchFile(program)) return RunBatch(dosPath, BatchParameters(line));
    words[0] = program;
    nErrorLevel = StartProgram(words);
    return nErrorLevel;
}

}  // namespace command
