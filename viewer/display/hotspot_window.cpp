// The hotspot window. The layout tells it, by messages, where each hotspot
// begins and ends and which words it holds; after the layout it inverts them
// and frames the selected one with a dotted frame whose gaps move every tick.
// Everything it draws is an exclusive-or with the main window's client area.
#include "hotspot_window.h"

#include <algorithm>
#include <cstring>

#include "display_state.h"
#include "report_error.h"
#include "show_topic.h"
#include "topic_layout.h"
#include "topic_paint.h"
#include "topic_table.h"
#include "view_state.h"

// ---- The hotspot table and its state --------------------------------------------
SPOTRECT rcSpot[MAXSPOTS];
SPOTROWS rowsSpot[MAXSPOTS];
char szSpotLabel[MAXSPOTS][CCHSPOTLABEL + 1];
uint16_t nSpots;
bool fSpotOpen;
int16_t xSpotLeft;
int16_t xSpotRight;
int16_t iAntsPhase = -1;
bool fShiftDown;
uint16_t idSpotTimer;

void ResetHotspotWindow() {
    memset(rcSpot, 0, sizeof rcSpot);
    memset(rowsSpot, 0, sizeof rowsSpot);
    memset(szSpotLabel, 0, sizeof szSpotLabel);
    nSpots = 0;
    fSpotOpen = false;
    xSpotLeft = xSpotRight = 0;
    iAntsPhase = -1;
    fShiftDown = false;
    idSpotTimer = 0;
}

static POINT PointOf(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// The pen's row of the message being handled, when it came through SendSpotMessage.
static bool fPenRowKnown;
static int yPenRow;

void SendSpotMessage(UINT msg, WPARAM wParam, int x, int y) {
    // A report of error 19 runs a message loop, and a paint inside it sends its own.
    bool fKnownBefore = fPenRowKnown;
    int yBefore = yPenRow;
    fPenRowKnown = true;
    yPenRow = y;
    SendMessage(hwndSensor, msg, wParam, PenPoint(x, y));
    fPenRowKnown = fKnownBefore;
    yPenRow = yBefore;
}

// The row in the topic of the point a message carries: its own y when it came
// from elsewhere, which then is within the 16-bit range.
static int32_t TopicRowOf(LPARAM lParam) {
    int y = fPenRowKnown ? yPenRow : GET_Y_LPARAM(lParam);
    return y + cyLine * iTopLine;
}

// A row of the topic in client coordinates now.
static int64_t ClientRowOf(int32_t row) {
    return row - static_cast<int64_t>(cyLine) * iTopLine;
}

static RECT RectOf(const SPOTRECT& rc) {
    return RECT{rc.left, rc.top, rc.right, rc.bottom};
}

// ---- Recording, one layout at a time ---------------------------------------------

static void ResetSpots(LPARAM lParam) {
    nSpots = 0;
    xSpotLeft = static_cast<int16_t>(LOWORD(lParam));
    xSpotRight = static_cast<int16_t>(HIWORD(lParam));
}

static void BeginSpot(POINT pt, int32_t row) {
    if (fSpotOpen) ReportError(IDS_SPOTOPEN);
    fSpotOpen = true;
    if (nSpots >= MAXSPOTS) return;   // the table is full: the hotspot is drawn but not recorded
    rcSpot[nSpots].left = static_cast<int16_t>(pt.x);
    rcSpot[nSpots].top = static_cast<int16_t>(pt.y);
    rowsSpot[nSpots].top = row;
    szSpotLabel[nSpots][0] = '\0';
}

int AddLabelWord(char* szLabel, LPCSTR lpszWord) {
    size_t cchLabel = strlen(szLabel), cchWord = strlen(lpszWord);
    if (cchLabel + cchWord > CCHLABELWORDS) return 0;
    if (cchLabel > 0) szLabel[cchLabel++] = ' ';
    memcpy(szLabel + cchLabel, lpszWord, cchWord + 1);
    return 1;
}

static void AddSpotText(LPCSTR lpszWord, POINT pt, int32_t row) {
    if (nSpots >= MAXSPOTS) return;
    SPOTRECT& rc = rcSpot[nSpots];
    char* szLabel = szSpotLabel[nSpots];
    // A "$" at the end of a display line whose first word wrapped: start at the word.
    if (szLabel[0] == '\0' && static_cast<uint16_t>(rc.left) > static_cast<uint16_t>(pt.x)) {
        rc.left = static_cast<int16_t>(pt.x);
        rc.top = static_cast<int16_t>(pt.y);
        rowsSpot[nSpots].top = row;
    }
    AddLabelWord(szLabel, lpszWord);
}

static void EndSpot(POINT pt, int32_t row) {
    fSpotOpen = false;
    if (nSpots >= MAXSPOTS) return;
    SPOTRECT& rc = rcSpot[nSpots];
    SPOTROWS& rows = rowsSpot[nSpots];
    rc.right = static_cast<int16_t>(pt.x);
    rc.bottom = static_cast<int16_t>(pt.y);
    rows.bottom = row;
    if (rc.right < rc.left) {
        // It wrapped: the first line's part keeps the label, the rest gets an
        // empty one, split where the two display lines meet.
        int16_t yMiddle = static_cast<int16_t>((rc.top + rc.bottom) / 2);
        // The same middle as a row of the topic, taken as the 16-bit one is.
        int32_t rowMiddle = static_cast<int32_t>((ClientRowOf(rows.top) + ClientRowOf(rows.bottom)) / 2 +
                                                 static_cast<int64_t>(cyLine) * iTopLine);
        if (nSpots + 1 < MAXSPOTS) {
            rcSpot[nSpots + 1] = rc;
            rcSpot[nSpots + 1].left = xSpotLeft;
            rcSpot[nSpots + 1].top = yMiddle;
            rowsSpot[nSpots + 1] = SPOTROWS{rowMiddle, rows.bottom};
            szSpotLabel[nSpots + 1][0] = '\0';
        }
        rc.right = xSpotRight;
        rc.bottom = yMiddle;
        rows.bottom = rowMiddle;
        if (nSpots + 1 < MAXSPOTS) nSpots++;
    }
    nSpots++;
}

// ---- Highlighting and the frame -------------------------------------------------------

// The four one-pixel bands of a rectangle's frame, each combined with the pattern.
static void FrameBands(HDC hdc, const RECT& rc, DWORD rop) {
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    PatBlt(hdc, rc.left, rc.top, cx, 1, rop);
    PatBlt(hdc, rc.left, rc.top, 1, cy, rop);
    PatBlt(hdc, rc.right - 1, rc.top, 1, cy, rop);
    PatBlt(hdc, rc.left, rc.bottom - 1, cx, 1, rop);
}

// The frame of entry i's area, and of its second part if it has one, with the
// pattern's origin moved right by the current phase.
static void CombineFrame(HDC hdc, HBRUSH hbr, POINT ptOrigin, const RECT& rcA, const RECT* prcB, DWORD rop) {
    UnrealizeObject(hbr);
    SetBrushOrg(hdc, ptOrigin.x + iAntsPhase, ptOrigin.y);
    HGDIOBJ hbrOld = SelectObject(hdc, hbr);
    FrameBands(hdc, rcA, rop);
    if (prcB) FrameBands(hdc, *prcB, rop);
    SelectObject(hdc, hbrOld);
}

void DrawSpotFrame(HDC hdc, uint16_t i, int mode) {
    if (i >= nSpots) return;   // no hotspots, or a selection the table no longer holds
    if (mode == FRAME_HIDE && iAntsPhase < 0) return;
    SetBkMode(hdc, OPAQUE);   // the pattern's background pixels are white
    RECT rcA = RectOf(rcSpot[i]), rcB{};
    bool fSecondPart = i + 1 < nSpots && szSpotLabel[i + 1][0] == '\0';
    if (fSecondPart) rcB = RectOf(rcSpot[i + 1]);
    POINT ptOrigin{rcA.left, rcA.top};
    ClientToScreen(hwndMain, &ptOrigin);
    InflateRect(&rcA, 1, 1);
    InflateRect(&rcB, 1, 1);
    HBRUSH hbr = CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0));
    const RECT* prcB = fSecondPart ? &rcB : nullptr;
    if (mode == FRAME_ADVANCE) {
        // PDxn inverts exactly what PATINVERT leaves, so the pair moves a frame
        // drawn at the old phase to the new phase.
        CombineFrame(hdc, hbr, ptOrigin, rcA, prcB, PDXN);
        iAntsPhase = static_cast<int16_t>((iAntsPhase + 1) % 8);
        CombineFrame(hdc, hbr, ptOrigin, rcA, prcB, PDXN);
    } else {
        if (iAntsPhase < 0) iAntsPhase = 0;
        CombineFrame(hdc, hbr, ptOrigin, rcA, prcB, PATINVERT);
        if (mode == FRAME_HIDE) iAntsPhase = -1;
    }
    DeleteObject(hbr);
}

void ShowSpots(HDC hdc) {
    for (uint16_t i = 0; i < nSpots; i++) {
        RECT rc = RectOf(rcSpot[i]);
        InvertRect(hdc, &rc);
    }
    DrawSpotFrame(hdc, iSpotSel, FRAME_SHOW);
}

void UpdateSpotFrame(int mode) {
    HDC hdc = GetDC(hwndMain);
    if (!hdc) return;
    ExcludeUpdateRgn(hdc, hwndMain);   // what is about to be repainted gets its frame from the paint
    DrawSpotFrame(hdc, iSpotSel, mode);
    ReleaseDC(hwndMain, hdc);
}

static void StartSpots(HDC hdc) {
    ShowSpots(hdc);
    idSpotTimer = static_cast<uint16_t>(SetTimer(hwndSensor, IDSPOTTIMER, SPOTTICK, NULL));
}

static void StopSpots(int mode) {
    UpdateSpotFrame(mode);
    if (idSpotTimer != 0) KillTimer(hwndSensor, IDSPOTTIMER);
}

// ---- Keys ------------------------------------------------------------------------------

static bool IsSecondPart(uint16_t i) {
    return szSpotLabel[i][0] == '\0';
}

// The next entry that has a label, wrapping to the first.
static void SelectNextSpot() {
    iSpotSel++;
    if (iSpotSel >= nSpots) iSpotSel = 0;
    while (iSpotSel < nSpots && IsSecondPart(iSpotSel)) iSpotSel++;
    if (iSpotSel >= nSpots) iSpotSel = 0;
}

// The entry before that has a label, wrapping to the last; the index is
// unsigned, so stepping back from 0 lands above nSpots.
static void SelectPreviousSpot() {
    iSpotSel--;
    if (iSpotSel > nSpots) iSpotSel = static_cast<uint16_t>(nSpots - 1);
    while (iSpotSel < nSpots && IsSecondPart(iSpotSel)) iSpotSel--;
    if (iSpotSel > nSpots) iSpotSel = static_cast<uint16_t>(nSpots - 1);
}

// Scrolls the topic by whole lines so that the selected hotspot (both parts of
// a wrapped one) is on screen, its top first when it is taller than the page;
// the repaint draws its frame. 1 when it scrolled, 0 when it is on screen already.
static int ScrollSpotIntoView() {
    if (iCurTopic < 0 || iSpotSel >= nSpots || cyLine <= 0) return 0;
    // From its rows in the topic: its area is held to 16 bits, which a hotspot
    // far out of view in a long topic overflows. They hold also when a second
    // Tab comes before the paint of the first one's scroll.
    int64_t yTop = ClientRowOf(rowsSpot[iSpotSel].top);
    int32_t rowBottom = rowsSpot[iSpotSel].bottom;
    if (iSpotSel + 1 < nSpots && IsSecondPart(iSpotSel + 1u)) rowBottom = rowsSpot[iSpotSel + 1].bottom;
    int64_t yBottom = ClientRowOf(rowBottom);
    RECT rcClient;
    GetClientRect(hwndMain, &rcClient);
    int64_t cLines = 0;
    if (yBottom > rcClient.bottom) cLines = (yBottom - rcClient.bottom + cyLine - 1) / cyLine;
    if (yTop - cLines * cyLine < 0) cLines = yTop >= 0 ? yTop / cyLine : -((cyLine - 1 - yTop) / cyLine);
    // Held as every other scroll holds the top line, and shown on the scroll bar alike.
    int64_t iTop = std::min<int64_t>(iTopLine + cLines, LastTopLine());
    if (iTop < 0) iTop = 0;
    if (iTop == iTopLine) return 0;
    iTopLine = static_cast<int32_t>(iTop);
    SetScrollPos(hwndMain, SB_VERT, ScrollBarPos(iTopLine), TRUE);
    InvalidateRect(hwndMain, NULL, TRUE);
    return 1;
}

static void MoveSelection() {
    UpdateSpotFrame(FRAME_HIDE);
    if (fShiftDown)
        SelectPreviousSpot();
    else
        SelectNextSpot();
    // Enter follows the selection: it must be where the user can see it.
    if (!ScrollSpotIntoView()) UpdateSpotFrame(FRAME_SHOW);
}

static void FollowSelectedSpot() {
    if (iSpotSel >= nSpots) return;   // nothing is selected that the table holds
    FollowSpot(POINT{rcSpot[iSpotSel].left, rcSpot[iSpotSel].top});
}

// A key the main window forwards here: 1 when it is one of them, 0 when not.
static int KeyDown(WPARAM vk) {
    switch (vk) {
    case VK_SHIFT: fShiftDown = true; return 1;
    case VK_TAB:
        LearnShownSpots();   // the order is the whole topic's, measured or not
        MoveSelection();
        return 1;
    case VK_RETURN: FollowSelectedSpot(); return 1;
    }
    return 0;
}

// ---- Following ---------------------------------------------------------------------------

int16_t TopicTitled(LPCSTR lpszLabel) {
    return FindTopicTitled(lpszLabel);
}

void FollowSpot(POINT pt) {
    for (uint16_t i = 0; i < nSpots; i++) {
        RECT rc = RectOf(rcSpot[i]);
        if (!PtInRect(&rc, pt)) continue;
        // A wrapped hotspot's second part follows its first part's label; a
        // first entry without a label has nothing to follow.
        uint16_t j = i;
        if (IsSecondPart(i)) {
            if (i == 0) continue;
            j = static_cast<uint16_t>(i - 1);
        }
        int16_t t = TopicTitled(szSpotLabel[j]);
        if (t < 0) continue;
        iCurTopic = t;
        // The new topic's layout rebuilds the table inside this call, so
        // nothing of the table may be touched after it.
        ShowTopic(hwndMain, t);
        return;
    }
}

// ---- The window procedure --------------------------------------------------------------------
// SM_RESET      lParam MAKELONG(left, right margin)    a layout begins; the table is emptied
// SM_BEGINSPOT  lParam MAKELONG(x, y) of the pen        a hotspot begins at a "$"
// SM_ADDTEXT    wParam the word, lParam MAKELONG(x, y)  a word of the open hotspot is drawn there
// SM_ENDSPOT    lParam MAKELONG(x, y + cyLine)          the tag that ends the open hotspot
// SM_START      wParam the paint's device context       the layout has ended: highlight, start the timer
// SM_CLICK      lParam MAKELONG(x, y)                   a click in the main window's client area
// SM_STOP       wParam the frame mode (0)               the index is shown: hide the frame, stop the timer
// The results are not used by any sender.
LRESULT CALLBACK SensorWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case SM_RESET: ResetSpots(lParam); return 1;
    case SM_BEGINSPOT: BeginSpot(PointOf(lParam), TopicRowOf(lParam)); return 1;
    case SM_ADDTEXT: AddSpotText(reinterpret_cast<LPCSTR>(wParam), PointOf(lParam), TopicRowOf(lParam)); return 1;
    case SM_ENDSPOT: EndSpot(PointOf(lParam), TopicRowOf(lParam)); return 1;
    case SM_START: StartSpots(reinterpret_cast<HDC>(wParam)); return 1;
    case SM_CLICK: FollowSpot(PointOf(lParam)); return 1;
    case SM_STOP: StopSpots(static_cast<int>(wParam)); return 1;
    case WM_KEYDOWN:
        if (KeyDown(wParam)) return 1;
        break;
    case WM_KEYUP:
        if (wParam != VK_SHIFT) break;
        fShiftDown = false;
        return 1;
    case WM_TIMER:
        if (wParam == IDSPOTTIMER) UpdateSpotFrame(FRAME_ADVANCE);
        return 1;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
