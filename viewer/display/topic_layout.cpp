// The layout of a topic body, in three passes that share one engine: the whole
// layout, which draws every word and tells the hotspot window as it goes (the
// reference the others must match); the measuring pass, which draws nothing,
// tells nothing and records what a paint needs (layout_record.h); and the
// drawing of recorded lines, which resumes at a recorded line and tells nothing.
// The engine reads the topic through the scanner (help_scan.h) and moves the pen
// alike in every pass; what a pass does with each piece beyond that is the
// pass's table (LAYOUTPASS), so the engine never asks which pass it runs. A
// word's width is the sum of its characters' advances from the style's table,
// taken from its font once per pass (GetCharWidth): exactly what GetTextExtent
// would give, without a call through the handle table for each word.
#include "topic_layout.h"

#include <algorithm>
#include <cstring>

#include "display_state.h"
#include "layout_record.h"
#include "help_scan.h"
#include "hotspot_window.h"
#include "inline_bitmap.h"
#include "laid_text.h"
#include "view_state.h"

// A column past every page: the right margin is a 16-bit coordinate, so a pen
// this many average widths in lies beyond it. The column stops here rather
// than wrap round to the left (a paragraph of 8,192 lines of a tab reached it).
#define MAXCOLUMN 32764

// ---- Layout state, valid during one layout ----------------------------------------
// The pen and the line count are wider than the 16-bit coordinates of the
// messages, so that a long topic never wraps back into view.
static int16_t iColumn;     // the pen's column: words' characters and tab stops since the line break, at most MAXCOLUMN
static int16_t iIndent;     // hanging indentation of the paragraph in columns: 0 or 4
static int cLinesLaid;      // line breaks made so far in this layout
static HFONT hfontBase;     // the plain font of this paint
static int iStyle;          // the style in force: STYLE_ bits
static HFONT rghfontStyle[8];   // this paint's font of each style but the plain one, made when first used
static LOGFONT lfBase;      // the plain font's description, read once per paint
static int rgcxAdvance[8][256];   // each style's advances in this pass, from its font when first used
static bool rgfAdvanceKnown[8];
static const int* pcxAdvance;     // the advances of the style in force

// The pass running is pPass, below its tables. The measuring pass's own:
static LAYOUTRECORD* pRecord;   // what it fills
static bool fOpenSeen;      // its view of fSpotOpen: the window's flag as the messages leave it
static int cchLabelSeen;    // its view of the open hotspot's label length; -1 for one begun before the layout
static int yReach;          // the lowest row the lines laid out so far can touch, plus one (at iTopLine 0)
// The drawing of recorded lines' own.
static size_t cLinesToDraw;   // lines of the file it has yet to lay out

// ---- The watcher of layouts, if any ------------------------------------------------
static LAYOUTWATCHER lpfnLayoutWatcher;
static void* lpLayoutWatcherData;

void SetLayoutWatcher(LAYOUTWATCHER lpfnWatcher, void* lpData) {
    lpfnLayoutWatcher = lpfnWatcher;
    lpLayoutWatcherData = lpData;
}

bool IsLayoutWatched() { return lpfnLayoutWatcher != NULL; }

void TellLayoutWatcher(int iKind, LPCSTR lpszText, int cch, int x, int y, int cx, int cy) {
    if (!lpfnLayoutWatcher) return;
    RECT rc{x, y, x + cx, y + cy};
    lpfnLayoutWatcher(iKind, lpszText, cch, &rc, lpLayoutWatcherData);
}

LPARAM PenPoint(int x, int y) {
    int16_t x16 = static_cast<int16_t>(std::clamp(x, static_cast<int>(INT16_MIN), static_cast<int>(INT16_MAX)));
    int16_t y16 = static_cast<int16_t>(std::clamp(y, static_cast<int>(INT16_MIN), static_cast<int>(INT16_MAX)));
    return MAKELONG(x16, y16);
}

void NewLine(int* px, int* py) {
    *px = cxChar * iIndent + XMARGIN;
    iColumn = iIndent;
    *py += cyLine;
    cLinesLaid++;
}

// A tab stop is computed from the column count, not the pen, so with wide
// letters a tab can move the pen left.
void NextTabStop(int* px) {
    iColumn = static_cast<int16_t>(std::min((iColumn & ~3) + 4, MAXCOLUMN));
    *px = cxChar * iColumn + XMARGIN;
}

// ---- What the passes do with the pieces ------------------------------------------------

// What a pass does with each piece of the text, beyond moving the pen: blanks,
// tabs and line breaks, the column and the indentation are the engine's, alike
// in every pass.
struct LAYOUTPASS {
    // A word, placed at (x, y) and cx wide after any line break it needed.
    void (*Word)(HDC hdc, const char* pWord, int cch, int x, int y, int cx);
    // A literal "<", placed at (x, y) without a wrap test: never a hotspot's text.
    void (*Less)(HDC hdc, const char* pText, int cch, int x, int y, int cx);
    // A tag at the pen (x, y), before its picture if it has one; the style is the engine's.
    void (*Tag)(const HELPTAG& tag, int x, int y);
    // The rows of a tag's picture, read from the scan, from the pen (x, y) down.
    void (*Picture)(HDC hdc, int x, int y, HELPSCAN* scan);
    // A line of the file is laid out, which began in the state start; the pen
    // is now at y. Whether the pass goes on to the next line.
    bool (*LineEnd)(const LINESTART& start, int y);
};

// A word or a literal "<" is drawn, and told to the watcher.
static void ShowText(HDC hdc, const char* pText, int cch, int x, int y, int cx) {
    TextOut(hdc, x, y, pText, cch);
    TellLayoutWatcher(LAYOUT_WORD, pText, cch, x, y, cx, cyLine);
}

// Find and copy see the words as the passes over the whole topic place them.
static void KeepText(HDC, const char* pText, int cch, int x, int y, int cx) {
    AddLaidWord(pText, cch, x, y, cx, cLinesLaid, iStyle);
}

static void KeepAndShowText(HDC hdc, const char* pText, int cch, int x, int y, int cx) {
    KeepText(hdc, pText, cch, x, y, cx);
    ShowText(hdc, pText, cch, x, y, cx);
}

// The whole layout tells the hotspot window each word of the open hotspot.
static void TellKeepAndShowWord(HDC hdc, const char* pWord, int cch, int x, int y, int cx) {
    if (fSpotOpen) {
        // The hotspot window is given the word zero-terminated, valid during the call.
        char szWord[CBLINE];
        memcpy(szWord, pWord, static_cast<size_t>(cch));
        szWord[cch] = '\0';
        SendSpotMessage(SM_ADDTEXT, reinterpret_cast<WPARAM>(szWord), x, y);
    }
    KeepAndShowText(hdc, pWord, cch, x, y, cx);
}

// The whole layout tells the hotspot window where a tag ends the open hotspot
// and where each of its "$" begins one.
static void TellTag(const HELPTAG& tag, int x, int y) {
    if (fSpotOpen) SendSpotMessage(SM_ENDSPOT, 0, x, y + cyLine);
    for (int i = 0; i < tag.cSpots; i++) SendSpotMessage(SM_BEGINSPOT, 0, x, y);
}

static void IgnoreTag(const HELPTAG&, int, int) {}

static void RecordEvent(UINT msg, int x, int y, uint32_t iWord) {
    // Positions are kept as at the top of the topic, where the pen's y starts at YMARGIN.
    pRecord->events.push_back(SPOTEVENT{msg, x, y + cyLine * iTopLine, iWord});
}

// The measuring pass records what the whole layout would tell, as the hotspot
// window would take it.
static void RecordTag(const HELPTAG& tag, int x, int y) {
    if (fOpenSeen) {
        RecordEvent(SM_ENDSPOT, x, y + cyLine, 0);
        fOpenSeen = false;
    }
    for (int i = 0; i < tag.cSpots; i++) {
        // A hotspot begun while one is open is error 19: its place among the events is kept.
        if (fOpenSeen) pRecord->iReopens.push_back(static_cast<uint32_t>(pRecord->events.size()));
        RecordEvent(SM_BEGINSPOT, x, y, 0);
        fOpenSeen = true;
        cchLabelSeen = 0;
    }
}

static void RecordAndKeepWord(HDC hdc, const char* pWord, int cch, int x, int y, int cx) {
    // A label of a hotspot begun in this layout is followed as the hotspot
    // window builds it, so that the words it would refuse are not kept: once a
    // label is full, a long hotspot costs nothing more.
    if (fOpenSeen && !(cchLabelSeen > 0 && cchLabelSeen + cch > CCHLABELWORDS)) {
        if (cchLabelSeen >= 0 && cch <= CCHLABELWORDS) cchLabelSeen += cch + (cchLabelSeen > 0 ? 1 : 0);
        uint32_t iWord = static_cast<uint32_t>(pRecord->words.size());
        pRecord->words.append(pWord, static_cast<size_t>(cch));
        pRecord->words.push_back('\0');
        RecordEvent(SM_ADDTEXT, x, y, iWord);
    }
    KeepText(hdc, pWord, cch, x, y, cx);
}

// Something is drawn down to row yBottom - 1 (at the current scroll position).
static void Reaches(int yBottom) {
    yReach = std::max(yReach, yBottom + cyLine * iTopLine);
}

static void DrawPicture(HDC hdc, int x, int y, HELPSCAN* scan) {
    DrawBitmap(hdc, x, y, scan);
}

// The measuring pass reads the rows without drawing them, for the rows they reach.
static void MeasurePicture(HDC, int x, int y, HELPSCAN* scan) {
    DrawBitmap(NULL, x, y, scan);
    Reaches(yBitmapEnd);
}

static bool GoOn(const LINESTART&, int) {
    return true;
}

// The measuring pass keeps where each line of the file starts, the state there,
// and how far down the lines up to it can draw.
static bool RecordLine(const LINESTART& start, int y) {
    // A word's ink may reach past its cell: a whole line's slack below it
    // (and above it, LinesMeeting).
    Reaches(y + 2 * cyLine);
    LINESTART line = start;
    line.yReach = yReach;
    pRecord->lines.push_back(line);
    return true;
}

static bool CountDrawnLine(const LINESTART&, int) {
    return --cLinesToDraw > 0;
}

// The whole layout: draws everything and tells the hotspot window as it goes.
static const LAYOUTPASS WholePass = {TellKeepAndShowWord, KeepAndShowText, TellTag, DrawPicture, GoOn};
// The measuring pass: draws nothing, tells nothing, records.
static const LAYOUTPASS MeasurePass = {RecordAndKeepWord, KeepText, RecordTag, MeasurePicture, RecordLine};
// The drawing of recorded lines: draws them, tells nothing, keeps nothing.
static const LAYOUTPASS DrawPass = {ShowText, ShowText, IgnoreTag, DrawPicture, CountDrawnLine};

static const LAYOUTPASS* pPass = &WholePass;   // the pass running; the whole layout between passes

// ---- The engine -----------------------------------------------------------------------

// As GetTextExtent measures it: the sum of the advances (a word of a line's
// 255 bytes stays within the low word).
static int WordWidth(const char* p, int cch) {
    int cx = 0;
    for (int i = 0; i < cch; i++) cx += pcxAdvance[static_cast<uint8_t>(p[i])];
    return LOWORD(cx);
}

// DrawWord for a word whose length the scan already knows.
static int DrawWordOf(HDC hdc, int* px, int* py, const char* pWord, int cch) {
    int cxWord = WordWidth(pWord, cch);
    // A word wider than the whole line gets a line of its own and overflows.
    if (*px + cxWord > cxClient - XMARGIN) NewLine(px, py);
    pPass->Word(hdc, pWord, cch, *px, *py, cxWord);
    iColumn = static_cast<int16_t>(std::min(iColumn + cch, MAXCOLUMN));
    *px += cxWord;
    return cxWord;
}

int DrawWord(HDC hdc, int* px, int* py, char* lpszWord) {
    return DrawWordOf(hdc, px, py, lpszWord, static_cast<int>(strlen(lpszWord)));
}

// Every tag sets the whole style anew. Each style's font is made once per
// paint's device context, when first used, whichever passes the paint runs,
// and all of them go at the paint's end (EndStyleFonts); the plain font is
// never deleted.
static HFONT StyleFontFrom(LOGFONT lf, int style) {
    if (style & STYLE_ITALIC) lf.lfItalic = 1;
    if (style & STYLE_UNDERLINE) lf.lfUnderline = 1;
    if (style & STYLE_BOLD) lf.lfWeight = FW_BOLD;
    return CreateFontIndirect(&lf);
}

HFONT CreateStyleFont(int style) {
    LOGFONT lf;
    memset(&lf, 0, sizeof lf);
    GetObject(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf);
    return StyleFontFrom(lf, style);
}

static void ApplyStyle(HDC hdc, int style) {
    iStyle = style;
    HFONT hfont = hfontBase;
    if (style != 0) {
        if (!rghfontStyle[style]) rghfontStyle[style] = StyleFontFrom(lfBase, style);
        if (rghfontStyle[style]) hfont = rghfontStyle[style];
    }
    SelectObject(hdc, hfont);
    // The advances of whichever font the style got, taken once in the pass.
    if (!rgfAdvanceKnown[style]) {
        if (!GetCharWidth(hdc, 0, 255, rgcxAdvance[style])) memset(rgcxAdvance[style], 0, sizeof rgcxAdvance[style]);
        rgfAdvanceKnown[style] = true;
    }
    pcxAdvance = rgcxAdvance[style];
}

static void BeginFonts(HDC hdc) {
    hfontBase = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    memset(&lfBase, 0, sizeof lfBase);
    GetObject(hfontBase, sizeof lfBase, &lfBase);
    memset(rgfAdvanceKnown, 0, sizeof rgfAdvanceKnown);
    ApplyStyle(hdc, 0);
}

// A style still in force does not carry over to the next pass or paint.
static void EndFonts(HDC hdc) {
    SelectObject(hdc, hfontBase);
    iStyle = 0;
}

void EndStyleFonts(HDC hdc) {
    if (hfontBase) SelectObject(hdc, hfontBase);
    for (HFONT& hfont : rghfontStyle) {
        if (hfont) DeleteObject(hfont);
        hfont = NULL;
    }
    iStyle = 0;
}

// A literal "<" moves the pen by its width and leaves the column as it is.
static void DrawLiteralLess(HDC hdc, int* px, int* py) {
    int cx = WordWidth("<", 1);
    pPass->Less(hdc, "<", 1, *px, *py, cx);
    *px += cx;
}

void DoTag(HDC hdc, const HELPTAG& tag, int* px, int* py, HELPSCAN* scan) {
    pPass->Tag(tag, *px, *py);
    if (tag.chPicture) {
        // The style letters before the picture apply to the text after it.
        dwBitmapRop = tag.chPicture == ',' ? SRCCOPY : NOTSRCCOPY;
        pPass->Picture(hdc, *px, *py, scan);
    }
    ApplyStyle(hdc, tag.style);
}

// Lays out the next line of the file from the scan: 1, or 0 at the topic's end
// or when the pass goes no further. A picture may read further lines; the line
// then goes on in the picture's last.
static int LayOutNextLine(HDC hdc, int* px, int* py, HELPSCAN* scan) {
    LINESTART start{scan->offNext, *px, cLinesLaid, 0, iColumn, iIndent, static_cast<uint8_t>(iStyle)};
    for (;;) {
        switch (NextHelpPiece(scan)) {
        case HP_WORD: DrawWordOf(hdc, px, py, scan->pWord, scan->cchWord); break;
        case HP_BLANKS: *px += cxChar * scan->cBlanks; break;
        case HP_TAB:
            // A tab before the paragraph's first word indents its continuation lines.
            if (iColumn == 0) iIndent = static_cast<int16_t>(iIndent + 4);
            NextTabStop(px);
            break;
        case HP_LESS: DrawLiteralLess(hdc, px, py); break;   // without a wrap test; an open hotspot stays open
        case HP_TAG: DoTag(hdc, scan->tag, px, py, scan); break;
        case HP_LINE_END:
            // The line end separates the line's last word from the next line's first.
            *px += cxChar;
            return pPass->LineEnd(start, *py) ? 1 : 0;
        case HP_EMPTY_LINE:
            iIndent = 0;
            NewLine(px, py);
            return pPass->LineEnd(start, *py) ? 1 : 0;
        default: return 0;   // the next heading or the end of the file
        }
    }
}

static void BeginLayout(HDC hdc, const LAYOUTPASS* pass) {
    pPass = pass;
    iIndent = 0;
    iColumn = 0;
    cLinesLaid = 0;
    BeginFonts(hdc);
}

// The lines of the file from the stream's position, a line start, until the
// topic ends or the pass goes no further.
static void LayOutLines(HDC hdc, int* px, int* py, FILE* fp) {
    HELPSCAN scan;
    BeginHelpScan(&scan, fp, szLine);
    while (LayOutNextLine(hdc, px, py, &scan)) {}
}

static void EndLayout(HDC hdc) {
    EndFonts(hdc);
    pPass = &WholePass;
}

int LayoutTopic(HDC hdc, FILE* fp) {
    BeginLayout(hdc, &WholePass);
    // Find and copy see the words of the whole topic.
    ResetLaidWords();
    int x = XMARGIN, y = YMARGIN - cyLine * iTopLine;
    SendMessage(hwndSensor, SM_RESET, 0, MAKELONG(XMARGIN, cxClient - XMARGIN));
    if (fp) LayOutLines(hdc, &x, &y, fp);
    EndLayout(hdc);
    return cLinesLaid;
}

void RecordTopic(HDC hdc, FILE* fp, LAYOUTRECORD* rec) {
    BeginLayout(hdc, &MeasurePass);
    ResetLaidWords();
    pRecord = rec;
    rec->lines.clear();
    rec->events.clear();
    rec->iReopens.clear();
    rec->words.clear();
    fOpenSeen = fSpotOpen;
    cchLabelSeen = -1;   // a hotspot left open by the last layout keeps the label it has
    yReach = 0;
    int x = XMARGIN, y = YMARGIN - cyLine * iTopLine;
    LayOutLines(hdc, &x, &y, fp);
    rec->cLines = cLinesLaid;
    rec->fSpotOpenAtEnd = fOpenSeen;
    rec->fValid = true;
    pRecord = NULL;
    EndLayout(hdc);
}

// A paint of some of the topic's lines leaves the words find and copy see as they are.
void DrawRecordedLines(HDC hdc, FILE* fp, const LAYOUTRECORD& rec, size_t iFirst, size_t iLast) {
    BeginLayout(hdc, &DrawPass);
    const LINESTART& start = rec.lines[iFirst];
    if (fseek(fp, start.off, SEEK_SET) == 0) {
        int x = start.x, y = YMARGIN + cyLine * (start.cLines - iTopLine);
        cLinesLaid = start.cLines;
        iColumn = start.iColumn;
        iIndent = start.iIndent;
        ApplyStyle(hdc, start.style);
        cLinesToDraw = iLast - iFirst + 1;
        LayOutLines(hdc, &x, &y, fp);
    }
    EndLayout(hdc);
}
