// The find line: see find_line.h.
#include "find_line.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "laid_text.h"
#include "main_window.h"
#include "reader_keys.h"
#include "startup.h"
#include "topic_table.h"
#include "view_state.h"

#define CXFINDMARGIN 4       // the text's distance from the line's left edge and its border

char szFind[CCHFIND];
HWND hwndFind;
bool fFindFailed;

// ---- The match shown in a topic ----------------------------------------------------------------
static SEARCHPOS posFound{-1, 0};   // where the match shown begins; a word of -1 for none
static int16_t iFoundTopic = -1;    // the topic it was found in

// Without regard to case, in the viewer's character set: A-Z and the accented capitals.
static char FoldCase(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c = static_cast<unsigned char>(c + 0x20);
    return static_cast<char>(c);
}

static std::string Folded(const char* text, size_t cch) {
    std::string out(text, cch);
    std::transform(out.begin(), out.end(), out.begin(), FoldCase);
    return out;
}

int FindLineHeight() {
    HDC hdc = GetDC(hwndMain);
    SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
    TEXTMETRIC tm;
    memset(&tm, 0, sizeof tm);
    GetTextMetrics(hdc, &tm);
    ReleaseDC(hwndMain, hdc);
    return tm.tmHeight + tm.tmExternalLeading + 6;
}

// The display lines the find line leaves visible above it.
static int VisibleLines() {
    if (cyLine <= 0) return 1;
    int cHidden = (FindLineHeight() + cyLine - 1) / cyLine;
    return std::max(1, cLinesPerPage - cHidden);
}

static void ScrollToLine(int iLine) {
    int cVisible = VisibleLines();
    if (iLine >= iTopLine && iLine < iTopLine + cVisible) return;
    ScrollTopicTo(std::max(iLine - cVisible / 3, 0));
}

void MarkFoundText(TEXTPOS a, TEXTPOS b) {
    ScrollToLine(LaidWordLine(a.iWord));
    SetTopicMark(hwndMain, MARK_FIND, a, b);
}

// Finds and marks the next match in the topic shown: 1, or 0 when there is none.
// The topic's text is scanned from the match shown, or from the first word on
// screen; only the match is laid out, to scroll to it.
static int FindInTopic(int nDirection) {
    std::string needle = Folded(szFind, strlen(szFind));
    if (iFoundTopic != iCurTopic) posFound.iWord = -1;
    SEARCHPOS from = posFound;
    if (posFound.iWord < 0) from = SEARCHPOS{FirstLaidWordFrom(iTopLine).iWord, 0};
    else if (nDirection > 0) from.ich++;   // the next match begins after this one's start
    SEARCHPOS at;
    TEXTPOS a, b;
    if (!SearchLaidText(needle, FoldCase, from, nDirection, &at, &a, &b)) return 0;
    posFound = at;
    iFoundTopic = iCurTopic;
    MarkFoundText(a, b);
    return 1;
}

// Selects the next list entry that holds the text: 1, or 0 when there is none.
static int FindInIndex(int nDirection) {
    int n = static_cast<int>(SendMessage(hwndList, LB_GETCOUNT, 0, 0));
    int iSel = static_cast<int>(SendMessage(hwndList, LB_GETCURSEL, 0, 0));
    int iStart = iSel < 0 ? 0 : iSel + nDirection;
    std::string needle = Folded(szFind, strlen(szFind));
    char szEntry[CCHENTRY];
    for (int k = 0; k < n; k++) {
        int i = ((iStart + (nDirection < 0 ? -k : k)) % n + n) % n;
        if (SendMessage(hwndList, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) >= CCHENTRY) continue;
        SendMessage(hwndList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(szEntry));
        if (Folded(szEntry, strlen(szEntry)).find(needle) == std::string::npos) continue;
        SendMessage(hwndList, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        iListSel = static_cast<int16_t>(i);   // Enter opens what the reader sees selected
        return 1;
    }
    return 0;
}

// Finds szFind in the view shown: nDirection 0 from the match shown on, 1 the next, -1 the one before.
static void Find(int nDirection) {
    if (szFind[0] == '\0') {
        fFindFailed = false;
        posFound.iWord = -1;
        ClearTopicMark(hwndMain, MARK_FIND);
    } else {
        fFindFailed = !(iCurTopic < 0 ? FindInIndex(nDirection) : FindInTopic(nDirection));
        if (fFindFailed) ClearTopicMark(hwndMain, MARK_FIND);
    }
    if (hwndFind) InvalidateRect(hwndFind, NULL, TRUE);
}

void PlaceFindLine(HWND hwndParent) {
    if (!hwndFind) return;
    RECT rc;
    GetClientRect(hwndParent, &rc);
    int cy = FindLineHeight();
    MoveWindow(hwndFind, 0, rc.bottom - cy, rc.right, cy, TRUE);
}

void OpenFindLine(HWND hwndParent) {
    if (!hwndFind)
        hwndFind = CreateWindow("findline", "", WS_CHILD | WS_BORDER, 0, 0, 0, 0, hwndParent, NULL, hInst, NULL);
    if (!hwndFind) return;
    PlaceFindLine(hwndParent);
    ShowWindow(hwndFind, SW_SHOWNORMAL);
    SetFocus(hwndFind);
}

void FindAgain(HWND hwndParent, int nDirection) {
    if (!hwndFind || !IsWindowVisible(hwndFind)) OpenFindLine(hwndParent);
    Find(nDirection);
}

static void CloseFindLine() {
    ShowWindow(hwndFind, SW_HIDE);
    SetFocus(iCurTopic < 0 ? hwndList : hwndMain);
}

static void OnFindChar(WPARAM wParam) {
    size_t n = strlen(szFind);
    if (wParam < ' ' || wParam > 0xFF || n + 1 >= CCHFIND) return;
    szFind[n] = static_cast<char>(wParam);
    szFind[n + 1] = '\0';
    Find(0);
}

// The keys of the find line; the reader's keys (Ctrl+C, zoom, F3...) work here too.
static void OnFindKey(WPARAM wParam, LPARAM lParam) {
    bool fShift = GetKeyState(VK_SHIFT) < 0;
    switch (wParam) {
    case VK_ESCAPE: CloseFindLine(); break;
    case VK_RETURN: Find(fShift ? -1 : 1); break;
    case VK_BACK:
        if (size_t n = strlen(szFind)) {
            szFind[n - 1] = '\0';
            Find(0);
        }
        break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    case VK_UP:
    case VK_DOWN:
        // Scrolling the topic, or moving in the index, while the line is open.
        SendMessage(iCurTopic < 0 ? hwndList : hwndMain, WM_KEYDOWN, wParam, lParam);
        break;
    }
}

void PaintLineLook(HWND hwnd, const char* lpszText, const char* lpszNote) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    SetBkMode(hdc, TRANSPARENT);
    SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
    int cchText = static_cast<int>(strlen(lpszText));
    TextOut(hdc, CXFINDMARGIN, 2, lpszText, cchText);
    int cxText = LOWORD(GetTextExtent(hdc, lpszText, cchText));
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The caret: a bar after the text while the line has the keys.
    if (GetFocus() == hwnd) PatBlt(hdc, CXFINDMARGIN + cxText + 1, 2, 1, rc.bottom - 4, BLACKNESS);
    if (lpszNote && *lpszNote) {
        int cchNote = static_cast<int>(strlen(lpszNote));
        int cx = LOWORD(GetTextExtent(hdc, lpszNote, cchNote));
        TextOut(hdc, std::max(CXFINDMARGIN + cxText + 3 * CXFINDMARGIN, static_cast<int>(rc.right) - cx - CXFINDMARGIN), 2,
                lpszNote, cchNote);
    }
    EndPaint(hwnd, &ps);
}

static void PaintFindLine(HWND hwnd) {
    std::string text = std::string("Find: ") + szFind;
    PaintLineLook(hwnd, text.c_str(), fFindFailed ? "not found" : NULL);
}

LRESULT FindLineProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: PaintFindLine(hwnd); return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(hwnd, NULL, TRUE); return 1;
    case WM_KEYDOWN:
        if (!ReaderKey(hwnd, msg, wParam, lParam)) OnFindKey(wParam, lParam);
        return 1;
    case WM_SYSKEYDOWN:
    case WM_XBUTTONDOWN:
        if (ReaderKey(hwnd, msg, wParam, lParam)) return 1;
        break;
    case WM_CHAR: OnFindChar(wParam); return 1;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int RegisterFindLineClass(HINSTANCE hInstance) {
    WNDCLASS wc = {};
    wc.lpfnWndProc = FindLineProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = "findline";
    return RegisterClass(&wc) ? 1 : 0;
}

void ResetFindLine() {
    memset(szFind, 0, sizeof szFind);
    hwndFind = NULL;
    fFindFailed = false;
    posFound = SEARCHPOS{-1, 0};
    iFoundTopic = -1;
}
