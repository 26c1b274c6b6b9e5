// Starting a program of this platform from a host command line.
#pragma once

namespace win {

// Makes the command line from the arguments after the program name (joined by
// blanks), sets the program's own and data folders, opens the screen and runs
// WinMain. Returns WinMain's result, or 1 with a message on standard error
// when no screen can be opened.
int RunWindowsProgram(int argc, char** argv, const char* programName);

}  // namespace win
