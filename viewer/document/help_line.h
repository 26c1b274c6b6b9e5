// Reading help file lines, and the rules every reader of the format follows on
// a line: where lines begin and end, which begin the body and which are
// headings, how an index line reads and how a heading becomes one, and the
// trimming. Every reader takes at most 255 bytes at a time, so a longer line
// arrives in pieces and each piece is handled as a line of its own. The text of
// a topic is read by the scanner built on these (help_scan.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "char_class.h"

#define CBLINE 256           // a line buffer: 255 bytes of a line and the terminator
#define CCHHEADING 79        // characters of a stored heading text

// The one line buffer that the topic and bitmap readers read into.
extern char szLine[CBLINE];

// Reads the next line, line end kept, into buf (cbBuf bytes, at most 256), and
// returns the bytes read: at most cbBuf - 1, ending with LF unless the limit
// cut the line. A last line that meets the end of the file before its line end
// gives 0, like the end itself, and the end leaves buf as it was. The count is
// exact even if the line holds a zero byte, so offsets computed from it stay right.
int ReadHelpLine(FILE* fp, char* buf, int cbBuf);

// The bytes that the line beginning at p takes, of the cbHeld bytes held there,
// for a reader that takes at most cbMax at once: through its LF, or cbMax when
// no LF comes sooner; 0 when the bytes held end before either, which at the
// end of the file is no line. ReadHelpLine reads by this rule, and the rebuild
// applies it to the blocks it scans.
inline size_t HelpLineLength(const char* p, size_t cbHeld, size_t cbMax) {
    const void* pLf = memchr(p, '\n', cbHeld < cbMax ? cbHeld : cbMax);
    if (pLf) return static_cast<size_t>(static_cast<const char*>(pLf) - p) + 1;
    return cbHeld >= cbMax ? cbMax : 0;
}

// Whether a line, as the readers read them, begins cb bytes after the last line
// end (or the start of the file): one begins there, and every CBLINE - 1 bytes
// after it until the next line end.
inline bool BeginsHelpLine(long cb) {
    return cb % (CBLINE - 1) == 0;
}

// Whether a line (zero-ended) is a topic heading: "<P" for a main topic, "<S"
// for a sub-topic. The rebuild indexes these lines and the painting seeks them.
bool IsHeadingLine(const char* line);

// Whether a line begins the body: the index section is every line before the
// first that begins with "<".
inline bool BeginsBody(const char* line) {
    return line[0] == '<';
}

// Whether a line of the index section is an index line: it begins with a
// digit. The others are remarks.
inline bool IsIndexLine(const char* line) {
    return IsDecimalDigit(line[0]);
}

// Scans an index line "%ld %79[^\r\n]": the offset (kept below 2^31), white
// space, then up to CCHHEADING characters before CR or LF into szHeading
// (CCHHEADING + 1 bytes). Returns how many characters stood there before the
// cut. A line whose number is followed by nothing gets an empty heading.
int ScanIndexLine(const char* line, int32_t* plOffset, char* szHeading);

// The title of a stored heading text: from its fourth character on, after the
// heading mark; empty when it is shorter.
inline const char* HeadingTitle(const char* szHeading) {
    return szHeading + strnlen(szHeading, 3);
}

// The heading text of an index line, made in place from a heading line: the
// line trimmed, and the white space after its heading mark removed so that the
// title follows the mark directly.
void MakeIndexHeading(char* line);

// Removes trailing CR, LF and blanks in place (not tabs); returns s.
char* TrimLine(char* s);
