// The drive table: DOS paths with drive letters mapped to host folders.
#include <unistd.h>

#include <cstring>

#include "dos.h"
#include "dos_internal.h"

namespace dos {

static char szProgramHost[4096];  // the running program's host path

void InitDrives(const char* szArgv0) {
    ssize_t n = readlink("/proc/self/exe", szProgramHost, sizeof szProgramHost - 1);
    if (n > 0) {
        szProgramHost[n] = '\0';
    } else {
        std::strncpy(szProgramHost, szArgv0 ? szArgv0 : "", sizeof szProgramHost - 1);
        szProgramHost[sizeof szProgramHost - 1] = '\0';
    }
}

bool MapPath(const char* szDosPath, char* szHost, size_t cb) {
    size_t cch = std::strlen(szDosPath);
    if (cch >= cb) return false;
    std::memcpy(szHost, szDosPath, cch + 1);
    return true;
}

}  // namespace dos

int DosProgramPath(char* szPath, int cb) {
    int cch = static_cast<int>(std::strlen(dos::szProgramHost));
    if (cch >= cb) return -1;
    std::memcpy(szPath, dos::szProgramHost, cch + 1);
    return cch;
}

void DosInit(const char* szArgv0) {
    dos::InitDrives(szArgv0);
    dos::InitConsole();
}
