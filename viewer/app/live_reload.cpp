// Live reload: each change the layer tells of is compared with the file as it
// was loaded, so a notification of nothing new changes nothing.
#include "live_reload.h"

#include <cstdio>
#include <cstring>

#include "error_trace.h"
#include "find_help_file.h"
#include "history.h"
#include "main_window.h"
#include "report_error.h"
#include "show_topic.h"
#include "startup.h"
#include "topic_display.h"
#include "topic_list.h"
#include "topic_table.h"
#include "view_state.h"

#define CCHFORMAT 50         // a text loaded from the string table

// ---- Module state ----------------------------------------------------------
static FILESTAMP stampLoaded;   // the help file as its index was last loaded
static int idGone;              // why the file cannot be shown now (an error id); 0 while it can

void NoteHelpFileLoaded() {
    GetFileStamp(ofHelp.szPathName, &stampLoaded);
    idGone = 0;
}

void WatchHelpFile(HWND hwnd) {
    NoteHelpFileLoaded();
    SetFileWatch(hwnd, HM_FILECHANGED, ofHelp.szPathName);
}

bool HelpFileGone() { return idGone != 0; }

// The first topic of this title in the table loaded now; -1 for none (and for
// the empty title of the index).
static int16_t TopicOfTitle(const char* szTitle) {
    if (!*szTitle) return -1;
    char szEach[CCHENTRY];
    for (int16_t i = 0; i < nTopics; i++) {
        CopyTopicTitle(i, szEach, sizeof szEach);
        if (strcmp(szEach, szTitle) == 0) return i;
    }
    return -1;
}

static void SayHelpFileGone(HWND hwnd, int idError) {
    if (idGone == idError) return;   // said already
    idGone = idError;
    SendMessage(hwndSensor, SM_STOP, 0, 0);
    InvalidateRect(hwnd, NULL, TRUE);
}

// The titles of the history's entries, back and forward, in the order
// RenumberHistory visits them.
struct HISTORYTITLES {
    char szTitle[MAXHISTORY + MAXFORWARD][CCHENTRY];
    int nTitles;
    int iNext;   // the entry the second visit is at
};

static int16_t NoteTitle(int16_t n, void* lpData) {
    HISTORYTITLES* p = static_cast<HISTORYTITLES*>(lpData);
    if (p->nTitles < MAXHISTORY + MAXFORWARD) CopyTopicTitle(n, p->szTitle[p->nTitles++], CCHENTRY);
    return n;
}

static int16_t TopicOfNotedTitle(int16_t, void* lpData) {
    HISTORYTITLES* p = static_cast<HISTORYTITLES*>(lpData);
    return p->iNext < p->nTitles ? TopicOfTitle(p->szTitle[p->iNext++]) : -1;
}

// The index again, and every topic number the viewer holds moved to the topic
// of the same title.
static void ReloadHelpFile(HWND hwnd, const FILESTAMP& stamp) {
    char szShown[CCHENTRY], szListed[CCHENTRY];
    static HISTORYTITLES titles;   // 20 titles: kept off the stack
    titles.nTitles = titles.iNext = 0;
    CopyTopicTitle(iCurTopic, szShown, sizeof szShown);
    CopyTopicTitle(iListSel, szListed, sizeof szListed);
    RenumberHistory(NoteTitle, &titles);
    int32_t iTop = iTopLine;
    if (!LoadIndex(&ofHelp)) return;   // reported; the table is as it was
    stampLoaded = stamp;
    idGone = 0;
    FillTopicList();
    RenumberHistory(TopicOfNotedTitle, &titles);
    iListSel = TopicOfTitle(szListed);
    if (iListSel >= 0) SendMessage(hwndList, LB_SETCURSEL, iListSel, 0);
    int16_t n = TopicOfTitle(szShown);
    PopHistory();   // the topic on screen, which ShowTopic records again
    KeepForwardThroughNextShow();
    iCurTopic = n;
    ShowTopic(hwnd, n);
    if (n >= 0) ScrollTopicTo(iTop);
}

void CheckHelpFile(HWND hwnd) {
    FILESTAMP stamp;
    BOOL fThere = GetFileStamp(ofHelp.szPathName, &stamp);
    if (fThere && idGone == 0 && SameFileStamp(&stamp, &stampLoaded)) return;
    // As at start-up, a file holding a zero byte is shown for what it holds;
    // an empty one would show nothing at all, so it is said, as one that is gone.
    int idError = IDS_NOTFOUND;
    if (!fThere || (!CheckHelpText(&ofHelp, &idError) && idError != IDS_NOTTEXT)) {
        SayHelpFileGone(hwnd, idError);
        return;
    }
    ReloadHelpFile(hwnd, stamp);
}

// One line of the string table's text idText, with the help file's name.
static void DrawTextLine(HDC hdc, int x, int y, int idText) {
    char szFormat[CCHFORMAT];
    char szLine[CCHMESSAGE];
    if (LoadString(hInst, idText, szFormat, sizeof szFormat) <= 0) return;
    snprintf(szLine, sizeof szLine, szFormat, szHelpFile);
    TextOut(hdc, x, y, szLine, static_cast<int>(strlen(szLine)));
}

void PaintHelpFileGone(HWND hwnd) {
    // The titles of a file that is not there lead nowhere.
    if (IsWindowVisible(hwndList)) ShowWindow(hwndList, SW_HIDE);
    if (GetFocus() == hwndList) SetFocus(hwnd);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    int cy = tm.tmHeight + tm.tmExternalLeading;
    DrawTextLine(hdc, tm.tmAveCharWidth, cy, idGone);
    DrawTextLine(hdc, tm.tmAveCharWidth, 2 * cy, IDS_SHOWNAGAIN);
    EndPaint(hwnd, &ps);
    cTotalLines = 0;   // nothing to scroll
    SetScrollRange(hwnd, SB_VERT, 0, 0, TRUE);
}

void ResetLiveReload() {
    stampLoaded = FILESTAMP{};
    idGone = 0;
}
