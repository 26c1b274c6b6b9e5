// The pointer over the topic: the hand over a hotspot, the arrow elsewhere.
#include "hotspot_window.h"
#include "view_state.h"
#include "viewer_fixture.h"

namespace headless = win::headless;

namespace {

const UINT kArrow = 32512, kHand = 32649;

class LinkPointerTest : public ViewerTest {};

TEST_F(LinkPointerTest, TheHandShowsOverAHotspotOnly) {
    std::string path = HelpFile("links.qhl", CrLf({"00000000 <P>One", "00000000 <P>Two", "<P>One",
                                                  "Go to <$>Two<D> now", "", "plain", "<P>Two", "text"}));
    RunViewer(path + " 0", [&] {
        ASSERT_EQ(nSpots, 1);
        const SPOTRECT r = rcSpot[0];
        int y = (r.top + r.bottom) / 2;
        struct Case {
            HWND hwnd;
            int x, y;
            UINT cursor;
            const char* why;
        } cases[] = {
            {hwndMain, (r.left + r.right) / 2, y, kHand, "inside the hotspot"},
            {hwndMain, r.left, y, kHand, "its left edge is inside"},
            {hwndMain, r.right, y, kArrow, "its right edge is outside"},
            {hwndMain, r.left - 3, y, kArrow, "the word before it"},
            {hwndMain, r.left + 1, r.bottom + 20, kArrow, "the text below"},
            {hwndMain, r.left + 1, r.top, kHand, "back on it"},
        };
        for (const Case& c : cases) {
            headless::MouseMove(c.hwnd, c.x, c.y);
            headless::Pump();
            EXPECT_EQ(headless::CursorShown(), c.cursor) << c.why;
        }
        // The menu bar above the client area shows the arrow.
        headless::MouseMove(hwndMain, r.left + 1, y);
        headless::MouseMove(hwndMain, r.left + 1, -5);
        headless::Pump();
        EXPECT_EQ(headless::CursorShown(), kArrow) << "over the menu bar";
        Menu('I');   // the index keeps the table of the last topic, but none of it is on screen
        headless::MouseMove(hwndMain, r.left + 1, y);
        headless::Pump();
        EXPECT_EQ(headless::CursorShown(), kArrow) << "in the index";
        headless::MouseMove(hwndList, 5, 5);
        headless::Pump();
        EXPECT_EQ(headless::CursorShown(), kArrow) << "over the list";
    });
}

}  // namespace
