// ShowTopic: the one way the view changes between the topic index and a topic.
#pragma once

#include <cstdint>

#include "windows.h"

// Shows topic n in hwnd, or the topic index for n = -1: retitles the main
// window, repaints at once, grays Forward and Backward where they cannot go and
// pushes n on the history. The caller sets iCurTopic to n first; a number that
// is no topic of the table shows the index and sets iCurTopic to -1.
void ShowTopic(HWND hwnd, int16_t n);
