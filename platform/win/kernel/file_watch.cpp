// Watching files by name for the programs that show a document someone else
// edits. The host tells of changes to a folder's entries, so each watch looks
// at the folder that holds its name (and at the folder of the file a symbolic
// link names): a file written in place, replaced by a rename over it, renamed
// away, deleted or made again is seen alike, which a watch on the open file
// would miss. One thread waits for the host's word and wakes the program; the
// program takes the changes on its own thread.
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "kernel_internal.h"

namespace win {

namespace {

// What a folder watch reports of an entry: written and closed, moved in or
// out, made, deleted, its mode or owner changed.
constexpr uint32_t kEntryEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB;
// The folder itself going away ends every watch in it.
constexpr uint32_t kFolderEvents = IN_DELETE_SELF | IN_MOVE_SELF;

struct FileWatch {
    int id;
    int wdName, wdTarget;                 // folder watches of the name and of a link's file; -1 for none
    std::string nameEntry, targetEntry;   // the entries looked for in those folders
    bool changed;                         // something happened since the program last asked
};

// ---- Module state ----------------------------------------------------------
// gLock guards everything below it: the waiting thread and the program both
// read the host's reports and mark the watches.
std::mutex gLock;
std::vector<FileWatch> gWatches;
int gNextId = 1;
int gNotify = -1;                  // the host's report channel, opened with the first watch
int gStop[2] = {-1, -1};           // a byte written here ends the waiting thread
std::thread* gWaiter = nullptr;    // never destroyed while it runs: EndFileWatches joins it
void (*gWake)() = nullptr;         // called on the waiting thread when a watch has changed

void MarkFolder(int wd, const char* entry, uint32_t mask) {
    for (FileWatch& w : gWatches) {
        bool whole = (mask & (IN_Q_OVERFLOW | IN_IGNORED | kFolderEvents)) != 0;
        if ((wd == w.wdName && (whole || w.nameEntry == entry)) || (wd == w.wdTarget && (whole || w.targetEntry == entry)))
            w.changed = true;
        if (mask & IN_Q_OVERFLOW) w.changed = true;   // reports were lost: anything may have changed
    }
}

// Reads every report the host has ready, without waiting; true when one
// marked a watch. gLock is held.
bool DrainReports() {
    if (gNotify < 0) return false;
    bool any = false;
    alignas(inotify_event) char buf[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        ssize_t n = read(gNotify, buf, sizeof buf);
        if (n <= 0) break;
        for (ssize_t off = 0; off + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            const inotify_event* ev = reinterpret_cast<const inotify_event*>(buf + off);
            MarkFolder(ev->wd, ev->len ? ev->name : "", ev->mask);
            any = true;
            off += sizeof(inotify_event) + ev->len;
        }
    }
    return any;
}

void WaitForReports() {
    for (;;) {
        pollfd fds[2] = {{gNotify, POLLIN, 0}, {gStop[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        bool changed;
        void (*wake)();
        {
            std::lock_guard<std::mutex> hold(gLock);
            changed = DrainReports();
            wake = gWake;
        }
        if (changed && wake) wake();
    }
}

bool StartWaiting() {
    if (gNotify >= 0) return true;
    gNotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (gNotify < 0) return false;
    if (pipe2(gStop, O_CLOEXEC) != 0) {
        close(gNotify);
        gNotify = -1;
        return false;
    }
    gWaiter = new std::thread(WaitForReports);
    return true;
}

// The folder watch of a path's folder, and the entry to look for in it.
int WatchFolderOf(const std::string& path, std::string* entry) {
    size_t slash = path.rfind('/');
    std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    *entry = path.substr(slash + 1);
    return inotify_add_watch(gNotify, folder.c_str(), kEntryEvents | kFolderEvents | IN_ONLYDIR);
}

// Stops the folder watch wd unless another watch still uses it.
void ReleaseFolder(int wd, int exceptId) {
    if (wd < 0) return;
    for (const FileWatch& w : gWatches)
        if (w.id != exceptId && (w.wdName == wd || w.wdTarget == wd)) return;
    inotify_rm_watch(gNotify, wd);
}

}  // namespace

int OpenFileWatch(const char* path) {
    std::string name = AbsolutePath(path ? path : "");
    if (name.empty()) return 0;
    std::lock_guard<std::mutex> hold(gLock);
    if (!StartWaiting()) return 0;
    FileWatch w{gNextId, -1, -1, "", "", false};
    w.wdName = WatchFolderOf(name, &w.nameEntry);
    if (w.wdName < 0) return 0;
    // A link's file lives elsewhere; an edit of it there is a change of this name too.
    char target[PATH_MAX];
    if (realpath(name.c_str(), target) && name != target) {
        w.wdTarget = WatchFolderOf(target, &w.targetEntry);
        if (w.wdTarget == w.wdName && w.targetEntry == w.nameEntry) w.wdTarget = -1;
    }
    gNextId = gNextId == INT_MAX ? 1 : gNextId + 1;
    gWatches.push_back(w);
    return w.id;
}

void CloseFileWatch(int id) {
    std::lock_guard<std::mutex> hold(gLock);
    for (auto it = gWatches.begin(); it != gWatches.end(); ++it) {
        if (it->id != id) continue;
        ReleaseFolder(it->wdName, id);
        if (it->wdTarget != it->wdName) ReleaseFolder(it->wdTarget, id);
        gWatches.erase(it);
        return;
    }
}

bool TakeFileWatchChange(int id) {
    std::lock_guard<std::mutex> hold(gLock);
    DrainReports();
    for (FileWatch& w : gWatches) {
        if (w.id != id) continue;
        bool changed = w.changed;
        w.changed = false;
        return changed;
    }
    return false;
}

void SetFileWatchWaker(void (*wake)()) {
    std::lock_guard<std::mutex> hold(gLock);
    gWake = wake;
}

void EndFileWatches() {
    if (gWaiter) {
        char byte = 0;
        ssize_t n;
        do n = write(gStop[1], &byte, 1);
        while (n < 0 && errno == EINTR);
        // A byte that could not be written would leave the thread waiting for
        // ever, and the program with it: the closed end wakes it as well.
        if (n != 1) {
            close(gStop[1]);
            gStop[1] = -1;
        }
        gWaiter->join();
        delete gWaiter;
        gWaiter = nullptr;
    }
    std::lock_guard<std::mutex> hold(gLock);
    for (int* fd : {&gNotify, &gStop[0], &gStop[1]}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
    gWatches.clear();
    gNextId = 1;
    gWake = nullptr;
}

}  // namespace win

BOOL GetFileStamp(LPCSTR lpszPath, FILESTAMP* lpStamp) {
    if (!lpStamp) return FALSE;
    *lpStamp = FILESTAMP{};
    struct stat st;
    if (!lpszPath || stat(lpszPath, &st) != 0) return FALSE;
    lpStamp->device = st.st_dev;
    lpStamp->inode = st.st_ino;
    lpStamp->size = static_cast<uint64_t>(st.st_size);
    lpStamp->modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    lpStamp->changed = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    lpStamp->mode = st.st_mode;
    return TRUE;
}

BOOL SameFileStamp(const FILESTAMP* a, const FILESTAMP* b) {
    return a && b && a->device == b->device && a->inode == b->inode && a->size == b->size &&
           a->modified == b->modified && a->changed == b->changed && a->mode == b->mode;
}
