// Shared between the files of the DOS layer; not part of its surface. These answer
// true for success, and the commit of a replacement the shared ReplaceResult; the
// surface's 0 and -1 are made from the truth values at the surface.
#pragma once

#include <cstddef>
#include <string>

#include "file_replace.h"

namespace dos {

void InitConsole();
void InitDrives(const char* szArgv0);
// The host path for a DOS path (see drives.cpp). False when the path names a drive
// that is not ready or does not fit in cb bytes.
bool MapPath(const char* szDosPath, char* szHost, size_t cb);

// Calls of the service an injected failure waits for until it fails; 0 when none waits.
extern int cFailCountdown;
// True when an injected failure is due for this call of the service.
bool InjectedFailureDue(const char* szService);
// The same, asked on every line a stream writes: with no failure waiting (every
// run but a test's) it costs one comparison.
inline bool InjectedFailure(const char* szService) {
    return cFailCountdown > 0 && InjectedFailureDue(szService);
}
// The host folder that holds the running program.
std::string ProgramFolder();
// The host folder of a drive letter (A..Z), or nullptr when it is not ready.
const char* DriveRoot(char chDrive);
// The current directory of a drive in DOS form without the drive ("\" or "\APPS").
const char* DriveCurrentDir(char chDrive);
// Sets it (a DOS path, absolute or relative); false when it names no folder.
bool SetDriveCurrentDir(char chDrive, const char* szDosPath);
// Sets the current drive (A..Z); false when it is not ready.
bool SetCurrentDrive(char chDrive);
// The environment entries that hand the drive table and the session (current
// drive, each drive's current directory) to a child program.
void ExportDrives();
// The session file a command line's program reports the session back into (a
// descriptor, -1 when none can be made), and reading that report into ours.
int NewSessionFile();
void ReadSessionBack(int fd);

// A file that command.com's COPY builds to take a host path's place, on the
// routine both layers share (file_replace.h): made beside the file the path
// stands for, with the host's default mode (0666, or 0777 for a program, less the
// umask) until the commit gives it the old file's mode, owner and group.
bool CreateReplacement(const char* szHostPath, bool fProgram, common::Replacement& r);
// Writes the new file through and puts it in place: kReplaced, kReplacedOwnerLost
// (the owner and group could not be kept), or kReplaceFailed (the old file
// untouched, the new one removed).
common::ReplaceResult CommitReplacement(common::Replacement& r);
// Gives up: closes and removes the new file.
void DropReplacement(common::Replacement& r);

}  // namespace dos
