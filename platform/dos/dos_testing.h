// Hooks for tests and fuzz targets: feed the console from memory and catch what it prints.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace dos {

// Keys and typed lines come from these bytes instead of standard input; the end of
// them is the end of the input. The bytes are copied. With fTyped they are taken
// as keys typed at a terminal (a line's keys echoed, ESC and a letter an Alt
// chord), otherwise as bytes from a pipe.
void SetConsoleInput(const char* pb, size_t cb, bool fTyped = false);
// What the console prints (already converted to UTF-8) is appended to *pOut
// instead of going to standard output; a screen clear appears as a form feed.
void CaptureConsoleOutput(std::string* pOut);
// From now, DosIdle counts its waits in *pc instead of waiting (nullptr: it waits again).
void CountIdleWaits(long* pc);
// Back to standard input and output, nothing pending.
void ResetConsole();

// Maps exactly these drives (letter, host folder) and makes C current, with an
// empty DOS environment, through the host environment, so that programs started
// from here see the same table.
void UseOnlyDrives(const std::vector<std::pair<char, std::string>>& drives);
// Reads the drive table again from the environment (DOSDRIVE_A..Z, DOSCURDRIVE),
// every current directory back at its root, and the DOS environment (DOSENV_*).
void ResetDrives();
// Makes the n-th next call (1 = the next) of a service fail: "write" (each write
// to a text stream), "read" (a block read of a text stream), "commit" (DosCommit,
// and the flush DosCommitReplacement begins with), "replace"
// (DosCommitReplacement and COPY's commit), "delete" (DosDelete). n = 0 clears it. Returns nothing; see FailureFired.
void InjectFailure(const char* szService, int n);
// Whether the injected failure has happened.
bool FailureFired();

}  // namespace dos
