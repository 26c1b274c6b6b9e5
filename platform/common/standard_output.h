// The end of a program's standard output, checked as the system's own tools
// check it: what was written must have got there.
#pragma once

namespace common {

// Flushes standard output and tells whether everything written to it went out.
// When not, says so in one line on standard error, "PROGRAM: write error" and
// the reason where the host gave one ("No space left on device"), and answers
// false; the caller then ends with its failure status.
bool FinishStandardOutput(const char* lpszProgram);

}  // namespace common
