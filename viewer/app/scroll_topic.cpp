// Vertical scrolling of a topic by lines, pages and to either end.
#include "main_window.h"
#include "view_state.h"

void ScrollTopic(int nCode, int) {
    // 16-bit signed arithmetic throughout, as the positions and the page are.
    int16_t p = iTopLine;
    int16_t cPage = static_cast<int16_t>((4 * cLinesPerPage) / 5);   // four fifths of the lines that fit
    int16_t m = static_cast<int16_t>(cTotalLines - cLinesPerPage + 2);   // two lines past a full last page
    switch (nCode) {
    case SB_LINEUP: p = static_cast<int16_t>(p - 1); break;
    case SB_LINEDOWN: p = static_cast<int16_t>(p + 1); break;
    case SB_PAGEUP: p = static_cast<int16_t>(p - cPage); break;
    case SB_PAGEDOWN: p = static_cast<int16_t>(p + cPage); break;
    case SB_TOP: p = 0; break;
    case SB_BOTTOM: p = m; break;
    default: break;   // the thumb codes and SB_ENDSCROLL leave the position
    }
    if (p < 0) p = 0;
    if (p > m) p = m < 0 ? 0 : m;
    if (p == iTopLine) return;
    SetScrollPos(hwndMain, SB_VERT, p, TRUE);
    ScrollWindow(hwndMain, 0, -cyLine * (p - iTopLine), NULL, NULL);
    iTopLine = p;
}
