// Splitting the command line into the help file name and the start topic.
#include <cstring>
#include <string>

#include "startup.h"

// Copies cch characters of src, but at most cbDst - 1, and a terminator.
static void CopyCut(char* dst, int cbDst, const char* src, size_t cch) {
    if (cch > static_cast<size_t>(cbDst - 1)) cch = cbDst - 1;
    memcpy(dst, src, cch);
    dst[cch] = '\0';
}

// A name in double quotes, a doubled quote standing for one: copied into
// szHelpFile (cut at its limit) without them; returns where the name ends,
// after its closing quote (or at the line's end when it has none).
static const char* TakeQuotedName(const char* p) {
    int cch = 0;
    for (p++; *p; p++) {
        if (*p == '"') {
            if (p[1] != '"') {
                p++;
                break;
            }
            p++;
        }
        if (cch < CCHHELPFILE - 1) szHelpFile[cch++] = *p;
    }
    szHelpFile[cch] = '\0';
    return p;
}

int ParseCommandLine(LPCSTR lpszCmdLine) {
    const char* p = lpszCmdLine ? lpszCmdLine : "";
    p += strspn(p, " \r");
    if (!*p) {
        lstrcpy(szHelpFile, "quillhlp.qhl");
        return 0;
    }
    if (*p == '"') {
        p = TakeQuotedName(p);
    } else {
        size_t cchName = strcspn(p, " \r");
        CopyCut(szHelpFile, CCHHELPFILE, p, cchName);
        p += cchName;
    }
    if (*p == ' ' || *p == '\r') p++;   // the one blank or CR that ended the name; further blanks belong to the topic
    p += strspn(p, "\r");
    if (!*p) return 1;
    CopyCut(szStartTopic, CCHSTARTTOPIC, p, strcspn(p, "\r"));
    return 2;
}

std::string QuoteHelpFileName(const std::string& name) {
    if (name.find_first_of(" \r\"") == std::string::npos) return name;
    std::string quoted = "\"";
    for (char ch : name) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return quoted + "\"";
}
