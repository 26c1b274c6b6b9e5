// The remembered window: where its frame was and the size of its inside, and
// the zoom the reader chose, kept per user in the state folder
// ($XDG_STATE_HOME/quill/quillhlp.window), written when the viewer ends and
// restored at the next start, fitted to the screen it opens on. A file that
// cannot be read or makes no sense is ignored with one line on standard error.
// A viewer that starts while others run opens offset from them, not exactly
// over the last one. QUILL_SCALE is for its own run: the zoom remembered
// before stays as it was. A screen without a desktop (QUILL_SCREEN=headless)
// neither reads nor writes the file.
//
// The file is a few lines of text:
//   size 800 600          the window's inside (menu bar, text, scroll bar) in the desktop's pixels, 1..32767
//   position 120 80       the top-left corner of the frame around it; absent where the desktop does not tell it
//   scale 2               the zoom chosen with Ctrl+plus or Ctrl+minus, 1..4; absent at the start's own scale
#pragma once

#include "windows.h"

#define CBWINDOWMEMORY 512   // the longest file that is read; a longer one is not ours
#define CXWINDOWOFFSET 32    // a further viewer opens this many desktop pixels right and down

struct WINDOWMEMORY {
    int cx, cy;         // the inside's size in desktop pixels
    bool fPosition;     // x and y hold the frame's corner
    int x, y;
    int nScale;         // the zoom, 1..4; 0 for none
};

// Reads the file's text; 1 when it holds a window (the size; the position and
// the zoom optional), 0 when it does not, with the offending line's number in
// *piBadLine.
int ParseWindowMemory(const char* lpszText, WINDOWMEMORY* pwm, int* piBadLine);
// The file's text for a window; at most CBWINDOWMEMORY - 1 characters.
void FormatWindowMemory(const WINDOWMEMORY* pwm, char* lpBuf, int cbBuf);

// At start-up, after the main window is made and before it is first shown:
// the remembered place, size and zoom (or the usual size where none is),
// offset by nOthers viewers running, fitted to the screen.
void RestoreWindow(HWND hwnd, int nOthers);
// When the viewer ends: writes the file crash-safely.
void RememberWindow(HWND hwnd);
