// Replacing a file so that whoever reads its name sees the old bytes or the new
// ones, never a mix, whatever fails and whenever the process dies. Both layers'
// file services (the viewer's rebuild, the installer's merge, command.com's COPY)
// go through here. Host paths throughout.
//
// The new file is built beside the file the name stands for (through symbolic
// links: a link stays a link and the file it names is replaced), under a name
// that marks it as ours and as belonging to that file:
//   .<name>.quill-<pid>-<n>.<kind>
// created exclusively and never through a link. A later run of any of our
// programs removes such files left by a process that is gone. A recovery copy
// (kind "save") left by a killed in-place rewrite holds the old bytes, the new
// ones and the file's identity, so its old bytes go back only over a file torn by
// that rewrite (the new bytes up to some point, the old ones after it); when the
// rewrite had finished, or the file has changed since, it is removed and nothing
// is put back. Since the folder may be one others write to, a file of our shape
// is used or removed only when it is a regular file of this user, looked at
// without blocking and never through a link; anything else is left alone and
// named in one line on the standard error.
//
// Results: true for success, with errno telling why not; the commit answers a
// ReplaceResult (replace_result.h), which the layers above pass on or map once.
#pragma once

#include <string>

#include "replace_result.h"

namespace common {

// A new file being built to take a name's place.
struct Replacement {
    std::string target;  // the file replaced: the name given, through its symbolic links
    std::string temp;    // the new file, beside target
    int fd = -1;         // open on temp for reading and writing; -1 once closed
};

struct ReplaceOptions {
    // Made the old file's second name before it is replaced, by linking it to a
    // temporary name (a copy where the disk has no links) and renaming that over
    // the old backup, so that a backup exists at every instant. nullptr for none.
    const char* szBackup = nullptr;
    // When the old file has other hard links, or its owner or group cannot be
    // given to a new file: rewrite it in place (after a complete recovery copy is
    // on the disk beside it), so that every name and the owner stay.
    bool fInPlaceWhenShared = false;
};

// Writers take turns by the folder: every read-change-replace of a file of ours
// (the WIN.INI merge, the help file's rebuilds) holds an advisory lock (flock) on
// the folder that holds the file, from before its first read until its new file
// is in place. The folder is what stays the same across the rename and the
// backup's (WIN.BAK beside WIN.INI), and it needs no file of ours that another
// user could plant. A second writer waits up to kLockWaitMs and then gives up
// with nothing changed, saying so. Locks taken again by the same process for the
// same folder nest (the replacement inside a merge), so a writer never waits on itself.
// A reader of a file that a writer may rewrite in place (a help file with other
// hard links) takes the same lock shared while it reads: it waits for a rewrite
// under way and reads the old bytes or the new ones, never a mix, and readers
// do not wait for each other.
constexpr int kLockWaitMs = 10000;

class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock() { Release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // Takes the lock on the folder of szPath (through its symbolic links), exclusive
    // for a writer or shared for a reader (fShared), waiting up to msWait. Taken
    // again by the same process it nests (a writer asking while this process reads
    // waits for the other readers, and another writer may come first). False when
    // it is not had (errno EWOULDBLOCK after the wait).
    bool Take(const char* szPath, int msWait = kLockWaitMs, bool fShared = false);
    void Release();
    bool Held() const { return fHeld_; }

private:
    bool fHeld_ = false;
    unsigned long long dev_ = 0, ino_ = 0;
};

// Starts a replacement of szPath (which need not exist yet; a dangling symbolic
// link is refused). The new file gets mode (less the umask) until the commit
// gives it the old file's. Stale files of ours for the same file are dealt with
// first. False when no new file can be made (errno tells why).
bool BeginReplacement(const char* szPath, const char* szKind, unsigned mode, Replacement& r);

// Writes the new file through to the disk, keeps the old file's mode, owner and
// group, makes the backup and puts the new file in place, then writes the folder
// through. r.fd may be -1 (the file is then opened by r.temp). On failure the new
// file is removed and the old file is as it was (the backup may already be made);
// a new file that is no regular file of its own, or an old one that is no regular
// file, is refused with both left alone.
ReplaceResult CommitReplacement(Replacement& r, const ReplaceOptions& options);

// Gives up: closes and removes the new file.
void DropReplacement(Replacement& r);

// Removes from a folder every file of ours that a process now gone left there,
// whatever file it was for: a new file never put in place, a backup's link never
// renamed; only regular files of this user, as for a replacement. A recovery
// copy stays for its own file's next replacement, which decides whether it goes back.
void RemoveStaleIn(const std::string& folder);

// Writes every byte to fd; false on any failure (a short write included).
bool WriteAll(int fd, const char* pb, size_t cb);

// Starts writing a file's changed data to the disk without waiting for it, so
// that a SyncDescriptor after more writes waits only for what came since. False
// when the host does not start it; SyncDescriptor still writes everything.
bool StartSync(int fd);

// Forces a file's data (a folder's entries) to the disk.
bool SyncDescriptor(int fd);
bool SyncFolder(const std::string& folder);

}  // namespace common
