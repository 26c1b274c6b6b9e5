// The index rebuild. The new file is the new index section followed by the old
// body; it is written in full to a temporary file beside the help file and then
// put in its place (renamed over it, or written into it after a recovery copy
// when the file has other links or another owner), so that no failure can leave
// a half-written help file.
#include "rebuild_index.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "byte_scan.h"
#include "char_class.h"
#include "help_line.h"
#include "report_error.h"
#include "topic_table.h"

#define CCHINDEXNUMBER 9   // eight digits and a blank before the heading text

// Says what a failed step met, for its caller; returns 0 for the step to return.
static int Fault(LPCSTR* lplpszFault, LPCSTR lpszWhat) {
    *lplpszFault = lpszWhat;
    return 0;
}

// The body is scanned for headings in blocks of this size. Each block is copied
// twice, from the help file's cache into ours and from ours into the new file's:
// from a memory file system that is copying memory, fastest when the block stays
// in the processor's cache between the two; a disk's cache takes large writes in
// large pieces, which the next read of the file and its flush are faster for.
#define CBSCANBLOCK (1 << 20)
#define CBSCANBLOCKMEMORY (128 << 10)
#define CBCOPYALIGN (64 << 10)
#define CBKEPTHEADINGS (16 << 20)   // a scan in one pass keeps at most this much of headings in memory

// Where the scan of the body puts what it finds: index lines written to a
// stream, offsets from the body's start (two passes); or the headings kept in
// memory, and every byte read copied on to the new file (one pass).
struct BODYSCAN {
    FILE* fpIndex;                 // the index lines' stream, or NULL
    HFILE hCopy;                   // the new file each byte read is copied to, or HFILE_ERROR
    size_t cbBlock;                // the scan's block
    long lCopyAt;                  // where the next byte copied goes in the new file
    std::vector<long>* pOffsets;   // each heading's offset from the body's start
    std::string* pHeadings;        // and its index text, each ended by a zero byte
    bool fKeptAll;                 // false once the headings would pass CBKEPTHEADINGS
    UINT cbUnstarted;              // copied since the disk writes were last started
    bool fTextOnly;                // a zero byte ends the scan: the file is no text
    bool fZeroByte;                // and one was read
};

// Copies a block just read on to the new file: 1, or 0 after the fault.
static int CopyRead(BODYSCAN* pScan, const char* pb, size_t cb, LPCSTR* lplpszFault) {
    if (pScan->hCopy == HFILE_ERROR || cb == 0) return 1;
    if (_lwrite(pScan->hCopy, pb, static_cast<UINT>(cb)) != cb) return Fault(lplpszFault, "cannot write the new file");
    pScan->lCopyAt += static_cast<long>(cb);
    pScan->cbUnstarted += static_cast<UINT>(cb);
    if (pScan->cbUnstarted >= CBCOPYBLOCKLARGE) {
        BeginFlushToDisk(pScan->hCopy);
        pScan->cbUnstarted = 0;
    }
    return 1;
}

// Takes the heading line that begins lLine bytes into the body: 1, or 0 after the fault.
static int TakeHeading(BODYSCAN* pScan, long lLine, const char* szHeading, LPCSTR* lplpszFault) {
    if (lLine >= LMAXOFFSET) return Fault(lplpszFault, "an offset would reach 100000000");
    if (pScan->fpIndex) {
        if (fprintf(pScan->fpIndex, "%08ld %s\r\n", lLine, szHeading) < 0)
            return Fault(lplpszFault, "cannot write the new file");
        return 1;
    }
    if (!pScan->fKeptAll) return 1;
    size_t cb = strlen(szHeading) + 1;
    if (pScan->pHeadings->size() + cb + sizeof(long) * (pScan->pOffsets->size() + 1) > CBKEPTHEADINGS) {
        pScan->fKeptAll = false;   // the scan goes on for the copy; the index is made in two passes
        return 1;
    }
    pScan->pOffsets->push_back(lLine);
    pScan->pHeadings->append(szHeading, cb);
    return 1;
}

// The line feeds and the "<" among the n bytes at p, one bit each (bit k for p[k]).
static inline void FeedsAndMarks(const char* p, size_t n, uint64_t* pLf, uint64_t* pLt) {
    if (n == 64) {
        common::ByteMasks64(p, '\n', '<', pLf, pLt);
        return;
    }
    uint64_t mLf = 0, mLt = 0;
    for (size_t k = 0; k < n; k++) {
        mLf |= static_cast<uint64_t>(p[k] == '\n') << k;
        mLt |= static_cast<uint64_t>(p[k] == '<') << k;
    }
    *pLf = mLf;
    *pLt = mLt;
}

// Looks at every line start in b[iFrom, iTo) whose byte is "<" and takes the
// heading lines among them, in order. A line begins after each LF and every
// cbMax bytes after that until the next LF; *plLineStart is where the line
// that iFrom lies in began, and is moved on past each LF. The bytes go by 64
// at a time: only the line starts that hold a "<" and the pieces of long lines
// cost a step of their own. *pfNoLine when the file ends without a line end.
// 1, or 0 after the fault.
static int ScanLineStarts(const char* b, size_t cbHeld, size_t iFrom, size_t iTo, long lBlock, long* plLineStart,
                          BODYSCAN* pScan, bool* pfNoLine, LPCSTR* lplpszFault) {
    const long cbMax = CBLINE - 1;
    long lStart = *plLineStart;   // where the current line began
    long lFirst = lBlock + static_cast<long>(iFrom) - lStart;
    bool fCarry = lFirst == 0;    // the next chunk's first byte begins a line
    // The current line's next piece: from iFrom on, and never the line's own start.
    long lPiece = lStart + (lFirst == 0 ? cbMax : (lFirst + cbMax - 1) / cbMax * cbMax);
    char line[CBLINE];
    // Takes the line at iLine when it is a heading: 1, 0 after the fault, -1 at the end without a line end.
    auto take = [&](size_t iLine) -> int {
        size_t cb = HelpLineLength(b + iLine, cbHeld - iLine, static_cast<size_t>(cbMax));
        if (cb == 0) return -1;
        memcpy(line, b + iLine, cb);
        line[cb] = '\0';
        if (!IsHeadingLine(line)) return 1;
        MakeIndexHeading(line);
        if (strlen(line) > CCHINDEXHEADING) return Fault(lplpszFault, "a heading line is longer than 244 characters");
        return TakeHeading(pScan, lBlock + static_cast<long>(iLine), line, lplpszFault);
    };
    for (size_t c = iFrom; c < iTo; c += 64) {
        // Nearly every chunk holds no line start with a "<" and no piece's
        // start: such chunks only move the line's start on, in a loop of their own.
        uint64_t carry = fCarry ? 1 : 0;
        for (; c + 64 <= iTo && lPiece >= lBlock + static_cast<long>(c) + 64; c += 64) {
            uint64_t lf, lt;
            common::ByteMasks64(b + c, '\n', '<', &lf, &lt);
            if (((lf << 1) | carry) & lt) break;
            carry = lf >> 63;
            if (lf) {
                lStart = lBlock + static_cast<long>(c) + 64 - __builtin_clzll(lf);
                lPiece = lStart + cbMax;
            }
        }
        fCarry = carry != 0;
        if (c >= iTo) break;
        size_t n = std::min<size_t>(64, iTo - c);
        uint64_t lf, lt;
        FeedsAndMarks(b + c, n, &lf, &lt);
        uint64_t starts = (lf << 1) | (fCarry ? 1 : 0);   // the bytes that follow a line feed
        if (n < 64) starts &= (uint64_t(1) << n) - 1;
        fCarry = n == 64 && (lf >> 63) != 0;
        // A piece begins here only before the chunk's first line feed (pieces
        // are longer than a chunk, so there is at most one), and comes before
        // every line that a line feed of the chunk begins.
        long lFirstLf = lBlock + static_cast<long>(c) + __builtin_ctzll(lf | (uint64_t(1) << (n - 1)));
        if (lPiece <= lFirstLf) {
            size_t iLine = static_cast<size_t>(lPiece - lBlock);
            if (b[iLine] == '<') {
                int n1 = take(iLine);
                if (n1 <= 0) {
                    *pfNoLine = n1 < 0;
                    return n1 < 0 ? 1 : 0;
                }
            }
            lPiece += cbMax;
        }
        for (uint64_t cand = starts & lt; cand; cand &= cand - 1) {
            int n1 = take(c + static_cast<size_t>(__builtin_ctzll(cand)));
            if (n1 <= 0) {
                *pfNoLine = n1 < 0;
                return n1 < 0 ? 1 : 0;
            }
        }
        if (lf) {
            lStart = lBlock + static_cast<long>(c) + 64 - __builtin_clzll(lf);
            lPiece = lStart + cbMax;
        }
    }
    *plLineStart = lStart;
    return 1;
}

// Reads up to cb bytes of the body into pb from the stream, which stands at
// *plPos (-1 when it has no position, as a pipe). A file with positions is read
// straight from its descriptor, a whole block in one call: through the stream's
// own buffer each block would take two reads and a second copy of its last
// part. The bytes read; *pfFailed after a failure.
static size_t ReadBody(FILE* src, long* plPos, char* pb, size_t cb, bool* pfFailed) {
    int fd = *plPos >= 0 ? fileno(src) : -1;
    if (fd < 0) {
        size_t n = fread(pb, 1, cb, src);
        if (n == 0 && ferror(src)) *pfFailed = true;
        return n;
    }
    ssize_t n;
    do {
        n = pread(fd, pb, cb, static_cast<off_t>(*plPos));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        *pfFailed = true;
        return 0;
    }
    *plPos += static_cast<long>(n);
    return static_cast<size_t>(n);
}

// The scan of the body for its headings, each with its offset counted from the
// body's start. The lines are those ReadHelpLine gives, by the rules of
// help_line.h: at most CBLINE - 1 bytes, through the LF, and what precedes the
// end without a line end is no line (HelpLineLength); so a line begins after
// each LF, and every CBLINE - 1 bytes after that until the next LF
// (BeginsHelpLine). The scan goes from one LF to the next in large blocks and
// looks only at the first byte of each line it works out: the tags inside a
// line, however many, cost nothing.
static int ScanBody(FILE* src, BODYSCAN* pScan, LPCSTR* lplpszFault) {
    const long cbMax = CBLINE - 1;
    // A copy's block has room for the line carried over besides its aligned writes.
    std::vector<char> block(pScan->cbBlock + (pScan->hCopy != HFILE_ERROR ? CBLINE : 0));
    const char* b = block.data();
    // The stream's buffer is given back first, so that the descriptor's bytes are the stream's.
    long lPos = fflush(src) == 0 ? ftell(src) : -1;
    bool fReadFailed = false;
    long lBlock = 0;       // the body offset of block[0]
    size_t cbHeld = 0;     // bytes of block read from the stream
    bool fEnd = false;     // the stream has given its last byte (or failed)
    long lScanned = 0;     // every line start before this offset has been looked at
    long lLineStart = 0;   // a line begins here, and no LF lies between it and lScanned
    for (;;) {
        size_t iFrom = static_cast<size_t>(lScanned - lBlock);
        if (!fEnd && cbHeld - iFrom < static_cast<size_t>(cbMax)) {
            // Keep what is not yet scanned at the block's start and fill the rest.
            memmove(block.data(), b + iFrom, cbHeld - iFrom);
            cbHeld -= iFrom;
            lBlock = lScanned;
            iFrom = 0;
            // A copy's writes end on boundaries of CBCOPYALIGN bytes of the new
            // file, so that each fills whole pages of its cache, which takes
            // them in large pieces; only the first and the last are shorter.
            size_t cbFill = block.size();
            if (pScan->hCopy != HFILE_ERROR) {
                size_t cbPast = static_cast<size_t>(pScan->lCopyAt + static_cast<long>(cbFill - cbHeld)) % CBCOPYALIGN;
                if (cbPast < cbFill - cbHeld) cbFill -= cbPast;
            }
            while (cbHeld < cbFill && !fEnd) {
                size_t cb = ReadBody(src, &lPos, block.data() + cbHeld, cbFill - cbHeld, &fReadFailed);
                if (pScan->fTextOnly && memchr(block.data() + cbHeld, '\0', cb)) {
                    pScan->fZeroByte = true;
                    return Fault(lplpszFault, "the help file holds a zero byte");
                }
                if (!CopyRead(pScan, block.data() + cbHeld, cb, lplpszFault)) return 0;
                cbHeld += cb;
                if (cb == 0) fEnd = true;
            }
        }
        // A line that begins before iTo lies whole in the block, up to its end.
        size_t iTo = fEnd ? cbHeld : cbHeld - static_cast<size_t>(cbMax - 1);
        bool fNoLine = false;   // the end of the file without a line end: no line
        if (!ScanLineStarts(b, cbHeld, iFrom, iTo, lBlock, &lLineStart, pScan, &fNoLine, lplpszFault)) return 0;
        lScanned = lBlock + static_cast<long>(iTo);
        if (fEnd) break;
    }
    if (fReadFailed || ferror(src)) return Fault(lplpszFault, "cannot read the help file");
    // The stream stands at the end, as if it had read the body itself.
    if (lPos >= 0 && fseek(src, lPos, SEEK_SET) != 0) return Fault(lplpszFault, "cannot read the help file");
    return 1;
}

#define CBINDEXBLOCK 65536   // the index is raised in blocks of this size, whole lines each

// Raises the offsets of the whole lines at the start of the n bytes of block by
// L, in place; the bytes those lines take, or -1 when one cannot be raised.
static long RaiseLinesInBlock(char* block, size_t n, long L, LPCSTR* lplpszFault) {
    size_t i = 0;
    while (i < n) {
        const char* pLf = static_cast<const char*>(memchr(block + i, '\n', n - i));
        if (!pLf) break;   // the rest begins the next block
        char* line = block + i;
        size_t cb = static_cast<size_t>(pLf - line) + 1;
        if (cb <= CCHINDEXNUMBER) return Fault(lplpszFault, "cannot read the new file") - 1;
        long lOffset = 0;
        for (int k = 0; k < CCHINDEXNUMBER - 1 && IsDecimalDigit(line[k]); k++) lOffset = lOffset * 10 + (line[k] - '0');
        if (lOffset + L >= LMAXOFFSET) return Fault(lplpszFault, "an offset would reach 100000000") - 1;
        char szNumber[CCHINDEXNUMBER + 1];
        snprintf(szNumber, sizeof szNumber, "%08ld ", lOffset + L);
        memcpy(line, szNumber, CCHINDEXNUMBER);
        i += cb;
    }
    return static_cast<long>(i);
}

// Second pass: raises every offset by L, the length of the index, in place,
// a block of whole lines at a time; the fixed width of eight digits keeps
// every line its length.
static int RaiseIndexOffsets(FILE* dst, long L, LPCSTR* lplpszFault) {
    std::vector<char> block(CBINDEXBLOCK);
    long p = 0;
    while (p < L) {
        size_t n = static_cast<size_t>(std::min(L - p, static_cast<long>(block.size())));
        if (fseek(dst, p, SEEK_SET) != 0 || fread(block.data(), 1, n, dst) != n)
            return Fault(lplpszFault, "cannot read the new file");
        long cbLines = RaiseLinesInBlock(block.data(), n, L, lplpszFault);
        if (cbLines < 0) return 0;
        // Lines are shorter than a block, so every block holds at least one.
        if (cbLines == 0) return Fault(lplpszFault, "cannot read the new file");
        if (fseek(dst, p, SEEK_SET) != 0 || fwrite(block.data(), 1, static_cast<size_t>(cbLines), dst) != static_cast<size_t>(cbLines))
            return Fault(lplpszFault, "cannot write the new file");
        p += cbLines;
    }
    return 1;
}

int WriteIndex(FILE* src, FILE* dst, LPCSTR* lplpszFault) {
    BODYSCAN scan = {dst, HFILE_ERROR, CBSCANBLOCK, 0, NULL, NULL, false, 0, false, false};
    if (!ScanBody(src, &scan, lplpszFault)) return 0;
    long L = ftell(dst);
    if (L < 0) return Fault(lplpszFault, "cannot write the new file");
    if (!RaiseIndexOffsets(dst, L, lplpszFault)) return 0;
    if (fseek(dst, L, SEEK_SET) != 0 || fflush(dst) != 0) return Fault(lplpszFault, "cannot write the new file");
    return 1;
}

int CopyFileBlocks(HFILE hSrc, HFILE hDst, LPCSTR* lplpszFault) {
    // The largest block memory allows: a large body moves in few reads and writes.
    // (A copy inside the host's kernel was slower on ext4, which moves it a page
    // at a time, and the file it made was cached in small pages, slower to read
    // and to drop afterwards.)
    HGLOBAL hBlock = NULL;
    UINT cbBlock = 0;
    for (UINT cb : {UINT(CBCOPYBLOCKLARGE), UINT(CBCOPYBLOCK), UINT(CBCOPYBLOCKSHORT)}) {
        cbBlock = cb;
        hBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cbBlock);
        if (hBlock) break;
    }
    if (!hBlock) return Fault(lplpszFault, "no memory for the copy buffer");
    LPSTR lpBlock = GlobalLock(hBlock);
    int fOk = lpBlock ? 1 : Fault(lplpszFault, "no memory for the copy buffer");
    UINT cbUnstarted = 0;   // written since the disk writes were last started
    while (fOk) {
        UINT cbRead = _lread(hSrc, lpBlock, cbBlock);
        if (cbRead == static_cast<UINT>(-1)) {
            fOk = Fault(lplpszFault, "cannot read the help file");
        } else if (cbRead > 0 && _lwrite(hDst, lpBlock, cbRead) != cbRead) {
            fOk = Fault(lplpszFault, "cannot write the new file");
        } else {
            // The disk writes go on while the next blocks are copied, so that
            // the flush after the copy waits for little.
            cbUnstarted += cbRead;
            if (cbUnstarted >= CBCOPYBLOCKLARGE) {
                BeginFlushToDisk(hDst);
                cbUnstarted = 0;
            }
            if (cbRead < cbBlock) break;   // the last, partial block
        }
    }
    if (lpBlock) GlobalUnlock(hBlock);
    GlobalFree(hBlock);
    return fOk;
}

// Finds where the body begins: the offset of the first line that begins with
// "<". -1 when there is none (or only a last line without its line end).
static long FindBodyStart(FILE* fp) {
    char line[CBLINE];
    long lOffset = 0;
    int cb;
    while ((cb = ReadHelpLine(fp, line, CBLINE)) > 0) {
        if (BeginsBody(line)) return lOffset;
        lOffset += cb;
    }
    return -1;
}

// Whether the n bytes from the file's start hold a zero byte; -1 when they cannot be read.
static int HoldsZeroByte(HFILE hFile, long n) {
    static char rgbChunk[65536];
    if (_llseek(hFile, 0, 0) != 0) return -1;
    for (long l = 0; l < n;) {
        UINT cb = static_cast<UINT>(std::min(n - l, static_cast<long>(sizeof rgbChunk)));
        if (_lread(hFile, rgbChunk, cb) != cb) return -1;
        if (memchr(rgbChunk, '\0', cb)) return 1;
        l += cb;
    }
    return 0;
}

// Writes the index of the kept headings at the start of the new file, their
// offsets raised by L, the index's length. 1, or 0 after the fault.
static int WriteKeptIndex(const std::vector<long>& offsets, const std::string& headings, long L, HFILE hTemp,
                          LPCSTR* lplpszFault) {
    std::string index;
    index.reserve(static_cast<size_t>(L));
    const char* szHeading = headings.c_str();
    for (long lLine : offsets) {
        if (lLine + L >= LMAXOFFSET) return Fault(lplpszFault, "an offset would reach 100000000");
        char szNumber[24];   // eight digits below LMAXOFFSET, but room for any long
        snprintf(szNumber, sizeof szNumber, "%08ld ", lLine + L);
        index.append(szNumber).append(szHeading).append("\r\n");
        szHeading += strlen(szHeading) + 1;
    }
    if (_llseek(hTemp, 0, 0) != 0 || _lwrite(hTemp, index.data(), static_cast<UINT>(index.size())) != index.size())
        return Fault(lplpszFault, "cannot write the new file");
    return 1;
}

// The new index and the old body in one pass, as the body's bytes are read
// once: they are copied into the new file after the old index's length while
// the headings are looked for, and the index is written before them. That is
// where the body belongs whenever the headings kept their texts (their offsets
// may move: every offset has eight digits). When the new index has another
// length, the body is copied once more to where it belongs; when its headings
// are too many to keep in memory, the index is made in two passes. 1, or 0
// after the fault.
static int WriteNewFile(FILE* fpHelp, HFILE hHelp, long lBody, FILE* fpTemp, HFILE hTemp, bool* pfZeroByte,
                        LPCSTR* lplpszFault) {
    std::vector<long> offsets;
    std::string headings;
    BODYSCAN scan = {NULL, hTemp, IsMemoryFile(hTemp) ? size_t(CBSCANBLOCKMEMORY) : size_t(CBSCANBLOCK), lBody, &offsets,
                     &headings, true, 0, *pfZeroByte, false};
    *pfZeroByte = false;
    if (fseek(fpHelp, lBody, SEEK_SET) != 0) return Fault(lplpszFault, "cannot read the help file");
    if (_llseek(hTemp, lBody, 0) != lBody) return Fault(lplpszFault, "cannot write the new file");
    if (!ScanBody(fpHelp, &scan, lplpszFault)) {
        *pfZeroByte = scan.fZeroByte;
        return 0;
    }
    long L = 0;
    if (scan.fKeptAll) {
        L = static_cast<long>(headings.size() + offsets.size() * (CCHINDEXNUMBER + 1));   // "%08ld " and CR LF, less the zero
        if (!WriteKeptIndex(offsets, headings, L, hTemp, lplpszFault)) return 0;
    } else {
        if (_llseek(hTemp, 0, 0) != 0 || fseek(fpTemp, 0, SEEK_SET) != 0 || fseek(fpHelp, lBody, SEEK_SET) != 0)
            return Fault(lplpszFault, "cannot write the new file");
        if (!WriteIndex(fpHelp, fpTemp, lplpszFault)) return 0;
        L = ftell(fpTemp);
        if (L < 0) return Fault(lplpszFault, "cannot write the new file");
    }
    if (!scan.fKeptAll || L != lBody) {
        if (_llseek(hTemp, L, 0) != L) return Fault(lplpszFault, "cannot write the new file");
        if (_llseek(hHelp, lBody, 0) != lBody) return Fault(lplpszFault, "cannot read the help file");
        if (!CopyFileBlocks(hHelp, hTemp, lplpszFault)) return 0;
        // A shorter index leaves the first copy's last bytes after the end.
        if (!SetFileSizeToPosition(hTemp)) return Fault(lplpszFault, "cannot write the new file");
    }
    if (!FlushFileToDisk(hTemp)) return Fault(lplpszFault, "cannot write the new file");
    return 1;
}

// Opens the help file for reading and writing, so that a file its user may not
// change is refused before anything is written; the stream owns the handle.
static FILE* OpenHelpStream(LPOFSTRUCT lpof, HFILE* phHelp, LPCSTR* lplpszFault) {
    *phHelp = OpenFile(NULL, lpof, OF_REOPEN | OF_READWRITE);
    if (*phHelp == HFILE_ERROR) {
        *lplpszFault = "cannot open the help file for writing";
        return NULL;
    }
    if (!IsPlainFile(*phHelp)) {
        // A pipe or a device would be read for ever, and cannot be replaced.
        _lclose(*phHelp);
        *lplpszFault = "the help file is not a regular file";
        return NULL;
    }
    FILE* fp = fdopen(*phHelp, "rb");
    if (!fp) {
        _lclose(*phHelp);
        *lplpszFault = "cannot open the help file for writing";
    }
    return fp;
}

// Hands the fault to the caller that asked for it; 1 when there was none.
static int Finish(const RebuildFault& result, RebuildFault* pFault) {
    if (pFault) *pFault = result;
    return result.idError == 0 ? 1 : 0;
}

static int RebuildLocked(LPOFSTRUCT lpof, bool fTextOnly, RebuildFault* pFault) {
    RebuildFault result = {0, ""};
    LPCSTR* lplpszFault = &result.lpszFault;
    // The new file comes first: making it deals with what a killed rebuild left
    // (a recovery copy goes back over the file) before a byte of the file is read.
    char szTempName[OFS_MAXPATHNAME] = "";
    HFILE hTemp = CreateTempFileBeside(lpof->szPathName, "qhl", szTempName, sizeof szTempName);
    HFILE hHelp;
    FILE* fpHelp = OpenHelpStream(lpof, &hHelp, lplpszFault);
    if (!fpHelp) {
        if (hTemp != HFILE_ERROR) {
            _lclose(hTemp);
            DeleteFile(szTempName);
        }
        result.idError = IDS_CREATEFILE;
        return Finish(result, pFault);
    }
    long lBody = FindBodyStart(fpHelp);
    if (lBody < 0) {
        result.idError = ferror(fpHelp) ? IDS_CREATEFILE : IDS_NOBODY;
        Fault(lplpszFault, result.idError == IDS_NOBODY ? "no line begins with \"<\"" : "cannot read the help file");
        fclose(fpHelp);
        if (hTemp != HFILE_ERROR) {
            _lclose(hTemp);
            DeleteFile(szTempName);
        }
        return Finish(result, pFault);
    }
    // The index section, before the body that the scan reads.
    bool fZeroByte = false;
    int nZero = fTextOnly ? HoldsZeroByte(hHelp, lBody) : 0;
    FILE* fpTemp = hTemp == HFILE_ERROR ? NULL : fdopen(hTemp, "w+b");
    int fOk;
    if (nZero != 0) {
        if (fpTemp) fclose(fpTemp);
        else if (hTemp != HFILE_ERROR) _lclose(hTemp);
        fZeroByte = nZero > 0;
        fOk = Fault(lplpszFault, fZeroByte ? "the help file holds a zero byte" : "cannot read the help file");
    } else if (!fpTemp) {
        if (hTemp != HFILE_ERROR) _lclose(hTemp);
        fOk = Fault(lplpszFault, "cannot create a new file beside the help file");
    } else {
        fZeroByte = fTextOnly;
        fOk = WriteNewFile(fpHelp, hHelp, lBody, fpTemp, hTemp, &fZeroByte, lplpszFault);
        if (fclose(fpTemp) != 0 && fOk) fOk = Fault(lplpszFault, "cannot write the new file");
    }
    fclose(fpHelp);
    if (fOk && !ReplaceFileWith(lpof->szPathName, szTempName)) fOk = Fault(lplpszFault, "cannot replace the help file");
    if (!fOk) {
        if (hTemp != HFILE_ERROR) DeleteFile(szTempName);
        result.idError = fZeroByte ? IDS_NOTTEXT : IDS_CREATEFILE;
    }
    return Finish(result, pFault);
}

// A second writer of the file (the viewer's rebuild and qhltool's at once) waits
// for the first: each would read the old body and write its index over the
// other's rewrite, a mix of both.
static int RebuildInTurn(LPOFSTRUCT lpof, bool fTextOnly, RebuildFault* pFault) {
    HFILE hLock = LockFolderOf(lpof->szPathName);
    if (hLock == HFILE_ERROR) {
        RebuildFault result = {IDS_CREATEFILE, "another program is still rewriting a file in its folder"};
        return Finish(result, pFault);
    }
    int fOk = RebuildLocked(lpof, fTextOnly, pFault);
    UnlockFolder(hLock);
    return fOk;
}

int RebuildHelpFile(LPOFSTRUCT lpof, RebuildFault* pFault) {
    return RebuildInTurn(lpof, false, pFault);
}

int RebuildHelpText(LPOFSTRUCT lpof, RebuildFault* pFault) {
    return RebuildInTurn(lpof, true, pFault);
}
