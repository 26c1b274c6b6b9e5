/*
 * Runs one shell command line to its end, with its output caught in two files of a scratch folder
 * that are read back once the shell has been waited for. HaveCommand takes the same path and looks
 * only at the status.
 */
#include "test_commands.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "test_files.h"

extern char** environ;

CommandRun RunCommand(const std::string& command) {
    // The status stays -1 when the folder cannot be made, the shell cannot be started or the wait
    // fails.
    CommandRun run{-1, "", ""};
    // The output goes to files rather than pipes, so a command that writes much
    // to both never waits on a reader.
    ScratchFolder folder("quill-run");
    if (!folder.Made()) return run;
    std::string out = folder / "out", err = folder / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid)
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadBytes(out);
    run.err = ReadBytes(err);
    return run;
}

std::string Quote(const std::string& word) {
    std::string q = "'";
    // A quote ends the quoted part, adds an escaped quote and opens a new part: it's becomes
    // 'it'\''s'.
    for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool HaveCommand(const std::string& name) { return RunCommand("command -v " + Quote(name)).status == 0; }
