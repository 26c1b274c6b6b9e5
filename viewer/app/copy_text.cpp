// Selection and copy: see copy_text.h.
#include "copy_text.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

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
    // The pieces of one word drawn in several styles touch; a word ends at a gap or a line's end.
    int iFirst = 0;
    std::vector<std::string> pieces = LaidWordPiecesAt(PointOf(lParam), &iFirst);
    if (pieces.empty()) return;   // between words: nothing to pick
    auto length = [&](int iWord) { return static_cast<int>(pieces[static_cast<size_t>(iWord - iFirst)].size()); };
    auto at = [&](TEXTPOS p) {
        return static_cast<unsigned char>(pieces[static_cast<size_t>(p.iWord - iFirst)][static_cast<size_t>(p.ich)]);
    };
    int iLast = iFirst + static_cast<int>(pieces.size()) - 1;
    // Punctuation around it stays out, unless the word is nothing else.
    TEXTPOS from{iFirst, 0}, to{iLast, length(iLast)};
    TEXTPOS a = from, b = to;
    while (a < b && !IsWordChar(at(a))) {
        if (++a.ich >= length(a.iWord)) a = TEXTPOS{a.iWord + 1, 0};
    }
    while (a < b) {
        TEXTPOS c = b.ich > 0 ? TEXTPOS{b.iWord, b.ich - 1} : TEXTPOS{b.iWord - 1, length(b.iWord - 1) - 1};
        if (IsWordChar(at(c))) break;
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
    // Every line of the topic, laid out as the words come: no word is kept.
    std::string text = LaidTextBetween(TEXTPOS{0, 0}, TEXTPOS{INT_MAX, 0});
    return text.empty() ? text : text + "\n";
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
