// The topic table, loaded from the index section, and the lookup of a topic by
// number or title.
#include "topic_table.h"

#include <cstdio>
#include <cstring>

#include "char_class.h"
#include "find_help_file.h"
#include "help_line.h"
#include "report_error.h"
#include "text_common.h"

OFSTRUCT ofHelp;
int16_t nTopics;
int32_t lTopicOffset[MAXTOPICS];
HGLOBAL hTitleBlock;
uint16_t cbTitles;
uint16_t offTitle[MAXTOPICS];
int16_t iCurTopic;
int16_t iPrevTopic = -1;

// Appends a heading to the title block as topic i's, growing the block first
// when the bytes left are too few; 0 when it cannot grow.
static int AppendHeading(const char* szHeading, int16_t i) {
    uint16_t cbHeading = static_cast<uint16_t>(strlen(szHeading) + 1);
    if (GlobalSize(hTitleBlock) - cbTitles < cbHeading &&
        !GlobalReAlloc(hTitleBlock, GlobalSize(hTitleBlock) + CBTITLESTEP, 0))
        return 0;
    char* lpTitles = GlobalLock(hTitleBlock);
    if (!lpTitles) return 0;
    memcpy(lpTitles + cbTitles, szHeading, cbHeading);
    GlobalUnlock(hTitleBlock);
    offTitle[i] = cbTitles;
    cbTitles = static_cast<uint16_t>(cbTitles + cbHeading);
    return 1;
}

// Reads the index lines of the stream into the table; returns the topics read.
static int16_t ReadIndex(FILE* fp) {
    char szPiece[CBLINE];
    char szHeading[CCHHEADING + 1];
    int16_t i = 0;
    while (i < MAXTOPICS && ReadHelpLine(fp, szPiece, CBLINE) > 0) {
        if (BeginsBody(szPiece)) break;
        if (!IsIndexLine(szPiece)) continue;
        ScanIndexLine(szPiece, &lTopicOffset[i], szHeading);
        if (!AppendHeading(szHeading, i)) break;   // no room: keep the topics read so far
        i++;
    }
    return i;
}

int LoadIndex(LPOFSTRUCT lpof) {
    if (!hTitleBlock) {
        hTitleBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, CBTITLESTEP);
        if (!hTitleBlock) {
            ReportError(IDS_NOMEMORY);
            return 0;
        }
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
    const char* lpTitles = GlobalLock(hTitleBlock);
    if (!lpTitles) return -1;
    int16_t iFound = -1;
    for (int16_t i = 0; i < nTopics && iFound < 0; i++) {
        // A title has at most 76 characters, so 77 compared include its terminator.
        if (strncmp(name, HeadingTitle(HeadingAt(lpTitles, i)), CCHHEADING - 2) == 0) iFound = i;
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
    memset(lTopicOffset, 0, sizeof lTopicOffset);
    memset(offTitle, 0, sizeof offTitle);
    iCurTopic = 0;
    iPrevTopic = -1;
}
