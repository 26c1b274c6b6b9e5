// Reading help file lines: every reader takes at most 255 bytes at a time, so a
// longer line arrives in pieces and each piece is handled as a line of its own.
#pragma once

#include <cstdio>

#define CBLINE 256   // a line buffer: 255 bytes of a line and the terminator

// The one line buffer that the topic and bitmap readers read into.
extern char szLine[CBLINE];

// Reads the next line, line end kept, into buf (cbBuf bytes, at most 256), and
// returns the bytes read: at most cbBuf - 1, ending with LF unless the limit
// cut the line. A last line that meets the end of the file before its line end
// gives 0, like the end itself, and the end leaves buf as it was. The count is
// exact even if the line holds a zero byte, so offsets computed from it stay right.
int ReadHelpLine(FILE* fp, char* buf, int cbBuf);

// Whether a line (zero-ended) is a topic heading: "<P" for a main topic, "<S"
// for a sub-topic. The rebuild indexes these lines and the painting seeks them.
bool IsHeadingLine(const char* line);

// Removes trailing CR, LF and blanks in place (not tabs); returns s.
char* TrimLine(char* s);
