// Shared between the files of the DOS layer; not part of its surface. These answer
// true for success; the surface's 0 and -1 are made from them at the surface.
#pragma once

#include <cstddef>
#include <string>

namespace dos {

void InitConsole();
void InitDrives(const char* szArgv0);
// The host path for a DOS path (see drives.cpp). False when the path names a drive
// that is not ready or does not fit in cb bytes.
bool MapPath(const char* szDosPath, char* szHost, size_t cb);

// True when an injected failure is due for this call of the service.
bool InjectedFailure(const char* szService);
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

// Building a file that takes an existing name's place (host paths). The new file
// is made beside the old one under a name that says it is ours
// (".quill-replace-..."), created exclusively and never through a link, with the
// host's default mode (0666, or 0777 for a program, less the umask). Nothing is
// read from or written to the old name until CommitReplacement puts the new file
// there in one step, so an interrupted build leaves the old file as it was.
// CreateReplacement answers the descriptor and the temporary's host path, or -1.
int CreateReplacement(const char* szHostPath, bool fProgram, std::string& temp);
// Writes the new file through, closes it and renames it over szHostPath; on
// failure the temporary is removed and the old file is untouched.
bool CommitReplacement(int fd, const std::string& temp, const char* szHostPath);
// Gives up: closes and removes the temporary.
void DropReplacement(int fd, const std::string& temp);

}  // namespace dos
