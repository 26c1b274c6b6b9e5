// The index rebuild. The new file is the new index section followed by the old
// body; it is written in full to a temporary file beside the help file and then
// renamed over it, so that no failure can leave a half-written help file.
#include "rebuild_index.h"

#include <cstdint>
#include <cstring>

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

// First pass: an index line for each heading, its offset counted from the body's start.
static int WriteIndexLines(FILE* src, FILE* dst, LPCSTR* lplpszFault) {
    char line[CBLINE];
    long lOffset = 0;
    int cb;
    while ((cb = ReadHelpLine(src, line, CBLINE)) > 0) {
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

// Second pass: raises every offset by L, the length of the index, in place;
// the fixed width of eight digits keeps every line its length.
static int RaiseIndexOffsets(FILE* dst, long L, LPCSTR* lplpszFault) {
    char line[CBLINE];
    long p = 0;
    while (p < L) {
        if (fseek(dst, p, SEEK_SET) != 0) return Fault(lplpszFault, "cannot read the new file");
        int cb = ReadHelpLine(dst, line, CBLINE);
        if (cb <= CCHINDEXNUMBER || line[cb - 1] != '\n') return Fault(lplpszFault, "cannot read the new file");
        long lOffset = 0;
        for (int i = 0; IsDecimalDigit(line[i]); i++) lOffset = lOffset * 10 + (line[i] - '0');
        if (lOffset + L >= LMAXOFFSET) return Fault(lplpszFault, "an offset would reach 100000000");
        if (fseek(dst, p, SEEK_SET) != 0 || fprintf(dst, "%08ld %s", lOffset + L, line + CCHINDEXNUMBER) < 0)
            return Fault(lplpszFault, "cannot write the new file");
        p = ftell(dst);
        if (p < 0) return Fault(lplpszFault, "cannot write the new file");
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
    UINT cbBlock = CBCOPYBLOCK;
    HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cbBlock);
    if (!hBlock) {
        cbBlock = CBCOPYBLOCKSHORT;
        hBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cbBlock);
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
static FILE* OpenHelpStream(LPOFSTRUCT lpof, HFILE* phHelp) {
    *phHelp = OpenFile(NULL, lpof, OF_REOPEN | OF_READWRITE);
    if (*phHelp == HFILE_ERROR) return NULL;
    FILE* fp = fdopen(*phHelp, "rb");
    if (!fp) _lclose(*phHelp);
    return fp;
}

RebuildResult RebuildHelpFile(LPOFSTRUCT lpof) {
    RebuildResult result = {0, ""};
    LPCSTR* lplpszFault = &result.lpszFault;
    HFILE hHelp;
    FILE* fpHelp = OpenHelpStream(lpof, &hHelp);
    if (!fpHelp) {
        Fault(lplpszFault, "cannot open the help file for writing");
        result.idError = IDS_CREATEFILE;
        return result;
    }
    long lBody = FindBodyStart(fpHelp);
    if (lBody < 0) {
        result.idError = ferror(fpHelp) ? IDS_CREATEFILE : IDS_NOBODY;
        Fault(lplpszFault, result.idError == IDS_NOBODY ? "no line begins with \"<\"" : "cannot read the help file");
        fclose(fpHelp);
        return result;
    }
    char szTempName[OFS_MAXPATHNAME] = "";
    HFILE hTemp = CreateTempFileBeside(lpof->szPathName, "qhl", szTempName, sizeof szTempName);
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
