// The DOS and BIOS services the installer calls, provided on POSIX.
//
// The surface keeps the shape of the run-time and interrupt services a DOS program
// uses: texts in code page 437, paths with drive letters, text-mode files.
// Everything host-specific stays behind it.
//
// Results, as the run-time gives them: a service that only succeeds or fails
// answers 0 on success and -1 on failure; one that answers a value (a length, a
// position, a key, a drive, an exit status) answers -1 where it has none (and
// DosGetLine -2 for a line that did not fit); one that answers a pointer answers
// nullptr. The commit of a replacement file answers the ReplaceResult that the
// shared routine gives (replace_result.h), which has this shape: 0 done, -1
// failed, 1 done with the owner lost. The disk services also give a failure's DOS
// error number through their last argument when it is not nullptr: 2 not found,
// 3 path not found, 5 access denied, 13 the name exists (what directory creation
// answers for it), 15 drive not ready. No reason is kept anywhere else.
#pragma once

#include <cstddef>
#include <cstdint>

#include "replace_result.h"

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
// Keys that deliver no character code (cursor, function and, at a terminal, Alt
// keys) are swallowed whole; a CR LF from a pipe is one Enter, however it
// arrives. Returns -1 at the end of the input.
int DosGetKey();
// Whether the first cch characters of a line being typed (not zero-terminated)
// may stand as they are.
typedef bool (*DOSLINEFITS)(const char* pch, int cch);
// One line with DOS's editing, without its line end, into szLine (cb bytes):
// printable characters are stored (and echoed when typed at a terminal),
// Backspace and Left take back the last, Escape clears the line, Enter (CR, LF
// or CR LF) ends it, and every other key stores nothing. A character that does
// not fit (the buffer is full, or fnFits, when given, refuses the line with it)
// is dropped with a beep. Returns the length; -1 at the end of the input before
// any key; -2 when characters did not fit (the line holds what did).
int DosGetLine(char* szLine, int cb, DOSLINEFITS fnFits = nullptr);
// The program goes round again without asking anything (DOS's idle call): after
// many such calls with no key or line read in between, each one waits a moment,
// so a loop that waits for something outside the program holds no processor.
void DosIdle();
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
// Every failure of a read, write, seek, tell or cut is kept by the stream: from
// then on reads answer nullptr and positions -1, and DosError, DosCommit and
// DosClose answer -1, so a caller may test once, at the end.
//
// Reads at most cb - 1 characters, stopping after a line feed. Nullptr at the end
// of the file and after a failure; DosError tells them apart.
char* DosGets(char* szBuf, int cb, DOSFILE* pf);
// The next whole line, whatever its length: *ppText points at its characters
// (not zero-terminated, CR LF joined, the line end itself not among them), valid
// until the next read from the stream; *pfLineEnd tells whether a line end
// followed them (the last line of a text may have none). Answers the number of
// characters, or -1 at the end of the file and after a failure (DosError tells
// them apart). Positions are kept as DosGets keeps them.
long DosReadLine(DOSFILE* pf, const char** ppText, bool* pfLineEnd);
// Writes a text; -1 on a write error. DosWrite writes cb bytes, line feeds and
// zero bytes among them.
int DosPuts(const char* sz, DOSFILE* pf);
int DosWrite(const char* pb, size_t cb, DOSFILE* pf);
// Writes the cch characters of one line as they are (a line as DosReadLine gives
// it holds no line feed) and, with fLineEnd, a line end; -1 on a write error.
int DosWriteLine(const char* pch, size_t cch, bool fLineEnd, DOSFILE* pf);
// A test of one line as DosReadLine gives it.
typedef bool (*DOSLINETEST)(const char* pch, size_t cch, bool fLineEnd);
// Copies whole lines from pfFrom to pfTo (another stream), as DosReadLine and
// DosWriteLine would one by one, up to the first line that fnStop answers true
// for, or to the end of the text; that line is not copied: the next read of
// pfFrom gives it. Answers the number of lines copied, -1 when a read or a
// write failed (the streams keep it, as always).
long DosCopyLines(DOSFILE* pfFrom, DOSFILE* pfTo, DOSLINETEST fnStop);
// Byte position (-1 when there is none), and setting it from the start of the file.
long DosTell(DOSFILE* pf);
int DosSeek(DOSFILE* pf, long lPos);
// Cuts the file at the current position.
int DosTruncate(DOSFILE* pf);
// Writes everything buffered through to the disk; -1 also when anything failed before.
int DosCommit(DOSFILE* pf);
// -1 when any operation on the stream has failed, 0 otherwise.
int DosError(DOSFILE* pf);
// Closes the stream; 0 only when everything read from and written to it succeeded.
int DosClose(DOSFILE* pf);

// A new file that is to take szPath's place, open for writing and reading in text
// mode (szPath need not exist). It is made beside the file szPath stands for
// (through symbolic links) under a name that marks it as ours, created
// exclusively, never through a link; nothing reaches szPath before
// DosCommitReplacement. Such files left by a killed run are removed here. Each
// 256 KB written is started on its way to the disk as the text goes on, so
// that the commit waits for little.
// Nullptr on failure (error 5, or 3 for a path that cannot be mapped; a read-only
// file is not replaced).
DOSFILE* DosCreateReplacement(const char* szPath, int* pnError = nullptr);
// Writes the new file through, gives it the old file's mode, owner and group,
// makes szBackup (when not nullptr) the old file's second name in a way that
// leaves some backup at every instant, and puts the new file in place; the
// stream is closed. kReplaced (0) done; kReplacedOwnerLost (1) done, but the
// owner and group could not be kept; kReplaceFailed (-1): the old file is as it
// was and the new one is gone.
common::ReplaceResult DosCommitReplacement(DOSFILE* pf, const char* szBackup, int* pnError = nullptr);
// Gives up: closes the stream and removes the new file.
void DosDropReplacement(DOSFILE* pf);

// ---- Drives and disk services (interrupt 21h) ------------------------------------

// Function 19h: the current drive, 0 for A.
int DosCurrentDrive();
// Function 36h, in 64 bits: the free bytes of drive nDrive (1 = A); fails only
// for a drive that is not ready.
int DosFreeSpace(int nDrive, uint64_t* pcbFree);
// Function 39h; error 13 when the name is an existing directory.
int DosMakeDir(const char* szPath, int* pnError = nullptr);
// Function 43h as the run-time's access(): mode 0 exists, 2 writable (not read-only),
// 4 readable, 6 both.
int DosAccess(const char* szPath, int nMode, int* pnError = nullptr);
// Function 41h.
int DosDelete(const char* szPath, int* pnError = nullptr);
// Function 56h; fails when the new name exists.
int DosRename(const char* szOld, const char* szNew, int* pnError = nullptr);

// ---- The command interpreter ----------------------------------------------------------

// Runs a command line through COMSPEC (or command.com beside the running program,
// then in the current folder, then along PATH) with "/c". -1 when no interpreter could be started, otherwise its
// exit status. The terminal is in its normal mode meanwhile.
int DosRunCommand(const char* szCommand);
