// Shell commands for tests that run the kit's programs or the host's tools as a
// user would: one command line, its exit status and what it printed.
#pragma once

#include <string>

struct CommandRun {
    int status;        // the exit status; 128 + n for signal n, -1 when it could not run
    std::string out;   // standard output
    std::string err;   // standard error
};

// Runs a command line with /bin/sh, with no input.
CommandRun RunCommand(const std::string& command);
// A word quoted for the shell, whatever it holds.
std::string Quote(const std::string& word);
// True when the host has this command.
bool HaveCommand(const std::string& name);
