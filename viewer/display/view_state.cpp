// The view state shared by ShowTopic, the main window and the painting.
#include "view_state.h"

#include <cstring>

HWND hwndMain;
HWND hwndList;
HWND hwndSensor;
char szCaption[CCHCAPTION];
int16_t iTopLine;
int16_t cLinesPerPage;
int16_t cTotalLines;
int16_t cyLine;
uint16_t iSpotSel;

void ResetViewState() {
    hwndMain = hwndList = hwndSensor = NULL;
    memset(szCaption, 0, sizeof szCaption);
    iTopLine = cLinesPerPage = cTotalLines = cyLine = iSpotSel = 0;
}
