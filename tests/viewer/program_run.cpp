/*
 * Runs a program of the kit through the shell, with standard output read from a pipe and standard
 * error from a temporary file named after the test process, so runs within one process must not
 * overlap.
 */
#include "program_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

static std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : ".";
}

std::string SourceDir() {
    return Env("QUILL_SOURCE_DIR");
}

ProgramRun RunProgram(const std::string& program, const std::string& args) {
    std::string errPath =
        (std::filesystem::temp_directory_path() / ("quill-stderr-" + std::to_string(getpid()))).string();
    // The arguments reach the shell unquoted, so a caller can pass redirections and must quote
    // blanks itself.
    std::string command = Env("QUILL_BINARY_DIR") + "/bin/" + program + " " + args + " 2>" + errPath;
    ProgramRun run{-1, "", ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buf[4096];
    size_t cb;
    while ((cb = fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, cb);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadBytes(errPath);
    std::filesystem::remove(errPath);
    return run;
}
