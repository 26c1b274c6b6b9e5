// Painting the current topic. What the layout learns of a topic at one width
// is kept (layout_record.h), so a paint lays out only the lines of the file near
// the area being repainted, and measures the topic only as far as that area
// needs; the rest of it is measured between messages, a slice at a time, by the
// main window's timer IDMEASURETIMER. Everything it shows is what a layout of
// the whole topic would show.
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
static bool fMeasuringShown;     // MeasureShownTopic is running (a message box it causes may run the loop)

void ResetTopicDisplay() {
    cxChar = cxClient = 0;
    fInPaint = fPaintAgain = fFarReported = fMeasuringShown = false;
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

// Where a topic that begins at off is thought to end, for the estimate of its
// length: at the next topic's index entry in the file, else at the file's end.
static long TopicEndGuess(long off, off_t cbFile) {
    long offEnd = static_cast<long>(cbFile);
    for (int16_t t = 0; t < nTopics; t++)
        if (lTopicOffset[t] > off && lTopicOffset[t] < offEnd) offEnd = lTopicOffset[t];
    return offEnd;
}

// The layout through the record: measured per topic, width and font as far as
// the area being repainted needs (a new one at least CBFIRSTMEASURE bytes),
// then only the lines near the clip are laid out and drawn, and the hotspot
// window is told what the whole layout would have told it so far.
static int32_t LayoutFromRecord(HDC hdc, FILE* fp, const TEXTMETRIC& tm) {
    LAYOUTKEY key = KeyOfPaint(fp, tm);
    MEASUREAIM aim;
    if (!layoutRecord.fValid || !layoutRecord.fSpotsKept || !(layoutRecord.key == key)) {
        layoutRecord = LAYOUTRECORD();
        layoutRecord.key = key;
        BeginRecord(fp, &layoutRecord);
        layoutRecord.offEndGuess = TopicEndGuess(key.offTopic, key.size);
        aim.offPast = key.offTopic + CBFIRSTMEASURE;
    }
    RECT rcClip;
    bool fClip = GetClipBox(hdc, &rcClip) != NULLREGION;
    // Measured past the clip's last row, with no hotspot left open there, so
    // that every hotspot that meets the clip is whole in the table.
    if (fClip) aim.yBelow = rcClip.bottom + cyLine * iTopLine;
    aim.fSpotClosed = true;
    MeasureRecord(hdc, fp, &layoutRecord, aim);
    ReplaySpots(layoutRecord, iTopLine);
    if (fClip) DrawRecordedLines(hdc, fp, layoutRecord, rcClip.top, rcClip.bottom);
    return RecordedLinesOrGuess(&layoutRecord);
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

// The scroll range for cTotalLines, and the scroll box at iTopLine, drawn
// once: a topic longer than the bar's range is mapped onto it, so a new
// length moves the box, and a new topic shown from its top has it at the top.
static void SetScrollRangeFor(HWND hwnd) {
    int nMax = ScrollBarMax();
    SetScrollRange(hwnd, SB_VERT, 0, nMax == 0 ? 1 : nMax, FALSE);
    SetScrollPos(hwnd, SB_VERT, ScrollBarPos(iTopLine), TRUE);
}

static void CALLBACK MeasureMoreOfTopic(HWND hwnd, UINT msg, UINT idTimer, DWORD dwTime);

// After a paint or a measuring: the rest is measured between messages while
// the length is unknown; once it is known, a scroll position the estimate let
// the reader reach past the end comes back to it.
static void AfterMeasuring(HWND hwnd) {
    LAYOUTRECORD& rec = layoutRecord;
    if (!rec.fValid || !rec.fSpotsKept) return;
    if (!rec.fComplete) {
        SetTimer(hwnd, IDMEASURETIMER, MEASURETICK, MeasureMoreOfTopic);
        return;
    }
    if (!rec.fGuessed) return;
    rec.fGuessed = false;
    int32_t iLast = std::max<int32_t>(0, LastTopLine());
    if (iCurTopic >= 0 && iTopLine > iLast) {
        iTopLine = iLast;
        SetScrollPos(hwnd, SB_VERT, ScrollBarPos(iTopLine), TRUE);
        InvalidateRect(hwnd, NULL, TRUE);
    }
}

// Whether the record was made for the file as it is now, through fp, and for
// the window's font and width as the last paint left them.
static bool RecordFits(FILE* fp, HDC hdc) {
    const LAYOUTKEY& key = layoutRecord.key;
    struct stat st;
    if (fstat(fileno(fp), &st) != 0 || st.st_dev != key.dev || st.st_ino != key.ino || st.st_size != key.size ||
        static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec != key.mtime)
        return false;
    TEXTMETRIC tm;
    memset(&tm, 0, sizeof tm);
    GetTextMetrics(hdc, &tm);
    return key.cxClient == cxClient && tm.tmHeight + tm.tmExternalLeading == cyLine &&
           tm.tmAveCharWidth == cxChar && tm.tmHeight == key.tm.tmHeight && tm.tmAveCharWidth == key.tm.tmAveCharWidth;
}

bool IsPaintingTopic() { return fInPaint; }

const LAYOUTRECORD* ShownTopicRecord(const MEASUREAIM& aim) {
    if (iCurTopic < 0) return NULL;
    if (!fInPaint) {
        UpdateWindow(hwndMain);
        if (layoutRecord.fValid && !layoutRecord.fComplete) MeasureShownTopic(aim);
    }
    return layoutRecord.fValid && !layoutRecord.lines.empty() ? &layoutRecord : NULL;
}

// The reader's turn at the help file, held from BeginShownLayout while its
// stream is open, as a paint holds one: a rewrite in place finishes first. A
// layout begun while another is open (find measures as it reads) shares it.
static std::unique_ptr<ReadTurn> shownTurn;
static int cShownTurns;

static void GiveShownTurn() {
    if (cShownTurns > 0 && --cShownTurns == 0) shownTurn.reset();
}

static bool TakeShownTurn() {
    if (cShownTurns++ == 0) shownTurn = std::make_unique<ReadTurn>(ofHelp.szPathName);
    if (!shownTurn->Refused()) return true;
    GiveShownTurn();
    return false;
}

int BeginShownLayout(FILE** pfp, HDC* phdc) {
    *pfp = NULL;
    *phdc = NULL;
    if (iCurTopic < 0 || !layoutRecord.fValid) return 0;
    if (!TakeShownTurn()) return 0;   // another program kept the file: the measuring waits for its change
    FILE* fp = ReopenHelpFile();
    if (!fp) GiveShownTurn();
    HDC hdc = fp ? GetDC(hwndMain) : NULL;
    if (hdc) SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
    if (hdc && RecordFits(fp, hdc)) {
        *pfp = fp;
        *phdc = hdc;
        return 1;
    }
    EndShownLayout(fp, hdc);
    // The file changed under the record, or the window since its paint: the next paint lays out anew.
    layoutRecord.fValid = false;
    InvalidateRect(hwndMain, NULL, TRUE);
    return 0;
}

void EndShownLayout(FILE* fp, HDC hdc) {
    if (hdc) {
        EndStyleFonts(hdc);
        ReleaseDC(hwndMain, hdc);
    }
    if (fp) {
        fclose(fp);
        GiveShownTurn();
    }
}

int MeasureShownTopic(const MEASUREAIM& aim) {
    LAYOUTRECORD& rec = layoutRecord;
    if (fInPaint || fMeasuringShown || iCurTopic < 0 || !rec.fValid) return 0;
    if (rec.fComplete) return 1;
    fMeasuringShown = true;
    FILE* fp;
    HDC hdc;
    int result = BeginShownLayout(&fp, &hdc);
    if (result) {
        MeasureRecord(hdc, fp, &rec, aim);
        EndShownLayout(fp, hdc);
        // As a paint would tell them, so the table and the scroll bar follow the measuring.
        TellMeasuredSpots(rec, iTopLine);
        int32_t cLines = RecordedLinesOrGuess(&rec);
        if (cLines != cTotalLines) {
            cTotalLines = cLines;
            SetScrollRangeFor(hwndMain);
        }
        AfterMeasuring(hwndMain);
    }
    fMeasuringShown = false;
    return result;
}

void MeasureShownTopicToEnd() {
    MEASUREAIM aim;
    aim.fToEnd = true;
    MeasureShownTopic(aim);
}

void LearnShownSpots() {
    MEASUREAIM aim;
    aim.fSpotsKnown = true;
    MeasureShownTopic(aim);
}

// A slice of the rest of the topic shown, between messages.
static void CALLBACK MeasureMoreOfTopic(HWND hwnd, UINT, UINT idTimer, DWORD) {
    // A message box of the measuring's own, or of a paint, runs the loop: not from in there.
    if (fInPaint || fMeasuringShown) return;
    LAYOUTRECORD& rec = layoutRecord;
    if (iCurTopic < 0 || !rec.fValid || !rec.fSpotsKept || rec.fComplete) {
        KillTimer(hwnd, idTimer);
        return;
    }
    MEASUREAIM aim;
    aim.fToEnd = true;
    aim.cbSlice = CBMEASURESLICE;
    if (!MeasureShownTopic(aim) || rec.fComplete) KillTimer(hwnd, idTimer);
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

    int32_t cLines;
    if (fp && fUseRecord && !IsLayoutWatched()) {
        cLines = LayoutFromRecord(hdc, fp, tm);
    } else {
        // The whole layout; the record keeps only where find, copy and the marks lay out from.
        layoutRecord = LAYOUTRECORD();
        if (fp) layoutRecord.key = KeyOfPaint(fp, tm);
        cLines = LayoutTopic(hdc, fp, fp ? &layoutRecord : NULL);
    }
    SendMessage(hwndSensor, SM_START, reinterpret_cast<WPARAM>(hdc), 0);
    if (fp) PaintTopicMarks(hdc, fp);
    cTotalLines = cLines;
    SetScrollRangeFor(hwnd);
    EndStyleFonts(hdc);
    EndPaint(hwnd, &ps);
    if (fp) fclose(fp);
    fInPaint = false;
    AfterMeasuring(hwnd);
}
