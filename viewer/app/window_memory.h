// The remembered window: its size, its position (where the desktop tells it)
// and the scale, kept per user in the state folder ($XDG_STATE_HOME/quill/
// quillhlp.window), written when the viewer ends and restored at the next
// start. A file that cannot be read or makes no sense is ignored with one line
// on standard error. A viewer that starts while others run opens offset from
// them, not exactly over the last one.
//
// The file is a few lines of text:
//   size 800 600          the window's size in the desktop's pixels, 1..32767
//   position 120 80       where it was on the desktop; absent where that is unknown
//   scale 2               the zoom, 1..4
#pragma once

#include "windows.h"

#define CBWINDOWMEMORY 512   // the longest file that is read; a longer one is not ours
#define CXWINDOWOFFSET 32    // a further viewer opens this many desktop pixels right and down

struct WINDOWMEMORY {
    int cx, cy;         // size in desktop pixels
    bool fPosition;     // x and y hold a position
    int x, y;
    int nScale;         // 1..4
};

// Reads the file's text; 1 when it holds a window (size and scale, the
// position optional), 0 when it does not, with the offending line's number in
// *piBadLine.
int ParseWindowMemory(const char* lpszText, WINDOWMEMORY* pwm, int* piBadLine);
// The file's text for a window; at most CBWINDOWMEMORY - 1 characters.
void FormatWindowMemory(const WINDOWMEMORY* pwm, char* lpBuf, int cbBuf);

// At start-up, after the main window is made and before it is first shown:
// the remembered size, position and scale, offset by nOthers viewers running.
void RestoreWindow(HWND hwnd, int nOthers);
// When the viewer ends: writes the file crash-safely.
void RememberWindow(HWND hwnd);
