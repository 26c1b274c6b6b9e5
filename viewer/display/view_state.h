// What the main window shows and the windows that show it. Start-up creates the
// windows; ShowTopic, the painting and the scrolling share the rest. The help
// file itself (ofHelp) is the document's, in topic_table.h.
#pragma once

#include <cstdint>

#include "windows.h"

#define IDLIST 15            // control id of the topic list box
#define CCHCAPTION 80        // szCaption: 79 characters and the terminator
#define IDM_FORWARD 37       // menu commands that ShowTopic grays
#define IDM_BACKWARD 38

// Messages to the hotspot window (hwndSensor).
#define SM_RESET 1024        // a layout begins; lParam MAKELONG(left, right margin)
#define SM_BEGINSPOT 1025    // a hotspot begins; lParam MAKELONG(x, y) of the pen
#define SM_ENDSPOT 1026      // the open hotspot ends; lParam MAKELONG(x, y + cyLine)
#define SM_CLICK 1027        // a click in the main window; lParam MAKELONG(x, y)
#define SM_START 1028        // the paint has ended; wParam its device context
#define SM_ADDTEXT 1029      // a word of the open hotspot; wParam its text, lParam MAKELONG(x, y)
#define SM_STOP 1030         // hide the moving frame and stop the timer; wParam 0

extern HWND hwndMain;                // the main window, class QuillHlp
extern HWND hwndList;                // the topic list box, child of hwndMain
extern HWND hwndSensor;              // the hidden hotspot window, child of hwndMain
extern char szCaption[CCHCAPTION];   // the main window caption as last composed
// The scroll position and the topic's length are 32-bit, so that every line of
// a topic longer than 32767 display lines can be shown; the scroll bar's 16-bit
// range then maps onto the topic (ScrollBarPos).
extern int32_t iTopLine;             // the first display line shown (the scroll position)
extern int16_t cLinesPerPage;        // display lines that fit the client area; set by painting
extern int32_t cTotalLines;          // display lines of the laid-out topic; set by painting
extern int16_t cyLine;               // the line height in pixels; set by painting
extern uint16_t iSpotSel;            // the selected hotspot entry of the topic shown (wraps below 0)

#define SCROLLBARMAX 32767   // the scroll bar's range is 16-bit: at most this

// The last scroll position: two lines past a full last page (negative when the
// topic is two lines shorter than a page).
int32_t LastTopLine();
// The scroll bar's maximum for LastTopLine, and its position for the scroll
// position iTop: the lines themselves, or mapped onto 0 .. SCROLLBARMAX when
// the topic is longer.
int ScrollBarMax();
int ScrollBarPos(int32_t iTop);

// Returns the view state to its state at program start.
void ResetViewState();
