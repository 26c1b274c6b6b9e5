// Raw file handles: the handle is the POSIX descriptor itself, so a program can
// wrap it in a C stream (fdopen) and closing the stream closes the handle.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "kernel_internal.h"

namespace {

// Turns each call into its POSIX counterpart and each failure into the error value that call's
// users test for. The file position lives in the open descriptor, so reading, writing, seeking and
// cutting through one handle share it. Nothing is buffered or remembered here between calls.
constexpr UINT kTransferError = static_cast<UINT>(-1);
constexpr UINT kMaxTransfer = 0x7FFFFFFF;  // larger counts would meet the error value

}  // namespace

UINT _lread(HFILE h, LPVOID buf, UINT cb) {
    if (h < 0 || cb > kMaxTransfer || (!buf && cb > 0)) return kTransferError;
    auto* p = static_cast<unsigned char*>(buf);
    UINT done = 0;
    // One read may deliver less than was asked for, so the loop goes on until cb bytes are in or
    // the file ends. A count below cb is therefore a normal result.
    while (done < cb) {
        ssize_t n = read(h, p + done, cb - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return done > 0 ? done : kTransferError;  // bytes already read are the caller's
        }
        if (n == 0) break;
        done += static_cast<UINT>(n);
    }
    return done;
}

UINT _lwrite(HFILE h, const void* buf, UINT cb) {
    if (h < 0 || cb > kMaxTransfer || (!buf && cb > 0)) return kTransferError;
    auto* p = static_cast<const unsigned char*>(buf);
    UINT done = 0;
    while (done < cb) {
        ssize_t n = write(h, p + done, cb - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // If a write fails after 4096 of 10000 bytes, the result is 4096 and not the error
            // value, so callers must compare it with cb.
            return done > 0 ? done : kTransferError;
        }
        done += static_cast<UINT>(n);
    }
    return done;
}

LONG _llseek(HFILE h, LONG offset, int origin) {
    int whence;
    switch (origin) {
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default: return -1;
    }
    if (h < 0) return -1;
    off_t position = lseek(h, offset, whence);
    if (position < 0 || position > INT32_MAX) return -1;
    return static_cast<LONG>(position);
}

HFILE _lclose(HFILE h) {
    if (h < 0) return HFILE_ERROR;
    // Linux releases the descriptor even when close is interrupted: never retry.
    if (close(h) == 0 || errno == EINTR) return 0;
    return HFILE_ERROR;
}

HFILE _lopen(LPCSTR path, int mode) {
    if (!path || !*path) return HFILE_ERROR;
    int flags;
    // Only the low two bits choose the access; higher bits are ignored and the value 3 is refused.
    switch (mode & 0x3) {
    case READ: flags = O_RDONLY; break;
    case WRITE: flags = O_WRONLY; break;
    case READ_WRITE: flags = O_RDWR; break;
    default: return HFILE_ERROR;
    }
    return win::OpenDescriptor(path, flags, 0);
}

HFILE _lcreat(LPCSTR path, int attribute) {
    if (!path || !*path) return HFILE_ERROR;
    // Bit 0 asks for a read-only file. The mode counts only when the file is created, and this
    // descriptor can still write to it.
    unsigned mode = (attribute & 1) ? 0444 : 0666;
    return win::OpenDescriptor(path, O_RDWR | O_CREAT | O_TRUNC, mode);
}

BOOL SetFileSizeToPosition(HFILE h) {
    if (h < 0) return FALSE;
    off_t position = lseek(h, 0, SEEK_CUR);
    if (position < 0) return FALSE;
    int rc;
    do {
        // A position past the end makes the file longer, filled with zero bytes.
        rc = ftruncate(h, position);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? TRUE : FALSE;
}

BOOL IsPlainFile(HFILE h) {
    struct stat st;
    return h >= 0 && fstat(h, &st) == 0 && S_ISREG(st.st_mode) ? TRUE : FALSE;
}

BOOL IsMemoryFile(HFILE h) {
    struct statfs sfs;
    if (h < 0 || fstatfs(h, &sfs) != 0) return FALSE;
    return sfs.f_type == TMPFS_MAGIC || sfs.f_type == RAMFS_MAGIC ? TRUE : FALSE;
}

BOOL DeleteFile(LPCSTR path) {
    if (!path || !*path) return FALSE;
    if (unlink(path) == 0) return TRUE;
    // A file that is already missing counts as deleted; a folder makes unlink fail otherwise and
    // gives FALSE.
    return (errno == ENOENT) ? TRUE : FALSE;
}
