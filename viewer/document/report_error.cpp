// The one ReportError: each program decides at start how its errors are shown,
// so the document's readers report the same way in the viewer, the tool and tests.
#include "report_error.h"

#include <cstdio>

static int WriteErrorLine(int idError, void*) {
    fprintf(stderr, "error #%d\n", idError);
    return 0;
}

// ---- The installed reporter ---------------------------------------------------
static ERRORREPORTER lpfnReport = WriteErrorLine;   // never NULL
static void* lpReportData;                          // handed to lpfnReport

void SetErrorReporter(ERRORREPORTER lpfnReporter, void* lpData) {
    lpfnReport = lpfnReporter ? lpfnReporter : WriteErrorLine;
    lpReportData = lpfnReporter ? lpData : NULL;
}

int ReportError(int idError) {
    return lpfnReport(idError, lpReportData);
}
