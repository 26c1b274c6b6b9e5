// Laying out and drawing a topic body word by word: blanks, tabs and hanging
// indentation, style tags, literal "<", hotspots told to the hotspot window and
// inline bitmaps. The pen is the client position where the next word is drawn;
// its y is the top of the text line.
#pragma once

#include <cstdio>

#include "windows.h"

// Lays out and draws the lines that follow in the stream, up to the next
// heading line or the end of the file (a stream of NULL lays out nothing);
// returns the line breaks it made.
int LayoutTopic(HDC hdc, FILE* fp);
// Draws a zero-terminated word at the pen, breaking the display line first when
// it does not fit; returns its width.
int DrawWord(HDC hdc, int* px, int* py, char* lpszWord);
// Moves the pen to the start of the next display line, at the paragraph's indentation.
void NewLine(int* px, int* py);
// Moves the pen to the next tab stop: the next multiple of 4 columns.
void NextTabStop(int* px);
// Interprets the tag whose "<" is at p and returns where the scan of the line
// goes on: after its ">", at the end of the line, or after a bitmap.
char* DoTag(HDC hdc, char* p, int* px, int* py, FILE* fp);

// The plain font with the style bits of a tag (1 bold, 2 italic, 4 underline);
// the caller deletes it.
HFONT CreateStyleFont(int style);

// A pen position for a message to the hotspot window: MAKELONG(x, y), each
// held to the signed 16-bit range, so that what lies beyond it is never hit.
LPARAM PenPoint(int x, int y);
