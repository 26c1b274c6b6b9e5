// Selecting a topic's text with the mouse and copying it to the desktop's
// clipboard as plain text: styles dropped, one line per display line, pictures
// left out. A drag or a double click on a word selects. The selection is shown inverted and lasts until the next click or
// the next topic; the topic, the history and the file are left alone.
#pragma once

#include <string>

#include "windows.h"

// WM_LBUTTONDOWN in the main window, after the hotspot window has had the
// click: when the click left topic nShownBefore on screen, a selection starts
// at the point (the one before is dropped).
void BeginSelection(HWND hwnd, int nShownBefore, LPARAM lParam);
// WM_MOUSEMOVE and WM_LBUTTONUP: the selection runs to the point; a button-up ends the drag.
void ExtendSelection(HWND hwnd, LPARAM lParam);
void EndSelection(HWND hwnd, LPARAM lParam);
// WM_LBUTTONDBLCLK that is not the rebuild: the word under the point becomes
// the selection (its pieces in several styles joined, punctuation around it
// left out), when the click before it began a selection. A mouse selection is
// the desktop's primary selection as well.
void SelectWordAt(HWND hwnd, LPARAM lParam);
// Ctrl+C: what CopyText gives, on the clipboard.
void CopyToClipboard(HWND hwnd);
// The selection's text, or with none the whole topic's (each display line
// ending with a line break); in the index, the topic titles, one a line.
std::string CopyText();

void ResetCopyText();
