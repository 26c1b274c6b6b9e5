// The disk services of interrupt 21h on mapped paths, with DOS error numbers.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "dos.h"
#include "dos_internal.h"
#include "dos_testing.h"

namespace dos {

static std::string strFailService;  // the service an injected failure waits for
int cFailCountdown;
static bool fFailFired;

void InjectFailure(const char* szService, int n) {
    strFailService = szService;
    cFailCountdown = n;
    fFailFired = false;
}

bool FailureFired() {
    return fFailFired;
}

bool InjectedFailureDue(const char* szService) {
    if (cFailCountdown <= 0 || strFailService != szService) return false;
    if (--cFailCountdown > 0) return false;
    fFailFired = true;
    return true;
}

// A failing service's answer: -1, with the DOS error number for a caller that asked.
static int Fail(int* pnError, int nErr) {
    if (pnError) *pnError = nErr;
    return -1;
}

// The host path, or false with error 15 (drive not ready) or 3 (too long).
static bool Host(const char* szPath, char* szHost, size_t cb, int* pnError) {
    if (MapPath(szPath, szHost, cb)) return true;
    char ch = szPath[0];
    bool fDrive = ch && szPath[1] == ':';
    Fail(pnError, fDrive && !DriveRoot(ch) ? 15 : 3);
    return false;
}

static int ErrnoToDos(int e) {
    switch (e) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EEXIST: return 13;
    default: return 5;
    }
}

}  // namespace dos

int DosFreeSpace(int nDrive, uint64_t* pcbFree) {
    if (nDrive < 1 || nDrive > 26) return -1;
    const char* szRoot = dos::DriveRoot(static_cast<char>('A' + nDrive - 1));
    struct statvfs sv;
    if (!szRoot || statvfs(szRoot, &sv) != 0) return -1;
    *pcbFree = static_cast<uint64_t>(sv.f_bavail) * sv.f_frsize;
    return 0;
}

int DosMakeDir(const char* szPath, int* pnError) {
    char szHost[4096];
    if (!dos::Host(szPath, szHost, sizeof szHost, pnError)) return -1;
    if (mkdir(szHost, 0777) == 0) return 0;
    int e = errno;
    struct stat st;
    // An existing folder answers 13, as DOS does; an existing file of that name or
    // a folder we may not write to is a real failure, not "already there".
    if (e == EEXIST && stat(szHost, &st) == 0 && S_ISDIR(st.st_mode)) return dos::Fail(pnError, 13);
    return dos::Fail(pnError, e == EEXIST || e == EACCES ? 5 : dos::ErrnoToDos(e));
}

int DosAccess(const char* szPath, int nMode, int* pnError) {
    char szHost[4096];
    struct stat st;
    if (!dos::Host(szPath, szHost, sizeof szHost, pnError)) return -1;
    if (stat(szHost, &st) != 0) return dos::Fail(pnError, 2);
    // A name with a backslash after it names a folder: for a file, DOS finds no such path.
    size_t cch = std::strlen(szPath);
    if (cch > 0 && (szPath[cch - 1] == '\\' || szPath[cch - 1] == '/') && !S_ISDIR(st.st_mode))
        return dos::Fail(pnError, 3);
    // Read-only is the file's attribute (no write bits), whoever asks.
    if ((nMode & 2) && !(st.st_mode & 0222)) return dos::Fail(pnError, 5);
    return 0;
}

int DosDelete(const char* szPath, int* pnError) {
    char szHost[4096];
    if (!dos::Host(szPath, szHost, sizeof szHost, pnError)) return -1;
    if (dos::InjectedFailure("delete")) return dos::Fail(pnError, 5);
    struct stat st;
    if (lstat(szHost, &st) == 0 && S_ISDIR(st.st_mode)) return dos::Fail(pnError, 5);
    return unlink(szHost) == 0 ? 0 : dos::Fail(pnError, dos::ErrnoToDos(errno));
}

int DosRename(const char* szOld, const char* szNew, int* pnError) {
    char szHostOld[4096], szHostNew[4096];
    if (!dos::Host(szOld, szHostOld, sizeof szHostOld, pnError) ||
        !dos::Host(szNew, szHostNew, sizeof szHostNew, pnError))
        return -1;
    struct stat st;
    if (lstat(szHostNew, &st) == 0 && std::strcmp(szHostOld, szHostNew) != 0) return dos::Fail(pnError, 5);
    return rename(szHostOld, szHostNew) == 0 ? 0 : dos::Fail(pnError, dos::ErrnoToDos(errno));
}

namespace dos {

bool CreateReplacement(const char* szHostPath, bool fProgram, common::Replacement& r) {
    return common::BeginReplacement(szHostPath, "tmp", fProgram ? 0777 : 0666, r);
}

common::ReplaceResult CommitReplacement(common::Replacement& r) {
    if (InjectedFailure("replace")) {
        common::DropReplacement(r);
        return common::kReplaceFailed;
    }
    return common::CommitReplacement(r, common::ReplaceOptions());
}

void DropReplacement(common::Replacement& r) {
    common::DropReplacement(r);
}

}  // namespace dos
