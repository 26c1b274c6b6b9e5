// Starting a program of this platform from a host command line.
#pragma once

#include "../win_types.h"

namespace win {

// Makes the command line from the arguments after the program name (joined by
// blanks), sets the program's own and data folders, opens the screen and runs
// WinMain. windowProcs are the procedures of the program's own classes, ending
// with a null: a later instance takes the classes of the first and names their
// procedures by their places there (ExportWindowProcs). Returns WinMain's
// result, or 1 with a message on standard error when no screen can be opened.
int RunWindowsProgram(int argc, char** argv, const char* programName, const WNDPROC* windowProcs);

}  // namespace win
