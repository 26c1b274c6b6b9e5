// The scanner of a topic's text: a small state machine over the line buffer,
// refilled from the stream at each line start and for each further row of a
// picture.
#include "help_scan.h"

#include <cstring>

#include "char_class.h"

void BeginHelpScan(HELPSCAN* scan, FILE* fp, char* line) {
    scan->fp = fp;
    scan->line = line;
    scan->offNext = ftell(fp);
    scan->offLine = scan->offNext;
    scan->fLineCut = false;
    scan->fAtEnd = false;
    scan->ibBlock = scan->cbBlock = 0;
    scan->fBlockEnd = false;
    scan->pPiece = NULL;
    scan->pWord = NULL;
    scan->cchWord = scan->cBlanks = scan->cbRow = 0;
    scan->tag = HELPTAG{0, 0, 0, false};
    scan->fRowLineRead = false;
    scan->iState = SCAN_LINE_START;
    scan->p = scan->pStop = scan->pTagPicture = NULL;
}

void SkipLineRest(HELPSCAN* scan) {
    scan->iState = SCAN_LINE_START;
}

// Keeps at least cbWanted bytes after the next line's start in the block, or
// all the stream has left.
static void FillScanBlock(HELPSCAN* scan, size_t cbWanted) {
    size_t cbHeld = scan->cbBlock - scan->ibBlock;
    if (cbHeld >= cbWanted || scan->fBlockEnd) return;
    memmove(scan->rgbBlock, scan->rgbBlock + scan->ibBlock, cbHeld);
    size_t cbRoom = CBSCANBLOCK - cbHeld;
    size_t cbRead = fread(scan->rgbBlock + cbHeld, 1, cbRoom, scan->fp);
    if (cbRead < cbRoom) scan->fBlockEnd = true;   // the end of the file, or it can be read no further
    scan->ibBlock = 0;
    scan->cbBlock = cbHeld + cbRead;
}

// Reads the next line (cbBuf: the read's limit and the terminator) into the
// buffer, as ReadHelpLine reads one: 1, or 0 at the end of the file.
static int ReadScanLine(HELPSCAN* scan, int cbBuf) {
    size_t cbMax = static_cast<size_t>(cbBuf - 1);
    FillScanBlock(scan, cbMax);
    const char* p = scan->rgbBlock + scan->ibBlock;
    size_t cb = HelpLineLength(p, scan->cbBlock - scan->ibBlock, cbMax);
    if (cb == 0) {
        scan->fAtEnd = true;   // the buffer keeps the line it held
        return 0;
    }
    memcpy(scan->line, p, cb);
    scan->line[cb] = '\0';
    scan->ibBlock += cb;
    scan->offLine = scan->offNext;
    scan->offNext += static_cast<long>(cb);
    scan->fLineCut = scan->line[cb - 1] != '\n';
    return 1;
}

static int HexValue(char ch) {
    if (IsDecimalDigit(ch)) return ch - '0';
    return (ch | 0x20) - 'a' + 10;
}

char* ParseHexRow(char* p, BYTE* row, int* pcb) {
    *pcb = 0;
    while (*p != '\0') {
        while (IsWhiteSpace(*p)) p++;
        if (*p == '\0') return NULL;
        if (!IsHexDigit(*p)) return p;
        // A digit followed by anything else is a byte by itself, and that
        // character is passed over with it: "F>" does not end the picture.
        int value = HexValue(p[0]);
        if (IsHexDigit(p[1])) value = value * 16 + HexValue(p[1]);
        if (*pcb < CBROWMAX) row[(*pcb)++] = static_cast<BYTE>(value);
        if (p[1] == '\0') return NULL;
        p += 2;
    }
    return NULL;
}

// A tag other than "<<>", whose "<" is at p. Its characters are read up to its
// ">" or the line's end (a tag not closed on its line ends there), or up to a
// picture character: what follows that is the picture's data, and everything
// up to its first digit is skipped, even a ">".
int ScanTag(HELPSCAN* scan, char* p) {
    int style = 0, cSpots = 0;
    char* q = p + 1;
    for (; *q != '\0' && *q != '>'; q++) {
        switch (*q) {
        case 'B': case 'b': style |= STYLE_BOLD; break;
        case 'I': case 'i': style |= STYLE_ITALIC; break;
        case 'U': case 'u': style |= STYLE_UNDERLINE; break;
        case 'D': case 'd': style = 0; break;
        case '$': cSpots++; break;
        case ',':
        case '.': {
            scan->tag = HELPTAG{style, cSpots, *q, false};
            scan->pTagPicture = q;
            scan->fRowLineRead = false;
            char* pData = q;
            while (*pData != '\0' && !IsHexDigit(*pData)) pData++;
            scan->p = pData;
            scan->iState = SCAN_ROW;
            return HP_TAG;
        }
        }
    }
    scan->tag = HELPTAG{style, cSpots, 0, *q == '>'};
    scan->p = *q == '>' ? q + 1 : q;
    return HP_TAG;
}

// A line of the topic: the end of the topic at a heading or the end of the
// file, an empty line, or the first piece of a line that holds something.
static int ScanLineStart(HELPSCAN* scan) {
    // A final line without a line end reads as the end of the file and is never laid out.
    if (!ReadScanLine(scan, CBLINE) || IsHeadingLine(scan->line)) return HP_TOPIC_END;
    TrimLine(scan->line);
    if (scan->line[0] == '\0') return HP_EMPTY_LINE;
    scan->p = scan->line;
    scan->iState = SCAN_IN_LINE;
    return ScanInLine(scan);
}

static int ScanRow(HELPSCAN* scan) {
    scan->pStop = ParseHexRow(scan->p, scan->rgbRow, &scan->cbRow);
    scan->iState = scan->pStop ? SCAN_PICTURE_END : SCAN_ROW_LINE;
    return HP_PICTURE_ROW;
}

// The picture's rows have ended at pStop: everything up to and including the
// next ">" on that line is skipped, and the line goes on right after it.
static int EndPicture(HELPSCAN* scan) {
    char* p = scan->pStop;
    while (*p != '\0' && !(p > scan->line && p[-1] == '>')) p++;
    scan->p = p;
    scan->iState = SCAN_IN_LINE;
    return HP_PICTURE_END;
}

static int ScanRowLine(HELPSCAN* scan) {
    if (!ReadScanLine(scan, CBROWLINE)) {
        // The end of the file: the buffer keeps the last line read, and the
        // scan goes on after its first ">". When that is the tag's own line,
        // only after the tag: from the start of the line it would meet the
        // same tag again and scan the line for ever.
        scan->pStop = scan->fRowLineRead ? scan->line : scan->pTagPicture;
        return EndPicture(scan);
    }
    scan->fRowLineRead = true;
    TrimLine(scan->line);
    scan->p = scan->line;
    return ScanRow(scan);
}

int ScanOutOfLine(HELPSCAN* scan) {
    switch (scan->iState) {
    case SCAN_ROW: return ScanRow(scan);
    case SCAN_ROW_LINE: return ScanRowLine(scan);
    case SCAN_PICTURE_END: return EndPicture(scan);
    default: return ScanLineStart(scan);
    }
}
