// The words of the topic shown and its marks: see laid_text.h.
#include "laid_text.h"

#include <algorithm>

#include "display_state.h"
#include "topic_layout.h"

namespace {

struct LAIDWORD {
    int offText;   // where its characters start in szWords
    int cch;
    int x;         // the pen's x when it was drawn
    int yTop;      // the top of its line when not scrolled
    int cx;
    int iLine;     // the display line, from 0
    int style;
};

// ---- The words of the last layout ----------------------------------------------------------
std::vector<LAIDWORD> words;   // at most MAXLAIDWORDS
std::string szWords;           // their characters, one after the other

// ---- Marks ----------------------------------------------------------------------------------
TEXTPOS markFrom[CMARKS], markTo[CMARKS];   // from before to; equal when the mark is empty

const LAIDWORD* WordAt(int i) { return i >= 0 && i < static_cast<int>(words.size()) ? &words[i] : nullptr; }

// The width of the first ich characters of word i in its style, through hdc
// (whose font is the plain one).
int PrefixWidth(HDC hdc, int i, int ich) {
    const LAIDWORD* w = WordAt(i);
    if (!w || ich <= 0) return 0;
    if (ich >= w->cch) return w->cx;
    HFONT hfont = w->style ? CreateStyleFont(w->style) : NULL;
    HGDIOBJ old = hfont ? SelectObject(hdc, hfont) : NULL;
    int cx = LOWORD(GetTextExtent(hdc, szWords.c_str() + w->offText, ich));
    if (hfont) {
        SelectObject(hdc, old);
        DeleteObject(hfont);
    }
    return cx;
}

int Blanks(int cxGap) {
    if (cxGap <= 0) return 0;
    return std::max(1, cxChar > 0 ? (cxGap + cxChar / 2) / cxChar : 1);
}

}  // namespace

void ResetLaidWords() {
    words.clear();
    szWords.clear();
}

void AddLaidWord(const char* lpszWord, int cch, int x, int y, int cx, int iLine, int style) {
    if (cch <= 0 || words.size() >= MAXLAIDWORDS) return;
    words.push_back(LAIDWORD{static_cast<int>(szWords.size()), cch, x, y + cyLine * iTopLine, cx, iLine, style});
    szWords.append(lpszWord, static_cast<size_t>(cch));
}

int CountLaidWords() { return static_cast<int>(words.size()); }
TEXTPOS EndOfLaidText() { return TEXTPOS{CountLaidWords(), 0}; }
int LaidWordLine(int iWord) { return WordAt(iWord) ? words[iWord].iLine : -1; }

std::string LaidWordText(int iWord) {
    const LAIDWORD* w = WordAt(iWord);
    return w ? szWords.substr(static_cast<size_t>(w->offText), static_cast<size_t>(w->cch)) : std::string();
}

RECT LaidWordRect(int iWord) {
    const LAIDWORD* w = WordAt(iWord);
    if (!w) return RECT{0, 0, 0, 0};
    int y = w->yTop - cyLine * iTopLine;
    return RECT{w->x, y, w->x + w->cx, y + cyLine};
}

void BuildLaidText(bool fLayoutSpacing, LAIDTEXT* out) {
    out->text.clear();
    out->wordStart.clear();
    for (size_t i = 0; i < words.size(); i++) {
        const LAIDWORD& w = words[i];
        const LAIDWORD* prev = i > 0 ? &words[i - 1] : nullptr;
        if (!fLayoutSpacing) {
            if (prev && (prev->iLine != w.iLine || w.x > prev->x + prev->cx)) out->text += ' ';
        } else if (!prev || prev->iLine != w.iLine) {
            if (prev) out->text.append(static_cast<size_t>(w.iLine - prev->iLine), '\n');
            out->text.append(static_cast<size_t>(Blanks(w.x - XMARGIN)), ' ');   // the line's indentation
        } else {
            out->text.append(static_cast<size_t>(Blanks(w.x - (prev->x + prev->cx))), ' ');
        }
        out->wordStart.push_back(static_cast<int>(out->text.size()));
        out->text.append(szWords, static_cast<size_t>(w.offText), static_cast<size_t>(w.cch));
    }
}

TEXTPOS PosOfTextIndex(const LAIDTEXT& lt, int index) {
    auto it = std::upper_bound(lt.wordStart.begin(), lt.wordStart.end(), index);
    int i = static_cast<int>(it - lt.wordStart.begin()) - 1;
    if (i < 0) return TEXTPOS{0, 0};
    int ich = index - lt.wordStart[static_cast<size_t>(i)];
    if (ich < words[static_cast<size_t>(i)].cch) return TEXTPOS{i, ich};
    return TEXTPOS{i + 1, 0};   // a blank or line break after word i
}

int TextIndexOfPos(const LAIDTEXT& lt, TEXTPOS pos) {
    if (pos.iWord >= static_cast<int>(lt.wordStart.size())) return static_cast<int>(lt.text.size());
    return lt.wordStart[static_cast<size_t>(std::max(0, pos.iWord))] + pos.ich;
}

std::string LaidTextBetween(TEXTPOS a, TEXTPOS b) {
    LAIDTEXT lt;
    BuildLaidText(true, &lt);
    int from = TextIndexOfPos(lt, a), to = TextIndexOfPos(lt, b);
    // A stretch that starts at a word's first character starts with the word, not the room before it.
    if (to <= from) return std::string();
    return lt.text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

TEXTPOS LaidPosAt(HWND hwnd, POINT pt) {
    if (words.empty() || cyLine <= 0) return TEXTPOS{0, 0};
    int dy = pt.y - YMARGIN;
    int iLine = (dy >= 0 ? dy / cyLine : (dy - cyLine + 1) / cyLine) + iTopLine;
    if (iLine < words.front().iLine) return TEXTPOS{0, 0};
    if (iLine > words.back().iLine) return EndOfLaidText();
    // The words of that line; a line without words stands for the start of the next one.
    auto first = std::lower_bound(words.begin(), words.end(), iLine,
                                  [](const LAIDWORD& w, int line) { return w.iLine < line; });
    int i = static_cast<int>(first - words.begin());
    if (first->iLine != iLine) return TEXTPOS{i, 0};
    int iLast = i;
    while (iLast + 1 < CountLaidWords() && words[static_cast<size_t>(iLast + 1)].iLine == iLine) iLast++;
    if (pt.x < words[static_cast<size_t>(i)].x) return TEXTPOS{i, 0};
    for (int k = i; k <= iLast; k++) {
        const LAIDWORD& w = words[static_cast<size_t>(k)];
        if (pt.x >= w.x + w.cx) continue;
        if (pt.x < w.x) return TEXTPOS{k, 0};   // in the room before this word
        HDC hdc = GetDC(hwnd);
        SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
        int ich = 0;
        // The boundary nearest the point: past the middle of a character means after it.
        while (ich < w.cch) {
            int left = PrefixWidth(hdc, k, ich), right = PrefixWidth(hdc, k, ich + 1);
            if (pt.x - w.x < (left + right + 1) / 2) break;
            ich++;
        }
        ReleaseDC(hwnd, hdc);
        return ich < w.cch ? TEXTPOS{k, ich} : TEXTPOS{k + 1, 0};
    }
    const LAIDWORD& last = words[static_cast<size_t>(iLast)];
    return TEXTPOS{iLast, last.cch};
}

void SetTopicMark(HWND hwnd, int iMark, TEXTPOS a, TEXTPOS b) {
    if (iMark < 0 || iMark >= CMARKS) return;
    if (b < a) std::swap(a, b);
    if (a == b) a = b = TEXTPOS{0, 0};   // every empty mark is the same: nothing to repaint
    if (a == markFrom[iMark] && b == markTo[iMark]) return;
    markFrom[iMark] = a;
    markTo[iMark] = b;
    InvalidateRect(hwnd, NULL, TRUE);
}

void ClearTopicMark(HWND hwnd, int iMark) {
    if (HasTopicMark(iMark)) SetTopicMark(hwnd, iMark, TEXTPOS{0, 0}, TEXTPOS{0, 0});
}

bool HasTopicMark(int iMark) { return iMark >= 0 && iMark < CMARKS && markFrom[iMark] < markTo[iMark]; }

int GetTopicMark(int iMark, TEXTPOS* a, TEXTPOS* b) {
    if (!HasTopicMark(iMark)) return 0;
    *a = markFrom[iMark];
    *b = markTo[iMark];
    return 1;
}

void ForgetTopicMarks() {
    for (int i = 0; i < CMARKS; i++) markFrom[i] = markTo[i] = TEXTPOS{0, 0};
}

// One rectangle per display line from the first marked character to the last.
static void InvertStretch(HDC hdc, TEXTPOS a, TEXTPOS b) {
    int n = CountLaidWords();
    int iEnd = std::min(b.ich > 0 ? b.iWord : b.iWord - 1, n - 1);
    for (int i = std::max(0, a.iWord); i <= iEnd;) {
        const LAIDWORD& w = words[static_cast<size_t>(i)];
        int left = w.x + (i == a.iWord ? PrefixWidth(hdc, i, a.ich) : 0);
        int k = i;
        while (k + 1 <= iEnd && words[static_cast<size_t>(k + 1)].iLine == w.iLine) k++;
        const LAIDWORD& wLast = words[static_cast<size_t>(k)];
        int right = wLast.x + (k == b.iWord ? PrefixWidth(hdc, k, b.ich) : wLast.cx);
        int y = wLast.yTop - cyLine * iTopLine;
        if (right > left) PatBlt(hdc, left, y, right - left, cyLine, DSTINVERT);
        i = k + 1;
    }
}

void PaintTopicMarks(HDC hdc) {
    for (int i = 0; i < CMARKS; i++)
        if (HasTopicMark(i)) InvertStretch(hdc, markFrom[i], markTo[i]);
}

void ResetLaidText() {
    ResetLaidWords();
    ForgetTopicMarks();
}
