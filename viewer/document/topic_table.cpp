// The topic table, loaded from the index section, and the lookup of a topic by
// number or title.
#include "topic_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "char_class.h"
#include "find_help_file.h"
#include "help_line.h"
#include "read_turn.h"
#include "report_error.h"
#include "text_common.h"

OFSTRUCT ofHelp;
int16_t nTopics;
std::vector<int32_t> lTopicOffset;
HGLOBAL hTitleBlock;
uint32_t cbTitles;
std::vector<uint32_t> offTitle;
int16_t iCurTopic;
int16_t iPrevTopic = -1;

// The block grows by half its size (in whole steps), so that the headings of
// thousands of topics are not copied again for every 512 bytes they take.
static DWORD GrownTitleBlockSize(DWORD cbBlock) {
    DWORD cbStep = std::max<DWORD>(CBTITLESTEP, cbBlock / 2 / CBTITLESTEP * CBTITLESTEP);
    return cbBlock + cbStep;
}

// Appends a heading to the title block, locked at *plpTitles, as the next
// topic's; the block is unlocked to grow first when the bytes left are too
// few. 0 when it cannot grow or be locked again (*plpTitles is then NULL).
static int AppendHeading(const char* szHeading, char** plpTitles) {
    uint32_t cbHeading = static_cast<uint32_t>(strlen(szHeading) + 1);
    if (GlobalSize(hTitleBlock) - cbTitles < cbHeading) {
        GlobalUnlock(hTitleBlock);
        *plpTitles = NULL;
        DWORD cbGrown = GrownTitleBlockSize(GlobalSize(hTitleBlock));
        if (cbGrown > GMEM_MAXBLOCK || !GlobalReAlloc(hTitleBlock, cbGrown, 0)) return 0;
        *plpTitles = GlobalLock(hTitleBlock);
        if (!*plpTitles) return 0;
    }
    memcpy(*plpTitles + cbTitles, szHeading, cbHeading);
    offTitle.push_back(cbTitles);
    cbTitles += cbHeading;
    return 1;
}

// Reads the index lines of the stream into the table; returns the topics read.
static int16_t ReadIndex(FILE* fp) {
    char szPiece[CBLINE];
    char szHeading[CCHHEADING + 1];
    lTopicOffset.clear();
    offTitle.clear();
    char* lpTitles = GlobalLock(hTitleBlock);
    while (lpTitles && lTopicOffset.size() < MAXTOPICS && ReadHelpLine(fp, szPiece, CBLINE) > 0) {
        if (BeginsBody(szPiece)) break;
        if (!IsIndexLine(szPiece)) continue;
        int32_t lOffset = 0;
        ScanIndexLine(szPiece, &lOffset, szHeading);
        if (!AppendHeading(szHeading, &lpTitles)) break;   // no room: keep the topics read so far
        lTopicOffset.push_back(lOffset);
    }
    if (lpTitles) GlobalUnlock(hTitleBlock);
    return static_cast<int16_t>(lTopicOffset.size());
}

int LoadIndex(LPOFSTRUCT lpof) {
    if (!hTitleBlock) {
        hTitleBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, CBTITLESTEP);
        if (!hTitleBlock) {
            ReportError(IDS_NOMEMORY);
            return 0;
        }
    }
    ReadTurn turn(lpof->szPathName);
    if (turn.Refused()) {
        ReportError(IDS_BUSY);   // the table that is loaded stays
        return 0;
    }
    HFILE hFile = OpenFile(NULL, lpof, OF_REOPEN | OF_READ);
    FILE* fp = hFile == HFILE_ERROR ? NULL : fdopen(hFile, "rb");
    if (!fp) {
        // The file went away or changed since start-up: keep the table that is loaded.
        if (hFile != HFILE_ERROR) _lclose(hFile);
        ReportError(hFile == HFILE_ERROR ? OpenErrorId(lpof) : IDS_NOREAD);
        return 0;
    }
    cbTitles = 0;
    nTopics = ReadIndex(fp);
    fclose(fp);
    return 1;
}

int16_t ValidTopic(int n) {
    return n >= 0 && n < nTopics ? static_cast<int16_t>(n) : -1;
}

// The stored heading text of topic n inside the locked block.
static const char* HeadingAt(const char* lpTitles, int16_t n) {
    return lpTitles + offTitle[n];
}

int16_t FindTopic(LPCSTR name) {
    if (!name) return -1;
    if (IsDecimalDigit(name[0])) {
        // The number is a 16-bit value: its digits count modulo 65536, so 65541
        // is topic 5, and one that comes to a negative value or lies past the
        // last topic is the index.
        uint16_t n = 0;
        for (int i = 0; i < 10 && IsDecimalDigit(name[i]); i++) n = static_cast<uint16_t>(n * 10 + (name[i] - '0'));
        return ValidTopic(static_cast<int16_t>(n));
    }
    return FindTopicTitled(name);
}

int16_t FindTopicTitled(LPCSTR lpszTitle) {
    if (!lpszTitle) return -1;
    const char* lpTitles = GlobalLock(hTitleBlock);
    if (!lpTitles) return -1;
    int16_t iFound = -1;
    for (int16_t i = 0; i < nTopics && iFound < 0; i++) {
        // A title has at most 76 characters, so 77 compared include its terminator.
        if (strncmp(lpszTitle, HeadingTitle(HeadingAt(lpTitles, i)), CCHHEADING - 2) == 0) iFound = i;
    }
    GlobalUnlock(hTitleBlock);
    return iFound;
}

void CopyTopicTitle(int16_t n, char* buf, int cbBuf) {
    buf[0] = '\0';
    if (ValidTopic(n) < 0) return;
    const char* lpTitles = GlobalLock(hTitleBlock);
    if (!lpTitles) return;
    common::CopyBounded(buf, static_cast<size_t>(cbBuf), HeadingTitle(HeadingAt(lpTitles, n)));
    GlobalUnlock(hTitleBlock);
}

bool IsMainTopic(int16_t n) {
    if (ValidTopic(n) < 0) return false;
    const char* lpTitles = GlobalLock(hTitleBlock);
    if (!lpTitles) return false;
    const char* szHeading = HeadingAt(lpTitles, n);
    bool fMain = szHeading[0] && szHeading[1] == 'P';
    GlobalUnlock(hTitleBlock);
    return fMain;
}

static bool IsHeadingOf(const char* line, const char* lpszTitle) {
    return IsHeadingLine(line) && strstr(line, lpszTitle) != NULL;
}

int FindHeadingLine(FILE* fp, int16_t n) {
    if (ValidTopic(n) < 0) {
        fseek(fp, 0, SEEK_END);   // no such topic: nothing to lay out
        return 0;
    }
    char szTitle[CCHENTRY];
    CopyTopicTitle(n, szTitle, sizeof szTitle);
    fseek(fp, lTopicOffset[n], SEEK_SET);
    for (int iLine = 1; iLine <= CSEEKLINES + 1; iLine++) {
        if (ReadHelpLine(fp, szLine, CBLINE) == 0) return 0;
        if (IsHeadingOf(szLine, szTitle)) return iLine;
    }
    return CSEEKLINES + 2;
}

void CopyTopicEntry(int16_t n, char* buf) {
    char szTitle[CCHENTRY - 3];
    CopyTopicTitle(n, szTitle, sizeof szTitle);
    if (IsMainTopic(n))
        common::CopyBounded(buf, CCHENTRY, szTitle);
    else
        snprintf(buf, CCHENTRY, "...%s", szTitle);
}

void ResetTopicTable() {
    memset(&ofHelp, 0, sizeof ofHelp);
    if (hTitleBlock) GlobalFree(hTitleBlock);
    hTitleBlock = NULL;
    nTopics = 0;
    cbTitles = 0;
    lTopicOffset.clear();
    offTitle.clear();
    iCurTopic = 0;
    iPrevTopic = -1;
}
