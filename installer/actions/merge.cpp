// The WIN.INI merge: erase old sections, put the program's entry into the
// extensions section in place of its QVW entries, append the ADD texts.
//
// WIN.INI is read in whole lines of any length, and every line that no rule
// removes is written back as it was read. The lines no rule applies to (nearly
// all of a large file) go across in runs (DosCopyLines); the merge looks only at
// the headers that matter and at the extensions section.
//
// WIN.INI is never missing and never half-written: the new text goes to a
// temporary file of ours beside it (the layer's replacement file, never WIN.TMP,
// which may be anything, a link included), is written through to the disk, the
// old file becomes WIN.BAK while a backup stays at every instant, and only then
// does the new text take WIN.INI's place, in one step. Any failure of a read,
// write or commit on the way leaves WIN.INI as it was and ends the run.
#include <cstdio>
#include <cstring>
#include <string>

#include "actions.h"
#include "actions_internal.h"
#include "dos.h"
#include "expand.h"
#include "interpreter.h"
#include "text_common.h"
#include "text_ops.h"

constexpr int kMaxEraseKeys = 5;

// ---- Module state -----------------------------------------------------------------

static char (*const EraseKeys)[256] = SectionNames;  // the ERASE keys; the loader no longer needs the names
static int nEraseKeys;
static char szEntry[cchWork];     // the expanded entry line, lower-cased when written
static char szIniDir[cchWork];    // the WIN.INI folder (its own buffer: the error action stays)
static DOSFILE* pfIni;            // WIN.INI, read only
static DOSFILE* pfTmp;            // the new text, which takes WIN.INI's place when complete
static char chLastWritten;        // the last character written to it; a line end before any
static bool fExtensionsDone;      // the first extensions section is edited; a second is copied as it is
static bool afKeyStart[256];      // the characters a line that a rule applies to may begin with

// One whole line of WIN.INI, however long, as the layer hands it out: its
// characters (valid until the next line is read) and whether a line end followed.
// Every rule of the merge looks at whole lines: a line read in pieces would have
// each piece taken for a line of its own, and a piece that is only the line end
// of a long line for a blank one.
struct IniLine {
    const char* p;
    size_t cch;
    bool fEnd;
};

// ---- Helpers ------------------------------------------------------------------------

// A write error is not answered here: the stream keeps it, and the commit reports it.
static void Write(const char* pb, size_t cb) {
    if (!cb) return;
    DosWrite(pb, cb, pfTmp);
    chLastWritten = pb[cb - 1];
}

static void Write(const char* sz) {
    Write(sz, std::strlen(sz));
}

static bool ReadLine(IniLine& line) {
    long cch = DosReadLine(pfIni, &line.p, &line.fEnd);
    if (cch < 0) return false;
    line.cch = static_cast<size_t>(cch);
    return true;
}

static void WriteLine(const IniLine& line) {
    DosWriteLine(line.p, line.cch, line.fEnd, pfTmp);
    if (line.fEnd)
        chLastWritten = '\n';
    else if (line.cch)
        chLastWritten = line.p[line.cch - 1];
}

// The line's i-th character, its line end counted as a line feed; -1 past it.
static int CharAt(const IniLine& line, size_t i) {
    if (i < line.cch) return static_cast<unsigned char>(line.p[i]);
    return i == line.cch && line.fEnd ? '\n' : -1;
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

// Whether szUpper, an upper-cased text of a script line (which holds no line
// feed), stands at the line's i-th character, compared upper-cased; i is moved
// past it.
static bool IsAt(const IniLine& line, size_t& i, const char* szUpper) {
    for (; *szUpper; i++, szUpper++)
        if (i >= line.cch || common::ToUpperAscii(line.p[i]) != *szUpper) return false;
    return true;
}

// Whether the line's section key (upper-cased, leading "]" skipped, cut at the
// next "]") is szKey, an upper-cased key. Every line of WIN.INI is tested so,
// against every ERASE key, so it is compared where it lies, without a copy.
static bool SectionKeyIs(const IniLine& line, const char* szKey) {
    size_t i = 0;
    while (i < line.cch && line.p[i] == ']') i++;
    if (!IsAt(line, i, szKey)) return false;
    int ch = CharAt(line, i);
    return ch < 0 || ch == ']';
}

// The line's entry key is its first token at blank, "=", tab and "]", upper-cased;
// this is where it starts.
static size_t EntryKeyStart(const IniLine& line) {
    size_t i = 0;
    for (int ch; (ch = CharAt(line, i)) == ' ' || ch == '=' || ch == '\t' || ch == ']';) i++;
    return i;
}

static bool EntryKeyIsQvw(const IniLine& line) {
    size_t i = EntryKeyStart(line);
    if (!IsAt(line, i, "QVW")) return false;
    int ch = CharAt(line, i);
    return ch < 0 || ch == ' ' || ch == '=' || ch == '\t' || ch == ']';
}

// A line whose entry key begins with "[" (a header, also one written after a blank) ends a section.
static bool EntryKeyIsHeader(const IniLine& line) {
    return CharAt(line, EntryKeyStart(line)) == '[';
}

// A line that holds nothing but blanks: the separator the entry takes the place of.
static bool IsBlankLine(const IniLine& line) {
    if (!line.fEnd) return false;
    for (size_t i = 0; i < line.cch; i++)
        if (line.p[i] != ' ' && line.p[i] != '\t' && line.p[i] != '\r') return false;
    return true;
}

static bool IsErasedSection(const IniLine& line) {
    for (int i = 0; i < nEraseKeys; i++)
        if (SectionKeyIs(line, EraseKeys[i])) return true;
    return false;
}

// ---- The copy ----------------------------------------------------------------------------

// Whether a rule of the merge applies to the line: the header of an erased
// section, the first extensions header, or a last line without its line end
// (which the entry or the ADD texts must not be joined to). Every other line is
// copied as it is.
static bool IsMergeLine(const char* pch, size_t cch, bool fLineEnd) {
    // Nearly every line of a large file is told by its first character.
    if (fLineEnd && cch > 0 && !afKeyStart[static_cast<unsigned char>(pch[0])]) return false;
    IniLine line = {pch, cch, fLineEnd};
    return !fLineEnd || IsErasedSection(line) || (!fExtensionsDone && SectionKeyIs(line, "[EXTENSIONS"));
}

// Copies the lines up to the next one that a rule applies to, in runs. True
// unless a read or a write failed.
static bool CopyOrdinaryLines() {
    long cLines = DosCopyLines(pfIni, pfTmp, IsMergeLine, afKeyStart);
    if (cLines > 0) chLastWritten = '\n';  // each ended with its line end
    return cLines >= 0;
}

// After the extensions header: copies the section without its QVW entries and
// writes the entry in place of the blank line that ends it, or after its last
// line. A blank line is held back until a line after it is copied, so the entry
// can take its place without going back in the new file. Answers whether a line
// was read that ends the section; it is left in line, to be handled again.
static bool EditExtensions(IniLine& line) {
    std::string blank;  // a blank line held back, with its line end
    bool fBlankHeld = false, fHave;
    while ((fHave = ReadLine(line)) && !EntryKeyIsHeader(line)) {
        if (EntryKeyIsQvw(line)) continue;
        if (fBlankHeld) Write(blank.data(), blank.size());
        fBlankHeld = IsBlankLine(line);
        if (fBlankHeld) {
            blank.assign(line.p, line.cch);
            blank += '\n';
        } else {
            WriteLine(line);
        }
    }
    char sz[cchWork];
    common::CopyBounded(sz, sizeof sz, szEntry);
    LowerAscii(sz);
    if (!fBlankHeld && chLastWritten != '\n') Write("\n");  // the entry is never joined to the line before it
    Write(sz);
    return fHave;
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

    fExtensionsDone = false;
    // A section key is compared upper-cased, after the "]" characters it may begin with.
    std::memset(afKeyStart, 0, sizeof afKeyStart);
    afKeyStart[static_cast<unsigned char>(']')] = afKeyStart[static_cast<unsigned char>('[')] = true;
    for (int k = 0; k < nEraseKeys; k++) {
        char ch = EraseKeys[k][0];
        afKeyStart[static_cast<unsigned char>(ch)] = true;
        afKeyStart[static_cast<unsigned char>(common::ToLowerAscii(ch))] = true;
    }
    IniLine line;
    for (bool fHave = CopyOrdinaryLines() && ReadLine(line); fHave;) {
        if (IsErasedSection(line)) {
            // Dropped up to the next line that holds a "[", which is handled anew.
            while ((fHave = ReadLine(line)) && !std::memchr(line.p, '[', line.cch)) {}
            continue;
        }
        WriteLine(line);
        // A second extensions section is copied as it is.
        if (!fExtensionsDone && SectionKeyIs(line, "[EXTENSIONS")) {
            fExtensionsDone = true;
            if (EditExtensions(line)) continue;
            break;
        }
        fHave = CopyOrdinaryLines() && ReadLine(line);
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
        if (fFirst && chLastWritten != '\n') Write("\n");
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
    // The merge reads all of its lines at once: each must fit, before anything is
    // opened. The path and the entry are taken by their places, whatever they
    // begin with: an entry cut to fit would register a wrong program.
    for (int16_t i = pRec->iFirst; i <= pRec->iLast; i++)
        if ((i < pRec->iFirst + 2 || LineTable[i][0] != ';') && !LineFitsWork(i)) return 0;

    char szEntryLine[cchWork];
    if (!CopyLineToWork(pRec->iFirst)) return 0;
    common::CopyBounded(szEntryLine, sizeof szEntryLine, LineTable[pRec->iFirst + 1]);
    if (!ChrStr(szWork) || !ChrStr(szEntryLine)) {
        FailIn("ChrStr");
        return 0;
    }
    if (!IsWinIniPath(szWork)) return RefuseMerge("ERROR: MERGE NEEDS THE PATH OF A WIN.INI IN A FOLDER\n");

    // Another install merging into the same WIN.INI would read it before this
    // merge's new file is in place and put its own over it, dropping this one's lines.
    struct FolderTurn {
        int h;
        ~FolderTurn() {
            if (h >= 0) DosUnlockFolder(h);
        }
    };
    int nLockError = 0;
    FolderTurn turn{DosLockFolderOf(szWork, &nLockError)};
    // A folder that is not there is said by the open below.
    if (turn.h < 0 && nLockError == 5) return RefuseMerge("ERROR: WIN.INI IS BEING CHANGED BY ANOTHER PROGRAM, WIN.INI NOT CHANGED\n");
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
    // The start of the file is the start of a line (a NUL byte may end the last one).
    chLastWritten = '\n';

    int16_t iAdd = MergeInfo(static_cast<int16_t>(pRec->iFirst + 2), szEntryLine);
    if (!iAdd) return AbandonMerge("Error in function MergeInfo!!\n");
    if (!AddInfo(iAdd, iSection)) return AbandonMerge("Error in function AddInfo!!\n");
    // A read that failed is no end of WIN.INI: the text after it would be lost.
    if (DosError(pfIni) != 0 || DosClose(pfIni) != 0) {
        pfIni = nullptr;
        return AbandonMerge("ERROR: WIN.INI NOT READ, WIN.INI NOT CHANGED\n");
    }
    pfIni = nullptr;
    if (DosError(pfTmp) != 0)
        return AbandonMerge("ERROR: WIN.TMP NOT WRITTEN, WIN.INI NOT CHANGED\n");
    common::ReplaceResult result = DosCommitReplacement(pfTmp, szBak);
    pfTmp = nullptr;
    if (result == common::kReplaceFailed) return RefuseMerge("ERROR: WIN.INI NOT REPLACED, WIN.INI NOT CHANGED\n");
    if (result == common::kReplacedOwnerLost) DosPrint("WIN.INI merged, but its owner and group could not be kept\n");
    if (result == common::kReplacedGroupKept) DosPrint("WIN.INI merged, but its owner could not be kept (its group was)\n");
    return 1;
}
