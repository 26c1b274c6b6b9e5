// Vertical scrolling of a topic by lines, pages and to either end.
#include "main_window.h"
#include "topic_paint.h"
#include "topic_table.h"
#include "view_state.h"

void ScrollTopic(int nCode, int) {
    // Positions are 32-bit, so a topic of more than 32767 lines is reachable to
    // its end; the scroll bar shows them mapped onto its 16-bit range.
    int32_t p = iTopLine;
    int32_t cPage = (4 * cLinesPerPage) / 5;   // four fifths of the lines that fit
    switch (nCode) {
    case SB_LINEUP: p = p - 1; break;
    case SB_LINEDOWN: p = p + 1; break;
    case SB_PAGEUP: p = p - cPage; break;
    case SB_PAGEDOWN: p = p + cPage; break;
    case SB_TOP: p = 0; break;
    case SB_BOTTOM:
        MeasureShownTopicToEnd();   // the end of a topic measured so far only in part is not known yet
        p = LastTopLine();          // two lines past a full last page
        break;
    default: break;   // the thumb codes and SB_ENDSCROLL leave the position
    }
    ScrollTopicTo(p);
}

void ScrollTopicTo(int32_t p) {
    // The metrics are the last topic's while the index is shown: scrolling by
    // them would move the list box's pixels about.
    if (iCurTopic < 0) return;
    int32_t m = LastTopLine();
    if (p < 0) p = 0;
    if (p > m) p = m < 0 ? 0 : m;
    if (p == iTopLine) return;
    SetScrollPos(hwndMain, SB_VERT, ScrollBarPos(p), TRUE);
    ScrollWindow(hwndMain, 0, -cyLine * (p - iTopLine), NULL, NULL);
    iTopLine = p;
}

void KeepTopLineInTopic() {
    if (iCurTopic < 0) return;
    // The highest top line at the size and width just painted: two lines past
    // a full last page, 0 when the topic fits.
    int32_t m = LastTopLine();
    if (m < 0) m = 0;
    if (iTopLine <= m) return;
    iTopLine = m;
    SetScrollPos(hwndMain, SB_VERT, ScrollBarPos(iTopLine), TRUE);
    InvalidateRect(hwndMain, NULL, TRUE);
}
