// Laying out and drawing a topic body word by word: blanks, tabs and hanging
// indentation, style tags, literal "<", hotspots told to the hotspot window and
// inline bitmaps. The pen is the client position where the next word is drawn;
// its y is the top of the text line.
#pragma once

#include <cstdio>

#include "help_scan.h"
#include "windows.h"

struct LAYOUTRECORD;
struct LINESTART;

// Lays out and draws the lines that follow in the stream, up to the next
// heading line or the end of the file (a stream of NULL lays out nothing);
// returns the line breaks it made. With a record, keeps in it the line starts
// that find, copy and the marks lay out from (not the hotspot window's messages).
int LayoutTopic(HDC hdc, FILE* fp, LAYOUTRECORD* rec = NULL);

// How far MeasureRecord goes: on until every aim is met, the topic ends or the
// slice is used up. An aim left as it is asks for nothing.
struct MEASUREAIM {
    int yBelow = 0;            // the next line to measure begins a line's slack below this row (at iTopLine 0)
    int iWordPast = -1;        // the words measured include this one
    long offPast = 0;          // the bytes measured reach this stream position
    bool fSpotClosed = false;  // no hotspot is open where the measuring stops
    bool fSpotsKnown = false;  // every message that can change the hotspot table is kept
    bool fToEnd = false;       // the topic's end
    long cbSlice = 0;          // at most about this many bytes this time; 0 for no limit
};
// Begins the record of the topic whose text follows in the stream (at a line
// start), measured nowhere yet: its key is the caller's. The hotspot window's
// open flag is read as the layout begins.
void BeginRecord(FILE* fp, LAYOUTRECORD* rec);
// Lays out more of the record's topic from where its measuring stands, drawing
// nothing and telling the hotspot window nothing, and keeps what a paint needs.
void MeasureRecord(HDC hdc, FILE* fp, LAYOUTRECORD* rec, const MEASUREAIM& aim);
// Draws the recorded lines that can meet the client rows yTop .. yBottom - 1 as
// LayoutTopic draws them, reading them from the stream; tells the hotspot
// window nothing. The record must be measured past yBottom.
void DrawRecordedLines(HDC hdc, FILE* fp, const LAYOUTRECORD& rec, int yTop, int yBottom);

// A word as a layout places it, for find, copy and the marks.
struct PLACEDWORD {
    int iWord;            // its number from the topic's start
    const char* pText;    // its characters, valid during the call
    int cch;
    int x;
    int y;                // the top of its line at iTopLine 0
    int cx;
    int iLine;            // its display line
    int style;            // STYLE_ bits
};
// Told each word in turn; answers whether to go on.
typedef bool (*WORDSINK)(const PLACEDWORD& word, void* lpData);
// Lays out the topic's words from a recorded line start on, drawing nothing
// and telling the hotspot window nothing, until the sink has had enough or
// the topic ends; returns the number of the word after the last laid out (at
// the topic's end, the count of its words).
int LayOutWordsFrom(HDC hdc, FILE* fp, const LINESTART& start, WORDSINK lpfnSink, void* lpData);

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
