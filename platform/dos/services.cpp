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
static int cFailCountdown;          // calls of it until the failure; 0 none
static bool fFailFired;

void InjectFailure(const char* szService, int n) {
    strFailService = szService;
    cFailCountdown = n;
    fFailFired = false;
}

bool FailureFired() {
    return fFailFired;
}

bool InjectedFailure(const char* szService) {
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

static int CopyFileBytes(const char* szFrom, const char* szTo) {
    int fdIn = open(szFrom, O_RDONLY);
    if (fdIn < 0) return -1;
    int fdOut = open(szTo, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fdOut < 0) {
        close(fdIn);
        return -1;
    }
    char buf[65536];
    ssize_t n;
    bool fOk = true;
    while (fOk && (n = read(fdIn, buf, sizeof buf)) > 0) fOk = write(fdOut, buf, static_cast<size_t>(n)) == n;
    if (n < 0 || fsync(fdOut) != 0) fOk = false;
    close(fdIn);
    if (close(fdOut) != 0) fOk = false;
    if (!fOk) unlink(szTo);
    return fOk ? 0 : -1;
}

int DosLinkFile(const char* szOld, const char* szNew, int* pnError) {
    char szHostOld[4096], szHostNew[4096];
    if (!dos::Host(szOld, szHostOld, sizeof szHostOld, pnError) ||
        !dos::Host(szNew, szHostNew, sizeof szHostNew, pnError))
        return -1;
    if (dos::InjectedFailure("link")) return dos::Fail(pnError, 5);
    if (link(szHostOld, szHostNew) == 0) return 0;
    if (errno == EEXIST) return dos::Fail(pnError, 5);
    return CopyFileBytes(szHostOld, szHostNew) == 0 ? 0 : dos::Fail(pnError, 5);
}

namespace dos {

// The one step that puts a new file in an old one's place: every replacement goes through here.
static bool ReplaceHost(const char* szHostOld, const char* szHostNew) {
    if (InjectedFailure("replace")) {
        errno = EACCES;
        return false;
    }
    return rename(szHostOld, szHostNew) == 0;
}

int CreateReplacement(const char* szHostPath, bool fProgram, std::string& temp) {
    std::string path = szHostPath;
    size_t iSlash = path.rfind('/');
    std::string dir = iSlash == std::string::npos ? "." : path.substr(0, iSlash ? iSlash : 1);
    static unsigned cMade;  // names made by this process, so two in a row differ
    for (int iTry = 0; iTry < 100; iTry++) {
        char szName[64];
        std::snprintf(szName, sizeof szName, "/.quill-replace-%ld-%u.tmp", static_cast<long>(getpid()), cMade++);
        temp = dir + szName;
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, fProgram ? 0777 : 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    temp.clear();
    return -1;
}

bool CommitReplacement(int fd, const std::string& temp, const char* szHostPath) {
    bool fOk = fsync(fd) == 0;
    if (close(fd) != 0) fOk = false;
    if (fOk && ReplaceHost(temp.c_str(), szHostPath)) {
        // The rename itself is on the disk once the folder is.
        std::string path = szHostPath;
        size_t iSlash = path.rfind('/');
        int fdDir = open(iSlash == std::string::npos ? "." : path.substr(0, iSlash ? iSlash : 1).c_str(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fdDir >= 0) {
            fsync(fdDir);
            close(fdDir);
        }
        return true;
    }
    unlink(temp.c_str());
    return false;
}

void DropReplacement(int fd, const std::string& temp) {
    close(fd);
    unlink(temp.c_str());
}

}  // namespace dos

int DosReplaceFile(const char* szOld, const char* szNew, int* pnError) {
    char szHostOld[4096], szHostNew[4096];
    if (!dos::Host(szOld, szHostOld, sizeof szHostOld, pnError) ||
        !dos::Host(szNew, szHostNew, sizeof szHostNew, pnError))
        return -1;
    return dos::ReplaceHost(szHostOld, szHostNew) ? 0 : dos::Fail(pnError, dos::ErrnoToDos(errno));
}

int DosCommitDir(const char* szPath, int* pnError) {
    char szHost[4096];
    if (!dos::Host(szPath, szHost, sizeof szHost, pnError)) return -1;
    if (dos::InjectedFailure("commitdir")) return dos::Fail(pnError, 5);
    int fd = open(szHost, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return dos::Fail(pnError, 3);
    int r = fsync(fd);
    close(fd);
    return r == 0 ? 0 : dos::Fail(pnError, 5);
}
