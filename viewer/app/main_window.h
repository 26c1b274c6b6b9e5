// The main window: menu commands, keys, scrolling, list box notifications and
// the hand-over message become a new iCurTopic and ShowTopic, or a scroll move.
#pragma once

#include <cstdint>

#include "windows.h"

// Menu commands (the menu QuillHlp) and the list box's default command.
#define IDM_QUIT 2
#define IDM_OPEN 1           // open the entry last selected, as Enter in the list box does
#define IDM_INDEX 36
// IDM_FORWARD 37 and IDM_BACKWARD 38 are in view_state.h: ShowTopic grays them.
#define IDM_PREVIOUS 39

extern int16_t iListSel;   // the list entry last reported by LBN_SELCHANGE, -1 at start

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The hidden command: asks first, rewrites the help file (RebuildHelpFile),
// then reloads the table and the list and shows the topic index (also when the
// answer is No). A failed rewrite leaves the file, the table and the display.
void RebuildIndex(HWND hwnd);
// WM_PAINT while the index is shown: the list box paints itself, the scroll bar goes.
void PaintIndex(HWND hwnd);
// Moves iTopLine by a scroll code (SB_...) and scrolls the client area; the thumb
// position is not used, so dragging the scroll box does nothing. The index view
// has no scroll bar and does not scroll.
void ScrollTopic(int nCode, int nThumb);
// After a paint of a topic: a top line past its end, as the paint has just
// laid it out, comes back to it (scroll box and whole client area redrawn).
// A resize changes the page and, at another width, the topic's line count,
// which only the paint at the new size learns.
void KeepTopLineInTopic();
// Moves iTopLine to line p, held within the range ScrollTopic keeps, and scrolls the client area.
void ScrollTopicTo(int32_t p);
