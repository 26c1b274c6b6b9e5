// DOS text-mode streams over host files. The host has only binary files, so the
// translation the DOS run-time did (CR LF <-> LF, Ctrl-Z as the end) is done here.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dos.h"
#include "dos_internal.h"
#include "file_replace.h"

constexpr size_t cbReadBlock = 64 * 1024;   // a text is read in blocks of this size
constexpr size_t cbWriteBuffer = 64 * 1024;  // and written through a buffer of this size
constexpr size_t cbStartWrites = 1 << 20;    // a new file's disk writes are started after each this many bytes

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
    std::vector<char> buffer; // the host stream's buffer (the C library would take the disk's block size)
    size_t cbUnstarted = 0;   // put since a new file's disk writes were last started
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

// The next byte, reading the next block when this one is used up; -1 at the end.
static int NextByte(DOSFILE* pf) {
    if (pf->iNext == pf->cbHeld) {
        if (pf->fError) return -1;
        if (pf->fWritten && std::fseek(pf->pf, 0, SEEK_CUR) != 0) return Failed(pf);
        pf->fWritten = false;
        pf->lBlock = std::ftell(pf->pf);
        pf->iNext = pf->cbHeld = 0;
        if (pf->lBlock < 0) return Failed(pf);
        if (pf->block.empty()) pf->block.resize(cbReadBlock);
        bool fInjected = dos::InjectedFailure("read");
        pf->cbHeld = fInjected ? 0 : std::fread(pf->block.data(), 1, pf->block.size(), pf->pf);
        // A read that fails is no end of the file: the stream keeps the failure.
        if (pf->cbHeld == 0) return fInjected || std::ferror(pf->pf) ? Failed(pf) : -1;
    }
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

DOSFILE* DosOpen(const char* szPath, const char* szMode) {
    const char* szHostMode = nullptr;
    if (std::strcmp(szMode, "r") == 0) szHostMode = "rb";
    else if (std::strcmp(szMode, "r+") == 0) szHostMode = "r+b";
    else if (std::strcmp(szMode, "w") == 0) szHostMode = "wb";
    if (!szHostMode) return nullptr;
    char szHost[4096];
    if (!dos::MapPath(szPath, szHost, sizeof szHost)) return nullptr;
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
            // Ctrl-Z: the first of them is found by the C library's scans.
            size_t i = cbRun;
            if (const void* pLf = std::memchr(p, '\n', i)) i = static_cast<size_t>(static_cast<const char*>(pLf) - p);
            if (const void* pCr = std::memchr(p, '\r', i)) i = static_cast<size_t>(static_cast<const char*>(pCr) - p);
            if (const void* pEof = std::memchr(p, 26, i)) i = static_cast<size_t>(static_cast<const char*>(pEof) - p);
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

int DosPuts(const char* sz, DOSFILE* pf) {
    if (dos::InjectedFailure("write")) pf->fError = true;
    if (DropBlock(pf) != 0) pf->fError = true;
    pf->fWritten = true;
    // Each line feed becomes CR LF; the runs between them go to the stream's
    // buffer in one call each.
    for (const char* p = sz; *p;) {
        const char* pLf = std::strchr(p, '\n');
        size_t cch = pLf ? static_cast<size_t>(pLf - p) : std::strlen(p);
        if (cch && fwrite_unlocked(p, 1, cch, pf->pf) != cch) pf->fError = true;
        pf->cbUnstarted += cch;
        if (!pLf) break;
        if (putc_unlocked('\r', pf->pf) == EOF || putc_unlocked('\n', pf->pf) == EOF) pf->fError = true;
        pf->cbUnstarted += 2;
        p = pLf + 1;
    }
    // A new file that is to take another's place goes to the disk while the rest
    // is written, so that the commit's flush waits for little.
    if (pf->pReplacement && pf->cbUnstarted >= cbStartWrites) {
        common::StartSync(fileno(pf->pf));
        pf->cbUnstarted = 0;
    }
    return pf->fError ? -1 : 0;
}

long DosTell(DOSFILE* pf) {
    if (pf->fError) return -1;
    if (pf->cbHeld > 0) return pf->lBlock + static_cast<long>(pf->iNext);
    long lPos = std::ftell(pf->pf);
    return lPos >= 0 ? lPos : Failed(pf);
}

int DosSeek(DOSFILE* pf, long lPos) {
    if (pf->fError || lPos < 0) return Failed(pf);
    pf->fAtCtrlZ = false;
    // A position inside the block read ahead (the merge reads a piece again) needs no read.
    if (pf->cbHeld > 0 && lPos >= pf->lBlock && lPos <= pf->lBlock + static_cast<long>(pf->cbHeld)) {
        pf->iNext = static_cast<size_t>(lPos - pf->lBlock);
        return 0;
    }
    pf->iNext = pf->cbHeld = 0;
    pf->lBlock = lPos;
    return std::fseek(pf->pf, lPos, SEEK_SET) == 0 ? 0 : Failed(pf);
}

int DosTruncate(DOSFILE* pf) {
    if (pf->fError || DropBlock(pf) != 0 || std::fflush(pf->pf) != 0) return Failed(pf);
    long lPos = std::ftell(pf->pf);
    return lPos >= 0 && ftruncate(fileno(pf->pf), lPos) == 0 ? 0 : Failed(pf);
}

int DosCommit(DOSFILE* pf) {
    if (dos::InjectedFailure("commit")) return Failed(pf);
    if (pf->fError || std::fflush(pf->pf) != 0 || std::ferror(pf->pf)) return Failed(pf);
    return fsync(fileno(pf->pf)) == 0 ? 0 : Failed(pf);
}

int DosError(DOSFILE* pf) {
    return pf->fError || std::ferror(pf->pf) ? -1 : 0;
}

int DosClose(DOSFILE* pf) {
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

DOSFILE* DosCreateReplacement(const char* szPath, int* pnError) {
    char szHost[4096];
    if (!dos::MapPath(szPath, szHost, sizeof szHost)) return FailNull(pnError, 3);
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
    bool fOk = !szBackup || dos::MapPath(szBackup, szHostBackup, sizeof szHostBackup);
    fOk = fOk && !dos::InjectedFailure("replace");
    fOk = fOk && DosCommit(pf) == 0;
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
    options.szBackup = szBackup ? szHostBackup : nullptr;
    common::ReplaceResult result = common::CommitReplacement(r, options);
    if (result == common::kReplaceFailed && pnError) *pnError = 5;
    return result;
}

void DosDropReplacement(DOSFILE* pf) {
    DosClose(pf);
}
