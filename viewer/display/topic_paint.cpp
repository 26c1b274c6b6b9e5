// Painting the current topic. What the layout learns of a topic at one width
// is kept (layout_record.h), so a paint lays out only the lines of the file that
// meet the area being repainted; everything it shows is what a layout of the
// whole topic would show.
#include "topic_paint.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "display_state.h"
#include "help_line.h"
#include "layout_record.h"
#include "laid_text.h"
#include "read_turn.h"
#include "report_error.h"
#include "topic_layout.h"
#include "topic_table.h"
#include "view_state.h"

int16_t cxChar;
int16_t cxClient;

// ---- Paint state ----------------------------------------------------------------
static bool fInPaint;       // a topic paint is running
static bool fPaintAgain;    // a paint was asked for while one was running, before it began
static bool fFarReported;   // error 1 was shown for the topic on screen; cleared by ShowTopic
static bool fUseRecord = true;   // paints use the layout's record; off, each lays out the whole topic

void ResetTopicDisplay() {
    cxChar = cxClient = 0;
    fInPaint = fPaintAgain = fFarReported = false;
    SetLayoutWatcher(NULL, NULL);
    fUseRecord = true;
    layoutRecord = LAYOUTRECORD();
}

void SetLayoutRecordUse(bool fUse) {
    fUseRecord = fUse;
    layoutRecord = LAYOUTRECORD();
}

// What a record must have been made with to serve this paint.
static LAYOUTKEY KeyOfPaint(FILE* fp, const TEXTMETRIC& tm) {
    LAYOUTKEY key;
    key.path = ofHelp.szPathName;
    struct stat st;
    if (fstat(fileno(fp), &st) == 0) {
        key.dev = st.st_dev;
        key.ino = st.st_ino;
        key.size = st.st_size;
        key.mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    key.offTopic = ftell(fp);
    key.cxClient = cxClient;
    key.tm = tm;
    GetObject(GetStockObject(ANSI_VAR_FONT), sizeof key.lf, &key.lf);
    key.fSpotOpen = fSpotOpen;
    return key;
}

// The layout through the record: measured once per topic, width and font, then
// only the lines that meet the clip are laid out and drawn, and the hotspot
// window is told what the whole layout would have told it.
static int LayoutFromRecord(HDC hdc, FILE* fp, const TEXTMETRIC& tm) {
    LAYOUTKEY key = KeyOfPaint(fp, tm);
    if (!layoutRecord.fValid || !(layoutRecord.key == key)) {
        layoutRecord = LAYOUTRECORD();
        RecordTopic(hdc, fp, &layoutRecord);
        layoutRecord.key = key;
    }
    ReplaySpots(layoutRecord, iTopLine);
    RECT rcClip;
    size_t iFirst, iLast;
    if (GetClipBox(hdc, &rcClip) != NULLREGION &&
        LinesMeeting(layoutRecord, iTopLine, rcClip.top, rcClip.bottom, &iFirst, &iLast))
        DrawRecordedLines(hdc, fp, layoutRecord, iFirst, iLast);
    return layoutRecord.cLines;
}

void ForgetFarIndexReport() { fFarReported = false; }

void SeekTopic(FILE* fp, int16_t n) {
    // The end of the file is not reported; 31 lines without the heading leave
    // the layout to start with the 32nd. Every resize and restore paints the
    // topic again; the user hears of its far entry once, not with every paint.
    if (FindHeadingLine(fp, n) <= CSEEKLINES || fFarReported) return;
    fFarReported = true;
    ReportError(IDS_FARINDEX);
}

FILE* ReopenHelpFile() {
    HFILE hf = OpenFile(NULL, &ofHelp, OF_REOPEN | OF_READ);
    if (hf == HFILE_ERROR) return NULL;
    FILE* fp = fdopen(hf, "rb");
    if (!fp) _lclose(hf);
    return fp;
}

static void SetScrollRangeFor(HWND hwnd) {
    int nMax = ScrollBarMax();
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
    // The paint reads the file in its turn: a rewrite in place finishes first (and
    // then says the file changed, which paints again).
    auto turn = std::make_unique<ReadTurn>(ofHelp.szPathName);
    FILE* fp = turn->Refused() ? NULL : ReopenHelpFile();   // when it is gone, the topic area stays empty
    if (fp && FindHeadingLine(fp, iCurTopic) > CSEEKLINES && !fFarReported) {
        // The box waits for the reader, who may go and rebuild the file: it is not
        // held meanwhile, and is read again, in a turn of its own, afterwards.
        fclose(fp);
        turn.reset();
        fFarReported = true;
        ReportError(IDS_FARINDEX);
        turn = std::make_unique<ReadTurn>(ofHelp.szPathName);
        fp = turn->Refused() ? NULL : ReopenHelpFile();
        if (fp) FindHeadingLine(fp, iCurTopic);
    }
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

    int cLines;
    if (fp && fUseRecord && !IsLayoutWatched()) {
        cLines = LayoutFromRecord(hdc, fp, tm);
    } else {
        layoutRecord.fValid = false;   // the words find and copy see are this layout's now
        cLines = LayoutTopic(hdc, fp);
    }
    SendMessage(hwndSensor, SM_START, reinterpret_cast<WPARAM>(hdc), 0);
    PaintTopicMarks(hdc);
    cTotalLines = cLines;
    SetScrollRangeFor(hwnd);
    EndStyleFonts(hdc);
    EndPaint(hwnd, &ps);
    if (fp) fclose(fp);
    fInPaint = false;
}
