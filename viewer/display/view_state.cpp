// The view state shared by ShowTopic, the main window and the painting.
#include "view_state.h"

#include <algorithm>
#include <cstring>

// Holds the scroll state that painting fills in and derives the scroll bar's range and position
// from it.
HWND hwndMain;
HWND hwndList;
HWND hwndSensor;
char szCaption[CCHCAPTION];
int32_t iTopLine;
int16_t cLinesPerPage;
int32_t cTotalLines;
int16_t cyLine;
uint16_t iSpotSel;

int32_t LastTopLine() {
    // Negative for a short topic: 3 lines with 20 to a page give -15.
    return cTotalLines - cLinesPerPage + 2;
}

int ScrollBarMax() {
    return std::min(LastTopLine(), static_cast<int32_t>(SCROLLBARMAX));
}

int ScrollBarPos(int32_t iTop) {
    int32_t m = LastTopLine();
    if (m <= SCROLLBARMAX) return iTop;
    // Widened to 64 bits because the product can overflow 32.
    return static_cast<int>(static_cast<int64_t>(iTop) * SCROLLBARMAX / m);
}

void ResetViewState() {
    hwndMain = hwndList = hwndSensor = NULL;
    memset(szCaption, 0, sizeof szCaption);
    iTopLine = cLinesPerPage = cTotalLines = cyLine = iSpotSel = 0;
}
