// Inline bitmaps. Each row is drawn with its own one-row monochrome bitmap,
// stretched so that a bit is about a quarter of an average character wide and a
// row an eighth of a line high. The pen does not move: text after the tag goes
// on at the bitmap's top-left corner.
#include "inline_bitmap.h"

#include "display_state.h"
#include "topic_layout.h"

DWORD dwBitmapRop;
int yBitmapEnd;

static int16_t cxBit;              // width of one bit in pixels, for this bitmap
static int16_t cyBit;              // height of one row in pixels, for this bitmap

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

int DrawBitmap(HDC hdc, int x, int y, HELPSCAN* scan) {
    cxBit = static_cast<int16_t>((cxChar + 2) / 4);
    cyBit = static_cast<int16_t>((cyLine + 5) / 8);
    HDC hdcMem = hdc ? CreateCompatibleDC(hdc) : NULL;
    POINT ptRow{x, y};
    // The rows come until the picture's end, the only other piece a picture gives.
    while (NextHelpPiece(scan) == HP_PICTURE_ROW) DrawBitmapRow(hdc, hdcMem, &ptRow, scan->rgbRow, scan->cbRow);
    yBitmapEnd = ptRow.y;
    if (hdcMem) DeleteDC(hdcMem);
    return scan->fAtEnd ? 0 : 1;
}
