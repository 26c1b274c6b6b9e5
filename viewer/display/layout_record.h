// What one layout of a topic at one client width learns, kept so that a paint
// lays out only the lines of the file that meet the area being repainted: for
// each line of the file, where it starts and the layout state at its start, and
// the messages the layout told the hotspot window, so that the hotspot table is
// rebuilt exactly as a layout of the whole topic rebuilds it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "windows.h"

// The layout state at the start of one line of the file (before its read).
struct LINESTART {
    long off;             // the stream position of the line
    int x;                // the pen's x; its y is YMARGIN + cyLine * cLines (at iTopLine 0)
    int cLines;           // line breaks made before it
    int yReach;           // the lowest pixel row any line up to this one can touch, plus one (at iTopLine 0)
    int16_t iColumn;
    int16_t iIndent;
    uint8_t style;        // the style in force
};

// One message of the layout to the hotspot window, its y at iTopLine 0.
struct SPOTEVENT {
    UINT msg;             // SM_BEGINSPOT, SM_ADDTEXT or SM_ENDSPOT
    int x;
    int y;
    uint32_t iWord;       // SM_ADDTEXT: the word's offset in LAYOUTRECORD::words
};

// What makes one record fit a paint: the file, the topic's place in it, the
// width and the font, and whether a hotspot was open when the layout began.
struct LAYOUTKEY {
    std::string path;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    int64_t mtime = 0;    // nanoseconds
    long offTopic = -1;   // where the layout begins: after the topic's heading line
    int cxClient = 0;
    TEXTMETRIC tm{};      // the plain font's metrics
    LOGFONT lf{};         // and its description
    bool fSpotOpen = false;
    bool operator==(const LAYOUTKEY& other) const;
};

struct LAYOUTRECORD {
    bool fValid = false;
    LAYOUTKEY key;
    std::vector<LINESTART> lines;      // every line of the file the layout read, in order
    std::vector<SPOTEVENT> events;     // every message to the hotspot window that can change it, in order
    std::vector<uint32_t> iReopens;    // the events that begin a hotspot while one is open (error 19)
    std::string words;                 // the words of the SM_ADDTEXT events, each zero-terminated
    int cLines = 0;                    // line breaks of the whole layout
    bool fSpotOpenAtEnd = false;       // a hotspot is open when the layout ends
};

// The record of the topic shown last; dropped when the file, the topic, the
// width or the font changes.
extern LAYOUTRECORD layoutRecord;

// Tells the hotspot window what the recorded layout told it, with the positions
// of the scroll position iTop: SM_RESET first, and then each message in order
// until the table is full, after which only the reports of error 19 and the
// open flag at the end remain to be given.
void ReplaySpots(const LAYOUTRECORD& rec, int iTop);
// The first and last recorded line (indices) whose drawing can meet the rows
// yTop .. yBottom - 1 of the client area at the scroll position iTop: 1, or 0 when none can.
int LinesMeeting(const LAYOUTRECORD& rec, int iTop, int yTop, int yBottom, size_t* piFirst, size_t* piLast);
