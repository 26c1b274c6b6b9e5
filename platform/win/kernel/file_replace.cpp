// Replacing a file in one step: write a complete new file beside it, force it
// to the disk, then rename it over the old one. Whoever reads the target sees
// the old file or the new one, never a half-written one, even after a crash.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel_internal.h"

namespace {

constexpr int kNameAttempts = 100;
constexpr int kRandomChars = 10;

// The path of the file a name stands for, through symbolic links; "" if none.
std::string RealPath(const char* path) {
    char* resolved = realpath(path, nullptr);
    if (!resolved) return std::string();
    std::string out(resolved);
    std::free(resolved);
    return out;
}

std::string RandomPart() {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device source;
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kAlphabet) - 2);
    std::string out;
    for (int i = 0; i < kRandomChars; i++) out += kAlphabet[pick(source)];
    return out;
}

bool SyncPath(const char* path, int flags) {
    int fd = win::OpenDescriptor(path, flags, 0);
    if (fd < 0 && errno == EISDIR) fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int rc;
    do {
        rc = fsync(fd);
    } while (rc != 0 && errno == EINTR);
    close(fd);
    return rc == 0;
}

}  // namespace

HFILE CreateTempFileBeside(LPCSTR target, LPCSTR prefix, LPSTR lpTempName, int cbTempName) {
    if (!lpTempName || cbTempName <= 0) return HFILE_ERROR;
    lpTempName[0] = '\0';
    if (!target || !*target) return HFILE_ERROR;
    std::string start = prefix ? prefix : "";
    if (win::HasFolder(start)) return HFILE_ERROR;

    std::string resolved = RealPath(target);
    if (resolved.empty()) resolved = win::AbsolutePath(target);
    if (resolved.empty()) return HFILE_ERROR;
    std::string folder = win::FolderOf(resolved);

    for (int attempt = 0; attempt < kNameAttempts; attempt++) {
        std::string name = win::JoinPath(folder, start + RandomPart());
        if (name.size() + 1 > static_cast<size_t>(cbTempName)) return HFILE_ERROR;
        int fd = win::OpenDescriptor(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            std::memcpy(lpTempName, name.c_str(), name.size() + 1);
            return fd;
        }
        if (errno != EEXIST) return HFILE_ERROR;
    }
    return HFILE_ERROR;
}

BOOL FlushFileToDisk(HFILE h) {
    if (h < 0) return FALSE;
    int rc;
    do {
        rc = fsync(h);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? TRUE : FALSE;
}

BOOL ReplaceFileWith(LPCSTR target, LPCSTR tempName) {
    if (!target || !*target || !tempName || !*tempName) return FALSE;
    std::string resolved = RealPath(target);
    if (resolved.empty()) return FALSE;

    struct stat targetInfo, tempInfo;
    if (stat(resolved.c_str(), &targetInfo) != 0 || !S_ISREG(targetInfo.st_mode)) return FALSE;
    if (lstat(tempName, &tempInfo) != 0 || !S_ISREG(tempInfo.st_mode)) return FALSE;
    // Renaming a file over another name of itself would report success and change nothing.
    if (tempInfo.st_dev == targetInfo.st_dev && tempInfo.st_ino == targetInfo.st_ino) return FALSE;

    if (chmod(tempName, targetInfo.st_mode & 07777) != 0) return FALSE;
    // Callers should have flushed already; a second flush of clean data costs little.
    if (!SyncPath(tempName, O_RDONLY)) return FALSE;
    if (rename(tempName, resolved.c_str()) != 0) return FALSE;

    SyncPath(win::FolderOf(resolved).c_str(), O_RDONLY | O_DIRECTORY);
    return TRUE;
}

BOOL WriteWholeFile(LPCSTR path, const void* data, UINT cb) {
    if (!path || !*path || (!data && cb)) return FALSE;
    char szTemp[4096];   // a path the host accepts fits
    HFILE h = CreateTempFileBeside(path, ".quill-", szTemp, sizeof szTemp);
    if (h == HFILE_ERROR) return FALSE;
    bool fOk = _lwrite(h, data, cb) == cb && FlushFileToDisk(h);
    _lclose(h);
    if (fOk) {
        struct stat info;
        if (stat(path, &info) == 0) {
            fOk = ReplaceFileWith(path, szTemp);
        } else {
            fOk = rename(szTemp, path) == 0;
            if (fOk) SyncPath(win::FolderOf(win::AbsolutePath(path)).c_str(), O_RDONLY | O_DIRECTORY);
        }
    }
    if (!fOk) unlink(szTemp);
    return fOk ? TRUE : FALSE;
}
