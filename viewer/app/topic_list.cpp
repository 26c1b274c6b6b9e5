// Creating, placing, filling and subclassing the topic list box.
#include "topic_list.h"

#include "reader_keys.h"
#include "search_line.h"
#include "startup.h"
#include "topic_table.h"
#include "view_state.h"

WNDPROC lpfnListProc;

HWND CreateTopicList(HWND hwndParent, int nLeft, int nTop, int nWidth, int nHeight, int id,
                     LPCSTR lpszClass, LPCSTR lpszText) {
    RECT rc;
    GetClientRect(hwndParent, &rc);
    int cx = rc.right - rc.left;
    int cy = rc.bottom - rc.top;
    HWND hwnd = CreateWindow(lpszClass, lpszText, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY,
                             cx * nLeft / 10, cy * nTop / 10, cx * nWidth / 10, cy * nHeight / 10, hwndParent,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), hInst, NULL);
    lpfnListProc = reinterpret_cast<WNDPROC>(GetWindowLong(hwnd, GWL_WNDPROC));
    SetWindowLong(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(TopicListProc));
    return hwnd;
}

void SizeTopicList(HWND hwnd) {
    if (!IsWindow(hwndList)) return;   // WM_SIZE of the main window's creation comes first
    RECT rc;
    GetClientRect(hwnd, &rc);
    int cx = rc.right - rc.left;
    int cy = rc.bottom - rc.top;
    MoveWindow(hwndList, rc.left + cx / 10, rc.top + cy / 10, 4 * cx / 5, 4 * cy / 5, TRUE);
}

void FillTopicList(void) {
    char szEntry[CCHENTRY];
    SendMessage(hwndList, WM_SETREDRAW, FALSE, 0);
    SendMessage(hwndList, LB_RESETCONTENT, 0, 0);
    // One lock for the whole fill: each entry's own lock then finds the block in place.
    GlobalLock(hTitleBlock);
    for (int16_t i = 0; i < nTopics; i++) {
        CopyTopicEntry(i, szEntry);
        SendMessage(hwndList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szEntry));
    }
    GlobalUnlock(hTitleBlock);
    SendMessage(hwndList, WM_SETREDRAW, TRUE, 0);
    SearchListRefilled();
}

LRESULT TopicListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_SPACE)) {
        // The parent opens the topic last reported as selected, as for a double click.
        PostMessage(GetParent(hwnd), WM_COMMAND, IDLIST, MAKELONG(0, LBN_DBLCLK));
        return 0;
    }
    // The keys and buttons of other viewers work in the index too; Backspace stays the list box's.
    if ((msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN || msg == WM_CHAR || msg == WM_XBUTTONDOWN) &&
        ReaderKey(hwnd, msg, wParam, lParam))
        return 0;
    return CallWindowProc(lpfnListProc, hwnd, msg, wParam, lParam);
}
