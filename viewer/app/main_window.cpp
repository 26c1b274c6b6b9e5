// The main window procedure and its handlers. The switch only routes; each
// handler below is one thing the user can do.
#include "main_window.h"

#include <algorithm>
#include <cstdio>

#include "copy_text.h"
#include "find_line.h"
#include "history.h"
#include "link_pointer.h"
#include "live_reload.h"
#include "reader_keys.h"
#include "rebuild_index.h"
#include "report_error.h"
#include "search_line.h"
#include "show_topic.h"
#include "startup.h"
#include "topic_display.h"
#include "topic_list.h"
#include "topic_table.h"
#include "view_state.h"
#include "window_memory.h"

int16_t iListSel = -1;

// Selects topic n for display and shows it.
static void SelectTopic(HWND hwnd, int n) {
    iCurTopic = static_cast<int16_t>(n);
    ShowTopic(hwnd, iCurTopic);
}

// Opens list entry i: topic i, or the topic found that a search lists there.
static void OpenListEntry(HWND hwnd, int i) {
    if (!OpenSearchEntry(i)) SelectTopic(hwnd, i);
}

void RebuildIndex(HWND hwnd) {
    if (MessageBox(hwnd, "Proceed with text recompile?", "HELP Warning", MB_YESNO) == IDYES) {
        RebuildFault fault;
        if (!RebuildHelpFile(&ofHelp, &fault)) {
            ReportError(fault.idError);
            return;   // the file, the table and the display stay as they were
        }
    }
    if (LoadIndex(&ofHelp)) {
        FillTopicList();
        NoteHelpFileLoaded();   // the rewrite is this viewer's own: its notice changes nothing more
    }
    iCurTopic = -1;
    ShowTopic(hwndMain, -1);
}

static void OnDestroy(HWND hwnd) {
    if (hwnd == hwndMain) RememberWindow(hwnd);   // not a window left over from a viewer reset
    GlobalFree(hTitleBlock);
    hTitleBlock = NULL;
    PostQuitMessage(0);
}

// An icon shows the help file's name; any other size places the list box and
// the find line. The paint at the new size keeps the top line within the topic.
static void OnSize(HWND hwnd, WPARAM wParam, LPARAM) {
    if (wParam == SIZEICONIC) {
        snprintf(szCaption, sizeof szCaption, "Help: %.*s", CCHCAPTION - 7, szHelpFile);
        SetWindowText(hwnd, szCaption);
    } else {
        SizeTopicList(hwnd);
        PlaceFindLine(hwnd);
        PlaceSearchLine(hwnd);
    }
}

static void OnPaint(HWND hwnd) {
    if (HelpFileGone()) {
        PaintHelpFileGone(hwnd);
    } else if (iCurTopic >= 0) {
        PaintTopic(hwnd);
        KeepTopLineInTopic();
    } else {
        PaintIndex(hwnd);
    }
}

// Keys the main window handles itself: 1, or 0 for those it leaves to the default.
static int OnKeyDown(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
    case VK_TAB:
    case VK_SHIFT: SendMessage(hwndSensor, WM_KEYDOWN, wParam, lParam); break;
    case VK_RETURN:
        if (iCurTopic < 0)
            OpenListEntry(hwnd, static_cast<int16_t>(SendDlgItemMessage(hwnd, IDLIST, LB_GETCURSEL, 0, 0)));
        else
            SendMessage(hwndSensor, WM_KEYDOWN, wParam, lParam);   // follows the selected hotspot
        break;
    case VK_PRIOR: ScrollTopic(SB_PAGEUP, 0); break;
    case VK_NEXT: ScrollTopic(SB_PAGEDOWN, 0); break;
    case VK_END: ScrollTopic(SB_BOTTOM, 0); break;
    case VK_HOME: ScrollTopic(SB_TOP, 0); break;
    case VK_UP: ScrollTopic(SB_LINEUP, 0); break;
    case VK_DOWN: ScrollTopic(SB_LINEDOWN, 0); break;
    default: return 0;
    }
    return 1;
}

// The list box reports a selection (kept) or a double click (opens it).
static void OnListNotify(HWND hwnd, int nCode) {
    if (nCode == LBN_SELCHANGE)
        iListSel = static_cast<int16_t>(SendDlgItemMessage(hwnd, IDLIST, LB_GETCURSEL, 0, 0));
    else if (nCode == LBN_DBLCLK)
        OpenListEntry(hwnd, iListSel);
}

static void OnPrevious(HWND hwnd) {
    PopHistory();   // the topic on screen
    SelectTopic(hwnd, PopHistory());
}

static void OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
    case IDM_QUIT: PostQuitMessage(0); break;   // the window is not destroyed first
    case IDLIST: OnListNotify(hwnd, static_cast<int16_t>(HIWORD(lParam))); break;
    case IDM_OPEN: OpenListEntry(hwnd, iListSel); break;
    case IDM_INDEX: SelectTopic(hwnd, -1); break;
    case IDM_FORWARD: SelectTopic(hwnd, std::min(iCurTopic + 1, nTopics - 1)); break;
    case IDM_BACKWARD: SelectTopic(hwnd, iCurTopic - 1); break;
    case IDM_PREVIOUS: OnPrevious(hwnd); break;
    default: ReportError(IDS_NOKEYWORD); break;
    }
}

// The hidden rebuild command: a double click with Ctrl on the top pixel row.
static bool IsRebuildClick(WPARAM wParam, LPARAM lParam) {
    return GET_Y_LPARAM(lParam) == 0 && (wParam & MK_CONTROL) != 0;
}

// HM_SHOWTOPIC: wParam 0, lParam the topic name of a viewer started on the
// same help file (a number or a title; empty for the index). Result 1.
static void OnShowTopic(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    if (wParam != 0) return;
    SelectTopic(hwnd, FindTopic(reinterpret_cast<LPCSTR>(lParam)));
}

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_DESTROY: OnDestroy(hwnd); return 1;
    case WM_SIZE: OnSize(hwnd, wParam, lParam); return 1;
    case WM_SETFOCUS:
        if (iCurTopic < 0 && IsWindow(hwndList)) SetFocus(hwndList);
        return 1;
    case WM_KILLFOCUS: return 1;
    case WM_PAINT: OnPaint(hwnd); return 1;
    case WM_KEYDOWN:
        if (ReaderKey(hwnd, msg, wParam, lParam)) return 1;
        if (OnKeyDown(hwnd, wParam, lParam)) return 1;
        break;
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_XBUTTONDOWN:
        if (ReaderKey(hwnd, msg, wParam, lParam)) return 1;
        break;
    case WM_KEYUP:
        if (wParam == VK_SHIFT) SendMessage(hwndSensor, msg, wParam, lParam);
        return 1;
    case WM_COMMAND: OnCommand(hwnd, wParam, lParam); return 1;
    case WM_VSCROLL: ScrollTopic(static_cast<int>(wParam), LOWORD(lParam)); return 1;
    case WM_LBUTTONDOWN: {
        int nShown = iCurTopic;
        SendMessage(hwndSensor, SM_CLICK, 0, lParam);
        BeginSelection(hwnd, nShown, lParam);
        return 1;
    }
    case WM_MOUSEMOVE: ExtendSelection(hwnd, lParam); return 1;
    case WM_LBUTTONUP: EndSelection(hwnd, lParam); return 1;
    case WM_LBUTTONDBLCLK:
        if (IsRebuildClick(wParam, lParam))
            RebuildIndex(hwnd);
        else
            SelectWordAt(hwnd, lParam);
        return 1;
    case HM_SHOWTOPIC: OnShowTopic(hwnd, wParam, lParam); return 1;
    case HM_FILECHANGED: CheckHelpFile(hwnd); return 1;
    case WM_SETCURSOR:
        if (SetLinkPointer(hwnd, wParam, lParam)) return 1;
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void PaintIndex(HWND hwnd) {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    SetScrollRange(hwnd, SB_VERT, 0, 0, TRUE);
}
