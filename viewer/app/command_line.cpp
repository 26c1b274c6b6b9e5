// Splitting the command line into the help file name and the start topic.
#include <cstring>

#include "startup.h"

// Copies cch characters of src, but at most cbDst - 1, and a terminator.
static void CopyCut(char* dst, int cbDst, const char* src, size_t cch) {
    if (cch > static_cast<size_t>(cbDst - 1)) cch = cbDst - 1;
    memcpy(dst, src, cch);
    dst[cch] = '\0';
}

int ParseCommandLine(LPCSTR lpszCmdLine) {
    const char* p = lpszCmdLine ? lpszCmdLine : "";
    p += strspn(p, " \r");
    if (!*p) {
        lstrcpy(szHelpFile, "quillhlp.qhl");
        return 0;
    }
    size_t cchName = strcspn(p, " \r");
    CopyCut(szHelpFile, CCHHELPFILE, p, cchName);
    p += cchName;
    if (*p) p++;   // the one blank or CR that ended the name; further blanks belong to the topic
    p += strspn(p, "\r");
    if (!*p) return 1;
    CopyCut(szStartTopic, CCHSTARTTOPIC, p, strcspn(p, "\r"));
    return 2;
}
