// The layout of a topic body, in passes that share one engine: the whole
// layout, which draws every word and tells the hotspot window as it goes (the
// reference the others must match); the measuring pass, which draws nothing,
// tells nothing and records what a paint needs (layout_record.h), as far as it
// is asked to and later on from where it stopped; the drawing of recorded
// lines, which resumes at a recorded line and tells nothing; and the placing of
// words for find, copy and the marks, which resumes there too. The engine reads
// the topic through the scanner (help_scan.h) and moves the pen alike in every
// pass; what a pass does with each piece beyond that is the pass's table
// (LAYOUTPASS), so the engine never asks which pass it runs. A word's width is
// the sum of its characters' advances from the style's table, taken from its
// font once per pass (GetCharWidth): exactly what GetTextExtent would give.
#include "topic_layout.h"

#include <algorithm>
#include <cstring>

#include "display_state.h"
#include "layout_record.h"
#include "help_scan.h"
#include "hotspot_window.h"
#include "inline_bitmap.h"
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
static int cWordsLaid;      // words (a literal "<" among them) laid out so far, from the topic's start
static int cFileLines;      // lines of the file laid out so far
static HFONT hfontBase;     // the plain font of this paint
static int iStyle;          // the style in force: STYLE_ bits
static HFONT rghfontStyle[8];   // this paint's font of each style but the plain one, made when first used
static LOGFONT lfBase;      // the plain font's description, read once per paint
static int rgcxAdvance[8][256];   // each style's advances in this pass, from its font when first used
static bool rgfAdvanceKnown[8];
static const int* pcxAdvance;     // the advances of the style in force
static int yReach;          // the lowest row the lines laid out so far can touch, plus one (at iTopLine 0)

// The pass running is pPass, below its tables. The measuring pass's own (and
// the whole layout's, when it keeps the line starts):
static LAYOUTRECORD* pRecord;   // what it fills
static MEASUREAIM aimNow;       // how far it goes
static long offSliceEnd;        // where this slice of it stops, at the latest
static bool fOpenSeen;      // its view of fSpotOpen: the window's flag as the messages leave it
static int cchLabelSeen;    // its view of the open hotspot's label length; -1 for one begun before the layout
static int cEndsSeen;       // the SM_ENDSPOT messages it has kept
// The drawing of recorded lines' own.
static int yDrawBottom;     // it stops at the first line that begins a line's slack below this row
// The placing of words' own.
static WORDSINK lpfnWordSink;
static void* lpWordSinkData;
static bool fWordsDone;     // the sink has had enough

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
    // is now at y, and the next line begins at offNext. Whether the pass goes
    // on to the next line.
    bool (*LineEnd)(const LINESTART& start, int y, long offNext);
};

// A word or a literal "<" is drawn, and told to the watcher.
static void ShowText(HDC hdc, const char* pText, int cch, int x, int y, int cx) {
    TextOut(hdc, x, y, pText, cch);
    TellLayoutWatcher(LAYOUT_WORD, pText, cch, x, y, cx, cyLine);
}

// The whole layout tells the hotspot window each word of the open hotspot.
static void TellAndShowWord(HDC hdc, const char* pWord, int cch, int x, int y, int cx) {
    if (fSpotOpen) {
        // The hotspot window is given the word zero-terminated, valid during the call.
        char szWord[CBLINE];
        memcpy(szWord, pWord, static_cast<size_t>(cch));
        szWord[cch] = '\0';
        SendSpotMessage(SM_ADDTEXT, reinterpret_cast<WPARAM>(szWord), x, y);
    }
    ShowText(hdc, pWord, cch, x, y, cx);
}

// The whole layout tells the hotspot window where a tag ends the open hotspot
// and where each of its "$" begins one.
static void TellTag(const HELPTAG& tag, int x, int y) {
    if (fSpotOpen) SendSpotMessage(SM_ENDSPOT, 0, x, y + cyLine);
    for (int i = 0; i < tag.cSpots; i++) SendSpotMessage(SM_BEGINSPOT, 0, x, y);
}

static void IgnoreTag(const HELPTAG&, int, int) {}
static void IgnoreText(HDC, const char*, int, int, int, int) {}

static void RecordEvent(UINT msg, int x, int y, uint32_t iWord) {
    pRecord->events.push_back(SPOTEVENT{msg, x, y, iWord});
}

// The measuring pass records what the whole layout would tell, as the hotspot
// window would take it. Its table is full once MAXSPOTS hotspots have ended:
// after that only the hotspots begun while one is open are kept, whose
// reports of error 19 every paint repeats.
static void RecordTag(const HELPTAG& tag, int x, int y) {
    if (fOpenSeen) {
        if (cEndsSeen < MAXSPOTS) RecordEvent(SM_ENDSPOT, x, y + cyLine, 0);
        cEndsSeen++;
        fOpenSeen = false;
    }
    for (int i = 0; i < tag.cSpots; i++) {
        if (fOpenSeen) {
            // A hotspot begun while one is open is error 19: its place among the events is kept.
            pRecord->iReopens.push_back(static_cast<uint32_t>(pRecord->events.size()));
            RecordEvent(SM_BEGINSPOT, x, y, 0);
        } else if (cEndsSeen < MAXSPOTS) {
            RecordEvent(SM_BEGINSPOT, x, y, 0);
        }
        fOpenSeen = true;
        cchLabelSeen = 0;
    }
}

static void RecordWord(HDC, const char* pWord, int cch, int x, int y, int) {
    // A label of a hotspot begun in this layout is followed as the hotspot
    // window builds it, so that the words it would refuse are not kept: once a
    // label is full, a long hotspot costs nothing more.
    if (!fOpenSeen || cEndsSeen >= MAXSPOTS || (cchLabelSeen > 0 && cchLabelSeen + cch > CCHLABELWORDS)) return;
    if (cchLabelSeen >= 0 && cch <= CCHLABELWORDS) cchLabelSeen += cch + (cchLabelSeen > 0 ? 1 : 0);
    uint32_t iWord = static_cast<uint32_t>(pRecord->words.size());
    pRecord->words.append(pWord, static_cast<size_t>(cch));
    pRecord->words.push_back('\0');
    RecordEvent(SM_ADDTEXT, x, y, iWord);
}

// Something is drawn down to row yBottom - 1 (at iTopLine 0).
static void Reaches(int yBottom) {
    yReach = std::max(yReach, yBottom);
}

static void DrawPicture(HDC hdc, int x, int y, HELPSCAN* scan) {
    DrawBitmap(hdc, x, y, scan);
}

// The rows read without drawing them.
static void SkipPicture(HDC, int x, int y, HELPSCAN* scan) {
    DrawBitmap(NULL, x, y, scan);
}

// The measuring pass reads the rows without drawing them, for the rows they reach.
static void MeasurePicture(HDC, int x, int y, HELPSCAN* scan) {
    DrawBitmap(NULL, x, y, scan);
    Reaches(yBitmapEnd);
}

// Every CLINESCHECKPOINT-th line start is kept, the first among them.
static void KeepLineStart(const LINESTART& start) {
    if (cFileLines++ % CLINESCHECKPOINT == 0) pRecord->lines.push_back(start);
}

static bool KeepWholeLine(const LINESTART& start, int, long) {
    if (pRecord) KeepLineStart(start);
    return true;
}

// Whether the measuring has gone as far as it was asked to, standing at the
// start of a line whose top is at y (iTopLine 0) and which begins at off.
static bool AimMet(int y, long off) {
    const MEASUREAIM& aim = aimNow;
    return !aim.fToEnd && y - cyLine >= aim.yBelow && cWordsLaid > aim.iWordPast && off >= aim.offPast &&
           !(aim.fSpotClosed && fOpenSeen) && !(aim.fSpotsKnown && cEndsSeen < MAXSPOTS);
}

// The measuring pass keeps every CLINESCHECKPOINT-th line start, and how far
// down the lines before it can draw.
static bool RecordLine(const LINESTART& start, int y, long offNext) {
    // A word's ink may reach past its cell: a whole line's slack below it
    // (and above it, LineStartAbove).
    Reaches(y + 2 * cyLine);
    KeepLineStart(start);
    if (aimNow.cbSlice > 0 && offNext >= offSliceEnd) return false;
    return !AimMet(y, offNext);
}

static bool DrawUntilBottom(const LINESTART&, int y, long) {
    return y - cyLine < yDrawBottom;
}

static void PlaceWord(HDC, const char* pWord, int cch, int x, int y, int cx) {
    if (fWordsDone) return;
    PLACEDWORD w{cWordsLaid, pWord, cch, x, y, cx, cLinesLaid, iStyle};
    if (!lpfnWordSink(w, lpWordSinkData)) fWordsDone = true;
}

static bool PlaceUntilDone(const LINESTART&, int, long) {
    return !fWordsDone;
}

// The whole layout: draws everything and tells the hotspot window as it goes.
static const LAYOUTPASS WholePass = {TellAndShowWord, ShowText, TellTag, DrawPicture, KeepWholeLine};
// The measuring pass: draws nothing, tells nothing, records.
static const LAYOUTPASS MeasurePass = {RecordWord, IgnoreText, RecordTag, MeasurePicture, RecordLine};
// The drawing of recorded lines: draws them, tells nothing, keeps nothing.
static const LAYOUTPASS DrawPass = {ShowText, ShowText, IgnoreTag, DrawPicture, DrawUntilBottom};
// The placing of words: tells its sink of each word and literal "<".
static const LAYOUTPASS WordsPass = {PlaceWord, PlaceWord, IgnoreTag, SkipPicture, PlaceUntilDone};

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
    cWordsLaid++;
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
    cWordsLaid++;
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

// The layout state at the start of the line the scan reads next, the pen at x.
static LINESTART StateAt(const HELPSCAN& scan, int x) {
    return LINESTART{scan.offNext, x, cLinesLaid, yReach, cWordsLaid, iColumn, iIndent, static_cast<uint8_t>(iStyle)};
}

#define LINE_LAID 1          // what LayOutNextLine did: laid out a line, and the pass goes on
#define LINE_STOP 0          // laid out a line, and the pass goes no further
#define LINE_TOPIC_END -1    // met the next heading or the end of the file

// Lays out the next line of the file from the scan. A picture may read further
// lines; the line then goes on in the picture's last.
static int LayOutNextLine(HDC hdc, int* px, int* py, HELPSCAN* scan) {
    LINESTART start = StateAt(*scan, *px);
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
            return pPass->LineEnd(start, *py, scan->offNext) ? LINE_LAID : LINE_STOP;
        case HP_EMPTY_LINE:
            iIndent = 0;
            NewLine(px, py);
            return pPass->LineEnd(start, *py, scan->offNext) ? LINE_LAID : LINE_STOP;
        default: return LINE_TOPIC_END;   // the next heading or the end of the file
        }
    }
}

static void BeginLayout(HDC hdc, const LAYOUTPASS* pass) {
    pPass = pass;
    iIndent = 0;
    iColumn = 0;
    cLinesLaid = 0;
    cWordsLaid = 0;
    cFileLines = 0;
    yReach = 0;
    BeginFonts(hdc);
}

// The engine's state at a recorded line start, the pen's top at y.
static void ResumeAt(HDC hdc, const LINESTART& start) {
    cLinesLaid = start.cLines;
    cWordsLaid = start.iWord;
    iColumn = start.iColumn;
    iIndent = start.iIndent;
    yReach = start.yReach;
    ApplyStyle(hdc, start.style);
}

// The lines of the file from the stream's position, a line start, until the
// topic ends (LINE_TOPIC_END) or the pass goes no further (LINE_STOP); *pnext:
// the state at the line after the last laid out, and at the topic's end
// *poffEnd where its text ends (the heading line after it, or the unread end
// of the file).
static int LayOutLines(HDC hdc, int* px, int* py, FILE* fp, LINESTART* pnext, long* poffEnd = NULL) {
    HELPSCAN scan;
    BeginHelpScan(&scan, fp, szLine);
    int result;
    while ((result = LayOutNextLine(hdc, px, py, &scan)) == LINE_LAID) {}
    if (pnext) *pnext = StateAt(scan, *px);
    if (poffEnd && result == LINE_TOPIC_END) *poffEnd = scan.fAtEnd ? scan.offNext : scan.offLine;
    return result;
}

static void EndLayout(HDC hdc) {
    EndFonts(hdc);
    pPass = &WholePass;
    pRecord = NULL;
}

int LayoutTopic(HDC hdc, FILE* fp, LAYOUTRECORD* rec) {
    BeginLayout(hdc, &WholePass);
    pRecord = rec;
    if (rec) {
        // What find, copy and the marks lay out from; the hotspot window is
        // told directly, so its messages are not kept.
        rec->lines.clear();
        rec->events.clear();
        rec->iReopens.clear();
        rec->words.clear();
    }
    int x = XMARGIN, y = YMARGIN - cyLine * iTopLine;
    SendMessage(hwndSensor, SM_RESET, 0, MAKELONG(XMARGIN, cxClient - XMARGIN));
    LINESTART next{};
    long offEnd = 0;
    if (fp) LayOutLines(hdc, &x, &y, fp, &next, &offEnd);
    if (rec) {
        rec->offTopicEnd = offEnd;
        rec->front = MEASUREFRONT{};
        rec->front.next = next;
        rec->front.next.cLines = cLinesLaid;
        rec->front.fOpenSeen = fSpotOpen;
        rec->fComplete = true;
        rec->fSpotsKept = false;
        rec->fValid = true;
    }
    EndLayout(hdc);
    return cLinesLaid;
}

void BeginRecord(FILE* fp, LAYOUTRECORD* rec) {
    rec->lines.clear();
    rec->events.clear();
    rec->iReopens.clear();
    rec->words.clear();
    rec->front = MEASUREFRONT{};
    rec->front.next = LINESTART{fp ? ftell(fp) : 0, XMARGIN, 0, 0, 0, 0, 0, 0};
    rec->front.fOpenSeen = fSpotOpen;
    rec->front.cchLabelSeen = -1;   // a hotspot left open by the last layout keeps the label it has
    rec->fComplete = fp == NULL;
    rec->cLinesGuess = INT32_MAX;
    rec->cEventsTold = 0;
    rec->fSpotsKept = true;
    rec->fValid = true;
}

void MeasureRecord(HDC hdc, FILE* fp, LAYOUTRECORD* rec, const MEASUREAIM& aim) {
    if (rec->fComplete) return;
    MEASUREFRONT& front = rec->front;
    BeginLayout(hdc, &MeasurePass);
    pRecord = rec;
    aimNow = aim;
    fOpenSeen = front.fOpenSeen;
    cchLabelSeen = front.cchLabelSeen;
    cEndsSeen = front.cEndsSeen;
    ResumeAt(hdc, front.next);
    cFileLines = front.cFileLines;
    bool fGoOn = !AimMet(YMARGIN + cyLine * front.next.cLines, front.next.off);
    if (fGoOn && fseek(fp, front.next.off, SEEK_SET) != 0) {
        rec->fComplete = true;   // what cannot be read has nothing more to lay out
        fGoOn = false;
    }
    if (fGoOn) {
        offSliceEnd = front.next.off + aim.cbSlice;
        // The measuring lays out as at the top of the topic, whatever the scroll position.
        int x = front.next.x, y = YMARGIN + cyLine * front.next.cLines;
        LINESTART next{};
        if (LayOutLines(hdc, &x, &y, fp, &next, &rec->offTopicEnd) == LINE_TOPIC_END) rec->fComplete = true;
        front.next = next;
        front.cFileLines = cFileLines;
        front.fOpenSeen = fOpenSeen;
        front.cchLabelSeen = cchLabelSeen;
        front.cEndsSeen = cEndsSeen;
    }
    EndLayout(hdc);
}

// A paint of some of the topic's lines leaves what find and copy see as it is.
void DrawRecordedLines(HDC hdc, FILE* fp, const LAYOUTRECORD& rec, int yTop, int yBottom) {
    if (rec.lines.empty() || yTop >= yBottom) return;
    const LINESTART& start = rec.lines[LineStartAbove(rec, iTopLine, yTop)];
    BeginLayout(hdc, &DrawPass);
    if (fseek(fp, start.off, SEEK_SET) == 0) {
        ResumeAt(hdc, start);
        yDrawBottom = yBottom;
        int x = start.x, y = YMARGIN + cyLine * (start.cLines - iTopLine);
        LayOutLines(hdc, &x, &y, fp, NULL);
    }
    EndLayout(hdc);
}

int LayOutWordsFrom(HDC hdc, FILE* fp, const LINESTART& start, WORDSINK lpfnSink, void* lpData) {
    BeginLayout(hdc, &WordsPass);
    cWordsLaid = start.iWord;
    if (fseek(fp, start.off, SEEK_SET) == 0) {
        ResumeAt(hdc, start);
        lpfnWordSink = lpfnSink;
        lpWordSinkData = lpData;
        fWordsDone = false;
        int x = start.x, y = YMARGIN + cyLine * start.cLines;
        LayOutLines(hdc, &x, &y, fp, NULL);
    }
    int cWords = cWordsLaid;
    EndLayout(hdc);
    return cWords;
}
