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
// 3 path not found (also a name DOS would not make), 5 access denied, 13 the name
// exists (what directory creation answers for it), 15 drive not ready, 16 the
// current directory, 29 write fault and 30 read fault (a device that is never
// ready). No reason is kept anywhere else.
//
// DOS names, for every service that makes or looks up a name:
// - Each name of a path loses its trailing blanks and dots ("C:\QUILL " is C:\QUILL),
//   and one of nothing but blanks and dots names nothing.
// - A name is made as DOS made it: the part before its dot cut to 8 characters
//   and the extension to 3 (LONGFILENAME.TEXT is made as LONGFILE.TEX), in the
//   case it is written in. A name to be made that holds "*", "?", a blank, a
//   control character or one of " + , / : ; < = > [ \ ] |, more than one dot, or
//   nothing before its dot, is refused with error 3, and nothing is made.
// - A name is looked up, in this order, as the host entry of exactly that name,
//   one that differs from it only in case, the entry whose name is its 8.3 form,
//   and the one longer host name whose own 8.3 form it is. So a host name longer
//   than 8.3 is always reached by its exact name, and by its 8.3 form while no
//   other name of its folder shares that form (LONGFILE.TEX finds
//   longfilename.text). A host name DOS could not have made (blanks, two dots,
//   the characters above) is reached by its exact name only; names beginning
//   with a dot are never made, and no listing shows them.
//
// Devices: a name whose part before its dot is NUL, CON, PRN, AUX, LPT1-LPT3,
// COM1-COM4 or CLOCK$ (any case, any extension, a colon after it) names that
// device in any folder that is there, never a file, whatever the host folder
// holds; in a folder that is not there it fails with error 3 (so that
// "C:\DIR\NUL" exists exactly when C:\DIR does), and no path goes on below a
// device. NUL takes every write and reads as empty. CON is the console: writes
// are shown as DosWriteOutput shows them, reads take what DosReadConsole gives.
// No printer, serial line or clock is attached: PRN, LPT1-LPT3, AUX, COM1-COM4
// and CLOCK$ answer every write with error 29 and every read with error 30.
// DosAccess finds a device; DosOpen opens NUL and CON ("r" and "w"); directory
// creation and removal, deletion, renaming and replacements refuse a device
// with error 5.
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
// Writes cb bytes to standard output as the console shows a program's bytes:
// converted from code page 437 as DosPrint converts them when the output is a
// terminal, unchanged into a file or a pipe. -1 when they could not be written.
int DosWriteOutput(const char* pb, int cb);
// Reads the console as DOS's CON device gives it, at most cb bytes; 0 at its end.
// From a pipe or a file: its bytes as they are, up to a Ctrl-Z or the end. From a
// terminal: one line at a time, typed with DosGetLine's editing and ended by
// CR LF, until a line in which Ctrl+Z (or Ctrl+D) is typed, which ends there.
int DosReadConsole(char* pb, int cb);
// Clears a terminal screen and homes the cursor; does nothing when the output is not a terminal.
void DosClearScreen();
// BIOS video functions 03h and 02h on page 0: keep the cursor position, go back to it.
void BiosSaveCursor();
void BiosRestoreCursor();

// ---- Ctrl+C (interrupt 23h) -------------------------------------------------------

// While on, Ctrl+C at the terminal no longer ends the program: it is kept for
// DosTakeBreak, and a key or a line being awaited ends at once (DosGetKey
// answers 3, Ctrl+C's code; DosGetLine -1). Off, Ctrl+C ends the program with the
// terminal given back, as before.
void DosCatchBreak(int fOn);
// 1 when Ctrl+C came since the last call, which forgets it; 0 otherwise.
int DosTakeBreak();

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
// pfFrom gives it. With afFirst, a line with its line end whose first byte
// (its CR or LF, when it is empty) afFirst does not mark is taken to be no stop
// line, without a call of fnStop. Answers the number of lines copied, -1 when
// a read or a write failed (the streams keep it, as always).
long DosCopyLines(DOSFILE* pfFrom, DOSFILE* pfTo, DOSLINETEST fnStop, const bool* afFirst = nullptr);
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
// 1 MB written is started on its way to the disk as the text goes on, so
// that the commit waits for little.
// Nullptr on failure (error 5, or 3 for a path that cannot be mapped; a read-only
// file is not replaced).
DOSFILE* DosCreateReplacement(const char* szPath, int* pnError = nullptr);
// Writers of a file take turns by its folder (file_replace.h): the lock is held
// from before the first read of a read-change-replace until the new file is in
// place, and the same process takes it again without waiting. A handle, or -1
// when another writer held it past the wait (about ten seconds; error 5) or
// the path or its folder is not there (error 3).
int DosLockFolderOf(const char* szPath, int* pnError = nullptr);
void DosUnlockFolder(int hLock);
// Writes the new file through, gives it the old file's mode, owner and group,
// makes szBackup (when not nullptr) the old file's second name in a way that
// leaves some backup at every instant, and puts the new file in place; the
// stream is closed. kReplaced (0) done; kReplacedOwnerLost (1) done, but the
// owner and group could not be kept; kReplacedGroupKept (2) done, the group kept
// but not the owner; kReplaceFailed (-1): the old file is as it
// was and the new one is gone.
common::ReplaceResult DosCommitReplacement(DOSFILE* pf, const char* szBackup, int* pnError = nullptr);
// Gives up: closes the stream and removes the new file.
void DosDropReplacement(DOSFILE* pf);

// ---- Devices ----------------------------------------------------------------------

enum {
    DOSDEV_NONE,
    DOSDEV_NUL,
    DOSDEV_CON,
    DOSDEV_PRN,
    DOSDEV_AUX,
    DOSDEV_LPT1,
    DOSDEV_LPT2,
    DOSDEV_LPT3,
    DOSDEV_COM1,
    DOSDEV_COM2,
    DOSDEV_COM3,
    DOSDEV_COM4,
    DOSDEV_CLOCK,
};

// The device a DOS path names (see above): DOSDEV_NUL ... DOSDEV_CLOCK, DOSDEV_NONE
// for a file or folder, or -1 (error 3) for a device in a folder that is not there.
int DosDevice(const char* szPath, int* pnError = nullptr);
// The device's DOS name: "NUL", "CLOCK$"; "" for DOSDEV_NONE.
const char* DosDeviceName(int nDevice);
// Writes cb bytes to a device; cb, or -1 (error 29) for a device that is never
// ready or a console that could not take them.
int DosDeviceWrite(int nDevice, const char* pb, int cb, int* pnError = nullptr);
// Reads at most cb bytes from a device; how many, 0 at the end (NUL at once), or
// -1 (error 30) for a device that is never ready.
int DosDeviceRead(int nDevice, char* pb, int cb, int* pnError = nullptr);

// ---- Drives and disk services (interrupt 21h) ------------------------------------

// Function 19h: the current drive, 0 for A.
int DosCurrentDrive();
// Function 36h, in 64 bits: the free bytes of drive nDrive (1 = A); fails only
// for a drive that is not ready.
int DosFreeSpace(int nDrive, uint64_t* pcbFree);
// Function 39h; error 13 when the name is an existing directory.
int DosMakeDir(const char* szPath, int* pnError = nullptr);
// Function 3Ah: removes an empty folder; error 16 for the current directory of
// its drive (a drive's root among them), 3 for a path that names no folder, 5 for
// a folder that is not empty or is refused.
int DosRemoveDir(const char* szPath, int* pnError = nullptr);
// Function 43h as the run-time's access(): mode 0 exists, 2 writable (not read-only),
// 4 readable, 6 both.
int DosAccess(const char* szPath, int nMode, int* pnError = nullptr);
// Function 41h.
int DosDelete(const char* szPath, int* pnError = nullptr);
// Function 56h; fails when the new name exists.
int DosRename(const char* szOld, const char* szNew, int* pnError = nullptr);

// ---- The command interpreter ----------------------------------------------------------

// Runs a command line through COMSPEC (or command.com beside the running program,
// then COMMAND.COM found as a DOS command is, in the current directory and along
// the DOS PATH, then along the host's PATH) with "/c". -1 when no interpreter
// could be started, otherwise its exit status. The terminal is in its normal
// mode meanwhile.
int DosRunCommand(const char* szCommand);
