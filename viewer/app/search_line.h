// Search: a line at the bottom of the main window in the find line's look,
// where the reader types words to look for in every topic. As they are typed,
// the topic list shows only the topics whose title and text hold them all,
// best first (topic_search.h); opened from a topic, the line shows the index.
// The line says how many topics hold the words, and in a topic opened from
// the list, which one of them it is and which match is marked.
//
//   Ctrl+Shift+F   opens the line over the topic index (from a topic too), or gives it the keys again
//   typing         lists the topics found as the words grow or shrink
//   Up, Down, Page Up, Page Down, Home, End   move in the list, as in the list itself
//   Enter          opens the selected topic with its first match marked and scrolled into
//                  view, as find shows one (so do Enter and a double click in the list)
//   F3, Shift+F3   the next or previous match of that topic, then on to the first match of
//                  the next topic found, or the last of the one before; both wrap around
//   Escape         closes the line and brings back the whole index
//
// With no word typed the list is the whole index and behaves as it always has.
// The search line and the find line are never open together: either one
// opening closes the other, and F3 is the open line's.
#pragma once

#include "topic_search.h"
#include "windows.h"

extern char szSearch[CCHSEARCH];   // the words typed
extern HWND hwndSearch;            // the search line, class searchline, child of hwndMain; NULL until first opened

// Registers the class searchline: 1, or 0 when it cannot be registered.
int RegisterSearchLineClass(HINSTANCE hInstance);
// Ctrl+Shift+F: shows the index and the search line, and gives the line the keys.
void OpenSearchLine(HWND hwndParent);
// Escape, or the find line opening: closes the line, forgets the words and
// brings back the whole index; nothing while the line is closed.
void EndSearch();
// Whether the search line is open.
bool IsSearchOpen();
// WM_SIZE of the main window: the line stays along its bottom.
void PlaceSearchLine(HWND hwndParent);

// Enter or a double click on list entry i: 1 when the list shows the topics
// found and the one listed there was opened with its first match marked; 0 when
// the list is the whole index, whose entry i is topic i.
int OpenSearchEntry(int iEntry);
// F3 (nDirection 1) and Shift+F3 (-1): 1 when the search line is open and took
// the key; 0 leaves it to find.
int SearchAgain(int nDirection);
// The list has been filled with the whole index anew (a reload of the table):
// the words typed are searched for again, in the file as it now is.
void SearchListRefilled();

LRESULT SearchLineProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

void ResetSearchLine();
