// The lines of a DOS section (MD, ONERROR:, commands) and the two CONFIRM tests.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "actions.h"
#include "actions_internal.h"
#include "dos.h"
#include "expand.h"
#include "interpreter.h"
#include "text_common.h"
#include "text_ops.h"

// The error branch: the action an ONERROR: line saved, and whether it is armed.
// Kept apart from the WIN.INI folder of a MERGE section, so a merge never changes it.
static char szOnError[cchWork];
static int16_t fOnError;

const ScriptActions InstallActions = {AskPath, RunSpaceTest, RunExistenceTest, RunDosLine, MergeWinIni};

void ResetActions() {
    szOnError[0] = '\0';
    fOnError = 0;
}

// Makes one level: 1, also when it is there already (DOS answers error 13 for
// it), or 0.
static int16_t MakeLevel(const char* szLevel) {
    int nError = 0;
    return DosMakeDir(szLevel, &nError) == 0 || nError == 13 ? 1 : 0;
}

int16_t MakeDir(const char* szPath) {
    int n = 0;
    for (const char* p = szPath; *p; p++) n += *p == '\\';
    if (n == 0) return MakeLevel(szPath);
    char szLevel[cchWork];
    for (int k = 1; k <= n + 1; k++) {
        common::CopyBounded(szLevel, sizeof szLevel, szPath);
        int cSeen = 0;
        for (char* p = szLevel; *p; p++) {
            if (*p == '\\' && ++cSeen == k) {
                *p = '\0';
                break;
            }
        }
        if (std::strlen(szLevel) == 2 && szLevel[1] == ':') continue;
        if (!MakeLevel(szLevel)) return 0;
    }
    return 1;
}

// The error branch is taken: once, for the first command that could not be started.
static int16_t TakeErrorBranch() {
    fOnError = 0;
    char szAction[cchWork];
    static char szEmpty[1];
    common::CopyBounded(szAction, sizeof szAction, szOnError);
    char* pAction = FirstToken(szAction, "\n:");
    szEmpty[0] = '\0';
    if (DoAction(pAction ? pAction : szEmpty, &iSection) == -1) return 0;
    iLine = iSectionLast;
    return 1;
}

int16_t RunDosLine() {
    if (!ChrStr(szWork)) {
        FailIn("ChrStr");
        return 0;
    }
    char szCommand[cchWork];  // the line with its case as written
    common::CopyBounded(szCommand, sizeof szCommand, szWork);
    UpperAscii(szWork);
    char szKeyword[cchWork];
    common::CopyBounded(szKeyword, sizeof szKeyword, szWork);
    szKeyword[std::strcspn(szKeyword, " ")] = '\0';

    if (std::strcmp(szKeyword, "MD") == 0) {
        const char* pColon = std::strchr(szWork, ':');
        // Without a drive there is no path in the line's own form: refused like a failed level.
        if (!pColon || !MakeDir(pColon - 1)) {
            FailIn("MakeDir");
            return 0;
        }
        return 1;
    }
    if (std::strcmp(szKeyword, "ONERROR:") == 0) {
        const char* pG = std::strchr(szWork, 'G');
        if (!pG) {
            DosPrint("ERROR: ONERROR: LINE WITHOUT A G ACTION\n");
            return 0;
        }
        common::CopyBounded(szOnError, sizeof szOnError, pG);
        fOnError = 1;
        return 1;
    }
    if (DosRunCommand(szCommand) == -1 && fOnError) return TakeErrorBranch();
    return 1;
}

// Decimal digits after blanks, tabs and a sign, in 64 bits so that no size wraps.
static int64_t ParseSize(const char* p) {
    while (*p == ' ' || *p == '\t') p++;
    bool fNegative = *p == '-';
    if (*p == '-' || *p == '+') p++;
    int64_t n = 0;
    for (; *p >= '0' && *p <= '9'; p++) n = n > (INT64_MAX - 9) / 10 ? INT64_MAX : n * 10 + (*p - '0');
    return fNegative ? -n : n;
}

int16_t ChkSpace(const char* szText) {
    char szCopy[cchWork];
    common::CopyBounded(szCopy, sizeof szCopy, szText);
    // The first word (blanks only delimit it) holds the drive letter.
    char* pWord = szCopy + std::strspn(szCopy, " ");
    char* pRest = pWord + std::strcspn(pWord, " ");
    if (*pRest) *pRest++ = '\0';
    while (*pWord == ':') pWord++;
    char chDrive = pWord[0];
    // The second word (blanks or a line feed delimit it) is the size in bytes.
    const char* pSize = FirstToken(pRest, " \n");
    if (!pSize || chDrive < 'A' || chDrive > 'Z') return 0;
    uint64_t cbFree;
    if (DosFreeSpace(chDrive - 64, &cbFree) != 0) return 0;
    int64_t cbNeeded = ParseSize(pSize);
    return cbNeeded <= 0 || cbFree >= static_cast<uint64_t>(cbNeeded) ? 1 : 0;
}

int16_t RunSpaceTest() {
    if (!ChrStr(szWork)) {
        FailIn("ChrStr");
        return 0;
    }
    chAnswer = ChkSpace(szWork + 1) ? 'Y' : 'N';
    return 1;
}

int16_t RunExistenceTest() {
    if (!ChrStr(szWork)) {
        FailIn("ChrStr");
        return 0;
    }
    // An empty name (a variable never entered) names nothing, not the current folder.
    chAnswer = szWork[0] && DosAccess(szWork, 6) == 0 ? 'Y' : 'N';
    return 1;
}
