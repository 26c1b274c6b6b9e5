// Runs one of the kit's programs from build/bin and keeps what it printed.
#pragma once

#include <string>

#include "test_files.h"

struct ProgramRun {
    int status;        // the exit status, -1 when the program did not exit normally
    std::string out;   // standard output
    std::string err;   // standard error
};

// Runs build/bin/PROGRAM with the arguments (shell words), in the current folder.
ProgramRun RunProgram(const std::string& program, const std::string& args);
// QUILL_SOURCE_DIR, the root of the kit's sources.
std::string SourceDir();
