// The WIN.INI merge: erase old sections, put the program's entry into the
// extensions section in place of its QVW entries, append the ADD texts.
//
// WIN.INI is never missing and never half-written: the new text goes to a
// temporary file of ours beside it (the layer's replacement file, never WIN.TMP,
// which may be anything, a link included), is written through to the disk, the
// old file becomes WIN.BAK while a backup stays at every instant, and only then
// does the new text take WIN.INI's place, in one step. Any failure of a read,
// write, seek or commit on the way leaves WIN.INI as it was and ends the run.
#include <cstdio>
#include <cstring>

#include "actions.h"
#include "actions_internal.h"
#include "dos.h"
#include "expand.h"
#include "interpreter.h"
#include "text_common.h"
#include "text_ops.h"

constexpr int kMaxEraseKeys = 5;
constexpr int cchPiece = cchWork;  // WIN.INI is read 79 characters at a time

// ---- Module state -----------------------------------------------------------------

static char (*const EraseKeys)[256] = SectionNames;  // the ERASE keys; the loader no longer needs the names
static int nEraseKeys;
static char szEntry[cchWork];     // the expanded entry line, lower-cased when written
static char szIniDir[cchWork];    // the WIN.INI folder (its own buffer: the error action stays)
static DOSFILE* pfIni;            // WIN.INI, read only
static DOSFILE* pfTmp;            // the new text, which takes WIN.INI's place when complete
static char chLastWritten;        // the last character written to it, 0 before any

// ---- Helpers ------------------------------------------------------------------------

// A write error is not answered here: the stream keeps it, and the commit reports it.
static void Write(const char* sz) {
    if (!*sz) return;
    DosPuts(sz, pfTmp);
    chLastWritten = sz[std::strlen(sz) - 1];
}

// Whether a MERGE line is of the kind kw: its text before the first ":" upper-cased.
static bool IsKind(const char* szLine, const char* kw) {
    char sz[cchWork];
    common::CopyBounded(sz, sizeof sz, szLine);
    char* pWord = FirstToken(sz, "\n:");
    if (!pWord) return false;
    UpperAscii(pWord);
    return std::strcmp(pWord, kw) == 0;
}

// Whether the piece's section key (upper-cased, leading "]" skipped, cut at
// the next "]") is szKey, an upper-cased key. Every piece of WIN.INI is tested
// so, against every ERASE key, so it is compared where it lies, without a copy.
static bool SectionKeyIs(const char* szPiece, const char* szKey) {
    const char* p = szPiece;
    while (*p == ']') p++;
    for (; *szKey; p++, szKey++) {
        if (common::ToUpperAscii(*p) != *szKey) return false;
    }
    return *p == '\0' || *p == ']';
}

// The piece's entry key: its first token at blank, "=", tab and "]", upper-cased.
static void EntryKey(const char* szPiece, char* szKey) {
    char sz[cchPiece];
    common::CopyBounded(sz, sizeof sz, szPiece);
    UpperAscii(sz);
    const char* p = FirstToken(sz, " =\t]");
    common::CopyBounded(szKey, cchPiece, p ? p : "");
}

// A line that holds nothing but blanks: the separator the entry takes the place of.
static bool IsBlankLine(const char* szPiece) {
    return szPiece[std::strspn(szPiece, " \t\r")] == '\n' && szPiece[std::strspn(szPiece, " \t\r") + 1] == '\0';
}

static bool IsErasedSection(const char* szPiece) {
    for (int i = 0; i < nEraseKeys; i++)
        if (SectionKeyIs(szPiece, EraseKeys[i])) return true;
    return false;
}

// ---- The copy ----------------------------------------------------------------------------

// After the extensions header: copies the section without its QVW entries and
// writes the entry where the separating blank line was, or after the last line.
static void EditExtensions() {
    char szPiece[cchPiece], szKey[cchPiece];
    bool fLastBlank = false;
    long lLastWrite = 0;
    for (;;) {
        long lRead = DosTell(pfIni);
        if (!DosGets(szPiece, sizeof szPiece, pfIni)) break;
        EntryKey(szPiece, szKey);
        if (szKey[0] == '[') {
            DosSeek(pfIni, lRead);
            break;
        }
        if (std::strcmp(szKey, "QVW") == 0) continue;
        lLastWrite = DosTell(pfTmp);
        Write(szPiece);
        fLastBlank = IsBlankLine(szPiece);
    }
    char sz[cchWork];
    common::CopyBounded(sz, sizeof sz, szEntry);
    LowerAscii(sz);
    if (fLastBlank) {
        DosSeek(pfTmp, lLastWrite);
        chLastWritten = '\n';
    } else if (chLastWritten != '\n') {
        Write("\n");  // the entry is never joined to the line before it
    }
    Write(sz);
}

int16_t MergeInfo(int16_t iStart, char* szEntryLine) {
    const int16_t iLast = SectionTable[iSection]->iLast;
    common::CopyBounded(szEntry, sizeof szEntry, szEntryLine);
    nEraseKeys = 0;
    int16_t i = iStart;
    for (; i <= iLast; i++) {
        const char* szLine = LineTable[i];
        if (szLine[0] == ';') continue;
        if (!IsKind(szLine, "ERASE")) break;
        if (nEraseKeys >= kMaxEraseKeys) return 0;  // MergeWinIni has counted them already
        char sz[cchWork];
        const char* pColon = std::strchr(szLine, ':');
        common::CopyBounded(sz, sizeof sz, pColon ? pColon + 1 : "");
        const char* pKey = FirstToken(sz, " ]");
        if (!pKey) continue;  // an ERASE line without a key erases nothing
        common::CopyBounded(EraseKeys[nEraseKeys], sizeof EraseKeys[0], pKey);
        UpperAscii(EraseKeys[nEraseKeys]);
        nEraseKeys++;
    }

    char szPiece[cchPiece];
    bool fExtensionsDone = false;
    for (;;) {
        if (!DosGets(szPiece, sizeof szPiece, pfIni)) break;
        if (IsErasedSection(szPiece)) {
            // Drop up to the next piece that holds a "[", which is read again.
            for (;;) {
                long lRead = DosTell(pfIni);
                if (!DosGets(szPiece, sizeof szPiece, pfIni)) break;
                if (std::strchr(szPiece, '[')) {
                    DosSeek(pfIni, lRead);
                    break;
                }
            }
            continue;
        }
        Write(szPiece);
        // A second extensions section is copied as it is.
        if (!fExtensionsDone && SectionKeyIs(szPiece, "[EXTENSIONS")) {
            EditExtensions();
            fExtensionsDone = true;
        }
    }
    return i;
}

int16_t AddInfo(int16_t iStart, int16_t iSec) {
    bool fFirst = true;
    for (int16_t i = iStart; i <= SectionTable[iSec]->iLast; i++) {
        const char* szLine = LineTable[i];
        if (szLine[0] == ';' || !IsKind(szLine, "ADD")) continue;
        const char* pColon = std::strchr(szLine, ':');  // "ADD" alone has no text to add
        common::CopyBounded(szWork, sizeof szWork, pColon ? pColon + 1 : "");
        if (!ChrStr(szWork)) {
            FailIn("ChrStr");
            return 0;
        }
        // A last line without its line end would swallow the first ADD text.
        if (fFirst && chLastWritten && chLastWritten != '\n') Write("\n");
        fFirst = false;
        Write(szWork);
    }
    Write("\n");
    return 1;
}

// ---- MergeWinIni -------------------------------------------------------------------------

// The one line of a merge that cannot be carried out; the run ends.
static int16_t RefuseMerge(const char* szMessage) {
    DosPrint(szMessage);
    return 0;
}

static void CloseFiles() {
    if (pfTmp) DosDropReplacement(pfTmp);
    if (pfIni) DosClose(pfIni);
    pfTmp = pfIni = nullptr;
}

// A merge that stops once the new text exists: nothing half-written is left behind.
static int16_t AbandonMerge(const char* szMessage) {
    CloseFiles();
    return RefuseMerge(szMessage);
}

// True for the path of a file called WIN.INI in a folder whose path has no ".".
static bool IsWinIniPath(const char* szPath) {
    const char* pSlash = std::strrchr(szPath, '\\');
    if (!pSlash || pSlash == szPath) return false;
    char szName[cchWork];
    common::CopyBounded(szName, sizeof szName, pSlash + 1);
    UpperAscii(szName);
    return std::strcmp(szName, "WIN.INI") == 0 && std::memchr(szPath, '.', pSlash - szPath) == nullptr;
}

int16_t MergeWinIni() {
    const SectionRec* pRec = SectionTable[iSection];
    if (pRec->iLast - pRec->iFirst < 1) return RefuseMerge("ERROR: MERGE SECTION WITHOUT ITS WIN.INI AND ENTRY LINES\n");
    int cErase = 0;
    for (int16_t i = static_cast<int16_t>(pRec->iFirst + 2); i <= pRec->iLast; i++) {
        if (LineTable[i][0] == ';') continue;
        if (!IsKind(LineTable[i], "ERASE")) break;
        cErase++;
    }
    if (cErase > kMaxEraseKeys) return RefuseMerge("ERROR: MERGE SECTION WITH MORE THAN FIVE ERASE LINES\n");
    // The merge reads all of its lines at once: each must fit, before anything is opened.
    for (int16_t i = pRec->iFirst; i <= pRec->iLast; i++)
        if (LineTable[i][0] != ';' && !LineFitsWork(i)) return 0;

    char szEntryLine[cchWork];
    if (!CopyLineToWork(pRec->iFirst)) return 0;
    common::CopyBounded(szEntryLine, sizeof szEntryLine, LineTable[pRec->iFirst + 1]);
    if (!ChrStr(szWork) || !ChrStr(szEntryLine)) {
        FailIn("ChrStr");
        return 0;
    }
    if (!IsWinIniPath(szWork)) return RefuseMerge("ERROR: MERGE NEEDS THE PATH OF A WIN.INI IN A FOLDER\n");

    pfIni = DosOpen(szWork, "r+");
    if (!pfIni) return RefuseMerge("ERROR: WIN.INI NOT FOUND\n");
    *std::strrchr(szWork, '\\') = '\0';
    common::CopyBounded(szIniDir, sizeof szIniDir, szWork);
    char szIni[cchWork + 8], szBak[cchWork + 8];
    std::snprintf(szIni, sizeof szIni, "%s\\WIN.INI", szIniDir);
    std::snprintf(szBak, sizeof szBak, "%s\\WIN.BAK", szIniDir);
    // A WIN.BAK marked read-only is kept, as the attribute is kept everywhere: nothing changes.
    if (DosAccess(szBak, 0) == 0 && DosAccess(szBak, 2) != 0) {
        CloseFiles();
        return RefuseMerge("ERROR: WIN.BAK IS READ-ONLY, WIN.INI NOT CHANGED\n");
    }
    pfTmp = DosCreateReplacement(szIni);
    if (!pfTmp) {
        CloseFiles();
        return RefuseMerge("ERROR: WIN.TMP NOT CREATED\n");
    }
    chLastWritten = 0;

    int16_t iAdd = MergeInfo(static_cast<int16_t>(pRec->iFirst + 2), szEntryLine);
    if (!iAdd) return AbandonMerge("Error in function MergeInfo!!\n");
    if (!AddInfo(iAdd, iSection)) return AbandonMerge("Error in function AddInfo!!\n");
    // A read that failed is no end of WIN.INI: the text after it would be lost.
    if (DosError(pfIni) != 0 || DosClose(pfIni) != 0) {
        pfIni = nullptr;
        return AbandonMerge("ERROR: WIN.INI NOT READ, WIN.INI NOT CHANGED\n");
    }
    pfIni = nullptr;
    // A shorter text than a piece written over leaves no old tail behind.
    if (DosTruncate(pfTmp) != 0 || DosError(pfTmp) != 0)
        return AbandonMerge("ERROR: WIN.TMP NOT WRITTEN, WIN.INI NOT CHANGED\n");
    common::ReplaceResult result = DosCommitReplacement(pfTmp, szBak);
    pfTmp = nullptr;
    if (result == common::kReplaceFailed) return RefuseMerge("ERROR: WIN.INI NOT REPLACED, WIN.INI NOT CHANGED\n");
    if (result == common::kReplacedOwnerLost) DosPrint("WIN.INI merged, but its owner and group could not be kept\n");
    return 1;
}
