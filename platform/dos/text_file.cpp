// DOS text-mode streams over host files. The host has only binary files, so the
// translation the DOS run-time did (CR LF <-> LF, Ctrl-Z as the end) is done here.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "byte_scan.h"
#include "dos.h"
#include "dos_internal.h"
#include "file_replace.h"

constexpr size_t cbReadBlock = 64 * 1024;   // a text is read in blocks of this size
constexpr size_t cbWriteBuffer = 64 * 1024;  // and written through a buffer of this size
// A new file's disk writes are started after each this many bytes: each start
// costs the processor a pass over the pages written, and fewer, larger ones
// cost less while the disk still has the text long before the commit.
constexpr size_t cbStartWrites = 1 << 20;

// Reading goes through the stream's own block, so that a line costs a scan of
// bytes in memory, not a call per character. While the block holds bytes, the
// host stream stands at the block's end.
struct DOSFILE {
    FILE* pf;
    bool fAtCtrlZ = false;  // a Ctrl-Z was read: the text ends there
    bool fError = false;    // a read, write, seek or tell failed: kept until DosClose
    common::Replacement* pReplacement = nullptr;  // for a new file that takes another's place
    bool fWritten = false;    // written since the last read: the host stream must be repositioned to read
    std::vector<char> block;  // bytes of the file from lBlock on, read ahead
    long lBlock = 0;          // the file position of block[0]
    size_t iNext = 0;         // the next byte to hand out
    size_t cbHeld = 0;        // bytes of block read
    size_t iCtrlZ = 0;        // where the block's first Ctrl-Z is, cbHeld when it has none
    std::vector<char> buffer; // the host stream's buffer (the C library would take the disk's block size)
    std::string line;         // a whole line that DosReadLine had to put together (across blocks, or cut by Ctrl-Z)
    std::vector<char> lines;  // lines written by DosWriteLine and DosCopyLines, not yet handed to the host stream
    size_t cbLines = 0;       //   bytes of it in use
    size_t cbUnstarted = 0;   // put since a new file's disk writes were last started
    int nDevice = DOSDEV_NONE;  // the device a stream is on: NUL the host's null device, CON the console
};

// A service that answers a stream failing: nullptr, with the DOS error number for a caller that asked.
static DOSFILE* FailNull(int* pnError, int nErr) {
    if (pnError) *pnError = nErr;
    return nullptr;
}

// Marks the stream as failed; -1.
static int Failed(DOSFILE* pf) {
    pf->fError = true;
    return -1;
}

// Hands the lines DosWriteLine gathered to the host stream: before anything
// else is done with the stream.
static void PutLines(DOSFILE* pf) {
    if (pf->cbLines == 0) return;
    if (fwrite_unlocked(pf->lines.data(), 1, pf->cbLines, pf->pf) != pf->cbLines) pf->fError = true;
    pf->cbLines = 0;
}

// Reads the next block once this one is used up; false at the end of the file
// and after a failure.
static bool FillBlock(DOSFILE* pf) {
    if (pf->fError) return false;
    PutLines(pf);
    if (pf->fWritten && std::fseek(pf->pf, 0, SEEK_CUR) != 0) return Failed(pf), false;
    pf->fWritten = false;
    pf->lBlock = std::ftell(pf->pf);
    pf->iNext = pf->cbHeld = 0;
    if (pf->lBlock < 0) return Failed(pf), false;
    if (pf->block.empty()) pf->block.resize(cbReadBlock);
    bool fInjected = dos::InjectedFailure("read");
    pf->cbHeld = fInjected ? 0 : std::fread(pf->block.data(), 1, pf->block.size(), pf->pf);
    // A read that fails is no end of the file: the stream keeps the failure.
    if (pf->cbHeld == 0 && (fInjected || std::ferror(pf->pf))) Failed(pf);
    // Looked for once a block, so that a line before it needs no search of its own.
    const void* pEof = std::memchr(pf->block.data(), 26, pf->cbHeld);
    pf->iCtrlZ = pEof ? static_cast<size_t>(static_cast<const char*>(pEof) - pf->block.data()) : pf->cbHeld;
    return pf->cbHeld > 0;
}

// The next byte, reading the next block when this one is used up; -1 at the end.
static int NextByte(DOSFILE* pf) {
    if (pf->iNext == pf->cbHeld && !FillBlock(pf)) return -1;
    return static_cast<unsigned char>(pf->block[pf->iNext++]);
}

// Gives the bytes read ahead back to the host stream, which then stands at the
// position the text has reached: before a write, or when the block is of no use.
static int DropBlock(DOSFILE* pf) {
    if (pf->cbHeld == 0) return 0;
    long lPos = pf->lBlock + static_cast<long>(pf->iNext);
    pf->iNext = pf->cbHeld = 0;
    pf->lBlock = lPos;
    return std::fseek(pf->pf, lPos, SEEK_SET) == 0 ? 0 : Failed(pf);
}

// A stream of ours on an open host file.
static DOSFILE* NewStream(FILE* pf) {
    DOSFILE* pdf = new DOSFILE;
    pdf->buffer.resize(cbWriteBuffer);
    std::setvbuf(pf, pdf->buffer.data(), _IOFBF, pdf->buffer.size());
    pdf->pf = pf;
    return pdf;
}

// CON as a host stream of its own, so that the text mode works on it as on a
// file: what is written is shown by DosWriteOutput, what is read comes from
// DosReadConsole, and its only position is the count of bytes gone through.
static ssize_t ConsoleRead(void* pCookie, char* pb, size_t cb) {
    int n = DosReadConsole(pb, static_cast<int>(std::min<size_t>(cb, 1 << 30)));
    *static_cast<off64_t*>(pCookie) += n;
    return n;
}

static ssize_t ConsoleWrite(void* pCookie, const char* pb, size_t cb) {
    if (DosWriteOutput(pb, static_cast<int>(std::min<size_t>(cb, 1 << 30))) != 0) return -1;
    *static_cast<off64_t*>(pCookie) += static_cast<off64_t>(cb);
    return static_cast<ssize_t>(cb);
}

static int ConsoleSeek(void* pCookie, off64_t* pOffset, int nWhence) {
    if (nWhence != SEEK_CUR || *pOffset != 0) return -1;
    *pOffset = *static_cast<off64_t*>(pCookie);
    return 0;
}

static int ConsoleClose(void* pCookie) {
    delete static_cast<off64_t*>(pCookie);
    return 0;
}

// A stream on a device, for reading ("r") or writing ("w"): NUL on the host's
// null device, CON on the console. The other devices are never ready.
static DOSFILE* OpenDevice(int nDevice, const char* szMode) {
    bool fRead = std::strcmp(szMode, "r") == 0, fWrite = std::strcmp(szMode, "w") == 0;
    if ((nDevice != DOSDEV_NUL && nDevice != DOSDEV_CON) || (!fRead && !fWrite)) return nullptr;
    FILE* pf = nullptr;
    if (nDevice == DOSDEV_NUL) {
        pf = std::fopen("/dev/null", fRead ? "rb" : "wb");
    } else {
        cookie_io_functions_t io = {ConsoleRead, ConsoleWrite, ConsoleSeek, ConsoleClose};
        auto* pPos = new off64_t(0);
        pf = fopencookie(pPos, fRead ? "rb" : "wb", io);
        if (!pf) delete pPos;
    }
    if (!pf) return nullptr;
    DOSFILE* pdf = NewStream(pf);
    pdf->nDevice = nDevice;
    return pdf;
}

DOSFILE* DosOpen(const char* szPath, const char* szMode) {
    const char* szHostMode = nullptr;
    // "e": no program started while the stream is open inherits it.
    if (std::strcmp(szMode, "r") == 0) szHostMode = "rbe";
    else if (std::strcmp(szMode, "r+") == 0) szHostMode = "r+be";
    else if (std::strcmp(szMode, "w") == 0) szHostMode = "wbe";
    if (!szHostMode) return nullptr;
    int nDevice = DosDevice(szPath);
    if (nDevice != DOSDEV_NONE) return OpenDevice(nDevice, szMode);
    char szHost[4096];
    bool fMake = szMode[0] == 'w';
    if (!(fMake ? dos::MapNewPath : dos::MapPath)(szPath, szHost, sizeof szHost, nullptr)) return nullptr;
    // A read-only file is not opened for writing, whoever asks (the DOS attribute).
    struct stat st;
    if (szMode[0] != 'r' || szMode[1] == '+')
        if (stat(szHost, &st) == 0 && !(st.st_mode & 0222)) return nullptr;
    FILE* pf = std::fopen(szHost, szHostMode);
    if (!pf) return nullptr;
    // A folder is no file to DOS, in any mode (the host would read it as empty).
    if (fstat(fileno(pf), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(pf);
        return nullptr;
    }
    return NewStream(pf);
}

char* DosGets(char* szBuf, int cb, DOSFILE* pf) {
    if (cb < 2 || pf->fAtCtrlZ || pf->fError) return nullptr;
    int cch = 0;
    while (cch < cb - 1) {
        // The run of ordinary bytes in the block goes in one copy.
        if (pf->iNext < pf->cbHeld) {
            const char* p = pf->block.data() + pf->iNext;
            size_t cbRun = std::min(pf->cbHeld - pf->iNext, static_cast<size_t>(cb - 1 - cch));
            // A line feed ends the run, and so may a carriage return or a
            // Ctrl-Z. The block's first Ctrl-Z is known; only after a seek past
            // it is the run looked through for another.
            if (pf->iNext < pf->iCtrlZ) {
                cbRun = std::min(cbRun, pf->iCtrlZ - pf->iNext);
            } else if (const void* pEof = std::memchr(p, 26, cbRun)) {
                cbRun = static_cast<size_t>(static_cast<const char*>(pEof) - p);
            }
            size_t i = common::FindCrOrLf(p, cbRun);
            std::memcpy(szBuf + cch, p, i);
            cch += static_cast<int>(i);
            pf->iNext += i;
            if (cch == cb - 1) break;
            // The usual line end, CR LF, both in the block: taken here.
            if (pf->cbHeld - pf->iNext >= 2 && p[i] == '\r' && p[i + 1] == '\n') {
                pf->iNext += 2;
                szBuf[cch++] = '\n';
                break;
            }
        }
        int ch = NextByte(pf);
        if (ch < 0) break;
        if (ch == 26) {
            pf->fAtCtrlZ = true;
            break;
        }
        if (ch == '\r') {
            int chNext = NextByte(pf);
            if (chNext == '\n')
                ch = '\n';
            else if (chNext >= 0)
                pf->iNext--;  // not part of a line end: read again next
        }
        szBuf[cch++] = static_cast<char>(ch);
        if (ch == '\n') break;
    }
    if (cch == 0) return nullptr;
    szBuf[cch] = '\0';
    return szBuf;
}

// A new file that is to take another's place goes to the disk while the rest
// is written, every cbStartWrites bytes, so that the commit waits for little.
static void StartDiskWrites(DOSFILE* pf) {
    if (pf->pReplacement && pf->cbUnstarted >= cbStartWrites) {
        common::StartSync(fileno(pf->pf));
        pf->cbUnstarted = 0;
    }
}

// A line of any length is handed out where it lies in the block when it lies
// there whole; only one that runs across blocks, or that a Ctrl-Z cuts, is put
// together in the stream's own line.
long DosReadLine(DOSFILE* pf, const char** ppText, bool* pfLineEnd) {
    if (pf->fAtCtrlZ || pf->fError) return -1;
    if (pf->iNext < pf->iCtrlZ && pf->iCtrlZ <= pf->cbHeld) {
        const char* p = pf->block.data() + pf->iNext;
        if (const void* pLf = std::memchr(p, '\n', pf->iCtrlZ - pf->iNext)) {
            size_t cch = static_cast<size_t>(static_cast<const char*>(pLf) - p);
            pf->iNext += cch + 1;
            *ppText = p;
            *pfLineEnd = true;
            return static_cast<long>(cch > 0 && p[cch - 1] == '\r' ? cch - 1 : cch);
        }
    }
    std::string& line = pf->line;
    line.clear();
    *pfLineEnd = false;
    for (;;) {
        if (pf->iNext == pf->cbHeld && !FillBlock(pf)) break;
        const char* p = pf->block.data() + pf->iNext;
        size_t cb = pf->cbHeld - pf->iNext;
        const void* pLf = std::memchr(p, '\n', cb);
        size_t cch = pLf ? static_cast<size_t>(static_cast<const char*>(pLf) - p) : cb;
        if (const void* pEof = std::memchr(p, 26, cch)) {
            size_t cchBefore = static_cast<size_t>(static_cast<const char*>(pEof) - p);
            line.append(p, cchBefore);
            pf->iNext += cchBefore + 1;  // past the Ctrl-Z, as DosGets leaves it
            pf->fAtCtrlZ = true;
            break;
        }
        line.append(p, cch);
        pf->iNext += cch;
        if (pLf) {
            pf->iNext++;
            *pfLineEnd = true;
            // CR LF is one line end, also when a block's end fell between them.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            break;
        }
    }
    if (line.empty() && !*pfLineEnd) return -1;
    *ppText = line.data();
    return static_cast<long>(line.size());
}

// Gathers bytes that are already in the file's form (lines with CR LF) in the
// stream's own block, which goes to the host stream a block at a time: a line
// costs a copy, not a call of the C library. Written bytes only: the caller
// has made the stream ready to write (BeginWrite) and starts the disk writes.
static void AppendBytes(DOSFILE* pf, const char* pb, size_t cb, bool fLineEnd) {
    size_t cbAll = cb + (fLineEnd ? 2 : 0);
    if (pf->lines.empty()) pf->lines.resize(cbWriteBuffer);
    if (pf->cbLines + cbAll > pf->lines.size()) PutLines(pf);
    // A long run (lines copied from another stream's block) goes on without a copy of ours.
    if (cbAll > pf->lines.size() / 4) {
        PutLines(pf);
        if (fwrite_unlocked(pb, 1, cb, pf->pf) != cb) pf->fError = true;
        if (fLineEnd && fwrite_unlocked("\r\n", 1, 2, pf->pf) != 2) pf->fError = true;
    } else {
        char* p = pf->lines.data() + pf->cbLines;
        std::memcpy(p, pb, cb);
        if (fLineEnd) {
            p[cb] = '\r';
            p[cb + 1] = '\n';
        }
        pf->cbLines += cbAll;
    }
    pf->cbUnstarted += cbAll;
}

// Before bytes are written: the bytes read ahead are given back, so that the
// writes land where the text has reached.
static void BeginWrite(DOSFILE* pf) {
    if (dos::InjectedFailure("write")) pf->fError = true;
    if (DropBlock(pf) != 0) pf->fError = true;
    pf->fWritten = true;
}

// After bytes are written to a new file that takes another's place.
static void EndWrite(DOSFILE* pf) {
    if (pf->pReplacement && pf->cbUnstarted >= cbStartWrites) {
        PutLines(pf);
        StartDiskWrites(pf);
    }
}

static void GatherBytes(DOSFILE* pf, const char* pb, size_t cb, bool fLineEnd) {
    BeginWrite(pf);
    AppendBytes(pf, pb, cb, fLineEnd);
    EndWrite(pf);
}

int DosWrite(const char* pb, size_t cb, DOSFILE* pf) {
    BeginWrite(pf);
    // Each line feed becomes CR LF; the lines are gathered as the copied lines
    // are, and go to the host stream a block at a time.
    common::ByteFinder feeds(pb, 0, cb, '\n');
    for (size_t i = 0; i < cb;) {
        size_t iLf = feeds.Next();
        AppendBytes(pf, pb + i, iLf - i, iLf < cb);
        i = iLf + 1;
    }
    EndWrite(pf);
    return pf->fError ? -1 : 0;
}

int DosPuts(const char* sz, DOSFILE* pf) {
    return DosWrite(sz, std::strlen(sz), pf);
}

int DosWriteLine(const char* pch, size_t cch, bool fLineEnd, DOSFILE* pf) {
    GatherBytes(pf, pch, cch, fLineEnd);
    return pf->fError ? -1 : 0;
}

// Whole lines that lie in the block read ahead and end in CR LF are already in
// the form the new file takes: they go across as runs of bytes, each line
// costing only the search for its line end and the test. Any other line (a lone
// LF, one that runs across blocks or that a Ctrl-Z cuts) goes through
// DosReadLine and DosWriteLine.
long DosCopyLines(DOSFILE* pfFrom, DOSFILE* pfTo, DOSLINETEST fnStop, const bool* afFirst) {
    long cLines = 0;
    for (;;) {
        if (pfFrom->fAtCtrlZ || pfFrom->fError) break;
        size_t i = pfFrom->iNext, iRun = i;
        const size_t iLimit = std::min(pfFrom->iCtrlZ, pfFrom->cbHeld);
        const char* pBlock = pfFrom->block.data();
        bool fStop = false;
        common::ByteFinder feeds(pBlock, i, iLimit, '\n');   // a short line costs no call of memchr
        while (i < iLimit) {
            const char* p = pBlock + i;
            size_t iLf = feeds.Next();
            if (iLf == iLimit) break;
            size_t cch = iLf - i;
            bool fCr = cch > 0 && p[cch - 1] == '\r';
            // Nearly every line of a large text is told by its first byte, with no call.
            if ((!afFirst || afFirst[static_cast<unsigned char>(*p)]) && fnStop(p, fCr ? cch - 1 : cch, true)) {
                fStop = true;
                break;
            }
            if (!fCr) {
                // A lone line feed: the run so far, then the line in the file's form.
                if (i > iRun) GatherBytes(pfTo, pBlock + iRun, i - iRun, false);
                GatherBytes(pfTo, p, cch, true);
                iRun = i + cch + 1;
            }
            i += cch + 1;
            cLines++;
        }
        if (i > iRun) GatherBytes(pfTo, pBlock + iRun, i - iRun, false);
        pfFrom->iNext = i;
        if (fStop) break;
        // The next line is not whole in the block: it is read as DosReadLine reads
        // it, and when it stops the copy, read again from its start.
        long lStart = DosTell(pfFrom);
        const char* pch;
        bool fLineEnd;
        long cch = DosReadLine(pfFrom, &pch, &fLineEnd);
        if (cch < 0) break;
        if (fnStop(pch, static_cast<size_t>(cch), fLineEnd)) {
            DosSeek(pfFrom, lStart);
            break;
        }
        GatherBytes(pfTo, pch, static_cast<size_t>(cch), fLineEnd);
        cLines++;
    }
    return pfFrom->fError || pfTo->fError ? -1 : cLines;
}

long DosTell(DOSFILE* pf) {
    PutLines(pf);
    if (pf->fError) return -1;
    if (pf->cbHeld > 0) return pf->lBlock + static_cast<long>(pf->iNext);
    long lPos = std::ftell(pf->pf);
    return lPos >= 0 ? lPos : Failed(pf);
}

int DosSeek(DOSFILE* pf, long lPos) {
    PutLines(pf);
    if (pf->fError || lPos < 0) return Failed(pf);
    pf->fAtCtrlZ = false;
    // A position inside the block read ahead (a line read again) needs no read.
    if (pf->cbHeld > 0 && lPos >= pf->lBlock && lPos <= pf->lBlock + static_cast<long>(pf->cbHeld)) {
        pf->iNext = static_cast<size_t>(lPos - pf->lBlock);
        return 0;
    }
    pf->iNext = pf->cbHeld = 0;
    pf->lBlock = lPos;
    return std::fseek(pf->pf, lPos, SEEK_SET) == 0 ? 0 : Failed(pf);
}

int DosTruncate(DOSFILE* pf) {
    PutLines(pf);
    if (pf->fError || DropBlock(pf) != 0 || std::fflush(pf->pf) != 0) return Failed(pf);
    long lPos = std::ftell(pf->pf);
    return lPos >= 0 && ftruncate(fileno(pf->pf), lPos) == 0 ? 0 : Failed(pf);
}

// Everything written handed to the host: 0, or -1 when anything failed.
static int FlushStream(DOSFILE* pf) {
    PutLines(pf);
    if (dos::InjectedFailure("commit")) return Failed(pf);
    if (pf->fError || std::fflush(pf->pf) != 0 || std::ferror(pf->pf)) return Failed(pf);
    return 0;
}

int DosCommit(DOSFILE* pf) {
    if (FlushStream(pf) != 0) return -1;
    if (pf->nDevice != DOSDEV_NONE) return 0;  // a device keeps nothing to write through
    return fsync(fileno(pf->pf)) == 0 ? 0 : Failed(pf);
}

int DosError(DOSFILE* pf) {
    PutLines(pf);
    return pf->fError || std::ferror(pf->pf) ? -1 : 0;
}

int DosClose(DOSFILE* pf) {
    PutLines(pf);
    bool fOk = !pf->fError && !std::ferror(pf->pf);
    if (std::fclose(pf->pf) != 0) fOk = false;
    if (pf->pReplacement) {
        pf->pReplacement->fd = -1;  // closed with the stream
        common::DropReplacement(*pf->pReplacement);
        delete pf->pReplacement;
    }
    delete pf;
    return fOk ? 0 : -1;
}

// The folder locks this process holds, by the handle given out for each.
static std::map<int, std::unique_ptr<common::FolderLock>> folderLocks;
static int nextLock = 1;

int DosLockFolderOf(const char* szPath, int* pnError) {
    char szHost[4096];
    if (!dos::MapPath(szPath, szHost, sizeof szHost)) {
        if (pnError) *pnError = 3;
        return -1;
    }
    auto lock = std::make_unique<common::FolderLock>();
    if (!lock->Take(szHost)) {
        if (pnError) *pnError = errno == EWOULDBLOCK ? 5 : 3;
        return -1;
    }
    int h = nextLock++;
    folderLocks[h] = std::move(lock);
    return h;
}

void DosUnlockFolder(int hLock) {
    folderLocks.erase(hLock);
}

DOSFILE* DosCreateReplacement(const char* szPath, int* pnError) {
    char szHost[4096];
    int nErr = 3;
    if (!dos::MapNewPath(szPath, szHost, sizeof szHost, &nErr)) return FailNull(pnError, nErr);
    struct stat st;
    if (stat(szHost, &st) == 0 && !(st.st_mode & 0222)) return FailNull(pnError, 5);
    auto* pr = new common::Replacement;
    FILE* pf = nullptr;
    if (common::BeginReplacement(szHost, "tmp", 0666, *pr)) {
        pf = fdopen(pr->fd, "w+b");
        if (!pf) common::DropReplacement(*pr);
    }
    if (!pf) {
        delete pr;
        return FailNull(pnError, 5);
    }
    DOSFILE* pdf = NewStream(pf);
    pdf->pReplacement = pr;
    return pdf;
}

common::ReplaceResult DosCommitReplacement(DOSFILE* pf, const char* szBackup, int* pnError) {
    char szHostBackup[4096];
    bool fOk = !szBackup || dos::MapNewPath(szBackup, szHostBackup, sizeof szHostBackup);
    fOk = fOk && !dos::InjectedFailure("replace");
    // The shared commit writes the file through once its mode is the old file's,
    // so it is written through only once.
    fOk = fOk && FlushStream(pf) == 0;
    // The stream gives the new file up to the commit, with a descriptor of its own.
    common::Replacement r = *pf->pReplacement;
    r.fd = fOk ? dup(r.fd) : -1;
    pf->pReplacement->temp.clear();
    fOk = DosClose(pf) == 0 && fOk && r.fd >= 0;
    if (!fOk) {
        common::DropReplacement(r);
        if (pnError) *pnError = 5;
        return common::kReplaceFailed;
    }
    common::ReplaceOptions options;
    // A WIN.INI with other hard links (C:\OTHER.INI) keeps them: every name shows the merge.
    options.fInPlaceWhenShared = true;
    options.szBackup = szBackup ? szHostBackup : nullptr;
    common::ReplaceResult result = common::CommitReplacement(r, options);
    if (result == common::kReplaceFailed && pnError) *pnError = 5;
    return result;
}

void DosDropReplacement(DOSFILE* pf) {
    DosClose(pf);
}
