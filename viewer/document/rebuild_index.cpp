// The index rebuild. The new file is the new index section followed by the old
// body; it is written in full to a temporary file beside the help file and then
// put in its place (renamed over it, or written into it after a recovery copy
// when the file has other links or another owner), so that no failure can leave
// a half-written help file.
#include "rebuild_index.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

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

// The heading text of an index line: the line trimmed, and the white space
// after its heading mark removed so that the title follows the mark directly.
static void MakeIndexHeading(char* line) {
    TrimLine(line);
    if (strlen(line) < 3) return;
    char* pTitle = line + 3;
    size_t cchSkip = 0;
    while (IsWhiteSpace(pTitle[cchSkip])) cchSkip++;
    memmove(pTitle, pTitle + cchSkip, strlen(pTitle + cchSkip) + 1);
}

#define CBSCANBLOCK (1 << 20)   // the body is scanned for headings in blocks of this size

// The lines of a stream as ReadHelpLine gives them (at most CBLINE - 1 bytes,
// through the LF; what precedes the end without a line end is no line), read in
// large blocks so that scanning a large body costs a few reads.
struct BlockLines {
    FILE* fp;
    std::vector<char> block;
    size_t iNext = 0;    // the next line's first byte in block
    size_t cbHeld = 0;   // bytes of block read from the stream
    bool fEnd = false;   // the stream has given its last byte (or failed)
};

// Copies the next line into line (CBLINE bytes, terminated); its length, or 0 at the end.
static int NextBlockLine(BlockLines* r, char* line) {
    const size_t cbMax = CBLINE - 1;
    if (r->cbHeld - r->iNext < cbMax && !r->fEnd) {
        // Keep what is left of the block at its start and fill the rest.
        size_t cbLeft = r->cbHeld - r->iNext;
        memmove(r->block.data(), r->block.data() + r->iNext, cbLeft);
        r->iNext = 0;
        r->cbHeld = cbLeft;
        while (r->cbHeld < r->block.size() && !r->fEnd) {
            size_t cb = fread(r->block.data() + r->cbHeld, 1, r->block.size() - r->cbHeld, r->fp);
            r->cbHeld += cb;
            if (cb == 0) r->fEnd = true;
        }
    }
    size_t cbAvail = r->cbHeld - r->iNext;
    const char* p = r->block.data() + r->iNext;
    const char* pEnd = static_cast<const char*>(memchr(p, '\n', std::min(cbAvail, cbMax)));
    size_t cb = pEnd ? static_cast<size_t>(pEnd - p) + 1 : cbAvail >= cbMax ? cbMax : 0;
    if (cb == 0) return 0;
    memcpy(line, p, cb);
    line[cb] = '\0';
    r->iNext += cb;
    return static_cast<int>(cb);
}

// First pass: an index line for each heading, its offset counted from the body's start.
static int WriteIndexLines(FILE* src, FILE* dst, LPCSTR* lplpszFault) {
    BlockLines lines{src, std::vector<char>(CBSCANBLOCK)};
    char line[CBLINE];
    long lOffset = 0;
    int cb;
    while ((cb = NextBlockLine(&lines, line)) > 0) {
        long lLine = lOffset;
        lOffset += cb;
        if (!IsHeadingLine(line)) continue;
        MakeIndexHeading(line);
        if (strlen(line) > CCHINDEXHEADING) return Fault(lplpszFault, "a heading line is longer than 244 characters");
        if (lLine >= LMAXOFFSET) return Fault(lplpszFault, "an offset would reach 100000000");
        if (fprintf(dst, "%08ld %s\r\n", lLine, line) < 0) return Fault(lplpszFault, "cannot write the new file");
    }
    if (ferror(src)) return Fault(lplpszFault, "cannot read the help file");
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
    if (!WriteIndexLines(src, dst, lplpszFault)) return 0;
    long L = ftell(dst);
    if (L < 0) return Fault(lplpszFault, "cannot write the new file");
    if (!RaiseIndexOffsets(dst, L, lplpszFault)) return 0;
    if (fseek(dst, L, SEEK_SET) != 0 || fflush(dst) != 0) return Fault(lplpszFault, "cannot write the new file");
    return 1;
}

int CopyFileBlocks(HFILE hSrc, HFILE hDst, LPCSTR* lplpszFault) {
    // The largest block memory allows: a large body moves in few reads and writes.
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
    while (fOk) {
        UINT cbRead = _lread(hSrc, lpBlock, cbBlock);
        if (cbRead == static_cast<UINT>(-1)) {
            fOk = Fault(lplpszFault, "cannot read the help file");
        } else if (cbRead > 0 && _lwrite(hDst, lpBlock, cbRead) != cbRead) {
            fOk = Fault(lplpszFault, "cannot write the new file");
        } else if (cbRead < cbBlock) {
            break;   // the last, partial block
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
        if (line[0] == '<') return lOffset;
        lOffset += cb;
    }
    return -1;
}

// Writes the new index and the old body into the temporary file.
static int WriteNewFile(FILE* fpHelp, HFILE hHelp, long lBody, FILE* fpTemp, HFILE hTemp, LPCSTR* lplpszFault) {
    if (fseek(fpHelp, lBody, SEEK_SET) != 0) return Fault(lplpszFault, "cannot read the help file");
    if (!WriteIndex(fpHelp, fpTemp, lplpszFault)) return 0;
    long L = ftell(fpTemp);
    if (L < 0 || _llseek(hTemp, L, 0) != L) return Fault(lplpszFault, "cannot write the new file");
    if (_llseek(hHelp, lBody, 0) != lBody) return Fault(lplpszFault, "cannot read the help file");
    if (!CopyFileBlocks(hHelp, hTemp, lplpszFault)) return 0;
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

RebuildResult RebuildHelpFile(LPOFSTRUCT lpof) {
    RebuildResult result = {0, ""};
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
        return result;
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
        return result;
    }
    FILE* fpTemp = hTemp == HFILE_ERROR ? NULL : fdopen(hTemp, "w+b");
    int fOk;
    if (!fpTemp) {
        if (hTemp != HFILE_ERROR) _lclose(hTemp);
        fOk = Fault(lplpszFault, "cannot create a new file beside the help file");
    } else {
        fOk = WriteNewFile(fpHelp, hHelp, lBody, fpTemp, hTemp, lplpszFault);
        if (fclose(fpTemp) != 0 && fOk) fOk = Fault(lplpszFault, "cannot write the new file");
    }
    fclose(fpHelp);
    if (fOk && !ReplaceFileWith(lpof->szPathName, szTempName)) fOk = Fault(lplpszFault, "cannot replace the help file");
    if (!fOk) {
        if (hTemp != HFILE_ERROR) DeleteFile(szTempName);
        result.idError = IDS_CREATEFILE;
    }
    return result;
}
