// The words of the topic shown, as its last layout placed them, and the marked
// stretches of them (a find match, a selection) that every paint shows
// inverted. Find and copy work on these words, so what they see is what the
// reader sees: the words as wrapped, with styles dropped and pictures left out.
//
// A text position is a word and a character in it; it does not depend on the
// window's width or the scale, so a mark survives a reflow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windows.h"

#define MAXLAIDWORDS 32000   // words of one topic kept; a longer topic is found and copied up to here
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

// The plain text of the laid-out words. With layout spacing, display lines
// end with "\n" and the room between words becomes blanks of the average
// character width (so indentation and tab columns survive); without, every
// gap and line break is one blank, for searching.
struct LAIDTEXT {
    std::string text;
    std::vector<int> wordStart;   // where each word's first character is in text
};

// ---- Filled by the layout -------------------------------------------------------------
// A layout begins: the words of the one before are dropped.
void ResetLaidWords();
// A word drawn: its text, the pen (x, and y as drawn, scrolled), its width, the
// display line it is on and its style (the layout's style bits).
void AddLaidWord(const char* lpszWord, int cch, int x, int y, int cx, int iLine, int style);

// ---- Read by find, copy and the marks ----------------------------------------------------
int CountLaidWords();
TEXTPOS EndOfLaidText();
// The display line of a word, and its text.
int LaidWordLine(int iWord);
std::string LaidWordText(int iWord);
// Where a word is drawn now, in client coordinates (scrolled); empty for no such word.
RECT LaidWordRect(int iWord);
void BuildLaidText(bool fLayoutSpacing, LAIDTEXT* out);
// The position a text index of BuildLaidText stands for: inside a word, or the
// start of the next word for a blank or line break between words.
TEXTPOS PosOfTextIndex(const LAIDTEXT& lt, int index);
int TextIndexOfPos(const LAIDTEXT& lt, TEXTPOS pos);
// The text from a to b (a before b), with layout spacing.
std::string LaidTextBetween(TEXTPOS a, TEXTPOS b);
// The text position nearest a client point of hwnd: the character boundary
// closest to x on the display line at y; before the first line the start,
// after the last the end.
TEXTPOS LaidPosAt(HWND hwnd, POINT pt);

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
// At the end of a topic paint: inverts the marked stretches, line by line.
void PaintTopicMarks(HDC hdc);

// Returns the module to program start.
void ResetLaidText();
