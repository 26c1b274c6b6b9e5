// Vertical scrolling of a topic by lines, pages and to either end.
#include "main_window.h"
#include "view_state.h"

void ScrollTopic(int nCode, int) {
    // Positions are 32-bit, so a topic of more than 32767 lines is reachable to
    // its end; the scroll bar shows them mapped onto its 16-bit range.
    int32_t p = iTopLine;
    int32_t cPage = (4 * cLinesPerPage) / 5;   // four fifths of the lines that fit
    int32_t m = LastTopLine();                 // two lines past a full last page
    switch (nCode) {
    case SB_LINEUP: p = p - 1; break;
    case SB_LINEDOWN: p = p + 1; break;
    case SB_PAGEUP: p = p - cPage; break;
    case SB_PAGEDOWN: p = p + cPage; break;
    case SB_TOP: p = 0; break;
    case SB_BOTTOM: p = m; break;
    default: break;   // the thumb codes and SB_ENDSCROLL leave the position
    }
    if (p < 0) p = 0;
    if (p > m) p = m < 0 ? 0 : m;
    if (p == iTopLine) return;
    SetScrollPos(hwndMain, SB_VERT, ScrollBarPos(p), TRUE);
    ScrollWindow(hwndMain, 0, -cyLine * (p - iTopLine), NULL, NULL);
    iTopLine = p;
}
