// Programs: the one a command's first word names, started with the line's
// words as its arguments in the host folder of the current directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "command_internal.h"
#include "dos.h"
#include "dos_internal.h"
#include "text_common.h"

namespace command {

namespace {

bool IsProgram(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(host.c_str(), X_OK) == 0;
}

// The program a first word names: a DOS path through the drive table; a bare
// name in the current directory, then in the folders of PATH (the host's).
std::string FindProgram(const std::string& word) {
    std::string host;
    if (Host(word, host) && IsProgram(host)) return host;
    if (word.find_first_of("\\:/") != std::string::npos) return "";
    const char* szPath = std::getenv("PATH");
    std::string path = szPath ? szPath : "";
    std::string lower = word;
    for (char& ch : lower) ch = common::ToLowerAscii(ch);
    for (size_t i = 0; i <= path.size();) {
        size_t j = path.find(':', i);
        if (j == std::string::npos) j = path.size();
        std::string dir = path.substr(i, j - i);
        if (!dir.empty()) {
            if (IsProgram(dir + "/" + word)) return dir + "/" + word;
            if (IsProgram(dir + "/" + lower)) return dir + "/" + lower;
        }
        i = j + 1;
    }
    return "";
}

// Starts argv[0] (a host path) with these arguments in the host folder of the
// current directory, and waits for it. No shell sees the arguments.
int StartProgram(const std::vector<std::string>& args, bool fShell) {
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
        execv(fShell ? "/bin/sh" : args[0].c_str(), argv.data());
        _exit(127);
    }
    int status;
    if (pid < 0) return 1;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return 1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

// Whether the host shell knows the word as a command of its own or a program, asked quietly.
bool ShellKnows(const std::string& word) {
    pid_t pid = fork();
    if (pid == 0) {
        int fdNull = open("/dev/null", O_RDWR);
        if (fdNull >= 0) {
            dup2(fdNull, 1);
            dup2(fdNull, 2);
        }
        execl("/bin/sh", "sh", "-c", "command -v -- \"$1\"", "sh", word.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status;
    if (pid < 0) return false;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// A line that is no internal command: a program we find is run by us with the
// line's words as its arguments; a line the host shell knows how to start goes
// to it as written; anything else is a bad command.
int RunExternal(const std::string& line) {
    std::vector<std::string> words = Words(line);
    std::string program = FindProgram(words[0]);
    if (!program.empty()) {
        words[0] = program;
        return StartProgram(words, false);
    }
    if (ShellKnows(words[0])) return StartProgram({"sh", "-c", line}, true);
    Say("Bad command or file name\n");
    return 127;
}

}  // namespace command
