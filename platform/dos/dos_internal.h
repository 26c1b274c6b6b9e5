// Shared between the files of the DOS layer; not part of its surface. These answer
// true for success; the surface's 0 and -1 are made from them at the surface.
#pragma once

#include <cstddef>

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
// The environment entries that hand the drive table to a child program.
void ExportDrives();

}  // namespace dos
