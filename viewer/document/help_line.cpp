// Line reads in pieces of 255 bytes, index lines, and the trimming of a line's end.
#include "help_line.h"

#include <cstring>

char szLine[CBLINE];

int ReadHelpLine(FILE* fp, char* buf, int cbBuf) {
    // Read into a piece of its own: at the end of the file the caller's buffer
    // keeps the line it held, which a bitmap running to the end still lays out.
    char szPiece[CBLINE];
    if (cbBuf > CBLINE) cbBuf = CBLINE;
    if (!fgets(szPiece, cbBuf, fp) || feof(fp)) return 0;   // what precedes the end without a line end is no line
    // Short of the end, fgets stopped after the first LF or at the limit, so the
    // first LF in the piece ends what it read, even past a zero byte in the line.
    size_t cbMax = static_cast<size_t>(cbBuf - 1);
    int cb = static_cast<int>(HelpLineLength(szPiece, cbMax, cbMax));
    memcpy(buf, szPiece, cb);
    buf[cb] = '\0';
    return cb;
}

char* TrimLine(char* s) {
    size_t cch = strlen(s);
    while (cch > 0 && (s[cch - 1] == '\r' || s[cch - 1] == '\n' || s[cch - 1] == ' '))
        s[--cch] = '\0';
    return s;
}

bool IsHeadingLine(const char* line) {
    return line[0] == '<' && (line[1] == 'P' || line[1] == 'S');
}

int ScanIndexLine(const char* line, int32_t* plOffset, char* szHeading) {
    int64_t lOffset = 0;
    while (IsDecimalDigit(*line)) {
        lOffset = lOffset * 10 + (*line++ - '0');
        if (lOffset > INT32_MAX) lOffset = INT32_MAX;
    }
    *plOffset = static_cast<int32_t>(lOffset);
    while (IsWhiteSpace(*line)) line++;
    int cch = 0;
    while (line[cch] && line[cch] != '\r' && line[cch] != '\n') {
        if (cch < CCHHEADING) szHeading[cch] = line[cch];
        cch++;
    }
    szHeading[cch < CCHHEADING ? cch : CCHHEADING] = '\0';
    return cch;
}

void MakeIndexHeading(char* line) {
    TrimLine(line);
    if (strlen(line) < 3) return;
    char* pTitle = line + 3;
    size_t cchSkip = 0;
    while (IsWhiteSpace(pTitle[cchSkip])) cchSkip++;
    memmove(pTitle, pTitle + cchSkip, strlen(pTitle + cchSkip) + 1);
}
