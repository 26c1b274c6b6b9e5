// Zoom: the window's scale changes at run time and the topic reflows as it
// would have laid out had the viewer started at that scale.
#include <cstring>

#include "history.h"
#include "startup.h"
#include "hotspot_window.h"
#include "topic_table.h"
#include "view_state.h"
#include "viewer_fixture.h"

namespace headless = win::headless;

namespace {

class ZoomTest : public ViewerTest {};

// A copy of one window's picture and layout, so that two viewer runs can be compared after both
// have ended.
struct Shown {
    std::vector<uint32_t> pixels;
    int cx = 0, cy = 0;
    int16_t lines = 0;
    std::vector<int> spots;   // left, top, right, bottom of each hotspot
};

// Reads the viewer's globals, so it must run inside RunViewer's callback, after Pump when a change
// has to be painted first.
Shown WhatIsShown() {
    Shown s;
    const win::Surface* surface = headless::SurfaceOf(hwndMain);
    s.cx = surface->cx;
    s.cy = surface->cy;
    // Rows are appended top to bottom, cx pixels each, so the vector holds cx * cy values.
    for (int y = 0; y < surface->cy; y++) s.pixels.insert(s.pixels.end(), surface->Row(y), surface->Row(y) + surface->cx);
    s.lines = cTotalLines;
    // nSpots is capped at MAXSPOTS so that the loop never reads entries past that limit.
    for (int i = 0; i < std::min<int>(nSpots, MAXSPOTS); i++)
        s.spots.insert(s.spots.end(), {rcSpot[i].left, rcSpot[i].top, rcSpot[i].right, rcSpot[i].bottom});
    return s;
}

void Ctrl(int vk) { headless::PressWith(VK_CONTROL, vk); }

TEST_F(ZoomTest, CtrlPlusReflowsTheTopicAsAStartAtThatScale) {
    Shown zoomed, fresh;
    int16_t linesAt1 = 0;
    RunViewer(KitGuide() + " 0", [&] {
        // Taken before the key is pressed, as the count that the narrower layout must exceed.
        linesAt1 = cTotalLines;
        Ctrl(VK_OEM_PLUS);
        headless::Pump();
        EXPECT_EQ(GetScreenScale(), 2);
        EXPECT_EQ(HistoryEntries(), std::vector<int>{0}) << "zoom leaves the history alone";
        EXPECT_EQ(Caption(), "QHlp: Welcome to Quill Help");
        zoomed = WhatIsShown();
    });
    EXPECT_EQ(zoomed.cx, 300) << "the window keeps its 600 host pixels";
    EXPECT_GT(zoomed.lines, linesAt1) << "half as wide: more lines";

    // The second run must begin from reset state, with its scale set before the viewer starts.
    ResetViewerApp();
    headless::Install();
    headless::SetStartScale(2);
    RunViewer(KitGuide() + " 0", [&] {
        // Text wraps by width, so both runs need the same client size: 300 pixels across at scale
        // 2.
        headless::Resize(hwndMain, zoomed.cx, zoomed.cy);
        headless::Pump();
        fresh = WhatIsShown();
    });
    EXPECT_EQ(zoomed.lines, fresh.lines);
    EXPECT_EQ(zoomed.spots, fresh.spots);
    EXPECT_TRUE(zoomed.pixels == fresh.pixels) << "the zoomed window differs from a start at scale 2";
}

TEST_F(ZoomTest, TheScaleStaysWithinOneToFourAndCtrlZeroGoesBack) {
    RunViewer(KitGuide() + " 0", [&] {
        // Each step starts from the scale the one before left, so their order matters: minus at 1
        // stays 1, plus at 4 stays 4.
        struct Step {
            int vk;
            int scale;
        } steps[] = {{VK_OEM_MINUS, 1}, {VK_OEM_PLUS, 2}, {VK_ADD, 3}, {VK_OEM_PLUS, 4}, {VK_OEM_PLUS, 4},
                     {VK_SUBTRACT, 3}, {'0', 1}, {VK_OEM_PLUS, 2}, {VK_NUMPAD0, 1}};
        for (const Step& s : steps) {
            Ctrl(s.vk);
            EXPECT_EQ(GetScreenScale(), s.scale) << "after key " << s.vk;
            RECT rc;
            GetWindowRect(hwndMain, &rc);
            int host = (rc.right - rc.left) * s.scale;
            // host is a multiple of the scale, so only the width 600 / scale passes: 600, 300, 200
            // or 150.
            EXPECT_TRUE(host <= 600 && host > 600 - s.scale) << host << ": the window keeps its 600 host pixels";
        }
        EXPECT_EQ(iCurTopic, 0);
    });
}

}  // namespace
