// Vertical scrolling of a topic by lines, pages and to either end.
#include "main_window.h"
#include "topic_table.h"
#include "view_state.h"

// The highest top line: two lines past a full last page, 0 when the topic fits.
static int16_t MaxTopLine(int16_t cPage) {
    int16_t m = static_cast<int16_t>(cTotalLines - cPage + 2);
    return m < 0 ? 0 : m;
}

void ScrollTopic(int nCode, int) {
    // The metrics are the last topic's while the index is shown: scrolling by
    // them would move the list box's pixels about.
    if (iCurTopic < 0) return;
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

void ClampTopLine(int cyClient) {
    if (iCurTopic < 0 || cyLine <= 0) return;
    int16_t m = MaxTopLine(static_cast<int16_t>(cyClient / cyLine));
    if (iTopLine <= m) return;
    iTopLine = m;
    SetScrollPos(hwndMain, SB_VERT, iTopLine, TRUE);
    InvalidateRect(hwndMain, NULL, TRUE);
}
