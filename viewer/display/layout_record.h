// What the layout of a topic at one client width has learned so far, kept so
// that a paint lays out only the lines of the file near the area being
// repainted, and so that a topic is measured only as far as someone needs it:
// the first paint measures what the page needs, the rest is measured between
// messages (or at once, when a key needs it). Kept sparsely, so that it does
// not grow with the topic: the layout state at the start of every
// CLINESCHECKPOINT-th line of the file, from which any line is laid out again
// in a few lines; and the messages the layout told the hotspot window, as far
// as they can change its table, so that the table is rebuilt exactly as a
// layout of the whole topic rebuilds it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "windows.h"

#define CLINESCHECKPOINT 32      // lines of the file from one kept line start to the next

// The layout state at the start of one line of the file (before its read).
struct LINESTART {
    long off;             // the stream position of the line
    int x;                // the pen's x; its y is YMARGIN + cyLine * cLines (at iTopLine 0)
    int cLines;           // line breaks made before it
    int yReach;           // the lowest pixel row the lines before it can touch, plus one (at iTopLine 0)
    int iWord;            // words laid out before it: find, copy and the marks count words from the topic's start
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
    // The same file, topic, width and font: the words are placed alike, whatever the open flag.
    bool PlacesWordsAs(const LAYOUTKEY& other) const;
};

// Where the measuring stands: the state at the next line to measure, and what
// the measuring follows of the hotspot window's view of the layout.
struct MEASUREFRONT {
    LINESTART next;       // its yReach: how far down everything measured can draw
    int cFileLines = 0;   // lines of the file measured
    bool fOpenSeen = false;    // the hotspot window's open flag as the messages so far leave it
    int cchLabelSeen = -1;     // the open hotspot's label length; -1 for one begun before the layout
    int cEndsSeen = 0;         // SM_ENDSPOT messages kept: past MAXSPOTS of them the table is full
};

struct LAYOUTRECORD {
    bool fValid = false;
    bool fSpotsKept = false;           // the messages are kept: a whole layout keeps only the line starts
    LAYOUTKEY key;
    std::vector<LINESTART> lines;      // the start of every CLINESCHECKPOINT-th line measured, the first included
    // Every message to the hotspot window up to the MAXSPOTS-th SM_ENDSPOT, by
    // when its table is full whatever follows; after that only the hotspots
    // begun while one is open (error 19), whose reports a paint repeats.
    std::vector<SPOTEVENT> events;
    std::vector<uint32_t> iReopens;    // the events that begin a hotspot while one is open
    std::string words;                 // the words of the SM_ADDTEXT events, each zero-terminated
    MEASUREFRONT front;
    bool fComplete = false;            // measured to the topic's end
    long offTopicEnd = 0;              // once complete: where the topic's text ends in the file
    long offEndGuess = 0;              // where the topic is thought to end, for the estimate of its length
    int32_t cLinesGuess = INT32_MAX;   // the estimate of its line breaks until they are known; only falls
    size_t cEventsTold = 0;            // events the hotspot window has been told since the last paint's SM_RESET
    bool fGuessed = false;             // the scroll bar has shown an estimate of the length
    // Line breaks: of the whole layout once complete, else those measured.
    int Lines() const { return front.next.cLines; }
    // The open flag as the layout leaves it where the measuring stands.
    bool SpotOpenAtFront() const { return front.fOpenSeen; }
};

// The record of the topic shown last; dropped when the file, the topic, the
// width or the font changes.
extern LAYOUTRECORD layoutRecord;

// The line breaks a paint shows in the scroll bar: the count once it is known,
// until then an estimate from the bytes measured and the bytes the topic is
// thought to hold, which never grows while the topic is shown, so that the
// scroll box never moves back under the reader.
int32_t RecordedLinesOrGuess(LAYOUTRECORD* rec);

// Tells the hotspot window what the recorded layout told it, with the positions
// of the scroll position iTop: SM_RESET first, and then each message in order
// until the table is full, after which only the reports of error 19 and the
// open flag where the measuring stands remain to be given.
void ReplaySpots(LAYOUTRECORD& rec, int iTop);
// Tells the hotspot window the messages measured since it was last told, as
// ReplaySpots would have told them after the earlier ones.
void TellMeasuredSpots(LAYOUTRECORD& rec, int iTop);
// The kept line start to lay out again from for the rows yTop and below of
// the client area at the scroll position iTop: the last one above which
// nothing can reach those rows.
size_t LineStartAbove(const LAYOUTRECORD& rec, int iTop, int yTop);
// The last kept line start whose line is laid out before word iWord, and
// before the display line iLine (its words included).
size_t LineStartBeforeWord(const LAYOUTRECORD& rec, int iWord);
size_t LineStartBeforeLine(const LAYOUTRECORD& rec, int iLine);
// The last kept line start at or before the stream position off.
size_t LineStartAtOffset(const LAYOUTRECORD& rec, long off);
// What the record holds, in bytes: its size is bounded by the topic's lines
// over CLINESCHECKPOINT, not by its words or its hotspots.
size_t RecordBytes(const LAYOUTRECORD& rec);
