// The record of a topic's layout, and what a paint takes from it: where to lay
// out again for the area being repainted, the hotspot window's messages and
// the topic's length or its estimate.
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

bool LAYOUTKEY::PlacesWordsAs(const LAYOUTKEY& other) const {
    return path == other.path && dev == other.dev && ino == other.ino && size == other.size &&
           mtime == other.mtime && offTopic == other.offTopic && cxClient == other.cxClient &&
           SameMetrics(tm, other.tm) && SameFont(lf, other.lf);
}

bool LAYOUTKEY::operator==(const LAYOUTKEY& other) const {
    return PlacesWordsAs(other) && fSpotOpen == other.fSpotOpen;
}

int32_t RecordedLinesOrGuess(LAYOUTRECORD* rec) {
    if (rec->fComplete) return rec->Lines();
    rec->fGuessed = true;
    // The lines still to come, at the rate of those measured, and an eighth
    // more: a guess that falls as the measuring goes on, rather than one that
    // has to grow when the rest of the topic turns out denser.
    int64_t cbMeasured = std::max<int64_t>(1, rec->front.next.off - rec->key.offTopic);
    int64_t cbLeft = std::max<int64_t>(0, rec->offEndGuess - rec->front.next.off);
    int64_t cLines = rec->Lines();
    int64_t cGuess = cLines + 1 + (cbLeft * cLines / cbMeasured) * 9 / 8;
    cGuess = std::min<int64_t>(cGuess, INT32_MAX);
    // It only falls, but never below what is measured already.
    rec->cLinesGuess =
        std::max(static_cast<int32_t>(cLines + 1), std::min(rec->cLinesGuess, static_cast<int32_t>(cGuess)));
    return rec->cLinesGuess;
}

static void SendEvent(const LAYOUTRECORD& rec, const SPOTEVENT& ev, int iTop) {
    WPARAM wParam = ev.msg == SM_ADDTEXT ? reinterpret_cast<WPARAM>(rec.words.data() + ev.iWord) : 0;
    SendSpotMessage(ev.msg, wParam, ev.x, ev.y - cyLine * iTop);
}

static unsigned nReplays;   // ReplaySpots so far: a telling that sees it change was overtaken

// The events from rec.cEventsTold on. A report of error 19 shows a message
// box, whose loop may paint and so replay the record meanwhile: the replay has
// then told the hotspot window everything, and this telling ends.
void TellMeasuredSpots(LAYOUTRECORD& rec, int iTop) {
    unsigned nReplay = nReplays;
    size_t n = rec.events.size();
    while (rec.cEventsTold < n && nSpots < MAXSPOTS) {
        SendEvent(rec, rec.events[rec.cEventsTold++], iTop);
        if (nReplays != nReplay) return;
    }
    if (rec.cEventsTold < n) {
        // The table is full and stays so until the next layout: the later
        // messages change nothing but the open flag, and each hotspot begun
        // while another is open reports error 19. Those reports, in order.
        auto it = std::lower_bound(rec.iReopens.begin(), rec.iReopens.end(), rec.cEventsTold);
        rec.cEventsTold = n;
        for (; it != rec.iReopens.end() && *it < n; ++it) {
            const SPOTEVENT& ev = rec.events[*it];
            if (!fSpotOpen) SendEvent(rec, ev, iTop);   // opens quietly: the flag as the layout had it here
            SendEvent(rec, ev, iTop);
            if (nReplays != nReplay) return;
        }
    } else if (nSpots < MAXSPOTS) {
        return;   // every message was given: the flag is the layout's
    }
    // Past the table's end the messages that only open and close are not
    // kept: the flag where the measuring stands.
    bool fOpen = rec.SpotOpenAtFront();
    if (fSpotOpen != fOpen) SendMessage(hwndSensor, fOpen ? SM_BEGINSPOT : SM_ENDSPOT, 0, 0);
}

void ReplaySpots(LAYOUTRECORD& rec, int iTop) {
    nReplays++;
    SendMessage(hwndSensor, SM_RESET, 0, MAKELONG(XMARGIN, cxClient - XMARGIN));
    rec.cEventsTold = 0;
    TellMeasuredSpots(rec, iTop);
}

size_t LineStartAbove(const LAYOUTRECORD& rec, int iTop, int yTop) {
    int yTopAt0 = yTop + cyLine * iTop;
    // The reach only grows along the lines.
    auto it = std::upper_bound(rec.lines.begin(), rec.lines.end(), yTopAt0,
                               [](int y, const LINESTART& l) { return y < l.yReach; });
    return it == rec.lines.begin() ? 0 : static_cast<size_t>(it - rec.lines.begin()) - 1;
}

size_t LineStartBeforeWord(const LAYOUTRECORD& rec, int iWord) {
    auto it = std::upper_bound(rec.lines.begin(), rec.lines.end(), iWord,
                               [](int i, const LINESTART& l) { return i < l.iWord; });
    return it == rec.lines.begin() ? 0 : static_cast<size_t>(it - rec.lines.begin()) - 1;
}

size_t LineStartBeforeLine(const LAYOUTRECORD& rec, int iLine) {
    // A line of the file that begins on display line iLine may follow one that
    // ends on it: the last start strictly before it.
    auto it = std::lower_bound(rec.lines.begin(), rec.lines.end(), iLine,
                               [](const LINESTART& l, int i) { return l.cLines < i; });
    return it == rec.lines.begin() ? 0 : static_cast<size_t>(it - rec.lines.begin()) - 1;
}

size_t LineStartAtOffset(const LAYOUTRECORD& rec, long off) {
    auto it = std::upper_bound(rec.lines.begin(), rec.lines.end(), off,
                               [](long o, const LINESTART& l) { return o < l.off; });
    return it == rec.lines.begin() ? 0 : static_cast<size_t>(it - rec.lines.begin()) - 1;
}

size_t RecordBytes(const LAYOUTRECORD& rec) {
    return sizeof rec + rec.lines.capacity() * sizeof(LINESTART) + rec.events.capacity() * sizeof(SPOTEVENT) +
           rec.iReopens.capacity() * sizeof(uint32_t) + rec.words.capacity() + rec.key.path.capacity();
}
