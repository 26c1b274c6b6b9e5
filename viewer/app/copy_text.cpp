// Selection and copy: see copy_text.h.
#include "copy_text.h"

#include <cstring>

#include "laid_text.h"
#include "topic_table.h"
#include "view_state.h"

// ---- Selection state ------------------------------------------------------------------------
static bool fSelecting;      // the left button went down in a topic and is still down
static TEXTPOS posAnchor;    // where the drag began

static POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

void BeginSelection(HWND hwnd, int nShownBefore, LPARAM lParam) {
    ClearTopicMark(hwnd, MARK_SELECT);
    // A click that followed a hotspot, or one in the index, selects nothing.
    if (iCurTopic < 0 || iCurTopic != nShownBefore) return;
    posAnchor = LaidPosAt(hwnd, PointOf(lParam));
    fSelecting = true;
    SetCapture(hwnd);
}

void ExtendSelection(HWND hwnd, LPARAM lParam) {
    if (!fSelecting) return;
    SetTopicMark(hwnd, MARK_SELECT, posAnchor, LaidPosAt(hwnd, PointOf(lParam)));
}

void EndSelection(HWND hwnd, LPARAM lParam) {
    if (!fSelecting) return;
    ExtendSelection(hwnd, lParam);
    fSelecting = false;
    if (GetCapture() == hwnd) ReleaseCapture();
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
    posAnchor = TEXTPOS{0, 0};
}
