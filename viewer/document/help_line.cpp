// Line reads in pieces of 255 bytes, and the trimming of a line's end.
#include "help_line.h"

#include <cstring>

char szLine[CBLINE];

int ReadHelpLine(FILE* fp, char* buf, int cbBuf) {
    int cb = 0;
    while (cb < cbBuf - 1) {
        int ch = getc(fp);
        if (ch == EOF) {
            buf[0] = '\0';
            return 0;   // what precedes the end without a line end is no line
        }
        buf[cb++] = static_cast<char>(ch);
        if (ch == '\n') break;
    }
    buf[cb] = '\0';
    return cb;
}

char* TrimLine(char* s) {
    size_t cch = strlen(s);
    while (cch > 0 && (s[cch - 1] == '\r' || s[cch - 1] == '\n' || s[cch - 1] == ' '))
        s[--cch] = '\0';
    return s;
}
