// Line reads in pieces of 255 bytes, and the trimming of a line's end.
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
    const char* pEnd = static_cast<const char*>(memchr(szPiece, '\n', cbBuf - 1));
    int cb = pEnd ? static_cast<int>(pEnd - szPiece) + 1 : cbBuf - 1;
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
