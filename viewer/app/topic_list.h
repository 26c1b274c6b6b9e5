// The topic list box: entry k is topic k. It fills a fixed share of the main
// window's client area, and Enter or the space bar in it opens the topic.
#pragma once

#include "windows.h"

extern WNDPROC lpfnListProc;   // the list box's own procedure, which TopicListProc hands on to

// Creates the list box as child id of hwndParent, placed by the given tenths of
// the parent's client area (left, top, width, height), and subclasses it.
HWND CreateTopicList(HWND hwndParent, int nLeft, int nTop, int nWidth, int nHeight, int id,
                     LPCSTR lpszClass, LPCSTR lpszText);
// Moves hwndList to a tenth of the client size from the top left corner, four
// fifths of the client size large; nothing while it does not exist yet.
void SizeTopicList(HWND hwnd);
// Refills hwndList from the topic table, entry k for topic k, drawing once at
// the end; while a search is open, it then lists the topics found anew.
void FillTopicList(void);
LRESULT TopicListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
