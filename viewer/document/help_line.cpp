// Line reads in pieces of 255 bytes, and the trimming of a line's end.
#include "help_line.h"

#include <cstring>

char szLine[CBLINE];

int ReadHelpLine(FILE* fp, char* buf, int cbBuf) {
    if (!fgets(buf, cbBuf, fp) || feof(fp)) {
        buf[0] = '\0';
        return 0;   // what precedes the end without a line end is no line
    }
    // Short of the end, fgets stopped after the first LF or at the limit, so the
    // first LF in the buffer ends what it read, even past a zero byte in the line.
    const char* pEnd = static_cast<const char*>(memchr(buf, '\n', cbBuf - 1));
    return pEnd ? static_cast<int>(pEnd - buf) + 1 : cbBuf - 1;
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
