// The layout of a topic body, in three passes that share one engine: the whole
// layout, which draws every word and tells the hotspot window as it goes (the
// reference the others must match); the measuring pass, which draws nothing,
// tells nothing and records what a paint needs (layout_record.h); and the
// drawing of recorded lines, which resumes at a recorded line and tells nothing.
#include "topic_layout.h"

#include <algorithm>
#include <climits>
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

#define PASS_WHOLE 0        // draw everything and tell the hotspot window
#define PASS_MEASURE 1      // draw nothing, tell nothing, record
#define PASS_DRAW 2         // draw recorded lines, tell nothing
static int iPass;
static LAYOUTRECORD* pRecord;   // what the measuring pass fills
static bool fOpenSeen;      // the measuring pass's view of fSpotOpen: the window's flag as the messages leave it
static int cchLabelSeen;    // its view of the open hotspot's label length; -1 for one begun before the layout
static int yReach;          // the measuring pass: the lowest row the current line of the file can touch, plus one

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

// ---- The hotspot window's messages, as each pass gives them --------------------------

// Whether a hotspot is open, as the hotspot window would say at this point.
static bool SpotOpen() {
    switch (iPass) {
    case PASS_WHOLE: return fSpotOpen;
    case PASS_MEASURE: return fOpenSeen;
    default: return false;   // nothing is told, so nothing depends on it
    }
}

static void RecordEvent(UINT msg, int x, int y, uint32_t iWord) {
    // Positions are kept as at the top of the topic, where the pen's y starts at YMARGIN.
    pRecord->events.push_back(SPOTEVENT{msg, x, y + cyLine * iTopLine, iWord});
}

static void TellBeginSpot(int x, int y) {
    if (iPass == PASS_WHOLE) {
        SendMessage(hwndSensor, SM_BEGINSPOT, 0, PenPoint(x, y));
    } else if (iPass == PASS_MEASURE) {
        if (fOpenSeen) pRecord->iReopens.push_back(static_cast<uint32_t>(pRecord->events.size()));
        RecordEvent(SM_BEGINSPOT, x, y, 0);
        fOpenSeen = true;
        cchLabelSeen = 0;
    }
}

static void TellEndSpot(int x, int y) {
    if (iPass == PASS_WHOLE) {
        SendMessage(hwndSensor, SM_ENDSPOT, 0, PenPoint(x, y));
    } else if (iPass == PASS_MEASURE) {
        RecordEvent(SM_ENDSPOT, x, y, 0);
        fOpenSeen = false;
    }
}

static void TellAddText(const char* lpszWord, int cch, int x, int y) {
    if (iPass == PASS_WHOLE) {
        // The hotspot window is given the word zero-terminated, valid during the call.
        char szWord[CBLINE];
        memcpy(szWord, lpszWord, static_cast<size_t>(cch));
        szWord[cch] = '\0';
        SendMessage(hwndSensor, SM_ADDTEXT, reinterpret_cast<WPARAM>(szWord), PenPoint(x, y));
        return;
    }
    if (iPass != PASS_MEASURE) return;
    // A label of a hotspot begun in this layout is followed as the hotspot
    // window builds it, so that the words it would refuse are not kept: once a
    // label is full, a long hotspot costs nothing more.
    if (cchLabelSeen > 0 && cchLabelSeen + cch > CCHLABELWORDS) return;
    if (cchLabelSeen >= 0 && cch <= CCHLABELWORDS) cchLabelSeen += cch + (cchLabelSeen > 0 ? 1 : 0);
    uint32_t iWord = static_cast<uint32_t>(pRecord->words.size());
    pRecord->words.append(lpszWord, static_cast<size_t>(cch));
    pRecord->words.push_back('\0');
    RecordEvent(SM_ADDTEXT, x, y, iWord);
}

// Something is drawn down to row yBottom - 1 (at the current scroll position).
static void Reaches(int yBottom) {
    yReach = std::max(yReach, yBottom + cyLine * iTopLine);
}

// DrawWord for a word whose length the scan already knows.
static int DrawWordOf(HDC hdc, int* px, int* py, const char* lpszWord, int cch) {
    int cxWord = LOWORD(GetTextExtent(hdc, lpszWord, cch));
    // A word wider than the whole line gets a line of its own and overflows.
    if (*px + cxWord > cxClient - XMARGIN) NewLine(px, py);
    if (SpotOpen()) TellAddText(lpszWord, cch, *px, *py);
    if (iPass != PASS_DRAW) AddLaidWord(lpszWord, cch, *px, *py, cxWord, cLinesLaid, iStyle);
    if (iPass != PASS_MEASURE) {
        TextOut(hdc, *px, *py, lpszWord, cch);
        TellLayoutWatcher(LAYOUT_WORD, lpszWord, cch, *px, *py, cxWord, cyLine);
    }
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
}

static void BeginFonts(HDC hdc) {
    hfontBase = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    memset(&lfBase, 0, sizeof lfBase);
    GetObject(hfontBase, sizeof lfBase, &lfBase);
    iStyle = 0;
    SelectObject(hdc, hfontBase);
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

static void DrawLiteralLess(HDC hdc, int* px, int* py) {
    int cx = LOWORD(GetTextExtent(hdc, "<", 1));
    if (iPass != PASS_DRAW) AddLaidWord("<", 1, *px, *py, cx, cLinesLaid, iStyle);
    if (iPass != PASS_MEASURE) {
        TextOut(hdc, *px, *py, "<", 1);
        TellLayoutWatcher(LAYOUT_WORD, "<", 1, *px, *py, cx, cyLine);
    }
    *px += cx;
}

void DoTag(HDC hdc, const HELPTAG& tag, int* px, int* py, HELPSCAN* scan) {
    if (SpotOpen()) TellEndSpot(*px, *py + cyLine);
    for (int i = 0; i < tag.cSpots; i++) TellBeginSpot(*px, *py);
    if (tag.chPicture) {
        // The style letters before the picture apply to the text after it.
        dwBitmapRop = tag.chPicture == ',' ? SRCCOPY : NOTSRCCOPY;
        // The measuring pass reads the rows without drawing them.
        DrawBitmap(iPass == PASS_MEASURE ? NULL : hdc, *px, *py, scan);
        Reaches(yBitmapEnd);
    }
    ApplyStyle(hdc, tag.style);
}

// Lays out the next line of the file from the scan: 1, or 0 at the topic's end.
// A picture may read further lines; the line then goes on in the picture's last.
static int LayOutNextLine(HDC hdc, int* px, int* py, HELPSCAN* scan) {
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
            return 1;
        case HP_EMPTY_LINE:
            iIndent = 0;
            NewLine(px, py);
            return 1;
        default: return 0;   // the next heading or the end of the file
        }
    }
}

static void BeginLayout(HDC hdc, int iPassOf) {
    iPass = iPassOf;
    iIndent = 0;
    iColumn = 0;
    cLinesLaid = 0;
    BeginFonts(hdc);
    // Find and copy see the words of the whole topic: the passes that cover it
    // keep them, a paint of some of its lines leaves them be.
    if (iPassOf != PASS_DRAW) ResetLaidWords();
}

int LayoutTopic(HDC hdc, FILE* fp) {
    BeginLayout(hdc, PASS_WHOLE);
    int x = XMARGIN, y = YMARGIN - cyLine * iTopLine;
    SendMessage(hwndSensor, SM_RESET, 0, MAKELONG(XMARGIN, cxClient - XMARGIN));
    if (fp) {
        HELPSCAN scan;
        BeginHelpScan(&scan, fp, szLine);
        while (LayOutNextLine(hdc, &x, &y, &scan)) {}
    }
    EndFonts(hdc);
    return cLinesLaid;
}

void RecordTopic(HDC hdc, FILE* fp, LAYOUTRECORD* rec) {
    BeginLayout(hdc, PASS_MEASURE);
    pRecord = rec;
    rec->lines.clear();
    rec->events.clear();
    rec->iReopens.clear();
    rec->words.clear();
    fOpenSeen = fSpotOpen;
    cchLabelSeen = -1;   // a hotspot left open by the last layout keeps the label it has
    int x = XMARGIN, y = YMARGIN - cyLine * iTopLine;
    int yReachSoFar = 0;
    HELPSCAN scan;
    BeginHelpScan(&scan, fp, szLine);
    for (;;) {
        LINESTART start{scan.offNext, x, cLinesLaid, 0, iColumn, iIndent, static_cast<uint8_t>(iStyle)};
        yReach = INT_MIN;
        if (!LayOutNextLine(hdc, &x, &y, &scan)) break;
        // A word's ink may reach past its cell: a whole line's slack below it
        // (and above it, LinesMeeting).
        Reaches(y + 2 * cyLine);
        yReachSoFar = std::max(yReachSoFar, yReach);
        start.yReach = yReachSoFar;
        rec->lines.push_back(start);
    }
    rec->cLines = cLinesLaid;
    rec->fSpotOpenAtEnd = fOpenSeen;
    rec->fValid = true;
    pRecord = NULL;
    EndFonts(hdc);
    iPass = PASS_WHOLE;
}

void DrawRecordedLines(HDC hdc, FILE* fp, const LAYOUTRECORD& rec, size_t iFirst, size_t iLast) {
    BeginLayout(hdc, PASS_DRAW);
    const LINESTART& start = rec.lines[iFirst];
    if (fseek(fp, start.off, SEEK_SET) == 0) {
        int x = start.x, y = YMARGIN + cyLine * (start.cLines - iTopLine);
        cLinesLaid = start.cLines;
        iColumn = start.iColumn;
        iIndent = start.iIndent;
        ApplyStyle(hdc, start.style);
        HELPSCAN scan;
        BeginHelpScan(&scan, fp, szLine);
        for (size_t i = iFirst; i <= iLast && LayOutNextLine(hdc, &x, &y, &scan); i++) {}
    }
    EndFonts(hdc);
    iPass = PASS_WHOLE;
}
