// Path prompts: a destination typed by the user (or the default line) stored in a
// variable, typed paths brought into one form by ChkPath.
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "actions.h"
#include "actions_internal.h"
#include "dos.h"
#include "expand.h"
#include "interpreter.h"
#include "text_common.h"
#include "text_ops.h"

int16_t iPathVar;  // VarTable index of the variable the running path prompt fills

char CurDrive() {
    return static_cast<char>('A' + DosCurrentDrive());
}

void SaveCursor() {
    BiosSaveCursor();
}

void RestoreCursor() {
    BiosRestoreCursor();
}

int16_t ChkPath() {
    char* szValue = VarTable[iPathVar];
    if (!szValue || std::strlen(szValue) >= cchWork) return 0;
    char szTyped[cchWork];    // the typed text
    char szQualified[cchWork + 2];  // with the drive in front; must still fit in 79
    common::CopyBounded(szTyped, sizeof szTyped, szValue);
    char chFirst = common::ToUpperAscii(szTyped[0]);
    if (szTyped[0] && szTyped[1] == ':')
        common::CopyBounded(szQualified, sizeof szQualified, szTyped);
    else if (chFirst >= 'A' && chFirst <= 'Z')
        std::snprintf(szQualified, sizeof szQualified, "%c:%s", szTyped[0], szTyped + 1);
    else
        std::snprintf(szQualified, sizeof szQualified, "%c:%s", CurDrive(), szTyped);
    if (std::strlen(szQualified) >= cchWork) return 0;
    UpperAscii(szQualified);

    char szParts[cchVarValue];   // split in place at the backslashes
    char szResult[cchVarValue];  // never longer than szQualified
    common::CopyBounded(szParts, sizeof szParts, szQualified);
    szResult[0] = '\0';
    bool fFirst = true;
    for (char* p = szParts; *p;) {
        while (*p == '\\') p++;
        if (!*p) break;
        char* pEnd = p + std::strcspn(p, "\\");
        char chEnd = *pEnd;
        *pEnd = '\0';
        if (fFirst) {
            common::CopyBounded(szResult, sizeof szResult, p);
            fFirst = false;
        } else {
            // Each further folder name keeps its first 8 characters.
            size_t cch = std::strlen(szResult);
            szResult[cch++] = '\\';
            for (int k = 0; k < 8 && p[k]; k++) szResult[cch++] = p[k];
            szResult[cch] = '\0';
        }
        if (!chEnd) break;
        p = pEnd + 1;
    }
    common::CopyBounded(szValue, cchVarValue, szResult);
    return 1;
}

// Whether a typed path still fits ChkPath's working copies once its drive is
// put in front (a drive letter's colon, or the current drive and a colon): the
// prompt takes no character past that, so a typed path never ends the run.
static bool FitsWithDrive(const char* pch, int cch) {
    char chFirst = common::ToUpperAscii(pch[0]);
    int cchAdded = cch >= 2 && pch[1] == ':' ? 0 : chFirst >= 'A' && chFirst <= 'Z' ? 1 : 2;
    return cch + cchAdded < cchWork;
}

// A refused path prompt: one line, the run ends.
static int16_t RefusePrompt(const char* szWhy) {
    DosPrint("ERROR: PATH PROMPT ");
    DosPrint(szWhy);
    DosPrint("\n");
    return 0;
}

int16_t AskPath() {
    char* pColon = std::strchr(szWork, ':');
    if (!pColon) return RefusePrompt("WITHOUT \":\"");
    if (iLine >= iSectionLast) return RefusePrompt("WITHOUT A DEFAULT LINE");
    char szScratch[cchWork];
    common::CopyBounded(szScratch, sizeof szScratch, szWork);
    const char* pName = FirstToken(szScratch, "%:");
    if (!pName) return RefusePrompt("WITHOUT A VARIABLE NAME");
    unsigned char chName = static_cast<unsigned char>(pName[0]);
    chName = static_cast<unsigned char>(common::ToUpperAscii(chName));
    iPathVar = chName;

    std::free(VarTable[iPathVar]);
    VarTable[iPathVar] = static_cast<char*>(std::calloc(cchVarValue, 1));
    char* szValue = VarTable[iPathVar];
    if (!szValue) {
        ShowBox(BOX_MEMORY);
        return 0;
    }

    // One character (normally a blank) stands between the colon and the prompt.
    char szPrompt[cchWork];
    common::CopyBounded(szPrompt, sizeof szPrompt, pColon[1] ? pColon + 2 : pColon + 1);
    if (!ChrStr(szPrompt)) {
        FailIn("ChrStr");
        return 0;
    }
    DosPrint(szPrompt);
    SaveCursor();

    int cch = DosGetLine(szValue, cchVarValue, FitsWithDrive);
    if (cch == -1) {
        ReportEndOfInput();
        return 0;
    }
    if (cch == 0) {
        if (!CopyLineToWork(static_cast<int16_t>(iLine + 1))) return 0;
        if (!ChrStr(szWork)) {
            FailIn("ChrStr");
            return 0;
        }
        common::CopyBounded(szValue, cchVarValue, szWork);
        RestoreCursor();
        DosPrint(szValue);
    } else if (!ChkPath()) {
        FailIn("ChkPath");
        return 0;
    }
    // Cut at the first line feed that follows another character.
    char* p = szValue + std::strspn(szValue, "\n");
    p[std::strcspn(p, "\n")] = '\0';
    UpperAscii(szValue);
    iLine++;
    return 1;
}
