// The DOS and BIOS services the installer calls, provided on POSIX.
//
// The surface keeps the shape of the run-time and interrupt services a DOS program
// uses: texts in code page 437, paths with drive letters, 0 or -1 results with an
// error number, text-mode files. Everything host-specific stays behind it.
#pragma once

#include <cstdint>

// ---- Start -------------------------------------------------------------------

// Called once by the program's start: records the program file, installs the
// handlers that give the terminal back on every way out.
void DosInit(const char* szArgv0);

// The program's own path as DOS passes it (the full path of the program file): in
// DOS form (A:\INSTALL) when it lies on a mapped drive, otherwise the host path.
// Returns its length, or -1 when it does not fit in cb bytes.
int DosProgramPath(char* szPath, int cb);

// ---- Console (run-time console I/O, BIOS video) --------------------------------

// Prints a code page 437 text on standard output, converted to the terminal's encoding.
void DosPrint(const char* sz);
// Sends what was printed to the screen now (before waiting for input or running a command).
void DosFlush();
// One key without echo (DOS function 08h): its character code 0..255, Enter as 13.
// Keys that deliver no character code (cursor and function keys) are swallowed
// whole. Returns -1 at the end of the input.
int DosGetKey();
// One line with the terminal's echo and editing, without its line end, into
// szLine (cb bytes). Returns the length; -1 at the end of the input before any
// character; -2 when the line did not fit (the rest of the line is read and dropped).
int DosGetLine(char* szLine, int cb);
// Clears a terminal screen and homes the cursor; does nothing when the output is not a terminal.
void DosClearScreen();
// BIOS video functions 03h and 02h on page 0: keep the cursor position, go back to it.
void BiosSaveCursor();
void BiosRestoreCursor();

// ---- Files in text mode ----------------------------------------------------------

// A run-time stream in DOS text mode: reading joins CR LF into LF and stops at
// Ctrl-Z; writing turns LF into CR LF; positions are byte positions in the file.
struct DOSFILE;

// Modes "r", "r+" and "w", as the run-time takes them. The path is a DOS path.
DOSFILE* DosOpen(const char* szPath, const char* szMode);
// Reads at most cb - 1 characters, stopping after a line feed. Nullptr at the end.
char* DosGets(char* szBuf, int cb, DOSFILE* pf);
// Writes a text. 1 on success, 0 on a write error.
int DosPuts(const char* sz, DOSFILE* pf);
// Byte position, and setting it from the start of the file (1 on success).
long DosTell(DOSFILE* pf);
int DosSeek(DOSFILE* pf, long lPos);
// Cuts the file at the current position (1 on success).
int DosTruncate(DOSFILE* pf);
// Writes everything buffered through to the disk (1 on success).
int DosCommit(DOSFILE* pf);
// Closes the stream; 1 when everything written reached the file.
int DosClose(DOSFILE* pf);

// ---- Drives and disk services (interrupt 21h) ------------------------------------

// The error number of the last failing service: 2 not found, 3 path not found,
// 5 access denied, 13 the name exists (what directory creation answers for it),
// 15 drive not ready.
extern int DosErrno;

// Function 19h: the current drive, 0 for A.
int DosCurrentDrive();
// Function 36h, in 64 bits: the free bytes of drive nDrive (1 = A). 1, or 0 when
// the drive is not ready.
int DosFreeSpace(int nDrive, uint64_t* pcbFree);
// Function 39h: 0, or -1 with DosErrno (13 when the name is an existing directory).
int DosMakeDir(const char* szPath);
// Function 43h as the run-time's access(): mode 0 exists, 2 writable (not read-only),
// 4 readable, 6 both. 0 or -1.
int DosAccess(const char* szPath, int nMode);
// Function 41h: 0 or -1.
int DosDelete(const char* szPath);
// Function 56h: 0 or -1; fails when the new name exists.
int DosRename(const char* szOld, const char* szNew);
// A second name for a file (a hard link, a copy where the disk has no links);
// fails when the new name exists. 0 or -1.
int DosLinkFile(const char* szOld, const char* szNew);
// Puts szOld in the place of szNew in one step, replacing it. 0 or -1.
int DosReplaceFile(const char* szOld, const char* szNew);
// Writes a folder's entries through to the disk. 0 or -1.
int DosCommitDir(const char* szPath);

// ---- The command interpreter ----------------------------------------------------------

// Runs a command line through COMSPEC (or command.com in the current folder, then
// along PATH) with "/c". -1 when no interpreter could be started, otherwise its
// exit status. The terminal is in its normal mode meanwhile.
int DosRunCommand(const char* szCommand);
