// Inline monochrome bitmaps: rows of hexadecimal bytes in a "," or "." tag and
// the lines after it, each bit drawn as a block scaled to the plain font.
#pragma once

#include <cstdint>
#include <cstdio>

#include "windows.h"

#define CBROWBUFFER 256      // the row buffer
#define CBROWMAX 127         // bytes kept of one row: a row is one line of the file
#define CBROWLINE 255        // limit of a row line read: 254 characters and the terminator

extern int yBitmapEnd;       // the row position below the last bitmap's last row

// Draws the bitmap whose "," or "." is at *pp, reading further rows from the
// stream into the line buffer, and leaves *pp right after its closing ">" (or
// at the end of the line). The pen (x, y) is its top-left corner and does not
// move. 0 when the file ended while rows were being read, else 1. With a DC of
// NULL the rows are read and nothing is drawn.
int DrawBitmap(HDC hdc, int x, int y, char** pp, FILE* fp);
// Reads one row from p into row (*pcb bytes, at most CBROWMAX); returns the
// character that ends the bitmap, or NULL when the row ran to the end of the line.
char* ParseHexRow(char* p, BYTE* row, int* pcb);
// Draws cb bytes of a row at *ppt and moves *ppt down by one row.
void DrawBitmapRow(HDC hdc, HDC hdcMem, POINT* ppt, const BYTE* row, int cb);
