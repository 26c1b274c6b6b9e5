// A reader's turn at the help file: the folder's lock, shared, held while one
// load, search or paint reads the file. A rebuild that rewrites the file in
// place (it has other hard links) holds the same lock exclusive, so a reader
// waits for it and reads the old bytes or the new ones, never a mix of both.
// Taken once per read of the file, not per line. A folder that cannot be
// opened to lock (one the reader may search but not list) is read without a
// turn, as before; only a writer that kept the file past the bounded wait
// refuses the read, with IDS_BUSY.
#pragma once

#include <cerrno>

#include "kernel.h"

class ReadTurn {
public:
    explicit ReadTurn(LPCSTR lpszPath) {
        hLock_ = LockFolderToRead(lpszPath);
        fRefused_ = hLock_ == HFILE_ERROR && errno == EWOULDBLOCK;
    }
    ~ReadTurn() {
        if (hLock_ != HFILE_ERROR) UnlockFolder(hLock_);
    }
    ReadTurn(const ReadTurn&) = delete;
    ReadTurn& operator=(const ReadTurn&) = delete;
    // Another program kept the file for the whole wait: the read is not to be made.
    bool Refused() const { return fRefused_; }

private:
    HFILE hLock_;
    bool fRefused_;
};
