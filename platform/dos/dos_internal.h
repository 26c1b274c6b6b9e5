// Shared between the files of the DOS layer; not part of its surface.
#pragma once

#include <cstddef>

namespace dos {

void InitConsole();
void InitDrives(const char* szArgv0);
// The host path for a DOS path (see drives.cpp). False when the path names a drive
// that is not ready or does not fit in cb bytes.
bool MapPath(const char* szDosPath, char* szHost, size_t cb);

}  // namespace dos
