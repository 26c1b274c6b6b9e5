// Inline bitmaps. Each row is drawn with its own one-row monochrome bitmap,
// stretched so that a bit is about a quarter of an average character wide and a
// row an eighth of a line high. The pen does not move: text after the tag goes
// on at the bitmap's top-left corner.
#include "inline_bitmap.h"

#include "char_class.h"
#include "display_state.h"
#include "help_line.h"
#include "topic_layout.h"

DWORD dwBitmapRop;
int yBitmapEnd;

static BYTE rgbRow[CBROWBUFFER];   // the bytes of the row being drawn
static int16_t cxBit;              // width of one bit in pixels, for this bitmap
static int16_t cyBit;              // height of one row in pixels, for this bitmap

static int HexValue(char ch) {
    if (IsDecimalDigit(ch)) return ch - '0';
    return (ch | 0x20) - 'a' + 10;
}

char* ParseHexRow(char* p, BYTE* row, int* pcb) {
    *pcb = 0;
    while (*p != '\0') {
        while (IsWhiteSpace(*p)) p++;
        if (*p == '\0') return NULL;
        if (!IsHexDigit(*p)) return p;
        // A digit followed by anything else is a byte by itself, and that
        // character is passed over with it: "F>" does not end the bitmap.
        int value = HexValue(p[0]);
        if (IsHexDigit(p[1])) value = value * 16 + HexValue(p[1]);
        if (*pcb < CBROWMAX) row[(*pcb)++] = static_cast<BYTE>(value);
        if (p[1] == '\0') return NULL;
        p += 2;
    }
    return NULL;
}

void DrawBitmapRow(HDC hdc, HDC hdcMem, POINT* ppt, const BYTE* row, int cb) {
    // A row outside the area being repainted costs this test: no bitmap is made.
    RECT rcRow{ppt->x, ppt->y, ppt->x + 8 * cb * cxBit, ppt->y + cyBit};
    if (cb > 0 && hdc) TellLayoutWatcher(LAYOUT_PICTURE, "", 0, ppt->x, ppt->y, 8 * cb * cxBit, cyBit);
    if (cb > 0 && hdc && RectVisible(hdc, &rcRow)) {
        HBITMAP hbm = CreateBitmap(8 * cb, 1, 1, 1, row);
        HGDIOBJ hbmOld = SelectObject(hdcMem, hbm);
        StretchBlt(hdc, ppt->x, ppt->y, 8 * cb * cxBit, cyBit, hdcMem, 0, 0, 8 * cb, 1, dwBitmapRop);
        SelectObject(hdcMem, hbmOld);
        DeleteObject(hbm);
    }
    ppt->y += cyBit;   // an empty row leaves a gap of one row
}

int DrawBitmap(HDC hdc, int x, int y, char** pp, FILE* fp) {
    cxBit = static_cast<int16_t>((cxChar + 2) / 4);
    cyBit = static_cast<int16_t>((cyLine + 5) / 8);
    HDC hdcMem = hdc ? CreateCompatibleDC(hdc) : NULL;
    POINT ptRow{x, y};
    int result = 1;
    // The data should follow the bitmap character directly: everything up to
    // the first digit is skipped, even a ">".
    char* pTag = *pp;   // the bitmap character, in the line the tag is on
    char* p = pTag;
    while (*p != '\0' && !IsHexDigit(*p)) p++;
    char* pStop;
    bool fRowLineRead = false;   // the buffer holds a row line read here, not the tag's line
    for (;;) {
        int cb;
        pStop = ParseHexRow(p, rgbRow, &cb);
        DrawBitmapRow(hdc, hdcMem, &ptRow, rgbRow, cb);
        if (pStop) break;
        if (ReadHelpLine(fp, szLine, CBROWLINE) == 0) {
            // The end of the file: the buffer keeps the last line read, and the
            // layout goes on after its first ">". When that is the tag's own
            // line, only after the tag: from the start of the line it would meet
            // the same tag again and lay the line out for ever.
            result = 0;
            pStop = fRowLineRead ? szLine : pTag;
            break;
        }
        fRowLineRead = true;
        TrimLine(szLine);
        p = szLine;
    }
    // Skip through the bitmap's closing ">": the layout goes on right after it.
    p = pStop;
    while (*p != '\0' && !(p > szLine && p[-1] == '>')) p++;
    *pp = p;
    yBitmapEnd = ptRow.y;
    if (hdcMem) DeleteDC(hdcMem);
    return result;
}
