// Replacing a file in one step, on the routine both layers share: write a
// complete new file beside it, force it to the disk, then put it in the old
// one's place. Whoever reads the target sees the old file or the new one.
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "file_replace.h"
#include "kernel_internal.h"

// The shared routine's outcome as this layer answers: a file in place, owner
// kept or not, is TRUE.
static BOOL Replaced(common::ReplaceResult result) {
    return result != common::kReplaceFailed ? TRUE : FALSE;
}

HFILE CreateTempFileBeside(LPCSTR target, LPCSTR prefix, LPSTR lpTempName, int cbTempName) {
    if (!lpTempName || cbTempName <= 0) return HFILE_ERROR;
    lpTempName[0] = '\0';
    if (!target || !*target || !prefix || !*prefix || win::HasFolder(prefix)) return HFILE_ERROR;
    std::string path = win::AbsolutePath(target);
    common::Replacement r;
    if (path.empty() || !common::BeginReplacement(path.c_str(), prefix, 0600, r)) return HFILE_ERROR;
    if (r.temp.size() + 1 > static_cast<size_t>(cbTempName)) {
        common::DropReplacement(r);
        return HFILE_ERROR;
    }
    std::memcpy(lpTempName, r.temp.c_str(), r.temp.size() + 1);
    return r.fd;
}

BOOL FlushFileToDisk(HFILE h) {
    return h >= 0 && common::SyncDescriptor(h) ? TRUE : FALSE;
}

BOOL BeginFlushToDisk(HFILE h) {
    return h >= 0 && common::StartSync(h) ? TRUE : FALSE;
}

BOOL ReplaceFileWith(LPCSTR target, LPCSTR tempName) {
    if (!target || !*target || !tempName || !*tempName) return FALSE;
    common::Replacement r;
    std::string path = win::AbsolutePath(target);
    char* pResolved = path.empty() ? nullptr : realpath(path.c_str(), nullptr);
    if (!pResolved) return FALSE;
    r.target = pResolved;
    std::free(pResolved);
    r.temp = tempName;
    common::ReplaceOptions options;
    options.fInPlaceWhenShared = true;
    return Replaced(common::CommitReplacement(r, options));
}

BOOL WriteWholeFile(LPCSTR path, const void* data, UINT cb) {
    if (!path || !*path || (!data && cb)) return FALSE;
    std::string host = win::AbsolutePath(path);
    common::Replacement r;
    if (host.empty() || !common::BeginReplacement(host.c_str(), "new", 0666, r)) return FALSE;
    if (!common::WriteAll(r.fd, static_cast<const char*>(data), cb)) {
        common::DropReplacement(r);
        return FALSE;
    }
    return Replaced(common::CommitReplacement(r, common::ReplaceOptions()));
}

// The folder locks this process holds, by the handle given out for each.
static std::map<HFILE, std::unique_ptr<common::FolderLock>> folderLocks;
static HFILE nextLock = 1;

static HFILE TakeFolderLock(LPCSTR path, bool fShared) {
    if (!path || !*path) return HFILE_ERROR;
    std::string host = win::AbsolutePath(path);
    auto lock = std::make_unique<common::FolderLock>();
    if (host.empty() || !lock->Take(host.c_str(), common::kLockWaitMs, fShared)) return HFILE_ERROR;
    HFILE h = nextLock++;
    folderLocks[h] = std::move(lock);
    return h;
}

HFILE LockFolderOf(LPCSTR path) {
    return TakeFolderLock(path, false);
}

HFILE LockFolderToRead(LPCSTR path) {
    return TakeFolderLock(path, true);
}

void UnlockFolder(HFILE hLock) {
    folderLocks.erase(hLock);
}
