// Painting the current topic. Nothing of a topic survives from one paint to
// the next but the metrics that scrolling and the bitmaps read.
#include "topic_paint.h"

#include <algorithm>
#include <cstring>

#include "display_state.h"
#include "help_line.h"
#include "laid_text.h"
#include "report_error.h"
#include "topic_layout.h"
#include "topic_table.h"
#include "view_state.h"

int16_t cxChar;
int16_t cxClient;

// ---- Paint state ----------------------------------------------------------------
static bool fInPaint;       // a topic paint is running
static bool fPaintAgain;    // a paint was asked for while one was running, before it began

void ResetTopicDisplay() {
    cxChar = cxClient = 0;
    fInPaint = fPaintAgain = false;
}

static bool IsHeadingOf(const char* line, const char* lpszTitle) {
    return IsHeadingLine(line) && strstr(line, lpszTitle) != NULL;
}

int FindHeadingLine(FILE* fp, int16_t n) {
    if (ValidTopic(n) < 0) {
        fseek(fp, 0, SEEK_END);   // no such topic: nothing to lay out
        return 0;
    }
    char szTitle[CCHENTRY];
    CopyTopicTitle(n, szTitle, sizeof szTitle);
    fseek(fp, lTopicOffset[n], SEEK_SET);
    for (int iLine = 1; iLine <= CSEEKLINES + 1; iLine++) {
        if (ReadHelpLine(fp, szLine, CBLINE) == 0) return 0;
        if (IsHeadingOf(szLine, szTitle)) return iLine;
    }
    return CSEEKLINES + 2;
}

void SeekTopic(FILE* fp, int16_t n) {
    // The end of the file is not reported; 31 lines without the heading leave
    // the layout to start with the 32nd.
    if (FindHeadingLine(fp, n) > CSEEKLINES) ReportError(IDS_FARINDEX);
}

FILE* ReopenHelpFile() {
    HFILE hf = OpenFile(NULL, &ofHelp, OF_REOPEN | OF_READ);
    if (hf == HFILE_ERROR) return NULL;
    FILE* fp = fdopen(hf, "rb");
    if (!fp) _lclose(hf);
    return fp;
}

static void SetScrollRangeFor(HWND hwnd) {
    int nMax = cTotalLines - cLinesPerPage + 2;
    SetScrollRange(hwnd, SB_VERT, 0, nMax == 0 ? 1 : nMax, TRUE);
}

void PaintTopic(HWND hwnd) {
    if (fInPaint) {
        // Asked again while the report of a far index entry is shown: the
        // running paint has not begun yet and will cover this one.
        ValidateRect(hwnd, NULL);
        fPaintAgain = true;
        return;
    }
    fInPaint = true;
    fPaintAgain = false;
    // Error 1 is reported before the paint begins, while the window still needs painting.
    FILE* fp = ReopenHelpFile();   // when it is gone, the topic area stays empty
    if (fp) SeekTopic(fp, iCurTopic);
    if (fPaintAgain) InvalidateRect(hwnd, NULL, TRUE);

    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    SetBkMode(hdc, TRANSPARENT);
    SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
    TEXTMETRIC tm;
    memset(&tm, 0, sizeof tm);
    GetTextMetrics(hdc, &tm);
    cyLine = static_cast<int16_t>(tm.tmHeight + tm.tmExternalLeading);
    cxChar = static_cast<int16_t>(tm.tmAveCharWidth);
    RECT rc;
    GetClientRect(hwnd, &rc);
    cLinesPerPage = static_cast<int16_t>(cyLine > 0 ? (rc.bottom - rc.top) / cyLine : 0);
    cxClient = static_cast<int16_t>(rc.right);

    int cLines = LayoutTopic(hdc, fp);
    SendMessage(hwndSensor, SM_START, reinterpret_cast<WPARAM>(hdc), 0);
    PaintTopicMarks(hdc);
    cTotalLines = static_cast<int16_t>(std::min(cLines, static_cast<int>(INT16_MAX)));
    SetScrollRangeFor(hwnd);
    EndPaint(hwnd, &ps);
    if (fp) fclose(fp);
    fInPaint = false;
}
