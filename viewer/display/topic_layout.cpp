// The layout of a topic body. Every paint lays the whole topic out again from
// its heading and draws every word; the platform's clipping keeps only what
// falls into the area being repainted.
#include "topic_layout.h"

#include <algorithm>
#include <cstring>

#include "display_state.h"
#include "help_line.h"
#include "inline_bitmap.h"
#include "laid_text.h"
#include "view_state.h"

#define STYLE_BOLD 1
#define STYLE_ITALIC 2
#define STYLE_UNDERLINE 4

// ---- Layout state, valid during one layout ----------------------------------------
// The pen and the line count are wider than the 16-bit coordinates of the
// messages, so that a long topic never wraps back into view.
static int16_t iColumn;     // the pen's column: words' characters and tab stops since the line break
static int16_t iIndent;     // hanging indentation of the paragraph in columns: 0 or 4
static int cLinesLaid;      // line breaks made so far in this layout
static HFONT hfontBase;     // the plain font of this paint
static HFONT hfontStyle;    // the font of the current style tag, or none
static int iStyle;          // the style bits of the current style tag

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
    iColumn = static_cast<int16_t>((iColumn & ~3) + 4);
    *px = cxChar * iColumn + XMARGIN;
}

// DrawWord for a word whose length the scan already knows.
static int DrawWordOf(HDC hdc, int* px, int* py, char* lpszWord, int cch) {
    int cxWord = LOWORD(GetTextExtent(hdc, lpszWord, cch));
    // A word wider than the whole line gets a line of its own and overflows.
    if (*px + cxWord > cxClient - XMARGIN) NewLine(px, py);
    if (fSpotOpen) SendMessage(hwndSensor, SM_ADDTEXT, reinterpret_cast<WPARAM>(lpszWord), PenPoint(*px, *py));
    TextOut(hdc, *px, *py, lpszWord, cch);
    AddLaidWord(lpszWord, cch, *px, *py, cxWord, cLinesLaid, iStyle);
    iColumn = static_cast<int16_t>(iColumn + cch);
    *px += cxWord;
    return cxWord;
}

int DrawWord(HDC hdc, int* px, int* py, char* lpszWord) {
    return DrawWordOf(hdc, px, py, lpszWord, static_cast<int>(strlen(lpszWord)));
}

HFONT CreateStyleFont(int style) {
    LOGFONT lf;
    GetObject(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf);
    if (style & STYLE_ITALIC) lf.lfItalic = 1;
    if (style & STYLE_UNDERLINE) lf.lfUnderline = 1;
    if (style & STYLE_BOLD) lf.lfWeight = FW_BOLD;
    return CreateFontIndirect(&lf);
}

// Every tag sets the whole style anew; the plain font is never deleted.
static void ApplyStyle(HDC hdc, int style) {
    HFONT hfont = style != 0 ? CreateStyleFont(style) : hfontBase;
    iStyle = style;
    SelectObject(hdc, hfont ? hfont : hfontBase);
    if (hfontStyle) DeleteObject(hfontStyle);
    hfontStyle = hfont != hfontBase ? hfont : NULL;
}

static char* DrawLiteralLess(HDC hdc, char* p, int* px, int* py) {
    TextOut(hdc, *px, *py, "<", 1);
    int cx = LOWORD(GetTextExtent(hdc, "<", 1));
    AddLaidWord("<", 1, *px, *py, cx, cLinesLaid, iStyle);
    *px += cx;
    return p + 3;
}

char* DoTag(HDC hdc, char* p, int* px, int* py, FILE* fp) {
    // "<<>" draws a "<" without a wrap test; an open hotspot stays open.
    if (p[1] == '<' && p[2] == '>') return DrawLiteralLess(hdc, p, px, py);
    if (fSpotOpen) SendMessage(hwndSensor, SM_ENDSPOT, 0, PenPoint(*px, *py + cyLine));
    int style = 0;
    char* q = p + 1;
    // A tag not closed on its line ends at the line end.
    for (; *q != '\0' && *q != '>'; q++) {
        switch (*q) {
        case 'B': case 'b': style |= STYLE_BOLD; break;
        case 'I': case 'i': style |= STYLE_ITALIC; break;
        case 'U': case 'u': style |= STYLE_UNDERLINE; break;
        case 'D': case 'd': style = 0; break;
        case '$': SendMessage(hwndSensor, SM_BEGINSPOT, 0, PenPoint(*px, *py)); break;
        case ',':
        case '.':
            // The bitmap ends the tag; the style letters before it still apply.
            dwBitmapRop = *q == ',' ? SRCCOPY : NOTSRCCOPY;
            DrawBitmap(hdc, *px, *py, &q, fp);
            ApplyStyle(hdc, style);
            return q;
        }
    }
    ApplyStyle(hdc, style);
    return *q == '>' ? q + 1 : q;
}

// The next blank, tab or "<" from p, or the line's end: a plain loop, since
// every word of every paint passes through it.
static char* FindDelimiter(char* p) {
    while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '<') p++;
    return p;
}

// Lays out one trimmed, non-empty line from the line buffer. A bitmap tag may
// refill the buffer; the scan then goes on in the bitmap's last line.
static void LayOutLine(HDC hdc, int* px, int* py, FILE* fp) {
    char* p = szLine;
    while (*p != '\0') {
        char* pDelim = FindDelimiter(p);
        if (pDelim > p) {
            char chDelim = *pDelim;
            *pDelim = '\0';
            DrawWordOf(hdc, px, py, p, static_cast<int>(pDelim - p));
            *pDelim = chDelim;
        }
        switch (*pDelim) {
        case '\0':
            p = pDelim;
            break;
        case ' ':
            *px += cxChar;
            p = pDelim + 1;
            break;
        case '\t':
            // A tab before the paragraph's first word indents its continuation lines.
            if (iColumn == 0) iIndent = static_cast<int16_t>(iIndent + 4);
            NextTabStop(px);
            p = pDelim + 1;
            break;
        default:
            p = DoTag(hdc, pDelim, px, py, fp);
            break;
        }
    }
    // The line end separates the line's last word from the next line's first.
    *px += cxChar;
}

int LayoutTopic(HDC hdc, FILE* fp) {
    int x = XMARGIN, y = YMARGIN - cyLine * iTopLine;
    iIndent = 0;
    iColumn = 0;
    cLinesLaid = 0;
    hfontBase = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    hfontStyle = NULL;
    iStyle = 0;
    ResetLaidWords();
    SendMessage(hwndSensor, SM_RESET, 0, MAKELONG(XMARGIN, cxClient - XMARGIN));
    // A final line without a line end reads as the end of the file and is not drawn.
    while (fp && ReadHelpLine(fp, szLine, CBLINE) > 0 && !IsHeadingLine(szLine)) {
        TrimLine(szLine);
        if (szLine[0] == '\0') {
            iIndent = 0;
            NewLine(&x, &y);
        } else {
            LayOutLine(hdc, &x, &y, fp);
        }
    }
    // A style still in force does not carry over to the next paint.
    if (hfontStyle) {
        SelectObject(hdc, hfontBase);
        DeleteObject(hfontStyle);
        hfontStyle = NULL;
    }
    return cLinesLaid;
}
