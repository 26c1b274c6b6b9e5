// A main window and its hotspot window for painting topics without the viewer
// application: the author's tool, the benchmarks and the tests use it.
#pragma once

#include "windows.h"

// Registers the classes "QuillHlp", with the given window procedure, and
// "sensor": 1, or 0 when one cannot be registered.
int RegisterTopicClasses(WNDPROC lpfnMainProc);
// Creates hwndMain with its scroll bar shown, as a topic view has it, so that
// its client area is cx x cy, and hwndSensor as its hidden child.
void CreateTopicWindows(int cx, int cy);
