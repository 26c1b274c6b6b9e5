// Find: a line at the bottom of the main window, in the viewer's own black on
// white, where the reader types what to look for. In a topic it searches the
// words as laid out, without regard to case, scrolls the match into view and
// shows it inverted until the next key; in the index it searches the topic
// titles and selects the entry found. "not found" is said in the line itself.
// The topic, the history and the file are left alone.
//
//   Ctrl+F        opens the line (or gives it the keys again)
//   typing        finds the text from the match shown, as it grows or shrinks
//   Enter, F3     the next match; with Shift the one before; both wrap around
//   Escape        closes the line
#pragma once

#include "laid_text.h"
#include "windows.h"

#define CCHFIND 64           // szFind: 63 characters and the terminator

extern char szFind[CCHFIND];   // the text looked for, as typed
extern HWND hwndFind;          // the find line, class findline, child of hwndMain; NULL until first opened
extern bool fFindFailed;       // the last search found nothing

// Registers the class findline: 1, or 0 when it cannot be registered.
int RegisterFindLineClass(HINSTANCE hInstance);
// Ctrl+F: creates or shows the find line and gives it the focus.
void OpenFindLine(HWND hwndParent);
// F3 (nDirection 1) and Shift+F3 (-1): opens the line when closed and finds the next or previous match.
void FindAgain(HWND hwndParent, int nDirection);
// WM_SIZE of the main window: the line stays along its bottom.
void PlaceFindLine(HWND hwndParent);
LRESULT FindLineProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// What the search line (search_line.h) shares of the find line: its look, and
// its way of showing a match.
// The height of the line along the bottom of the main window.
int FindLineHeight();
// WM_PAINT of a line in this look: the text (its prompt and what was typed),
// the caret after it while the line has the keys, and a note at the right.
void PaintLineLook(HWND hwnd, const char* lpszText, const char* lpszNote);
// Marks a match in the topic shown as find does (inverted until the next key)
// and scrolls it into view above the line.
void MarkFoundText(TEXTPOS a, TEXTPOS b);

void ResetFindLine();
