// Vertical scrolling of a topic by lines, pages and to either end.
#include "main_window.h"
#include "view_state.h"

// Two lines past a full last page; 16-bit signed, as the positions and the page are.
static int16_t LastTopLine() { return static_cast<int16_t>(cTotalLines - cLinesPerPage + 2); }

void ScrollTopic(int nCode, int) {
    int16_t p = iTopLine;
    int16_t cPage = static_cast<int16_t>((4 * cLinesPerPage) / 5);   // four fifths of the lines that fit
    switch (nCode) {
    case SB_LINEUP: p = static_cast<int16_t>(p - 1); break;
    case SB_LINEDOWN: p = static_cast<int16_t>(p + 1); break;
    case SB_PAGEUP: p = static_cast<int16_t>(p - cPage); break;
    case SB_PAGEDOWN: p = static_cast<int16_t>(p + cPage); break;
    case SB_TOP: p = 0; break;
    case SB_BOTTOM: p = LastTopLine(); break;
    default: break;   // the thumb codes and SB_ENDSCROLL leave the position
    }
    ScrollTopicTo(p);
}

void ScrollTopicTo(int16_t p) {
    int16_t m = LastTopLine();
    if (p < 0) p = 0;
    if (p > m) p = m < 0 ? 0 : m;
    if (p == iTopLine) return;
    SetScrollPos(hwndMain, SB_VERT, p, TRUE);
    ScrollWindow(hwndMain, 0, -cyLine * (p - iTopLine), NULL, NULL);
    iTopLine = p;
}
