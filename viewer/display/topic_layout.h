// Laying out and drawing a topic body word by word: blanks, tabs and hanging
// indentation, style tags, literal "<", hotspots told to the hotspot window and
// inline bitmaps. The pen is the client position where the next word is drawn;
// its y is the top of the text line.
#pragma once

#include <cstdio>

#include "windows.h"

struct LAYOUTRECORD;

// Lays out and draws the lines that follow in the stream, up to the next
// heading line or the end of the file (a stream of NULL lays out nothing);
// returns the line breaks it made.
int LayoutTopic(HDC hdc, FILE* fp);
// Lays out what LayoutTopic would, drawing nothing and telling the hotspot
// window nothing, and records in rec where each line of the file starts and
// what the hotspot window would have been told. The hotspot window's open flag
// is read as the layout begins.
void RecordTopic(HDC hdc, FILE* fp, LAYOUTRECORD* rec);
// Draws the recorded lines iFirst .. iLast as LayoutTopic draws them, reading
// them from the stream; tells the hotspot window nothing.
void DrawRecordedLines(HDC hdc, FILE* fp, const LAYOUTRECORD& rec, size_t iFirst, size_t iLast);
// Selects the plain font and deletes the style fonts that the paint's passes
// made in hdc: once, as the paint ends.
void EndStyleFonts(HDC hdc);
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

// A pen position for a message to the hotspot window: MAKELONG(x, y), each
// held to the signed 16-bit range, so that what lies beyond it is never hit.
LPARAM PenPoint(int x, int y);
