// The disk services of interrupt 21h on mapped paths, with DOS error numbers.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "dos.h"
#include "dos_internal.h"
#include "dos_testing.h"
#include "text_common.h"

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

// The host path of a name to look up, or of one to make; false with its DOS error.
static bool Host(const char* szPath, char* szHost, size_t cb, int* pnError) {
    int nErr = 3;
    if (MapPath(szPath, szHost, cb, &nErr)) return true;
    Fail(pnError, nErr);
    return false;
}

static bool NewHost(const char* szPath, char* szHost, size_t cb, int* pnError) {
    int nErr = 3;
    if (MapNewPath(szPath, szHost, cb, &nErr)) return true;
    Fail(pnError, nErr);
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
    if (!dos::NewHost(szPath, szHost, sizeof szHost, pnError)) return -1;
    if (mkdir(szHost, 0777) == 0) return 0;
    int e = errno;
    struct stat st;
    // An existing folder answers 13, as DOS does; an existing file of that name or
    // a folder we may not write to is a real failure, not "already there".
    if (e == EEXIST && stat(szHost, &st) == 0 && S_ISDIR(st.st_mode)) return dos::Fail(pnError, 13);
    return dos::Fail(pnError, e == EEXIST || e == EACCES ? 5 : dos::ErrnoToDos(e));
}

int DosRemoveDir(const char* szPath, int* pnError) {
    char szHost[4096], szCurrent[4096];
    if (!dos::Host(szPath, szHost, sizeof szHost, pnError)) return -1;
    struct stat st, stKept;
    if (lstat(szHost, &st) != 0 || !S_ISDIR(st.st_mode)) return dos::Fail(pnError, 3);
    // The drive's root and its current directory are never removed.
    char chDrive = static_cast<char>('A' + DosCurrentDrive());
    if (std::isalpha(static_cast<unsigned char>(szPath[0])) && szPath[1] == ':') chDrive = common::ToUpperAscii(szPath[0]);
    std::string current = std::string(1, chDrive) + ":" + dos::DriveCurrentDir(chDrive);
    const char* rgszKept[] = {dos::DriveRoot(chDrive),
                              dos::MapPath(current.c_str(), szCurrent, sizeof szCurrent) ? szCurrent : nullptr};
    for (const char* szKept : rgszKept)
        if (szKept && stat(szKept, &stKept) == 0 && stKept.st_dev == st.st_dev && stKept.st_ino == st.st_ino)
            return dos::Fail(pnError, 16);
    return rmdir(szHost) == 0 ? 0 : dos::Fail(pnError, errno == ENOENT || errno == ENOTDIR ? 3 : 5);
}

int DosAccess(const char* szPath, int nMode, int* pnError) {
    char szHost[4096];
    struct stat st;
    // A device is there in any folder that is; it takes reads and writes alike.
    int nDevice = DosDevice(szPath, pnError);
    if (nDevice != DOSDEV_NONE) return nDevice > 0 ? 0 : -1;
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
        !dos::NewHost(szNew, szHostNew, sizeof szHostNew, pnError))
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
    // A file with other hard links keeps them: COPY writes it in place behind its recovery copy.
    common::ReplaceOptions options;
    options.fInPlaceWhenShared = true;
    return common::CommitReplacement(r, options);
}

void DropReplacement(common::Replacement& r) {
    common::DropReplacement(r);
}

}  // namespace dos
