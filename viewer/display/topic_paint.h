// Painting the current topic into the main window: every paint reopens the help
// file and seeks to the topic; the lines laid out again are those that meet the
// area being repainted, and a topic is measured only as far as the page needs;
// the rest is measured between messages, in slices, or when a key needs it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "windows.h"

struct MEASUREAIM;

#define CBFIRSTMEASURE 65536   // a new record measures at least this much: a shorter topic's length is known at once
#define CBMEASURESLICE 65536   // bytes measured between two messages: a quarter of a millisecond or so
#define IDMEASURETIMER 2       // the main window's timer that measures the rest of the topic shown
#define MEASURETICK 4          // milliseconds from a paint or a slice to the next slice, so that the
                               // present of what a key changed comes before the next slice

// The WM_PAINT handling of the main window while a topic is shown.
void PaintTopic(HWND hwnd);
// Positions the stream at the line after topic n's heading line; reports error 1
// when the heading is not among the first CSEEKLINES lines from its offset, once
// for each topic shown.
void SeekTopic(FILE* fp, int16_t n);
// A topic (or the same one again) is being shown: its far entry is reported anew.
void ForgetFarIndexReport();

// The help file, reopened through the path start-up found in ofHelp, as a read
// stream; NULL when it can no longer be opened.
FILE* ReopenHelpFile();

// Whether paints use the record of the topic's layout (the default) or each
// lay out the whole topic, the reference the record must match; drops the record.
void SetLayoutRecordUse(bool fUse);

// Measures the topic shown as far as aim asks, outside a paint, and tells the
// hotspot window and the scroll bar what it learned, as a paint would have:
// 1, or 0 when there is nothing to measure (no topic, or a record that no
// longer fits the file, which is then dropped and the topic repainted).
int MeasureShownTopic(const MEASUREAIM& aim);
// The help file and a device context of the main window with the plain font,
// to lay out the topic shown from its record outside a paint: 1, or 0 when
// there is no record, or it no longer fits the file or the window (it is then
// dropped and the topic repainted), or when another program kept the file for
// the whole wait. The file is read in the reader's turn at it, which is held
// until EndShownLayout closes the stream; EndShownLayout closes what it is given.
int BeginShownLayout(FILE** pfp, HDC* phdc);
void EndShownLayout(FILE* fp, HDC hdc);
// The record of the topic shown, measured as far as aim asks, as the reader is
// about to see it (a repaint pending, after a zoom say, comes first); NULL
// when there is none. Inside a paint, the paint's own, as it stands.
const struct LAYOUTRECORD* ShownTopicRecord(const MEASUREAIM& aim);
// Whether a topic paint is running.
bool IsPaintingTopic();
// End (and whoever needs the topic's length): the topic shown measured to its end.
void MeasureShownTopicToEnd();
// Tab: every message that can change the hotspot table measured, so that the
// order of the hotspots is the whole topic's.
void LearnShownSpots();

// Returns the display's module state to program start.
void ResetTopicDisplay();
