// The scanner of a topic's text: the lines after a heading as the layout takes
// them, one piece at a time (words, runs of blanks, tabs, literal "<", tags,
// the rows of a tag's picture, line ends and empty lines), up to the next
// heading line or the end of the file. The layout and the author's check read
// a topic through it alone, so a finding of the check is a thing the viewer
// does. It keeps no state but its HELPSCAN, whose only tie to the file is the
// stream's position: a scan may begin at any line start of a topic, the first
// after its heading or one that a layout recorded. The lines themselves are
// read by the rules of help_line.h, from blocks the scan reads from the stream
// at once, so a line costs no call into the stream: the stream's own position
// is then past where the scan stands (offNext), and a reader that goes on
// after a scan seeks first.
#pragma once

#include <cstdint>
#include <cstdio>

#include "help_line.h"
#include "kernel.h"

#define CBROWBUFFER 256      // the bytes of one picture row
#define CBROWMAX 127         // bytes kept of one row: a row is one line of the file
#define CBROWLINE 255        // limit of a row line read: 254 characters and the terminator
#define CBSCANBLOCK 16384    // bytes a scan reads from the stream at once

#define STYLE_BOLD 1         // the style a tag sets, in bits
#define STYLE_ITALIC 2
#define STYLE_UNDERLINE 4

// The pieces NextHelpPiece gives, and what of the HELPSCAN each fills.
#define HP_WORD 0            // characters other than blank, tab and "<": pWord, cchWord
#define HP_BLANKS 1          // cBlanks blanks in a row
#define HP_TAB 2             // one tab
#define HP_LESS 3            // "<<>": a literal "<"
#define HP_TAG 4             // any other tag: tag; a tag that begins a picture is followed by its rows
#define HP_PICTURE_ROW 5     // one row of that picture: rgbRow, cbRow (0 for a row without digits)
#define HP_PICTURE_END 6     // the picture has ended; the scan goes on right after its closing ">"
#define HP_LINE_END 7        // the end of a line that held something
#define HP_EMPTY_LINE 8      // a line that is empty once trimmed: it ends the paragraph
#define HP_TOPIC_END 9       // a heading line, left in line untrimmed, or the end of the file (fAtEnd)

// A tag as it reads: the characters after its "<" one by one, up to its ">",
// the line's end, or the picture character that ends it.
struct HELPTAG {
    int style;          // the STYLE_ letters that stand after the tag's last "D"
    int cSpots;         // its "$" characters: each begins a hotspot
    char chPicture;     // "," (1-bits light) or "." (1-bits dark) when it begins a picture, else 0
    bool fClosed;       // it ended at its ">" (a tag that begins a picture has none of its own)
};

struct HELPSCAN {
    FILE* fp;
    char* line;          // the line buffer, CBLINE bytes: the line (or piece of one) being scanned
    long offNext;        // the stream position of the next line read: a line start
    long offLine;        // where the line in the buffer began
    bool fLineCut;       // that line was cut at the read limit: its rest comes as the next line
    bool fAtEnd;         // a read met the end of the file

    // ---- The bytes read ahead of the lines: the scanner's own ----
    char rgbBlock[CBSCANBLOCK];
    size_t ibBlock;      // the next line's first byte in rgbBlock (at offNext)
    size_t cbBlock;      // bytes held in rgbBlock
    bool fBlockEnd;      // the stream has nothing after the bytes held

    // ---- The piece given last ----
    char* pPiece;        // where it begins in line (HP_WORD, HP_BLANKS, HP_TAB, HP_LESS, HP_TAG)
    const char* pWord;   // HP_WORD: in line, not zero-terminated
    int cchWord;
    int cBlanks;         // HP_BLANKS
    HELPTAG tag;         // HP_TAG
    BYTE rgbRow[CBROWBUFFER];   // HP_PICTURE_ROW
    int cbRow;
    bool fRowLineRead;   // the picture being read has read a line of its own (the tag's line is gone)

    // ---- Where the scan stands: the scanner's own ----
    int iState;
    char* p;             // the scan position in line
    char* pStop;         // the character that ended the picture's rows
    char* pTagPicture;   // the picture character, in the tag's own line
};

// Begins a scan at the stream's position, which must be a line start, reading
// into line (CBLINE bytes; the viewer's is szLine).
void BeginHelpScan(HELPSCAN* scan, FILE* fp, char* line);
// The next piece: an HP_ value, with what it fills set.
inline int NextHelpPiece(HELPSCAN* scan);
// Passes over the rest of the line in the buffer: the next piece comes from
// the next line.
void SkipLineRest(HELPSCAN* scan);

// Reads one row from p into row (*pcb bytes, at most CBROWMAX); returns the
// character that ends the picture, or NULL when the row ran to the end of the line.
char* ParseHexRow(char* p, BYTE* row, int* pcb);

// ---- The scanner's own ----------------------------------------------------------
// The pieces inside a line are taken inline, since every word of every paint
// passes through here; line starts, tags and pictures are not.
#define SCAN_LINE_START 0    // the next piece comes from a line not yet read
#define SCAN_IN_LINE 1       // the next piece comes from p in line
#define SCAN_ROW 2           // the next row of the picture is read from p
#define SCAN_ROW_LINE 3      // the next row of the picture is the next line of the file
#define SCAN_PICTURE_END 4   // the rows have ended at pStop

int ScanTag(HELPSCAN* scan, char* p);
int ScanOutOfLine(HELPSCAN* scan);

inline int ScanInLine(HELPSCAN* scan) {
    char* p = scan->p;
    scan->pPiece = p;
    switch (*p) {
    case '\0':
        scan->iState = SCAN_LINE_START;
        return HP_LINE_END;
    case ' ': {
        char* q = p + 1;
        while (*q == ' ') q++;
        scan->cBlanks = static_cast<int>(q - p);
        scan->p = q;
        return HP_BLANKS;
    }
    case '\t':
        scan->p = p + 1;
        return HP_TAB;
    case '<':
        if (p[1] == '<' && p[2] == '>') {
            scan->p = p + 3;
            return HP_LESS;
        }
        return ScanTag(scan, p);
    default: {
        // The word ends at the next blank, tab, "<" or the line's end.
        char* q = p + 1;
        while (*q != '\0' && *q != ' ' && *q != '\t' && *q != '<') q++;
        scan->pWord = p;
        scan->cchWord = static_cast<int>(q - p);
        scan->p = q;
        return HP_WORD;
    }
    }
}

inline int NextHelpPiece(HELPSCAN* scan) {
    return scan->iState == SCAN_IN_LINE ? ScanInLine(scan) : ScanOutOfLine(scan);
}
