// qhltool render: paints one topic exactly as the viewer paints its client
// area, on the headless screen, writes the picture and prints the layout facts.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "display_state.h"
#include "headless_screen.h"
#include "hotspot_window.h"
#include "qhltool.h"
#include "report_error.h"
#include "surface.h"
#include "topic_paint.h"
#include "topic_table.h"
#include "topic_window.h"
#include "view_state.h"

namespace hl = win::headless;

// The viewer's main window as far as painting a topic goes.
static LRESULT CALLBACK RenderWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT && iCurTopic >= 0) {
        PaintTopic(hwnd);
        return 1;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The client area of the main window, cut out of its surface.
static bool SaveClientPng(const char* lpszPng) {
    const win::Surface* surface = hl::SurfaceOf(hwndMain);
    if (!surface) return false;
    RECT rc;
    GetClientRect(hwndMain, &rc);
    POINT pt{0, 0};
    ClientToScreen(hwndMain, &pt);
    win::Surface client;
    client.Resize(rc.right, rc.bottom, 0xFFFFFF);
    for (int y = 0; y < rc.bottom; y++)
        for (int x = 0; x < rc.right; x++)
            client.Row(y)[x] = surface->At(x + pt.x - surface->origin.x, y + pt.y - surface->origin.y);
    return win::WriteSurfacePng(client, lpszPng);
}

static void PrintLayoutFacts() {
    printf("metrics %d %d\n", cxChar, cyLine);
    printf("lines %d\n", cTotalLines);
    printf("page %d\n", cLinesPerPage);
    for (int i = 0; i < nSpots; i++)
        printf("spot %d %d %d %d %d %s\n", i, rcSpot[i].left, rcSpot[i].top, rcSpot[i].right, rcSpot[i].bottom,
               szSpotLabel[i]);
}

// Paints the topic shown from top line iTop, as the viewer repaints it.
static void PaintFrom(int32_t iTop) {
    iTopLine = iTop;
    InvalidateRect(hwndMain, NULL, TRUE);
    UpdateWindow(hwndMain);
    hl::Pump();
}

int RenderTopic(const char* lpszFile, const char* lpszTopic, const char* lpszPng, int cx, int cy, int32_t iTop) {
    hl::Install();
    if (!FindToolFile(lpszFile)) return EXIT_FAILED;
    if (!RegisterTopicClasses(RenderWndProc)) return EXIT_FAILED;
    CreateTopicWindows(cx, cy);
    LoadIndex(&ofHelp);
    iCurTopic = -1;   // nothing is painted before the topic is chosen
    int16_t n = ValidTopic(FindTopic(lpszTopic));
    if (n < 0) {
        fprintf(stderr, "qhltool: %s: no topic \"%s\"\n", lpszFile, lpszTopic);
        return EXIT_FAILED;
    }
    hl::Pump();
    iCurTopic = n;
    iSpotSel = 0;
    PaintFrom(0);
    // A paint measures the topic only as far as its page: the facts are the whole topic's.
    MeasureShownTopicToEnd();
    // Any line of the topic, also past where the viewer's End stops; past the
    // topic's last line nothing more is shown, and the pixel rows of a line
    // far beyond it would not fit the layout's arithmetic.
    if (iTop > 0) PaintFrom(std::min(iTop, cTotalLines));
    PrintLayoutFacts();
    if (!SaveClientPng(lpszPng)) {
        fprintf(stderr, "qhltool: %s: cannot write the picture\n", lpszPng);
        return EXIT_FAILED;
    }
    return EXIT_DONE;
}
