// The words of the topic shown, as its layout places them, and the marked
// stretches of them (a find match, a selection) that every paint shows
// inverted. Find and copy work on these words, so what they see is what the
// reader sees: the words as wrapped, with styles dropped and pictures left out.
// Nothing of them is kept: they are laid out again from the layout's record
// (layout_record.h) near where they are asked for, measuring the topic further
// when they lie past what is measured, so find and copy see the whole topic
// at any size.
//
// A text position is a word and a character in it; it does not depend on the
// window's width or the scale, so a mark survives a reflow.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "windows.h"

#define MARK_FIND 0          // the mark of the last find match: inverted until the next key
#define MARK_SELECT 1        // the mark of a mouse selection
#define CMARKS 2

struct TEXTPOS {
    int iWord;   // 0..CountLaidWords(); CountLaidWords() with ich 0 is the end of the text
    int ich;     // 0..the word's length
};

inline bool operator<(const TEXTPOS& a, const TEXTPOS& b) {
    return a.iWord != b.iWord ? a.iWord < b.iWord : a.ich < b.ich;
}
inline bool operator==(const TEXTPOS& a, const TEXTPOS& b) { return a.iWord == b.iWord && a.ich == b.ich; }

// ---- Read by find, copy and the marks ----------------------------------------------------
// The topic's words, all of them: the topic is measured to its end first.
int CountLaidWords();
TEXTPOS EndOfLaidText();
// The display line of a word, and its text.
int LaidWordLine(int iWord);
std::string LaidWordText(int iWord);
// Where a word is drawn now, in client coordinates (scrolled); empty for no such word.
RECT LaidWordRect(int iWord);
// The first word on display line iLine or after it; the end of the text when there is none.
TEXTPOS FirstLaidWordFrom(int iLine);
// The text from a to b (a before b) with the layout's spacing: display lines
// end with "\n" and the room between words becomes blanks of the average
// character width (so indentation and tab columns survive). A b past the last
// word runs to the end of the topic.
std::string LaidTextBetween(TEXTPOS a, TEXTPOS b);
// The text position nearest a client point of hwnd: the character boundary
// closest to x on the display line at y; before the first line the start,
// after the last the end.
TEXTPOS LaidPosAt(HWND hwnd, POINT pt);

// The word whose box holds the client point pt, with the words that touch it
// on its line (the pieces of one word drawn in several styles): their texts
// in order, the first of them word *piFirst; none between words.
std::vector<std::string> LaidWordPiecesAt(POINT pt, int* piFirst);

// ---- Find ------------------------------------------------------------------------------------
// Where a match of the search text begins: a character of a word, or (ich -1)
// the blank before word iWord. Ordered as the text runs.
struct SEARCHPOS {
    int iWord;
    int ich;
};
inline bool operator<(const SEARCHPOS& a, const SEARCHPOS& b) {
    return a.iWord != b.iWord ? a.iWord < b.iWord : a.ich < b.ich;
}
// The case folding the search works with, applied to the text and the needle alike.
typedef char (*FOLDCHAR)(char ch);
// Looks for the needle (already folded) in the topic's text as find reads it:
// its words folded, joined by one blank wherever the text has blanks, a tab
// or a line's end between them, the same at any width. Forwards the first
// match that begins at from or after it, else the first of all; backwards the
// last that begins before from, else the last of all. 1, with where the match
// begins and the text positions it covers, or 0 when the topic holds none.
// The topic's text is scanned; only the match is laid out, to place it.
int SearchLaidText(const std::string& needle, FOLDCHAR lpfnFold, SEARCHPOS from, int nDirection, SEARCHPOS* pFound,
                   TEXTPOS* pFrom, TEXTPOS* pTo);

// ---- Marks --------------------------------------------------------------------------------
// Sets mark i to the stretch from a to b (in either order; empty clears it) and
// repaints what it covered and covers.
void SetTopicMark(HWND hwnd, int iMark, TEXTPOS a, TEXTPOS b);
void ClearTopicMark(HWND hwnd, int iMark);
bool HasTopicMark(int iMark);
// The stretch of mark i, first before second: 1, or 0 when it is empty.
int GetTopicMark(int iMark, TEXTPOS* a, TEXTPOS* b);
// The marks are forgotten without a repaint: a new topic is shown.
void ForgetTopicMarks();
// At the end of a topic paint: inverts the marked stretches, line by line,
// where they meet the clip; the paint's stream fp reads the topic.
void PaintTopicMarks(HDC hdc, FILE* fp);

// Returns the module to program start.
void ResetLaidText();
