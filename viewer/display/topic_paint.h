// Painting the current topic into the main window: every paint reopens the help
// file and seeks to the topic; the lines laid out again are those that meet the
// area being repainted.
#pragma once

#include <cstdint>
#include <cstdio>

#include "windows.h"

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

// Returns the display's module state to program start.
void ResetTopicDisplay();
