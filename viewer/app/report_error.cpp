// Error reporting: every failure becomes a text from the string table, a trace
// line and a message box; the operation that met it then goes on.
#include <cstdarg>
#include <cstdio>

#include "error_trace.h"
#include "report_error.h"
#include "startup.h"

#define CCHFORMAT 50         // a format loaded from the string table

int ShowErrorBox(int idError, void*) {
    char szFormat[CCHFORMAT];
    char szMessage[CCHMESSAGE];
    if (LoadString(hInst, idError, szFormat, sizeof szFormat) > 0)
        snprintf(szMessage, sizeof szMessage, szFormat, szHelpFile);   // only error 8 shows the name
    else
        snprintf(szMessage, sizeof szMessage, "error #%d", idError);
    TraceMessage(1, "got problem %i %s", idError, szMessage);
    return MessageBox(NULL, szMessage, "QuillHlp", MB_OK);
}

void TraceMessage(int nLevel, const char* lpszFormat, ...) {
    static char szTrace[CCHTRACE];
    int cch = snprintf(szTrace, sizeof szTrace, "(%4x) ", nLevel);
    va_list args;
    va_start(args, lpszFormat);
    vsnprintf(szTrace + cch, sizeof szTrace - cch, lpszFormat, args);
    va_end(args);
    SendMessage(HWND_BROADCAST, WM_TRACE, 0, reinterpret_cast<LPARAM>(szTrace));
    fprintf(stderr, "%s\n", szTrace);
}
