// Selection and copy: see copy_text.h.
#include "copy_text.h"

#include <cctype>
#include <cstring>

#include "laid_text.h"
#include "topic_table.h"
#include "view_state.h"

// ---- Selection state ------------------------------------------------------------------------
static bool fSelecting;      // the left button went down in a topic and is still down
static bool fWordClick;      // the last press began a selection, so a double click on it may pick a word
static TEXTPOS posAnchor;    // where the drag began

static POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

void BeginSelection(HWND hwnd, int nShownBefore, LPARAM lParam) {
    ClearTopicMark(hwnd, MARK_SELECT);
    // A click that followed a hotspot, or one in the index, selects nothing.
    fWordClick = false;
    if (iCurTopic < 0 || iCurTopic != nShownBefore) return;
    posAnchor = LaidPosAt(hwnd, PointOf(lParam));
    fSelecting = fWordClick = true;
    SetCapture(hwnd);
}

void ExtendSelection(HWND hwnd, LPARAM lParam) {
    if (!fSelecting) return;
    SetTopicMark(hwnd, MARK_SELECT, posAnchor, LaidPosAt(hwnd, PointOf(lParam)));
}

// What the mouse selected is the desktop's primary selection too, as X users expect.
static void OfferSelection() {
    if (HasTopicMark(MARK_SELECT)) SetPrimarySelection(CopyText().c_str());
}

void EndSelection(HWND hwnd, LPARAM lParam) {
    if (!fSelecting) return;
    ExtendSelection(hwnd, lParam);
    fSelecting = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    OfferSelection();
}

static bool IsWordChar(unsigned char ch) { return std::isalnum(ch) || ch == '_' || ch >= 0x80; }

void SelectWordAt(HWND hwnd, LPARAM lParam) {
    if (!fWordClick || iCurTopic < 0) return;
    POINT pt = PointOf(lParam);
    int n = CountLaidWords(), i = 0;
    for (; i < n; i++) {
        RECT rc = LaidWordRect(i);
        if (PtInRect(&rc, pt)) break;
    }
    if (i == n) return;   // between words: nothing to pick
    // The pieces of one word drawn in several styles touch; a word ends at a gap or a line's end.
    int iFirst = i, iLast = i;
    while (iFirst > 0 && LaidWordLine(iFirst - 1) == LaidWordLine(i) &&
           LaidWordRect(iFirst - 1).right == LaidWordRect(iFirst).left)
        iFirst--;
    while (iLast + 1 < n && LaidWordLine(iLast + 1) == LaidWordLine(i) &&
           LaidWordRect(iLast + 1).left == LaidWordRect(iLast).right)
        iLast++;
    // Punctuation around it stays out, unless the word is nothing else.
    TEXTPOS from{iFirst, 0}, to{iLast, static_cast<int>(LaidWordText(iLast).size())};
    TEXTPOS a = from, b = to;
    while (a < b && !IsWordChar(static_cast<unsigned char>(LaidWordText(a.iWord)[static_cast<size_t>(a.ich)]))) {
        if (++a.ich >= static_cast<int>(LaidWordText(a.iWord).size())) a = TEXTPOS{a.iWord + 1, 0};
    }
    while (a < b) {
        TEXTPOS c = b.ich > 0 ? TEXTPOS{b.iWord, b.ich - 1}
                              : TEXTPOS{b.iWord - 1, static_cast<int>(LaidWordText(b.iWord - 1).size()) - 1};
        if (IsWordChar(static_cast<unsigned char>(LaidWordText(c.iWord)[static_cast<size_t>(c.ich)]))) break;
        b = c;
    }
    if (!(a < b)) {
        a = from;
        b = to;
    }
    SetTopicMark(hwnd, MARK_SELECT, a, b);
    OfferSelection();
}

static std::string IndexText() {
    std::string text;
    char szEntry[CCHENTRY];
    for (int16_t i = 0; i < nTopics; i++) {
        CopyTopicEntry(i, szEntry);
        text += szEntry;
        text += '\n';
    }
    return text;
}

std::string CopyText() {
    if (iCurTopic < 0) return IndexText();
    TEXTPOS a, b;
    if (GetTopicMark(MARK_SELECT, &a, &b)) {
        std::string text = LaidTextBetween(a, b);
        // A drag that ended past a line's last word keeps the line break, not the next line's indentation.
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    if (CountLaidWords() == 0) return std::string();
    return LaidTextBetween(TEXTPOS{0, 0}, EndOfLaidText()) + "\n";
}

void CopyToClipboard(HWND hwnd) {
    std::string text = CopyText();
    HGLOBAL hMem = GlobalAlloc(GHND, static_cast<DWORD>(text.size() + 1));
    if (!hMem) return;
    if (char* p = static_cast<char*>(GlobalLock(hMem))) {
        memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(hMem);
    }
    if (!OpenClipboard(hwnd)) {
        GlobalFree(hMem);
        return;
    }
    EmptyClipboard();
    if (!SetClipboardData(CF_TEXT, hMem)) GlobalFree(hMem);
    CloseClipboard();
}

void ResetCopyText() {
    fSelecting = false;
    fWordClick = false;
    posAnchor = TEXTPOS{0, 0};
}
