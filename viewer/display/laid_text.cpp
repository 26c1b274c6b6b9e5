// The words of the topic shown and its marks: see laid_text.h. Each question
// lays out again, from the record's nearest line start, only the words it is
// about. Find is in text_search.cpp.
#include "laid_text.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "display_state.h"
#include "layout_record.h"
#include "topic_layout.h"
#include "topic_paint.h"
#include "topic_table.h"

namespace {

// ---- Marks ----------------------------------------------------------------------------------
TEXTPOS markFrom[CMARKS], markTo[CMARKS];   // from before to; equal when the mark is empty

// A word laid out again, its text kept.
struct WORDCOPY {
    int iWord;
    std::string text;
    int x;
    int y;        // the top of its line at iTopLine 0
    int cx;
    int iLine;
    int style;
};

WORDCOPY CopyOf(const PLACEDWORD& w) {
    return WORDCOPY{w.iWord, std::string(w.pText, static_cast<size_t>(w.cch)), w.x, w.y, w.cx, w.iLine, w.style};
}

// Lays out the words of the topic shown from its line start iStart outside a paint.
int WordsFrom(const LAYOUTRECORD& rec, size_t iStart, WORDSINK lpfnSink, void* lpData) {
    FILE* fp;
    HDC hdc;
    if (!BeginShownLayout(&fp, &hdc)) return 0;
    int cWords = LayOutWordsFrom(hdc, fp, rec.lines[iStart], lpfnSink, lpData);
    EndShownLayout(fp, hdc);
    return cWords;
}

// ---- One word -------------------------------------------------------------------------------

struct WORDASKED {
    int iWord;
    bool fFound;
    WORDCOPY word;
};

bool SinkWordAsked(const PLACEDWORD& w, void* lpData) {
    WORDASKED* asked = static_cast<WORDASKED*>(lpData);
    if (w.iWord < asked->iWord) return true;
    if (w.iWord == asked->iWord) {
        asked->word = CopyOf(w);
        asked->fFound = true;
    }
    return false;
}

bool PlaceWord(int iWord, WORDCOPY* pWord) {
    if (iWord < 0) return false;
    MEASUREAIM aim;
    aim.iWordPast = iWord;
    const LAYOUTRECORD* rec = ShownTopicRecord(aim);
    if (!rec) return false;
    WORDASKED asked{iWord, false, {}};
    WordsFrom(*rec, LineStartBeforeWord(*rec, iWord), SinkWordAsked, &asked);
    if (asked.fFound) *pWord = asked.word;
    return asked.fFound;
}

// The width of the first ich characters of a word in its style, through hdc
// (whose font is the plain one).
int PrefixWidth(HDC hdc, const WORDCOPY& w, int ich) {
    if (ich <= 0) return 0;
    if (ich >= static_cast<int>(w.text.size())) return w.cx;
    HFONT hfont = w.style ? CreateStyleFont(w.style) : NULL;
    HGDIOBJ old = hfont ? SelectObject(hdc, hfont) : NULL;
    int cx = LOWORD(GetTextExtent(hdc, w.text.data(), ich));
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

// ---- Text with layout spacing ---------------------------------------------------------------

// Builds the text from a to b as the words come.
struct TEXTBUILT {
    TEXTPOS a, b;
    std::string text;
    bool fStarted;
    int iLinePrev, xEndPrev;   // the word before: its display line and where it ended
};

// The room between the word before and w: line breaks and the next line's
// indentation, or blanks.
void AppendRoom(TEXTBUILT* t, const PLACEDWORD& w) {
    if (w.iLine != t->iLinePrev) {
        t->text.append(static_cast<size_t>(w.iLine - t->iLinePrev), '\n');
        t->text.append(static_cast<size_t>(Blanks(w.x - XMARGIN)), ' ');   // the line's indentation
    } else {
        t->text.append(static_cast<size_t>(Blanks(w.x - t->xEndPrev)), ' ');
    }
}

bool SinkTextBuilt(const PLACEDWORD& w, void* lpData) {
    TEXTBUILT* t = static_cast<TEXTBUILT*>(lpData);
    if (w.iWord < t->a.iWord) return true;
    if (w.iWord > t->b.iWord) return false;
    // A stretch that starts at a word's first character starts with the word, not the room before it.
    if (t->fStarted) AppendRoom(t, w);
    int ichFrom = w.iWord == t->a.iWord ? std::clamp(t->a.ich, 0, w.cch) : 0;
    int ichTo = w.iWord == t->b.iWord ? std::clamp(t->b.ich, 0, w.cch) : w.cch;
    if (ichTo > ichFrom) t->text.append(w.pText + ichFrom, static_cast<size_t>(ichTo - ichFrom));
    t->fStarted = true;
    t->iLinePrev = w.iLine;
    t->xEndPrev = w.x + w.cx;
    return w.iWord < t->b.iWord;
}

// ---- Words of display lines -----------------------------------------------------------------

// The words of display lines iFirst .. iLast, and the first word after them.
struct LINEWORDS {
    int iFirst, iLast;
    std::vector<WORDCOPY> words;
    int iWordAfter;   // the first word past iLast; -1 when none came
};

bool SinkLineWords(const PLACEDWORD& w, void* lpData) {
    LINEWORDS* lw = static_cast<LINEWORDS*>(lpData);
    if (w.iLine < lw->iFirst) return true;
    if (w.iLine > lw->iLast) {
        lw->iWordAfter = w.iWord;
        return false;
    }
    lw->words.push_back(CopyOf(w));
    return true;
}

// The display line of a client row at the scroll position.
int LineAtRow(int y) {
    int dy = y - YMARGIN;
    return (dy >= 0 ? dy / cyLine : (dy - cyLine + 1) / cyLine) + iTopLine;
}

}  // namespace

int CountLaidWords() {
    MEASUREAIM aim;
    aim.fToEnd = true;
    const LAYOUTRECORD* rec = ShownTopicRecord(aim);
    return rec ? rec->front.next.iWord : 0;
}

TEXTPOS EndOfLaidText() { return TEXTPOS{CountLaidWords(), 0}; }

int LaidWordLine(int iWord) {
    WORDCOPY w;
    return PlaceWord(iWord, &w) ? w.iLine : -1;
}

std::string LaidWordText(int iWord) {
    WORDCOPY w;
    return PlaceWord(iWord, &w) ? w.text : std::string();
}

RECT LaidWordRect(int iWord) {
    WORDCOPY w;
    if (!PlaceWord(iWord, &w)) return RECT{0, 0, 0, 0};
    int y = w.y - cyLine * iTopLine;
    return RECT{w.x, y, w.x + w.cx, y + cyLine};
}

TEXTPOS FirstLaidWordFrom(int iLine) {
    MEASUREAIM aim;
    aim.yBelow = YMARGIN + cyLine * std::max(0, iLine);
    const LAYOUTRECORD* rec = ShownTopicRecord(aim);
    if (!rec) return TEXTPOS{0, 0};
    LINEWORDS lw{iLine, iLine - 1, {}, -1};   // no line is kept: the first word from iLine on ends it
    int cWords = WordsFrom(*rec, LineStartBeforeLine(*rec, iLine), SinkLineWords, &lw);
    return TEXTPOS{lw.iWordAfter >= 0 ? lw.iWordAfter : cWords, 0};
}

std::string LaidTextBetween(TEXTPOS a, TEXTPOS b) {
    if (!(a < b)) return std::string();
    MEASUREAIM aim;
    aim.iWordPast = a.iWord;
    const LAYOUTRECORD* rec = ShownTopicRecord(aim);
    if (!rec) return std::string();
    TEXTBUILT built{a, b, std::string(), false, 0, 0};
    WordsFrom(*rec, LineStartBeforeWord(*rec, a.iWord), SinkTextBuilt, &built);
    return built.text;
}

TEXTPOS LaidPosAt(HWND hwnd, POINT pt) {
    if (cyLine <= 0) return TEXTPOS{0, 0};
    int iLine = LineAtRow(pt.y);
    if (iLine < 0) return TEXTPOS{0, 0};
    MEASUREAIM aim;
    aim.yBelow = YMARGIN + cyLine * (iLine + 1);
    const LAYOUTRECORD* rec = ShownTopicRecord(aim);
    if (!rec) return TEXTPOS{0, 0};
    LINEWORDS lw{iLine, iLine, {}, -1};
    int cWords = WordsFrom(*rec, LineStartBeforeLine(*rec, iLine), SinkLineWords, &lw);
    // A line without words stands for the start of the next one; after the last, the end.
    if (lw.words.empty()) return TEXTPOS{lw.iWordAfter >= 0 ? lw.iWordAfter : cWords, 0};
    if (pt.x < lw.words.front().x) return TEXTPOS{lw.words.front().iWord, 0};
    for (const WORDCOPY& w : lw.words) {
        if (pt.x >= w.x + w.cx) continue;
        if (pt.x < w.x) return TEXTPOS{w.iWord, 0};   // in the room before this word
        HDC hdc = GetDC(hwnd);
        SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
        int ich = 0, cch = static_cast<int>(w.text.size());
        // The boundary nearest the point: past the middle of a character means after it.
        while (ich < cch) {
            int left = PrefixWidth(hdc, w, ich), right = PrefixWidth(hdc, w, ich + 1);
            if (pt.x - w.x < (left + right + 1) / 2) break;
            ich++;
        }
        ReleaseDC(hwnd, hdc);
        return ich < cch ? TEXTPOS{w.iWord, ich} : TEXTPOS{w.iWord + 1, 0};
    }
    const WORDCOPY& last = lw.words.back();
    return TEXTPOS{last.iWord, static_cast<int>(last.text.size())};
}

std::vector<std::string> LaidWordPiecesAt(POINT pt, int* piFirst) {
    std::vector<std::string> pieces;
    if (cyLine <= 0) return pieces;
    int iLine = LineAtRow(pt.y);
    if (iLine < 0) return pieces;
    MEASUREAIM aim;
    aim.yBelow = YMARGIN + cyLine * (iLine + 1);
    const LAYOUTRECORD* rec = ShownTopicRecord(aim);
    if (!rec) return pieces;
    LINEWORDS lw{iLine, iLine, {}, -1};
    WordsFrom(*rec, LineStartBeforeLine(*rec, iLine), SinkLineWords, &lw);
    const std::vector<WORDCOPY>& words = lw.words;
    size_t k = 0;
    for (; k < words.size(); k++) {
        int y = words[k].y - cyLine * iTopLine;
        RECT rc{words[k].x, y, words[k].x + words[k].cx, y + cyLine};
        if (PtInRect(&rc, pt)) break;
    }
    if (k == words.size()) return pieces;
    size_t iFirst = k, iLast = k;
    while (iFirst > 0 && words[iFirst - 1].x + words[iFirst - 1].cx == words[iFirst].x) iFirst--;
    while (iLast + 1 < words.size() && words[iLast].x + words[iLast].cx == words[iLast + 1].x) iLast++;
    for (size_t i = iFirst; i <= iLast; i++) pieces.push_back(words[i].text);
    *piFirst = words[iFirst].iWord;
    return pieces;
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

// One rectangle per display line from the first marked character to the last,
// of the words laid out (those of the lines that meet the clip, whole).
static void InvertStretch(HDC hdc, const std::vector<WORDCOPY>& words, TEXTPOS a, TEXTPOS b) {
    int iEnd = b.ich > 0 ? b.iWord : b.iWord - 1;
    for (size_t i = 0; i < words.size();) {
        const WORDCOPY& w = words[i];
        if (w.iWord < a.iWord) {
            i++;
            continue;
        }
        if (w.iWord > iEnd) break;
        int left = w.x + (w.iWord == a.iWord ? PrefixWidth(hdc, w, a.ich) : 0);
        size_t k = i;
        while (k + 1 < words.size() && words[k + 1].iWord <= iEnd && words[k + 1].iLine == w.iLine) k++;
        const WORDCOPY& wLast = words[k];
        int right = wLast.x + (wLast.iWord == b.iWord ? PrefixWidth(hdc, wLast, b.ich) : wLast.cx);
        int y = wLast.y - cyLine * iTopLine;
        if (right > left) PatBlt(hdc, left, y, right - left, cyLine, DSTINVERT);
        i = k + 1;
    }
}

void PaintTopicMarks(HDC hdc, FILE* fp) {
    bool fAny = false;
    for (int i = 0; i < CMARKS; i++) fAny = fAny || HasTopicMark(i);
    RECT rcClip;
    if (!fAny || !layoutRecord.fValid || layoutRecord.lines.empty() || cyLine <= 0 ||
        GetClipBox(hdc, &rcClip) == NULLREGION)
        return;
    LINEWORDS lw{LineAtRow(rcClip.top), LineAtRow(rcClip.bottom - 1), {}, -1};
    LayOutWordsFrom(hdc, fp, layoutRecord.lines[LineStartBeforeLine(layoutRecord, lw.iFirst)], SinkLineWords, &lw);
    for (int i = 0; i < CMARKS; i++)
        if (HasTopicMark(i)) InvertStretch(hdc, lw.words, markFrom[i], markTo[i]);
}

void ResetLaidText() { ForgetTopicMarks(); }
