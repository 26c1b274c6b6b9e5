// Reading install.inf into LineTable and SectionTable, once, before anything runs.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dos.h"
#include "script.h"
#include "text_common.h"
#include "text_ops.h"

// ---- The tables (see script.h) ------------------------------------------------

char* LineTable[kMaxLines];
int16_t nLines;
SectionRec* SectionTable[kMaxSections];
int16_t nSections;
char SectionNames[kSectionNames][256];
char* VarTable[256];
char szInstallDir[cchWork];

static char szScriptPath[cchWork + 16];  // the script as opened, for messages about its lines
static int rgLineNo[kMaxLines];          // the file's line number of each stored line

static const char* const rgszNames[kSectionNames] = {
    "[QUESTIONS", "[DOS", "[CONFIRM", "[MERGE", "[FATALERROR"};
static const int iFatalName = 4;

// ---- Helpers ----------------------------------------------------------------------

// Which of the five names the line is a header of, or -1: the upper-cased line,
// leading "]" skipped, up to the next "]" (or its end).
static int HeaderName(const char* szLine) {
    char szUpper[cchReadLine];
    common::CopyBounded(szUpper, sizeof szUpper, szLine);
    UpperAscii(szUpper);
    char* p = szUpper;
    while (*p == ']') p++;
    if (!*p) return -1;
    char* pEnd = std::strchr(p, ']');
    if (pEnd) *pEnd = '\0';
    for (int i = 0; i < kSectionNames; i++)
        if (std::strcmp(p, SectionNames[i]) == 0) return i;
    return -1;
}

// A script is refused as a whole when it passes a capacity: one line naming where.
static int16_t Refuse(const char* szPath, int iLineNo, const char* szWhy) {
    char sz[cchReadLine + 80];
    std::snprintf(sz, sizeof sz, "ERROR: %s line %d: %s\n", szPath, iLineNo, szWhy);
    DosPrint(sz);
    return -2;
}

static SectionRec* NewSection(int16_t chKey, const char* szLabel) {
    SectionRec* p = static_cast<SectionRec*>(std::malloc(sizeof(SectionRec)));
    if (!p) return nullptr;
    std::memset(p, 0, sizeof *p);
    common::CopyBounded(p->szLabel, sizeof p->szLabel, szLabel);
    p->chKey = chKey;
    p->iFirst = nLines;
    p->iLast = static_cast<int16_t>(nLines - 1);
    SectionTable[nSections++] = p;
    return p;
}

// ---- LoadScript ---------------------------------------------------------------------

static int16_t ReadScript(DOSFILE* pf, const char* szPath) {
    char szLine[cchReadLine];
    int iLineNo = 1;          // physical line of the file the next read starts in
    while (DosGets(szLine, sizeof szLine, pf)) {
        int iThisLine = iLineNo;
        size_t cch = std::strlen(szLine);
        if (cch > 0 && szLine[cch - 1] == '\n') {
            szLine[--cch] = '\0';
            iLineNo++;
        }
        if (cch == 0) continue;

        int iName = HeaderName(szLine);
        if (iName < 0) {
            if (nLines >= kMaxLines)
                return Refuse(szPath, iThisLine, "more than 1000 script lines");
            char* pCopy = static_cast<char*>(std::malloc(cch + 1));
            if (!pCopy) return -1;
            std::memcpy(pCopy, szLine, cch + 1);
            LineTable[nLines] = pCopy;
            rgLineNo[nLines] = iThisLine;
            if (nSections > 0) SectionTable[nSections - 1]->iLast = nLines;
            nLines++;
            continue;
        }

        const char* pColon = std::strrchr(szLine, ':');
        const char* szLabel = pColon ? pColon + 1 : "";
        if (std::strlen(szLabel) >= cchWork)
            return Refuse(szPath, iThisLine, "label longer than 79 characters");
        int cNeeded = iName == iFatalName ? 2 : 1;
        if (nSections + cNeeded > kMaxSections)
            return Refuse(szPath, iThisLine, "more than 500 sections");
        if (iName == iFatalName) {
            // The end marker stops the run before every FATALERROR section.
            SectionRec* pEnd = NewSection(0, "");
            if (!pEnd) return -1;
            pEnd->iFirst = 0;
            pEnd->iLast = 0;
        }
        int16_t chKey = static_cast<int16_t>(static_cast<signed char>(szLine[1]));
        if (!NewSection(chKey, szLabel)) return -1;
    }
    if (nSections > 0) SectionTable[nSections - 1]->iLast = static_cast<int16_t>(nLines - 1);
    return 1;
}

int16_t LoadScript(const char* szDir) {
    for (int i = 0; i < kSectionNames; i++)
        common::CopyBounded(SectionNames[i], sizeof SectionNames[i], rgszNames[i]);

    char szPath[cchWork + 16];
    size_t cchDir = std::strlen(szDir);
    if (cchDir >= 2 && szDir[cchDir - 1] == '\\' && szDir[1] == ':')
        std::snprintf(szPath, sizeof szPath, "%sinstall.inf", szDir);
    else
        common::CopyBounded(szPath, sizeof szPath, "install.inf");

    common::CopyBounded(szScriptPath, sizeof szScriptPath, szPath);
    DOSFILE* pf = DosOpen(szPath, "r");
    if (!pf) {
        DosPrint("ERROR: INSTALL.INF NOT FOUND\n");
        return 0;
    }
    int16_t r = ReadScript(pf, szPath);
    // A read that failed is no end of the script: a run of half a script is refused.
    if (DosClose(pf) != 0 && r == 1) {
        DosPrint("ERROR: INSTALL.INF NOT READ\n");
        return 0;
    }
    return r;
}

// A stored line is only checked against the work buffer when it is used, so a
// long line in a branch never taken does not stop a script that runs.
int16_t LineFitsWork(int16_t i) {
    if (std::strlen(LineTable[i]) < static_cast<size_t>(cchWork)) return 1;
    char sz[sizeof szScriptPath + 80];
    std::snprintf(sz, sizeof sz, "ERROR: %s line %d: line longer than 79 characters\n", szScriptPath, rgLineNo[i]);
    DosPrint(sz);
    return 0;
}

void FreeScript() {
    for (int i = 0; i < nLines; i++) std::free(LineTable[i]);
    for (int i = 0; i < nSections; i++) std::free(SectionTable[i]);
    for (char*& p : VarTable) {
        std::free(p);
        p = nullptr;
    }
    nLines = 0;
    nSections = 0;
}
