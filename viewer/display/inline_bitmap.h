// Inline monochrome bitmaps: rows of hexadecimal bytes in a "," or "." tag and
// the lines after it, each bit drawn as a block scaled to the plain font. The
// rows are read by the scanner of the topic's text (help_scan.h).
#pragma once

#include <cstdint>

#include "help_scan.h"
#include "windows.h"

extern int yBitmapEnd;       // the row position below the last bitmap's last row

// Draws the bitmap whose tag the scan has just given, reading its rows from
// the scan (which may refill the line buffer) until it ends; the scan then
// goes on right after its closing ">" (or at the end of the line). The pen
// (x, y) is its top-left corner and does not move. 0 when the file ended while
// rows were being read, else 1. With a DC of NULL the rows are read and
// nothing is drawn.
int DrawBitmap(HDC hdc, int x, int y, HELPSCAN* scan);
// Draws cb bytes of a row at *ppt and moves *ppt down by one row.
void DrawBitmapRow(HDC hdc, HDC hdcMem, POINT* ppt, const BYTE* row, int cb);
