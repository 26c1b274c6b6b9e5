// How the viewer shows an error: a trace line broadcast to the top-level windows
// as WM_TRACE and written to standard error, then a message box.
#pragma once

#define WM_TRACE 0x6FFF      // lParam: the trace text; no window of the viewer handles it
#define CCHTRACE 128         // a trace line: "(   1) ", the expanded format and the terminator
#define CCHMESSAGE 80        // an error text: the longest of the string table with 44 characters of a name

// The viewer's error reporter, installed by WinMain: the string-table text in a
// box captioned QuillHlp; returns the box's answer. lpData is not used.
int ShowErrorBox(int idError, void* lpData);

// Composes "(%4x) " with the level, then the expanded format (cut to fit), and sends it.
void TraceMessage(int nLevel, const char* lpszFormat, ...) __attribute__((format(printf, 2, 3)));
