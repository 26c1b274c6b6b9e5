// State of the topic display that more than one of its files reads. The line
// height, the page and the topic's length (cyLine, cLinesPerPage, cTotalLines)
// and the selected hotspot (iSpotSel) are shared with scrolling and ShowTopic,
// so they live in the view state.
#pragma once

#include <cstdint>

#include "view_state.h"
#include "windows.h"

#define XMARGIN 10           // the text's left and right margin in pixels
#define YMARGIN 10           // the first display line's top when not scrolled

extern int16_t cxChar;       // average character width of the plain font; set by every topic paint
extern int16_t cxClient;     // right edge of the client area; set by every topic paint
extern bool fSpotOpen;       // a hotspot has begun and not yet ended; survives from one layout to the next
extern DWORD dwBitmapRop;    // SRCCOPY for a "," bitmap, NOTSRCCOPY for a "."; set by the tag before each bitmap
