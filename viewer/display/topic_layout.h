// Laying out and drawing a topic body word by word: blanks, tabs and hanging
// indentation, style tags, literal "<", hotspots told to the hotspot window and
// inline bitmaps. The pen is the client position where the next word is drawn;
// its y is the top of the text line.
#pragma once

#include <cstdio>

#include "help_scan.h"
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
// Acts on the tag the scan has just given: ends the open hotspot, begins its
// hotspots, draws its bitmap (the scan then goes on after the bitmap) and sets
// its style.
void DoTag(HDC hdc, const HELPTAG& tag, int* px, int* py, HELPSCAN* scan);

// What a layout drew where, told to a watcher that asks for it (the author's
// tool and the tests check a layout with it; the viewer sets none).
#define LAYOUT_WORD 0        // a word, or a literal "<": its box is its extent by the line height
#define LAYOUT_PICTURE 1     // one row of an inline bitmap
typedef void (*LAYOUTWATCHER)(int iKind, LPCSTR lpszText, int cch, const RECT* lprc, void* lpData);
// Installs the watcher that every layout from now on tells; NULL removes it.
void SetLayoutWatcher(LAYOUTWATCHER lpfnWatcher, void* lpData);
// Whether a watcher is installed: paints then lay out the whole topic, so it
// is told of every word and picture row, not only of those that meet the clip.
bool IsLayoutWatched();
// Tells the watcher, if there is one.
void TellLayoutWatcher(int iKind, LPCSTR lpszText, int cch, int x, int y, int cx, int cy);
// The plain font with the style bits of a tag (1 bold, 2 italic, 4 underline);
// the caller deletes it.
HFONT CreateStyleFont(int style);

// A pen position for a message to the hotspot window: MAKELONG(x, y), each
// held to the signed 16-bit range, so that what lies beyond it is never hit.
LPARAM PenPoint(int x, int y);
