// The one way our programs put a new file in an old one's place (see file_replace.h).
#include "file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <time.h>
#include <utility>
#include <vector>

namespace common {

namespace {

constexpr int kNameAttempts = 100;
constexpr size_t kNameChars = 100;       // of the file's own name kept in ours, within NAME_MAX
constexpr size_t kCopyBlock = 64 * 1024;  // a recovery copy and a rewrite move in blocks of this size
constexpr char kMark[] = ".quill-";

unsigned cMade;  // names made by this process, so that two in a row differ

std::string FolderOf(const std::string& path) {
    size_t i = path.rfind('/');
    if (i == std::string::npos) return ".";
    return i == 0 ? "/" : path.substr(0, i);
}

std::string NameOf(const std::string& path) {
    size_t i = path.rfind('/');
    return i == std::string::npos ? path : path.substr(i + 1);
}

// What every name of ours for the file at path begins with: "." + its name + ".quill-".
std::string OurPrefix(const std::string& path) {
    return "." + NameOf(path).substr(0, kNameChars) + kMark;
}

std::string OurName(const std::string& path, const char* szKind) {
    return FolderOf(path) + "/" + OurPrefix(path) + std::to_string(getpid()) + "-" + std::to_string(cMade++) + "." +
           szKind;
}

// Creates a new file of ours for path, exclusively and never through a link.
int CreateOurs(const std::string& path, const char* szKind, unsigned mode, std::string& name) {
    for (int i = 0; i < kNameAttempts; i++) {
        name = OurName(path, szKind);
        int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    name.clear();
    return -1;
}

bool Close(int fd) {
    return close(fd) == 0 || errno == EINTR;
}

// Copies every byte of from from offset fromAt on (or only cb of them) to to
// at toAt; the count copied comes back in *pcb. A block at a time.
bool CopyRange(int from, off_t fromAt, int to, off_t toAt, off_t cb, off_t* pcb) {
    std::vector<char> block(kCopyBlock);
    off_t done = 0;
    while (cb < 0 || done < cb) {
        size_t want = block.size();
        if (cb >= 0 && static_cast<off_t>(want) > cb - done) want = static_cast<size_t>(cb - done);
        ssize_t n = pread(from, block.data(), want, fromAt + done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        for (size_t w = 0; w < static_cast<size_t>(n);) {
            ssize_t m = pwrite(to, block.data() + w, static_cast<size_t>(n) - w, toAt + done + static_cast<off_t>(w));
            if (m < 0 && errno == EINTR) continue;
            if (m <= 0) return false;
            w += static_cast<size_t>(m);
        }
        done += n;
    }
    if (pcb) *pcb = done;
    return cb < 0 || done == cb;
}

// Copies every byte of from over to, from offset 0, and cuts to at that length.
bool CopyOver(int from, int to) {
    off_t cb = 0;
    return CopyRange(from, 0, to, 0, -1, &cb) && ftruncate(to, cb) == 0;
}

// Reads exactly cb bytes at at; false on a short file too.
bool ReadAt(int fd, char* pb, size_t cb, off_t at) {
    while (cb > 0) {
        ssize_t n = pread(fd, pb, cb, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        pb += n;
        cb -= static_cast<size_t>(n);
        at += n;
    }
    return true;
}

// Writes exactly cb bytes at at, however many calls that takes.
bool WriteAt(int fd, const char* pb, size_t cb, off_t at) {
    while (cb > 0) {
        ssize_t n = pwrite(fd, pb, cb, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        pb += n;
        cb -= static_cast<size_t>(n);
        at += n;
    }
    return true;
}

// Whether the process that made a file of ours may still be at work on it.
bool Alive(long pid) {
    if (pid <= 0 || pid > INT_MAX) return false;
    if (pid == getpid()) return true;
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// A name that looks like ours but is not a file we may use: said once, left alone.
void LeaveAlone(const std::string& name, const char* szWhy) {
    std::fprintf(stderr, "%s: left alone (%s)\n", name.c_str(), szWhy);
}

// Opens a file of ours for reading only when it is one: a regular file of this
// user (a folder others write to may hold a file of any name, planted by
// another user or a link to one of theirs, which keeps their owner), opened without
// blocking and never through a link, and the same file that was looked at.
// Anything else is named and left alone; -1.
int OpenOurs(const std::string& name, int flags, struct stat& st) {
    struct stat seen;
    const char* szWhy = nullptr;
    if (lstat(name.c_str(), &seen) != 0) return -1;
    if (!S_ISREG(seen.st_mode)) szWhy = "not a regular file";
    else if (seen.st_uid != geteuid()) szWhy = "another user's file";
    if (szWhy) {
        LeaveAlone(name, szWhy);
        return -1;
    }
    int fd = open(name.c_str(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    if (fstat(fd, &st) != 0 || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino || !S_ISREG(st.st_mode) ||
        st.st_uid != geteuid()) {
        close(fd);
        LeaveAlone(name, "changed while it was opened");
        return -1;
    }
    // Blocking again for the reads and writes that follow (a regular file never waits anyway).
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Removes the leftovers of a folder that are files of ours (the rest are named
// and left alone), after those already in gone, and makes the removal durable.
static void RemoveOurs(const std::string& folder, const std::vector<std::string>& leftovers,
                       std::vector<std::string>& gone) {
    for (const std::string& name : leftovers) {
        struct stat st;
        int fd = OpenOurs(name, O_RDONLY, st);
        if (fd < 0) continue;
        close(fd);
        gone.push_back(name);
    }
    for (const std::string& name : gone) unlink(name.c_str());
    if (!gone.empty()) SyncFolder(folder);
}

// A recovery copy holds the old bytes, then the new ones, then this record: with
// both, the next run can tell a file torn by the rewrite (the new bytes up to
// some point, the old ones after it) from one the rewrite finished, or one that
// changed after the rewrite ended, and puts the old bytes back only over the first.
constexpr char kRecordMagic[8] = {'Q', 'R', 'E', 'C', 'O', 'V', 'R', '1'};
struct RecoveryRecord {
    char magic[8];
    uint64_t cbOld, cbNew, dev, ino;
};

enum class TargetState { kTorn, kOld, kNew, kOther };

// Compares cb bytes of a at atA with b at atB; false on any difference or read failure.
bool SameBytes(int a, off_t atA, int b, off_t atB, off_t cb) {
    std::vector<char> x(kCopyBlock), y(kCopyBlock);
    for (off_t done = 0; done < cb;) {
        size_t n = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(x.size()), cb - done));
        if (!ReadAt(a, x.data(), n, atA + done) || !ReadAt(b, y.data(), n, atB + done)) return false;
        if (std::memcmp(x.data(), y.data(), n) != 0) return false;
        done += static_cast<off_t>(n);
    }
    return true;
}

// The length of the longest common start of a (from atA) and b (from atB), within cb.
off_t CommonStart(int a, off_t atA, int b, off_t atB, off_t cb) {
    std::vector<char> x(kCopyBlock), y(kCopyBlock);
    for (off_t done = 0; done < cb;) {
        size_t n = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(x.size()), cb - done));
        if (!ReadAt(a, x.data(), n, atA + done) || !ReadAt(b, y.data(), n, atB + done)) return done;
        for (size_t i = 0; i < n; i++)
            if (x[i] != y[i]) return done + static_cast<off_t>(i);
        done += static_cast<off_t>(n);
    }
    return cb;
}

// What the file is beside its recovery copy. The rewrite writes the new bytes
// from the start and cuts the file at their end last, so a torn file is the new
// bytes up to some point w followed by the old bytes from w (its length the
// larger of the old length and w).
TargetState StateOf(int fdTarget, off_t cbTarget, int fdSave, const RecoveryRecord& rec) {
    off_t cbOld = static_cast<off_t>(rec.cbOld), cbNew = static_cast<off_t>(rec.cbNew);
    if (cbTarget == cbNew && SameBytes(fdTarget, 0, fdSave, cbOld, cbNew)) return TargetState::kNew;
    if (cbTarget == cbOld && SameBytes(fdTarget, 0, fdSave, 0, cbOld)) return TargetState::kOld;
    if (cbTarget < cbOld || cbTarget > std::max(cbOld, cbNew)) return TargetState::kOther;
    off_t p = CommonStart(fdTarget, 0, fdSave, cbOld, std::min(cbTarget, cbNew));
    if (cbTarget > cbOld) return p == cbTarget ? TargetState::kTorn : TargetState::kOther;
    return SameBytes(fdTarget, p, fdSave, p, cbTarget - p) ? TargetState::kTorn : TargetState::kOther;
}

// A recovery copy left by a killed in-place rewrite. Its old bytes go back over
// the file only when the file is torn by that very rewrite; when the rewrite had
// finished, had not begun, or the file has changed since, the copy is only
// removed. False when it is to stay (not ours, not whole, or putting back failed).
bool Recover(const std::string& save, const std::string& target) {
    struct stat stSave, stTarget;
    int fdSave = OpenOurs(save, O_RDONLY, stSave);
    if (fdSave < 0) return false;
    RecoveryRecord rec;
    off_t cbSave = stSave.st_size;
    bool fWhole = cbSave >= static_cast<off_t>(sizeof rec) &&
                  ReadAt(fdSave, reinterpret_cast<char*>(&rec), sizeof rec, cbSave - static_cast<off_t>(sizeof rec)) &&
                  std::memcmp(rec.magic, kRecordMagic, sizeof kRecordMagic) == 0 && rec.cbOld <= uint64_t(cbSave) &&
                  rec.cbNew <= uint64_t(cbSave) && rec.cbOld + rec.cbNew + sizeof rec == uint64_t(cbSave);
    if (!fWhole) {
        close(fdSave);
        LeaveAlone(save, "not a whole recovery copy");
        return false;
    }
    int fdTarget = open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    bool fOk = true;
    if (fdTarget >= 0 && fstat(fdTarget, &stTarget) == 0 && S_ISREG(stTarget.st_mode) &&
        uint64_t(stTarget.st_dev) == rec.dev && uint64_t(stTarget.st_ino) == rec.ino) {
        fcntl(fdTarget, F_SETFL, fcntl(fdTarget, F_GETFL) & ~O_NONBLOCK);
        TargetState state = StateOf(fdTarget, stTarget.st_size, fdSave, rec);
        if (state == TargetState::kTorn) {
            off_t cbOld = static_cast<off_t>(rec.cbOld);
            fOk = CopyRange(fdSave, 0, fdTarget, 0, cbOld, nullptr) && ftruncate(fdTarget, cbOld) == 0 &&
                  SyncDescriptor(fdTarget);
        } else if (state == TargetState::kOther) {
            LeaveAlone(target, "changed since a rewrite that stopped; its recovery copy is removed");
        }
    }
    // A file that is gone or is another file now: the copy belongs to nothing here.
    if (fdTarget >= 0) close(fdTarget);
    close(fdSave);
    return fOk;
}

// Removes the files of ours for target that a process now gone left behind.
void RemoveStale(const std::string& target) {
    std::string folder = FolderOf(target), prefix = OurPrefix(target);
    DIR* pd = opendir(folder.c_str());
    if (!pd) return;
    std::vector<std::string> stale, saves;
    while (const dirent* pe = readdir(pd)) {
        if (std::strncmp(pe->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        char* pEnd = nullptr;
        long pid = std::strtol(pe->d_name + prefix.size(), &pEnd, 10);
        if (*pEnd != '-' || Alive(pid)) continue;
        const char* pKind = std::strrchr(pe->d_name, '.');
        (std::strcmp(pKind, ".save") == 0 ? saves : stale).push_back(folder + "/" + pe->d_name);
    }
    closedir(pd);
    std::vector<std::string> gone;
    for (const std::string& save : saves)
        if (Recover(save, target)) gone.push_back(save);
    RemoveOurs(folder, stale, gone);
}

// Whether a folder entry is a file of ours (".<name>.quill-<pid>-<n>.<kind>") of
// a kind that may go once its process is gone: anything but a recovery copy,
// which only its own file's next replacement may put back. Its pid in *pPid.
bool IsOurLeftover(const char* szEntry, long* pPid) {
    if (szEntry[0] != '.') return false;
    const char* pMark = nullptr;
    for (const char* p = std::strstr(szEntry + 1, kMark); p; p = std::strstr(p + 1, kMark)) pMark = p;
    if (!pMark || pMark == szEntry + 1) return false;
    const char* p = pMark + sizeof kMark - 1;
    char* pEnd = nullptr;
    *pPid = std::strtol(p, &pEnd, 10);
    if (pEnd == p || *pEnd != '-') return false;
    p = pEnd + 1;
    std::strtol(p, &pEnd, 10);
    if (pEnd == p || *pEnd != '.' || !pEnd[1] || std::strchr(pEnd + 1, '.')) return false;
    return std::strcmp(pEnd, ".save") != 0;
}

// The file a name stands for: through its symbolic links when it exists, else the
// name itself. False for a link that leads nowhere, or to something not a file.
bool ResolveTarget(const char* szPath, std::string& target) {
    struct stat st;
    if (lstat(szPath, &st) != 0) {
        if (errno != ENOENT) return false;
        target = szPath;
        return true;
    }
    char* pResolved = realpath(szPath, nullptr);
    if (!pResolved) return false;
    target = pResolved;
    std::free(pResolved);
    if (stat(target.c_str(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    return true;
}

// The old file's second name, made so that some backup exists at every instant:
// a link (or a complete copy) under a name of ours, renamed over the old backup.
bool MakeBackup(const std::string& target, const struct stat& old, const char* szBackup, bool fCopy) {
    std::string backup = szBackup;
    RemoveStale(backup);
    // Already the old file's second name (a run that stopped after making it): a
    // rename onto it would do nothing and leave our name behind.
    struct stat st;
    if (!fCopy && lstat(backup.c_str(), &st) == 0 && st.st_dev == old.st_dev && st.st_ino == old.st_ino) return true;
    std::string name;
    bool fOk = false;
    for (int i = 0; i < kNameAttempts && !fOk && !fCopy; i++) {
        name = OurName(backup, "bak");
        if (link(target.c_str(), name.c_str()) == 0) fOk = true;
        else if (errno != EEXIST) break;
    }
    if (!fOk) {
        // A disk without links, or another disk: a copy written through.
        int fdOld = open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        int fdNew = fdOld < 0 ? -1 : CreateOurs(backup, "bak", 0600, name);
        fOk = fdNew >= 0 && CopyOver(fdOld, fdNew) && fchmod(fdNew, old.st_mode & 07777) == 0 && SyncDescriptor(fdNew);
        if (fdOld >= 0) close(fdOld);
        if (fdNew >= 0 && !Close(fdNew)) fOk = false;
        if (!fOk && !name.empty()) unlink(name.c_str());
        if (!fOk) return false;
    }
    if (rename(name.c_str(), backup.c_str()) != 0) {
        unlink(name.c_str());
        return false;
    }
    SyncFolder(FolderOf(backup));
    return true;
}

// The new bytes written into the old file itself, so that its other names and
// its owner stay: a complete recovery copy goes to the disk first (written as a
// "part", renamed to a "save" once whole), and the old bytes come back from it
// when the rewrite fails. A crash leaves the old file, the new one, or a torn one
// with its complete copy beside it, which the next run puts back (and only then:
// the copy holds the new bytes too, by which a finished or later-changed file is told).
bool RewriteInPlace(Replacement& r) {
    std::string part, save = OurName(r.target, "save");
    int fdOld = open(r.target.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fdOld >= 0 && (fstat(fdOld, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fdOld);
        fdOld = -1;
    }
    if (fdOld >= 0) fcntl(fdOld, F_SETFL, fcntl(fdOld, F_GETFL) & ~O_NONBLOCK);
    int fdSave = fdOld < 0 ? -1 : CreateOurs(r.target, "part", 0600, part);
    RecoveryRecord rec{};
    std::memcpy(rec.magic, kRecordMagic, sizeof kRecordMagic);
    off_t cbOld = 0, cbNew = 0;
    bool fSaved = fdSave >= 0 && CopyRange(fdOld, 0, fdSave, 0, -1, &cbOld) &&
                  CopyRange(r.fd, 0, fdSave, cbOld, -1, &cbNew);
    if (fSaved) {
        rec.cbOld = uint64_t(cbOld);
        rec.cbNew = uint64_t(cbNew);
        rec.dev = uint64_t(st.st_dev);
        rec.ino = uint64_t(st.st_ino);
        fSaved = WriteAt(fdSave, reinterpret_cast<const char*>(&rec), sizeof rec, cbOld + cbNew) &&
                 SyncDescriptor(fdSave) && rename(part.c_str(), save.c_str()) == 0 && SyncFolder(FolderOf(r.target));
    }
    if (!fSaved) {
        if (fdSave >= 0) {
            unlink(part.c_str());
            unlink(save.c_str());
            close(fdSave);
        }
        if (fdOld >= 0) close(fdOld);
        return false;
    }
    bool fOk = CopyOver(r.fd, fdOld) && SyncDescriptor(fdOld);
    if (!fOk && !(CopyRange(fdSave, 0, fdOld, 0, cbOld, nullptr) && ftruncate(fdOld, cbOld) == 0 &&
                  SyncDescriptor(fdOld))) {
        // Even the way back failed: the complete copy stays for the next run.
        close(fdSave);
        close(fdOld);
        return false;
    }
    close(fdSave);
    close(fdOld);
    unlink(save.c_str());
    SyncFolder(FolderOf(r.target));
    return fOk;
}

}  // namespace

namespace {

// The folders this process holds locked: one descriptor each, however many takers.
struct HeldFolder {
    int fd;
    int cTakers;
    pid_t pid;     // a child made by fork inherits the table, not the turn
    bool fShared;  // held for readers only
};

// Takes flock's lock of kind nKind on fd, tried every few milliseconds rather
// than waited on, so that the wait has its bound.
bool FlockWithin(int fd, int nKind, int msWait) {
    const timespec pause = {0, 10 * 1000 * 1000};
    for (int msWaited = 0;; msWaited += 10) {
        if (flock(fd, nKind | LOCK_NB) == 0) return true;
        if ((errno != EWOULDBLOCK && errno != EINTR) || msWaited >= msWait) return false;
        nanosleep(&pause, nullptr);
    }
}
std::map<std::pair<unsigned long long, unsigned long long>, HeldFolder>& HeldFolders() {
    static std::map<std::pair<unsigned long long, unsigned long long>, HeldFolder> held;
    return held;
}

}  // namespace

bool FolderLock::Take(const char* szPath, int msWait, bool fShared) {
    Release();
    std::string target;
    if (!szPath || !*szPath || !ResolveTarget(szPath, target)) return false;
    int fd = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0) return false;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return false;
    }
    auto key = std::make_pair(static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino));
    auto it = HeldFolders().find(key);
    if (it != HeldFolders().end() && it->second.pid != getpid()) {
        close(it->second.fd);  // the parent's descriptor: closing this copy leaves the parent's lock
        HeldFolders().erase(it);
        it = HeldFolders().end();
    }
    if (it != HeldFolders().end()) {
        close(fd);
        // A writer inside this process's read waits for the other readers. flock
        // gives up the shared lock before it takes the exclusive one, so another
        // writer may come between, and a conversion that fails has lost the
        // shared lock: it is taken again for the read that goes on.
        if (!fShared && it->second.fShared) {
            if (!FlockWithin(it->second.fd, LOCK_EX, msWait)) {
                int e = errno;
                FlockWithin(it->second.fd, LOCK_SH, kLockWaitMs);
                errno = e;
                return false;
            }
            it->second.fShared = false;
        }
        it->second.cTakers++;
    } else {
        if (!FlockWithin(fd, fShared ? LOCK_SH : LOCK_EX, msWait)) {
            int e = errno;
            close(fd);
            errno = e;
            return false;
        }
        HeldFolders()[key] = HeldFolder{fd, 1, getpid(), fShared};
    }
    fHeld_ = true;
    dev_ = key.first;
    ino_ = key.second;
    return true;
}

void FolderLock::Release() {
    if (!fHeld_) return;
    fHeld_ = false;
    auto it = HeldFolders().find(std::make_pair(dev_, ino_));
    if (it == HeldFolders().end() || --it->second.cTakers > 0) return;
    close(it->second.fd);  // the lock goes with the last descriptor
    HeldFolders().erase(it);
}

bool WriteAll(int fd, const char* pb, size_t cb) {
    while (cb > 0) {
        ssize_t n = write(fd, pb, cb);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        pb += n;
        cb -= static_cast<size_t>(n);
    }
    return true;
}

bool StartSync(int fd) {
    return sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) == 0;
}

bool SyncDescriptor(int fd) {
    int rc;
    do {
        rc = fsync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool SyncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool fOk = SyncDescriptor(fd);
    close(fd);
    return fOk;
}

void RemoveStaleIn(const std::string& folder) {
    DIR* pd = opendir(folder.c_str());
    if (!pd) return;
    std::vector<std::string> stale;
    while (const dirent* pe = readdir(pd)) {
        long pid;
        if (IsOurLeftover(pe->d_name, &pid) && !Alive(pid)) stale.push_back(folder + "/" + pe->d_name);
    }
    closedir(pd);
    std::vector<std::string> gone;
    RemoveOurs(folder, stale, gone);
}

bool BeginReplacement(const char* szPath, const char* szKind, unsigned mode, Replacement& r) {
    r = Replacement();
    if (!szPath || !*szPath || !szKind || std::strchr(szKind, '/') || !ResolveTarget(szPath, r.target)) return false;
    RemoveStale(r.target);
    r.fd = CreateOurs(r.target, szKind, mode, r.temp);
    return r.fd >= 0;
}

ReplaceResult CommitReplacement(Replacement& r, const ReplaceOptions& options) {
    if (r.fd < 0) r.fd = open(r.temp.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    struct stat old, mine;
    bool fExists = stat(r.target.c_str(), &old) == 0;
    // Not a new file of its own beside a file: nothing is touched, not even the new file
    // (renaming a file over another name of itself would report success and change nothing).
    if (r.fd < 0 || fstat(r.fd, &mine) != 0 || !S_ISREG(mine.st_mode) ||
        (fExists && (!S_ISREG(old.st_mode) || (mine.st_dev == old.st_dev && mine.st_ino == old.st_ino)))) {
        if (r.fd >= 0) close(r.fd);
        r.fd = -1;
        return kReplaceFailed;
    }
    bool fOk = true, fOwnerLost = false, fGroupLost = false;
    if (fExists) {
        // Who may not give the owner may still give the group (a member of
        // it): the group alone is kept then, and the answer says which was lost.
        if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) && fchown(r.fd, old.st_uid, old.st_gid) != 0) {
            fOwnerLost = mine.st_uid != old.st_uid;
            fGroupLost = mine.st_gid != old.st_gid && fchown(r.fd, static_cast<uid_t>(-1), old.st_gid) != 0;
            fOwnerLost = fOwnerLost || fGroupLost;
        }
        // Given after the owner: a change of owner clears the set-id bits.
        fOk = fchmod(r.fd, old.st_mode & 07777) == 0;
    }
    fOk = fOk && SyncDescriptor(r.fd);
    bool fInPlace = fOk && fExists && options.fInPlaceWhenShared && (old.st_nlink > 1 || fOwnerLost);
    if (fOk && fExists && options.szBackup) fOk = MakeBackup(r.target, old, options.szBackup, fInPlace);
    if (fOk && fInPlace) {
        fOk = RewriteInPlace(r);
        DropReplacement(r);
        return fOk ? kReplaced : kReplaceFailed;
    }
    if (r.fd >= 0 && !Close(r.fd)) fOk = false;
    r.fd = -1;
    if (!fOk || rename(r.temp.c_str(), r.target.c_str()) != 0) {
        unlink(r.temp.c_str());
        return kReplaceFailed;
    }
    // The rename is on the disk once the folder is; it cannot be taken back now.
    SyncFolder(FolderOf(r.target));
    return fGroupLost ? kReplacedOwnerLost : fOwnerLost ? kReplacedGroupKept : kReplaced;
}

void DropReplacement(Replacement& r) {
    if (r.fd >= 0) close(r.fd);
    r.fd = -1;
    if (!r.temp.empty()) unlink(r.temp.c_str());
}

}  // namespace common
