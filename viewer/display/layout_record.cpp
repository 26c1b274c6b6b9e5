// The record of a topic's layout, and what a paint takes from it: the lines to
// lay out again for the area being repainted, and the hotspot window's messages.
#include "layout_record.h"

#include <algorithm>
#include <cstring>

#include "display_state.h"
#include "hotspot_window.h"
#include "topic_layout.h"
#include "view_state.h"

LAYOUTRECORD layoutRecord;

// Field by field: the padding between a structure's fields, and a face name's
// bytes after its end, say nothing of the font, and two copies of one font's
// description need not agree on them.
static bool SameMetrics(const TEXTMETRIC& a, const TEXTMETRIC& b) {
    return a.tmHeight == b.tmHeight && a.tmAscent == b.tmAscent && a.tmDescent == b.tmDescent &&
           a.tmInternalLeading == b.tmInternalLeading && a.tmExternalLeading == b.tmExternalLeading &&
           a.tmAveCharWidth == b.tmAveCharWidth && a.tmMaxCharWidth == b.tmMaxCharWidth && a.tmWeight == b.tmWeight &&
           a.tmItalic == b.tmItalic && a.tmUnderlined == b.tmUnderlined && a.tmStruckOut == b.tmStruckOut &&
           a.tmFirstChar == b.tmFirstChar && a.tmLastChar == b.tmLastChar && a.tmDefaultChar == b.tmDefaultChar &&
           a.tmBreakChar == b.tmBreakChar && a.tmPitchAndFamily == b.tmPitchAndFamily && a.tmCharSet == b.tmCharSet &&
           a.tmOverhang == b.tmOverhang && a.tmDigitizedAspectX == b.tmDigitizedAspectX &&
           a.tmDigitizedAspectY == b.tmDigitizedAspectY;
}

static bool SameFont(const LOGFONT& a, const LOGFONT& b) {
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

bool LAYOUTKEY::operator==(const LAYOUTKEY& other) const {
    return path == other.path && dev == other.dev && ino == other.ino && size == other.size &&
           mtime == other.mtime && offTopic == other.offTopic && cxClient == other.cxClient &&
           SameMetrics(tm, other.tm) && SameFont(lf, other.lf) && fSpotOpen == other.fSpotOpen;
}

static void SendEvent(const LAYOUTRECORD& rec, const SPOTEVENT& ev, int iTop) {
    WPARAM wParam = ev.msg == SM_ADDTEXT ? reinterpret_cast<WPARAM>(rec.words.data() + ev.iWord) : 0;
    SendSpotMessage(ev.msg, wParam, ev.x, ev.y - cyLine * iTop);
}

void ReplaySpots(const LAYOUTRECORD& rec, int iTop) {
    SendMessage(hwndSensor, SM_RESET, 0, MAKELONG(XMARGIN, cxClient - XMARGIN));
    size_t k = 0;
    for (; k < rec.events.size() && nSpots < MAXSPOTS; k++) SendEvent(rec, rec.events[k], iTop);
    if (k == rec.events.size()) return;
    // The table is full and stays so until the next layout: the later messages
    // change nothing but the open flag, and each hotspot begun while another
    // is open reports error 19. Those reports, in order, and the flag at the end.
    auto it = std::lower_bound(rec.iReopens.begin(), rec.iReopens.end(), k);
    for (; it != rec.iReopens.end(); ++it) {
        const SPOTEVENT& ev = rec.events[*it];
        if (!fSpotOpen) SendEvent(rec, ev, iTop);   // opens quietly: the flag as the layout had it here
        SendEvent(rec, ev, iTop);
    }
    if (fSpotOpen != rec.fSpotOpenAtEnd)
        SendMessage(hwndSensor, rec.fSpotOpenAtEnd ? SM_BEGINSPOT : SM_ENDSPOT, 0, 0);
}

int LinesMeeting(const LAYOUTRECORD& rec, int iTop, int yTop, int yBottom, size_t* piFirst, size_t* piLast) {
    if (rec.lines.empty() || yTop >= yBottom) return 0;
    int yTopAt0 = yTop + cyLine * iTop, yBottomAt0 = yBottom + cyLine * iTop;
    // The first line whose drawing, or any earlier line's, reaches below the top
    // (the reach only grows along the lines)...
    auto first = std::upper_bound(rec.lines.begin(), rec.lines.end(), yTopAt0,
                                  [](int y, const LINESTART& l) { return y < l.yReach; });
    // ...to the last that starts above the bottom, a line's slack included.
    auto last = std::lower_bound(rec.lines.begin(), rec.lines.end(), yBottomAt0, [](const LINESTART& l, int y) {
        return YMARGIN + cyLine * (l.cLines - 1) < y;
    });
    if (first == rec.lines.end() || last == rec.lines.begin()) return 0;
    size_t iFirst = static_cast<size_t>(first - rec.lines.begin());
    size_t iLast = static_cast<size_t>(last - rec.lines.begin()) - 1;
    if (iFirst > iLast) return 0;
    *piFirst = iFirst;
    *piLast = iLast;
    return 1;
}
