// The search line: see search_line.h.
#include "search_line.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "find_line.h"
#include "laid_text.h"
#include "main_window.h"
#include "reader_keys.h"
#include "show_topic.h"
#include "startup.h"
#include "topic_list.h"
#include "topic_table.h"
#include "view_state.h"

char szSearch[CCHSEARCH];
HWND hwndSearch;

// ---- What the list shows ------------------------------------------------------------------------
static bool fListingFound;                 // the list shows the topics found, not the whole index
static std::vector<SEARCHHIT> hits;        // the topics found, best first: list entry k is hits[k]
static SEARCHWORDS words;                  // the words they were found for
static bool fUnreadable;                   // the last search could not read the help file
static int iIndexSel = -1;                 // the whole index's selection when the topics found replaced it,
static int16_t iIndexListSel = -1;         // and its iListSel

// ---- The walk through a topic found -------------------------------------------------------------
static int iWalkHit = -1;                  // the entry of the topic walked, -1 for none
static std::vector<SEARCHMATCH> matches;   // its matches, in the order of its text
static int iWalkMatch = -1;                // the match marked last, -1 for none

static void RedrawLine() {
    if (hwndSearch) InvalidateRect(hwndSearch, NULL, TRUE);
}

static void ForgetWalk() {
    iWalkHit = -1;
    matches.clear();
    iWalkMatch = -1;
}

static int ListSelection() { return static_cast<int>(SendMessage(hwndList, LB_GETCURSEL, 0, 0)); }

static void SelectEntry(int i) {
    SendMessage(hwndList, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    iListSel = static_cast<int16_t>(i);   // Enter opens what the reader sees selected
}

// Fills the list with the topics found and selects the first.
static void ListFound() {
    if (!fListingFound) {
        iIndexSel = ListSelection();
        iIndexListSel = iListSel;
        fListingFound = true;
    }
    char szEntry[CCHENTRY];
    SendMessage(hwndList, WM_SETREDRAW, FALSE, 0);
    SendMessage(hwndList, LB_RESETCONTENT, 0, 0);
    for (const SEARCHHIT& hit : hits) {
        CopyTopicEntry(hit.iTopic, szEntry);
        SendMessage(hwndList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szEntry));
    }
    SendMessage(hwndList, WM_SETREDRAW, TRUE, 0);
    if (hits.empty()) iListSel = -1;
    else SelectEntry(0);
    ForgetWalk();
}

// Brings back the whole index, with the topic selected among those found
// selected in it, or else the selection it had before.
static void ListWholeIndex() {
    if (!fListingFound) return;
    int iSel = ListSelection();
    bool fFound = iSel >= 0 && iSel < static_cast<int>(hits.size());
    int iTopic = fFound ? hits[static_cast<size_t>(iSel)].iTopic : iIndexSel;
    fListingFound = false;
    hits.clear();
    ForgetWalk();
    FillTopicList();
    SendMessage(hwndList, LB_SETCURSEL, static_cast<WPARAM>(iTopic), 0);
    iListSel = fFound ? static_cast<int16_t>(iTopic) : iIndexListSel;
}

// Searches every topic for the words typed and lists those that hold them;
// with no word, the whole index.
static void Search() {
    fUnreadable = false;
    if (ParseSearchWords(szSearch, &words) == 0) {
        ListWholeIndex();
    } else {
        int idError;
        // A file gone since it was opened is said in the line: a box at every key would be in the way.
        if (!SearchTopics(&ofHelp, &words, &hits, &idError)) fUnreadable = true;
        ListFound();
    }
    RedrawLine();
}

static bool IsWalking() {
    return iWalkHit >= 0 && iCurTopic >= 0 && hits[static_cast<size_t>(iWalkHit)].iTopic == iCurTopic;
}

static void MarkWalkMatch() {
    if (iWalkMatch < 0) return;
    const SEARCHMATCH& m = matches[static_cast<size_t>(iWalkMatch)];
    MarkFoundText(TEXTPOS{m.iWordFrom, m.ichFrom}, TEXTPOS{m.iWordTo, m.ichTo});
}

// Opens topic found k (shows it, unless it is shown) with its first match
// marked, or with fLast its last; the keys go to the topic.
static void OpenHit(int k, bool fLast) {
    if (k < 0 || k >= static_cast<int>(hits.size())) return;
    int16_t n = hits[static_cast<size_t>(k)].iTopic;
    int idError;
    if (!FindTopicMatches(&ofHelp, n, &words, &matches, &idError)) matches.clear();
    iWalkHit = k;
    iWalkMatch = matches.empty() ? -1 : (fLast ? static_cast<int>(matches.size()) - 1 : 0);
    SelectEntry(k);   // the index shows it selected when the reader comes back
    if (iCurTopic != n) {
        iCurTopic = n;
        ShowTopic(hwndMain, n);
    }
    if (GetFocus() != hwndMain) SetFocus(hwndMain);
    MarkWalkMatch();
    RedrawLine();
}

int OpenSearchEntry(int iEntry) {
    if (!fListingFound) return 0;
    OpenHit(iEntry, false);
    return 1;
}

// The topic found after (nDirection 1) or before (-1) entry k, round the list.
static int NextHit(int k, int nDirection) {
    int n = static_cast<int>(hits.size());
    return ((k + nDirection) % n + n) % n;
}

int SearchAgain(int nDirection) {
    if (!IsSearchOpen()) return 0;
    if (!fListingFound || hits.empty()) return 1;
    bool fBack = nDirection < 0;
    if (iCurTopic < 0) {
        int iSel = ListSelection();   // in the index, the topic selected
        OpenHit(iSel >= 0 ? iSel : 0, fBack);
    } else if (IsWalking()) {
        int i = iWalkMatch + nDirection;
        if (iWalkMatch >= 0 && i >= 0 && i < static_cast<int>(matches.size())) {
            iWalkMatch = i;
            MarkWalkMatch();
            RedrawLine();
        } else {
            OpenHit(NextHit(iWalkHit, nDirection), fBack);
        }
    } else {
        // A topic found but reached another way begins its own walk; any other
        // topic goes on to the topic found after the one walked last.
        int k = 0;
        while (k < static_cast<int>(hits.size()) && hits[static_cast<size_t>(k)].iTopic != iCurTopic) k++;
        if (k == static_cast<int>(hits.size()))
            k = iWalkHit < 0 ? (fBack ? static_cast<int>(hits.size()) - 1 : 0) : NextHit(iWalkHit, nDirection);
        OpenHit(k, fBack);
    }
    return 1;
}

void SearchListRefilled() {
    if (!fListingFound) return;
    // The whole index is in the list: the topics found are those of the table as it now is.
    fListingFound = false;
    hits.clear();
    ForgetWalk();
    if (IsSearchOpen()) Search();
}

bool IsSearchOpen() { return hwndSearch && IsWindowVisible(hwndSearch); }

void PlaceSearchLine(HWND hwndParent) {
    if (!hwndSearch) return;
    RECT rc;
    GetClientRect(hwndParent, &rc);
    int cy = FindLineHeight();
    MoveWindow(hwndSearch, 0, rc.bottom - cy, rc.right, cy, TRUE);
}

void OpenSearchLine(HWND hwndParent) {
    if (hwndFind && IsWindowVisible(hwndFind)) ShowWindow(hwndFind, SW_HIDE);   // one line at a time
    if (!hwndSearch)
        hwndSearch = CreateWindow("searchline", "", WS_CHILD | WS_BORDER, 0, 0, 0, 0, hwndParent, NULL, hInst, NULL);
    if (!hwndSearch) return;
    if (iCurTopic >= 0) {
        iCurTopic = -1;   // the topics found are listed in the index
        ShowTopic(hwndMain, -1);
    }
    PlaceSearchLine(hwndParent);
    ShowWindow(hwndSearch, SW_SHOWNORMAL);
    SetFocus(hwndSearch);
    RedrawLine();
}

void EndSearch() {
    if (!IsSearchOpen()) return;
    bool fHadKeys = GetFocus() == hwndSearch;
    ShowWindow(hwndSearch, SW_HIDE);
    memset(szSearch, 0, sizeof szSearch);
    ListWholeIndex();
    ForgetTopicSearch();
    if (fHadKeys) SetFocus(iCurTopic < 0 ? hwndList : hwndMain);
}

static void OnSearchChar(WPARAM wParam) {
    size_t n = strlen(szSearch);
    if (wParam < ' ' || wParam > 0xFF || n + 1 >= CCHSEARCH) return;
    szSearch[n] = static_cast<char>(wParam);
    szSearch[n + 1] = '\0';
    Search();
}

// The keys of the search line; the reader's keys (F3, Ctrl+F, zoom...) work here too.
static void OnSearchKey(WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
    case VK_ESCAPE: EndSearch(); break;
    // As Enter in the list: the entry selected, a topic found or a topic of the whole index.
    case VK_RETURN: SendMessage(hwndMain, WM_COMMAND, IDLIST, MAKELONG(0, LBN_DBLCLK)); break;
    case VK_BACK:
        if (size_t n = strlen(szSearch)) {
            szSearch[n - 1] = '\0';
            Search();
        }
        break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    case VK_UP:
    case VK_DOWN:
        // Moving in the list, or scrolling a topic opened from it, while the line is open.
        SendMessage(iCurTopic < 0 ? hwndList : hwndMain, WM_KEYDOWN, wParam, lParam);
        break;
    }
}

// What the line says at its right: how many topics hold the words, and in the
// topic walked, which one it is and which match is marked.
static void NoteOf(char* buf, size_t cb) {
    buf[0] = '\0';
    int cHits = static_cast<int>(hits.size());
    if (fUnreadable)
        snprintf(buf, cb, "the help file cannot be read");
    else if (!fListingFound)
        return;
    else if (cHits == 0)
        snprintf(buf, cb, "not found");
    else if (IsWalking() && iWalkMatch >= 0)
        snprintf(buf, cb, "match %d of %d, topic %d of %d", iWalkMatch + 1, static_cast<int>(matches.size()),
                 iWalkHit + 1, cHits);
    else if (IsWalking())
        snprintf(buf, cb, "topic %d of %d, by its title", iWalkHit + 1, cHits);
    else
        snprintf(buf, cb, cHits == 1 ? "%d topic" : "%d topics", cHits);
}

static void PaintSearchLine(HWND hwnd) {
    std::string text = std::string("Search: ") + szSearch;
    char szNote[64];
    NoteOf(szNote, sizeof szNote);
    PaintLineLook(hwnd, text.c_str(), szNote);
}

LRESULT SearchLineProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: PaintSearchLine(hwnd); return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(hwnd, NULL, TRUE); return 1;
    case WM_KEYDOWN:
        if (!ReaderKey(hwnd, msg, wParam, lParam)) OnSearchKey(wParam, lParam);
        return 1;
    case WM_SYSKEYDOWN:
    case WM_XBUTTONDOWN:
        if (ReaderKey(hwnd, msg, wParam, lParam)) return 1;
        break;
    case WM_CHAR: OnSearchChar(wParam); return 1;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int RegisterSearchLineClass(HINSTANCE hInstance) {
    WNDCLASS wc = {};
    wc.lpfnWndProc = SearchLineProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = "searchline";
    return RegisterClass(&wc) ? 1 : 0;
}

void ResetSearchLine() {
    memset(szSearch, 0, sizeof szSearch);
    hwndSearch = NULL;
    fListingFound = false;
    hits.clear();
    memset(&words, 0, sizeof words);
    fUnreadable = false;
    iIndexSel = -1;
    iIndexListSel = -1;
    ForgetWalk();
    ForgetTopicSearch();
}
