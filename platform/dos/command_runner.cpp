// Starting the command interpreter for a script's command lines.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dos.h"
#include "dos_internal.h"

// A regular file that may be run.
static bool IsProgram(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// COMSPEC (a DOS path or a host path) when it names a program, else the
// command.com beside the running program (the one that came with it), then
// COMMAND.COM as a DOS command is found (the current directory, then the DOS
// PATH), then in the folders of the host's PATH.
static std::string FindInterpreter() {
    char szHost[4096];
    const char* szSpec = std::getenv("COMSPEC");
    if (szSpec && *szSpec) {
        if (szSpec[0] == '/') {
            if (IsProgram(szSpec)) return szSpec;
        } else if (dos::MapPath(szSpec, szHost, sizeof szHost) && IsProgram(szHost)) {
            return szHost;
        }
    }
    for (const char* szName : {"command.com", "COMMAND.COM"}) {
        std::string beside = dos::ProgramFolder() + "/" + szName;
        if (IsProgram(beside)) return beside;
    }
    std::string found;
    if (dos::SearchProgram("COMMAND.COM", found)) return found;
    const char* szPath = std::getenv("PATH");
    std::string path = szPath ? szPath : "";
    for (size_t i = 0; i <= path.size();) {
        size_t j = path.find(':', i);
        if (j == std::string::npos) j = path.size();
        std::string dir = path.substr(i, j - i);
        if (!dir.empty() && IsProgram(dir + "/command.com")) return dir + "/command.com";
        i = j + 1;
    }
    return "";
}

int DosRunCommand(const char* szCommand) {
    DosFlush();
    std::string interpreter = FindInterpreter();
    if (interpreter.empty()) return -1;
    // A pipe that closes on exec tells a failed start from a command that failed.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    // The command's changes of drive and directory come back through this file.
    int fdSession = dos::NewSessionFile();
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        if (fdSession >= 0) close(fdSession);
        return -1;
    }
    if (pid == 0) {
        close(fds[0]);
        dos::ExportDrives();
        if (fdSession >= 0 && fcntl(fdSession, F_SETFD, 0) == 0)
            setenv("DOSSESSIONFD", std::to_string(fdSession).c_str(), 1);
        execl(interpreter.c_str(), interpreter.c_str(), "/c", szCommand, static_cast<char*>(nullptr));
        char ch = 1;
        ssize_t n = write(fds[1], &ch, 1);
        (void)n;
        _exit(127);
    }
    close(fds[1]);
    char ch;
    ssize_t n;
    while ((n = read(fds[0], &ch, 1)) < 0 && errno == EINTR) {}
    close(fds[0]);
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (fdSession >= 0) {
        if (n != 1) dos::ReadSessionBack(fdSession);
        close(fdSession);
    }
    if (n == 1) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}
