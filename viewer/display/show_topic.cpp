// Switching the view between the topic index and a topic.
#include "show_topic.h"

#include <cstdio>

#include "history.h"
#include "topic_paint.h"
#include "laid_text.h"
#include "topic_table.h"
#include "view_state.h"

static void ShowIndexView(void) {
    SendMessage(hwndSensor, SM_STOP, 0, 0);
    ShowWindow(hwndList, SW_SHOWNORMAL);
    SetFocus(hwndList);
    snprintf(szCaption, sizeof szCaption, "%s: %s", "QuillHlp", "Index");
}

static void ShowTopicView(HWND hwnd, int16_t n) {
    if (iPrevTopic < 0) {
        ShowWindow(hwndList, SW_HIDE);
        SetScrollRange(hwnd, SB_VERT, 0, 1, TRUE);   // the painting sets the real range
        if (GetFocus() == hwndList) SetFocus(hwndMain);
    }
    char szTitle[CCHENTRY];
    CopyTopicTitle(n, szTitle, sizeof szTitle);
    // A title longer than 73 characters is cut to fit the caption.
    snprintf(szCaption, sizeof szCaption, "QHlp: %.*s", CCHCAPTION - 7, szTitle);
}

static void GrayMenuCommands(HWND hwnd, int16_t n) {
    HMENU hMenu = GetMenu(hwnd);
    EnableMenuItem(hMenu, IDM_FORWARD, n < 0 || n >= nTopics - 1 ? MF_GRAYED : MF_ENABLED);
    EnableMenuItem(hMenu, IDM_BACKWARD, n <= 0 ? MF_GRAYED : MF_ENABLED);
    DrawMenuBar(hwnd);
}

void ShowTopic(HWND hwnd, int16_t n) {
    if (n != ValidTopic(n)) {
        // A stale number (a history entry or list selection from before a
        // rebuild that left fewer topics) has no title or offset to show.
        n = -1;
        iCurTopic = -1;
    }
    if (n < 0)
        ShowIndexView();
    else
        ShowTopicView(hwnd, n);
    iTopLine = 0;
    iSpotSel = 0;
    ForgetFarIndexReport();
    ForgetTopicMarks();   // a find match or a selection belongs to the topic it was made in
    InvalidateRect(hwnd, NULL, TRUE);
    UpdateWindow(hwnd);
    GrayMenuCommands(hwnd, n);
    SetWindowText(hwndMain, szCaption);
    PushHistory(n);
    iPrevTopic = n;
}
