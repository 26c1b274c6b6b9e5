// The whole viewer on the headless screen with the kit's guide: topics are
// painted, hotspots are followed by mouse and keyboard, the frame moves, and a
// far index entry is reported before the paint without starting another. The
// guide's "Hotspot tags" topic is kept as display_guide.png in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "display_state.h"
#include "find_line.h"
#include "headless_screen.h"
#include "hotspot_window.h"
#include "show_topic.h"
#include "surface.h"
#include "topic_layout.h"
#include "topic_paint.h"
#include "topic_table.h"
#include "view_state.h"
#include "viewer_fixture.h"

namespace headless = win::headless;

namespace {

class ViewerDisplayTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        ResetHotspotWindow();
        ResetTopicDisplay();
    }
    void TearDown() override {
        ViewerTest::TearDown();
        ResetHotspotWindow();
        ResetTopicDisplay();
    }
    // The entry whose label is this, or -1.
    static int EntryLabelled(const std::string& label) {
        for (int i = 0; i < nSpots; i++)
            if (label == szSpotLabel[i]) return i;
        return -1;
    }
    static void ClickEntry(int i) { headless::Click(hwndMain, rcSpot[i].left + 2, rcSpot[i].top + 2); }
    static bool Inverted(int i) {
        // The topic's text is black on white, so an inverted entry is mostly black.
        int cBlack = 0, cAll = 0;
        for (int y = rcSpot[i].top; y < rcSpot[i].bottom; y++)
            for (int x = rcSpot[i].left; x < rcSpot[i].right; x++, cAll++)
                if (headless::PixelAt(hwndMain, x, y) == RGB(0, 0, 0)) cBlack++;
        return cAll > 0 && cBlack * 2 > cAll;
    }
    // Whether some pixel of the row just above entry i differs from white: its frame.
    static bool Framed(int i) {
        for (int x = rcSpot[i].left; x < rcSpot[i].right; x++)
            if (headless::PixelAt(hwndMain, x, rcSpot[i].top - 1) != RGB(255, 255, 255)) return true;
        return false;
    }
};

// What one layout drew, as its watcher was told.
struct LaidOut {
    int iKind;
    std::string text;
    RECT rc;
};
void RecordLaidOut(int iKind, LPCSTR lpszText, int cch, const RECT* lprc, void* lpData) {
    static_cast<std::vector<LaidOut>*>(lpData)->push_back({iKind, std::string(lpszText, cch), *lprc});
}
bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
std::string Where(const LaidOut& l) {
    return (l.iKind == LAYOUT_PICTURE ? std::string("a picture row") : "\"" + l.text + "\"") + " at (" +
           std::to_string(l.rc.left) + ", " + std::to_string(l.rc.top) + ")-(" + std::to_string(l.rc.right) + ", " +
           std::to_string(l.rc.bottom) + ")";
}

// The guide reads cleanly in its own viewer: in every topic, at the default and
// a narrow width and at scale 1 and 2 (the font's advances do not scale
// exactly), no word is drawn over another or over a picture. Tables whose tabs
// land short of their widest entry are what this catches.
TEST_F(ViewerDisplayTest, NoWordOfTheKitGuideIsDrawnOverAnother) {
    for (int scale : {1, 2}) {
        for (int cxWindow : {640, 420}) {
            SCOPED_TRACE("scale " + std::to_string(scale) + ", a window " + std::to_string(cxWindow) + " wide");
            TearDown();
            SetUp();
            win::SetDisplayScale(scale);
            RunViewer(KitGuide(), [&] {
                MoveWindow(hwndMain, 0, 0, cxWindow * scale, 480 * scale, TRUE);
                headless::Pump();
                ASSERT_GT(nTopics, 30);
                for (int16_t n = 0; n < nTopics; n++) {
                    iCurTopic = n;
                    ShowTopic(hwndMain, n);
                    headless::Pump();
                    std::vector<LaidOut> laid;   // one whole paint of the topic
                    SetLayoutWatcher(RecordLaidOut, &laid);
                    InvalidateRect(hwndMain, NULL, TRUE);
                    UpdateWindow(hwndMain);
                    SetLayoutWatcher(NULL, NULL);
                    ASSERT_FALSE(laid.empty()) << Caption();
                    for (size_t i = 0; i < laid.size(); i++)
                        for (size_t j = i + 1; j < laid.size(); j++) {
                            if (laid[i].iKind == LAYOUT_PICTURE && laid[j].iKind == LAYOUT_PICTURE) continue;
                            EXPECT_FALSE(Overlap(laid[i].rc, laid[j].rc))
                                << Caption() << ": " << Where(laid[i]) << " and " << Where(laid[j]);
                        }
                }
            });
            win::SetDisplayScale(1);
        }
    }
}

TEST_F(ViewerDisplayTest, TheKitGuideIsFollowedByMouseAndKeyboardAcrossTopics) {
    RunViewer(KitGuide() + " Welcome to Quill Help", [&] {
        EXPECT_EQ(Caption(), "QHlp: Welcome to Quill Help");
        ASSERT_GT(nSpots, 3);
        for (int i = 0; i < nSpots; i++) EXPECT_TRUE(Inverted(i)) << szSpotLabel[i];
        EXPECT_TRUE(Framed(0));

        // By mouse: the hotspot of "Finding your way".
        int i = EntryLabelled("Finding your way");
        ASSERT_GE(i, 0);
        ClickEntry(i);
        EXPECT_EQ(Caption(), "QHlp: Finding your way");
        EXPECT_EQ(HistoryEntries(), (std::vector<int>{0, 1}));
        EXPECT_EQ(EntryLabelled("Finding your way"), -1);   // the new topic's table
        EXPECT_GE(EntryLabelled("Hotspots"), 0);

        // By keyboard: Tab to "Hotspots", Enter.
        int iHotspots = EntryLabelled("Hotspots");
        for (int k = 0; k < iHotspots; k++) headless::Press(VK_TAB);
        EXPECT_EQ(iSpotSel, iHotspots);
        EXPECT_TRUE(Framed(iHotspots));
        headless::Press(VK_RETURN);
        EXPECT_EQ(Caption(), "QHlp: Hotspots");
        EXPECT_EQ(iSpotSel, 0);

        // Shift+Tab from the first goes to the last, then back by Enter.
        headless::PressWith(VK_SHIFT, VK_TAB);
        EXPECT_EQ(iSpotSel, nSpots - 1);
        std::string label = szSpotLabel[iSpotSel];
        headless::Press(VK_RETURN);
        EXPECT_EQ(Caption(), "QHlp: " + label);
        EXPECT_EQ(HistoryEntries(), (std::vector<int>{0, 1, 3, FindTopic(label.c_str())}));

        // Previous goes back, and its topic is painted with its hotspots again.
        Menu('P');
        EXPECT_EQ(Caption(), "QHlp: Hotspots");
        EXPECT_GE(EntryLabelled("Finding your way"), 0);
    });
}

TEST_F(ViewerDisplayTest, TheWrappedHotspotOfTheGuideIsFollowedFromEitherPart) {
    RunViewer(KitGuide() + " Hotspot tags", [&] {
        headless::Resize(hwndMain, 640 + 200, 480 + 200);
        RECT rc;
        GetClientRect(hwndMain, &rc);
        // Make the client area 640 pixels wide, the width the guide is written for.
        headless::Resize(hwndMain, 640 + 200 + (640 - rc.right), 480 + 200);
        headless::Pump();
        int i = EntryLabelled("Writing a help file");
        ASSERT_GE(i, 0);
        ASSERT_LT(i + 1, nSpots);
        ASSERT_STREQ(szSpotLabel[i + 1], "") << "the hotspot wraps at a client width of 640";
        // Kept in the build folder for a person to look at.
        const char* binary = std::getenv("QUILL_BINARY_DIR");
        EXPECT_TRUE(headless::SavePng(hwndMain, std::string(binary ? binary : ".") + "/display_guide.png"));
        headless::Click(hwndMain, rcSpot[i + 1].left + 1, rcSpot[i + 1].top + 1);
        EXPECT_EQ(Caption(), "QHlp: Writing a help file");
    });
}

TEST_F(ViewerDisplayTest, TheFrameMovesOnTheClockAndStopsOnTheIndex) {
    RunViewer(KitGuide() + " 0", [&] {
        ASSERT_TRUE(Framed(0));
        std::vector<COLORREF> row0;
        for (int x = rcSpot[0].left; x < rcSpot[0].right; x++)
            row0.push_back(headless::PixelAt(hwndMain, x, rcSpot[0].top - 1));
        headless::RunFor(SPOTTICK);
        std::vector<COLORREF> row1;
        for (int x = rcSpot[0].left; x < rcSpot[0].right; x++)
            row1.push_back(headless::PixelAt(hwndMain, x, rcSpot[0].top - 1));
        EXPECT_NE(row0, row1);
        Menu('I');
        EXPECT_EQ(Caption(), "QuillHlp: Index");
        EXPECT_EQ(iAntsPhase, -1);
    });
}

TEST_F(ViewerDisplayTest, EndScrollsToTwoLinesPastTheLastPageAndTheScrollBoxFollows) {
    RunViewer(KitGuide() + " Pictures", [&] {
        headless::Resize(hwndMain, 500, 200);
        headless::Pump();
        ASSERT_GT(cTotalLines, cLinesPerPage);
        headless::Press(VK_END);
        int nEnd = cTotalLines - cLinesPerPage + 2;
        EXPECT_EQ(iTopLine, nEnd);
        EXPECT_EQ(GetScrollPos(hwndMain, SB_VERT), nEnd);
        int nMin, nMax;
        GetScrollRange(hwndMain, SB_VERT, &nMin, &nMax);
        EXPECT_EQ(nMax, nEnd);
        headless::Press(VK_UP);
        EXPECT_EQ(GetScrollPos(hwndMain, SB_VERT), nEnd - 1);
        // The next topic is shown from its top, and so is its scroll box.
        SendMessage(hwndMain, WM_COMMAND, IDM_FORWARD, 0);
        headless::Pump();
        EXPECT_EQ(iTopLine, 0);
        EXPECT_EQ(GetScrollPos(hwndMain, SB_VERT), 0);
    });
}

TEST_F(ViewerDisplayTest, TheLastLineOfA4MBTopicIsReachedByEndAndTheScrollBoxMapsOntoIt) {
    // Far more than 32767 display lines: one for each short paragraph.
    std::string body;
    while (body.size() < 4u << 20) body += "A paragraph.\r\n\r\n";
    std::string path = HelpFile("long.qhl", "00000024 <P>Long topic\r\n<P>Long topic\r\n" + body +
                                                "<$>The last line<>\r\n");
    RunViewer(path + " 0", [&] {
        headless::Resize(hwndMain, 500, 200);
        headless::Pump();
        ASSERT_GT(cTotalLines, 3 * 32767);
        int nMin, nMax;
        GetScrollRange(hwndMain, SB_VERT, &nMin, &nMax);
        EXPECT_EQ(nMax, 32767);
        headless::Press(VK_END);
        EXPECT_EQ(iTopLine, cTotalLines - cLinesPerPage + 2);
        EXPECT_EQ(GetScrollPos(hwndMain, SB_VERT), 32767);
        int i = EntryLabelled("The last line");
        ASSERT_GE(i, 0);
        RECT rcClient;
        GetClientRect(hwndMain, &rcClient);
        EXPECT_GE(rcSpot[i].top, 0);
        EXPECT_LE(rcSpot[i].bottom, rcClient.bottom);
        bool fInk = false;
        for (int y = rcSpot[i].top; y < rcSpot[i].bottom && !fInk; y++)
            for (int x = rcSpot[i].left; x < rcSpot[i].right && !fInk; x++)
                fInk = headless::PixelAt(hwndMain, x, y) == RGB(0, 0, 0);
        EXPECT_TRUE(fInk) << "the last line is drawn";
        int nEnd = iTopLine;
        headless::Press(VK_UP);
        EXPECT_EQ(iTopLine, nEnd - 1);
        EXPECT_LT(GetScrollPos(hwndMain, SB_VERT), 32767);
        headless::Press(VK_HOME);
        EXPECT_EQ(iTopLine, 0);
        EXPECT_EQ(GetScrollPos(hwndMain, SB_VERT), 0);
    });
}

TEST_F(ViewerDisplayTest, AFarIndexEntryIsReportedBeforeThePaintAndItsBoxCannotStartAnother) {
    std::string body;
    for (int i = 0; i < 30; i++) body += "filler\r\n";   // the heading is the 31st line
    std::string path = HelpFile("far.qhl", "00000022 <P>Far away\r\n" + body + "<P>Far away\r\n<$>Far away<>\r\n");
    // The box's own message loop paints what is pending, as a real one would.
    int cOpen = 0, cMostOpen = 0;
    headless::SetMessageBoxResponder([&](const headless::BoxRecord&) {
        cMostOpen = std::max(cMostOpen, ++cOpen);
        InvalidateRect(hwndMain, NULL, TRUE);
        headless::Pump();
        cOpen--;
        return IDOK;
    });
    RunViewer(path + " 0", [&] {
        ASSERT_FALSE(BoxTexts().empty());
        EXPECT_EQ(BoxTexts()[0], "index entry too far off (>30 lines)");
        EXPECT_EQ(cMostOpen, 1);
        ASSERT_EQ(nSpots, 1);
        EXPECT_TRUE(Inverted(0));
    });
}

TEST_F(ViewerDisplayTest, AFarIndexEntryIsReportedOnceForEachTimeItsTopicIsShown) {
    std::string body;
    for (int i = 0; i < 30; i++) body += "filler\r\n";
    std::string path = HelpFile("far.qhl", "00000022 <P>Far away\r\n" + body + "<P>Far away\r\ntext\r\n");
    auto cFar = [] {
        return std::count_if(headless::Boxes().begin(), headless::Boxes().end(), [](const headless::BoxRecord& b) {
            return b.text == "index entry too far off (>30 lines)";
        });
    };
    RunViewer(path + " 0", [&] {
        EXPECT_EQ(cFar(), 1);
        // Resizing, restoring and exposing paint the topic again, but it is the same showing.
        headless::Resize(hwndMain, 400, 300);
        headless::SetIconic(hwndMain, true);
        headless::SetIconic(hwndMain, false);
        InvalidateRect(hwndMain, NULL, TRUE);
        headless::Pump();
        EXPECT_EQ(cFar(), 1);
        Menu('I');
        Menu('F');   // Forward from the index is grayed; Enter opens the entry
        headless::Press(VK_DOWN);
        headless::Press(VK_RETURN);
        EXPECT_EQ(Caption(), "QHlp: Far away");
        EXPECT_EQ(cFar(), 2);
    });
}

TEST_F(ViewerDisplayTest, TabAndShiftTabScrollTheSelectedHotspotIntoView) {
    RunViewer(KitGuide() + " Welcome to Quill Help", [&] {
        headless::Resize(hwndMain, 400, 110);
        headless::Pump();
        ASSERT_GT(nSpots, 3);
        bool fScrolled = false;
        auto expectVisible = [&](const char* what) {
            RECT rc;
            GetClientRect(hwndMain, &rc);
            ASSERT_LT(iSpotSel, nSpots) << what;
            EXPECT_GE(rcSpot[iSpotSel].top, 0) << what << " " << iSpotSel;
            EXPECT_LE(rcSpot[iSpotSel].bottom, rc.bottom) << what << " " << iSpotSel;
            EXPECT_TRUE(Framed(iSpotSel)) << what << " " << iSpotSel;
            if (iTopLine != 0) fScrolled = true;
        };
        int cLabelled = 0;
        for (int i = 0; i < nSpots; i++)
            if (szSpotLabel[i][0]) cLabelled++;
        for (int k = 0; k < cLabelled; k++) {
            headless::Press(VK_TAB);
            expectVisible("Tab");
        }
        EXPECT_TRUE(fScrolled) << "no hotspot of the topic lay outside the low window";
        for (int k = 0; k < cLabelled + 1; k++) {
            headless::PressWith(VK_SHIFT, VK_TAB);
            expectVisible("Shift+Tab");
        }
    });
}

// Tab and Shift+Tab reach a hotspot on the first and one on the last line of
// a topic far longer than 32767 lines and than 32767 pixels: the top line,
// the scroll box (mapped onto the topic as every scroll maps it) and the
// hotspot, drawn and framed in view, from the top and from the end, also when
// a second Tab comes before the first one's paint.
TEST_F(ViewerDisplayTest, TabReachesTheHotspotsAtBothEndsOfALongTopic) {
    for (int cLines : {50000, 100000}) {
        SCOPED_TRACE(std::to_string(cLines) + " lines");
        std::string body = "<$>First<>\r\n";
        for (int i = 1; i < cLines; i++) body += "\r\n";
        std::string path = HelpFile("long.qhl", "00000018 <P>Long\r\n<P>Long\r\n" + body + "<$>Last<>\r\n");
        RunViewer(path + " 0", [&] {
            headless::Resize(hwndMain, 500, 200);
            headless::Pump();
            MeasureShownTopicToEnd();   // the length, which the first paint measures only as far as its page
            ASSERT_EQ(cTotalLines + 1, cLines) << "the last hotspot is on the last display line";
            const int32_t nEnd = cTotalLines - cLinesPerPage + 2;
            auto tab = [] { headless::Press(VK_TAB); };
            auto shiftTab = [] { headless::PressWith(VK_SHIFT, VK_TAB); };
            auto twoTabs = [] {
                for (int k = 0; k < 2; k++) {
                    headless::KeyDown(VK_TAB);
                    headless::KeyUp(VK_TAB);
                }
                headless::Pump();
            };
            const struct {
                std::function<void()> act;
                const char* label;   // the hotspot selected and in view; null when not looked at
                int32_t iTop;        // the top line, or -1 for any that shows it
                const char* why;
            } steps[] = {
                {tab, "Last", -1, "Tab from the top to the last line"},
                {shiftTab, "First", 0, "Shift+Tab back to the first"},
                {[] { headless::Press(VK_END); }, nullptr, nEnd, "End"},
                {tab, "Last", nEnd, "Tab at the end: the last is in view already"},
                {tab, "First", 0, "Tab from the end wraps to the first"},
                {shiftTab, "Last", -1, "Shift+Tab from the top wraps to the last"},
                {[] { headless::Press(VK_UP); }, nullptr, -1, "Up after it moves back by one line"},
                {[] { headless::Press(VK_HOME); }, nullptr, 0, "Home"},
                {twoTabs, "Last", -1, "two Tabs at once from the top: to the first, in view, and on to the last"},
                {shiftTab, "First", 0, "Shift+Tab to the first"},
                {twoTabs, "First", 0, "two Tabs at once, the second before the paint of the first one's scroll"},
                {[] { headless::Press(VK_END); }, nullptr, nEnd, "End again"},
                {twoTabs, "First", 0, "two Tabs at once from the end"},
            };
            int32_t iTopBefore = iTopLine;
            for (const auto& step : steps) {
                SCOPED_TRACE(step.why);
                step.act();
                if (step.iTop >= 0) {
                    EXPECT_EQ(iTopLine, step.iTop);
                }
                EXPECT_GE(iTopLine, 0);
                EXPECT_LE(iTopLine, nEnd);
                EXPECT_EQ(GetScrollPos(hwndMain, SB_VERT), ScrollBarPos(iTopLine));
                if (std::string(step.why).rfind("Up", 0) == 0) {
                    EXPECT_EQ(iTopLine, iTopBefore - 1);
                }
                iTopBefore = iTopLine;
                if (!step.label) continue;
                ASSERT_LT(iSpotSel, nSpots);
                EXPECT_STREQ(szSpotLabel[iSpotSel], step.label);
                RECT rc;
                GetClientRect(hwndMain, &rc);
                EXPECT_GE(rcSpot[iSpotSel].top, 0);
                EXPECT_LE(rcSpot[iSpotSel].bottom, rc.bottom);
                EXPECT_TRUE(Inverted(iSpotSel)) << "the hotspot is not drawn where it is";
                EXPECT_TRUE(Framed(iSpotSel));
            }
        });
    }
}

// Every way of scrolling leaves on the screen what a fresh paint at the new
// top line draws, pixel for pixel (hotspots, frame, pictures and scroll bar
// included), with the find line open along the bottom and without it; a few
// scrolls in a row too, since a strip left behind would pile up.
TEST_F(ViewerDisplayTest, AScrolledPaintEqualsAFreshPaintWithAndWithoutTheFindLine) {
    auto pixels = [] {
        const win::Surface* s = headless::SurfaceOf(hwndMain);
        return s ? s->pixels : std::vector<uint32_t>();
    };
    // A point on the scroll bar in window coordinates: dy from its top, or from its bottom when negative.
    auto clickBar = [](int dy) {
        RECT rcWindow, rcClient;
        GetWindowRect(hwndMain, &rcWindow);
        GetClientRect(hwndMain, &rcClient);
        POINT origin{0, 0};
        ClientToScreen(hwndMain, &origin);
        int yTop = origin.y - rcWindow.top, yBottom = yTop + rcClient.bottom;
        int x = rcWindow.right - rcWindow.left - GetSystemMetrics(SM_CXVSCROLL) / 2;
        headless::ClickWindowPoint(hwndMain, x, dy >= 0 ? yTop + dy : yBottom + dy);
    };
    auto repeat = [](int n, std::function<void()> act) {
        return [n, act] {
            for (int k = 0; k < n; k++) act();
        };
    };
    auto key = [](int vk) { return [vk] { headless::Press(vk); }; };
    auto wheel = [](int notches) { return [notches] { headless::Wheel(hwndMain, 100, 40, notches); }; };
    const int cyArrow = GetSystemMetrics(SM_CYVSCROLL);
    const struct {
        std::function<void()> act;
        const char* why;
    } steps[] = {
        {key(VK_DOWN), "Down"},
        {wheel(-1), "a wheel notch down"},
        {[&] { clickBar(-cyArrow / 2); }, "the scroll bar's down arrow"},
        {repeat(5, [&] { clickBar(-cyArrow / 2); }), "five clicks on the down arrow"},
        {key(VK_UP), "Up"},
        {wheel(1), "a wheel notch up"},
        {[&] { clickBar(cyArrow / 2); }, "the scroll bar's up arrow"},
        {key(VK_NEXT), "Page Down"},
        {[&] { clickBar(-cyArrow - 2); }, "the page area below the scroll box"},
        {key(VK_PRIOR), "Page Up"},
        {[&] { clickBar(cyArrow + 2); }, "the page area above the scroll box"},
        {key(VK_END), "End"},
        {repeat(2, [&] { headless::Wheel(hwndMain, 100, 40, 1); }), "two wheel notches up from the end"},
        {repeat(3, key(VK_DOWN)), "three lines down"},
        {key(VK_HOME), "Home"},
        {repeat(3, key(VK_TAB)), "Tab to a hotspot out of view"},
        {repeat(2, wheel(-1)), "two wheel notches down"},
    };
    for (const char* topic : {"Welcome to Quill Help", "Pictures"}) {
        for (bool fFindLine : {false, true}) {
            SCOPED_TRACE(std::string(topic) + (fFindLine ? ", find line open" : ", find line closed"));
            TearDown();
            SetUp();
            RunViewer(KitGuide() + " " + topic, [&] {
                headless::Resize(hwndMain, 420, 150);
                headless::Pump();
                ASSERT_GT(cTotalLines, cLinesPerPage + 4);
                if (fFindLine) {
                    headless::PressWith(VK_CONTROL, 'F');
                    ASSERT_TRUE(IsWindowVisible(hwndFind));
                }
                int cMoved = 0;
                for (const auto& step : steps) {
                    SCOPED_TRACE(step.why);
                    int32_t iTopBefore = iTopLine;
                    step.act();
                    if (iTopLine != iTopBefore) cMoved++;
                    std::vector<uint32_t> scrolled = pixels();
                    InvalidateRect(hwndMain, NULL, TRUE);
                    headless::Pump();
                    std::vector<uint32_t> fresh = pixels();
                    ASSERT_EQ(scrolled.size(), fresh.size());
                    size_t cDiffer = 0;
                    for (size_t i = 0; i < fresh.size(); i++)
                        if (scrolled[i] != fresh[i]) cDiffer++;
                    EXPECT_EQ(cDiffer, 0u) << "pixels differ from a fresh paint at top line " << iTopLine;
                }
                EXPECT_GT(cMoved, 10) << "the steps should scroll";
            });
        }
    }
}

TEST_F(ViewerDisplayTest, TheIndexViewIgnoresTheWheelAndScrollMessages) {
    RunViewer(KitGuide() + " Pictures", [&] {
        headless::Resize(hwndMain, 500, 200);
        headless::Press(VK_END);
        ASSERT_GT(iTopLine, 3);
        Menu('I');
        ASSERT_EQ(iTopLine, 0);
        const win::Surface* s = headless::SurfaceOf(hwndMain);
        std::vector<uint32_t> before;
        for (int y = 0; y < s->cy; y++) before.insert(before.end(), s->Row(y), s->Row(y) + s->cx);
        headless::Wheel(hwndMain, 3, 3, -2);   // outside the list box, on the main window
        SendMessage(hwndMain, WM_VSCROLL, SB_PAGEDOWN, 0);
        SendMessage(hwndMain, WM_KEYDOWN, VK_END, 0);
        headless::Pump();
        EXPECT_EQ(iTopLine, 0);
        std::vector<uint32_t> after;
        for (int y = 0; y < s->cy; y++) after.insert(after.end(), s->Row(y), s->Row(y) + s->cx);
        EXPECT_TRUE(before == after) << "the index view changed on the screen";
    });
}

TEST_F(ViewerDisplayTest, EnlargingTheWindowBringsTheTopLineBackWithinTheTopic) {
    RunViewer(KitGuide() + " Pictures", [&] {
        headless::Resize(hwndMain, 500, 200);
        headless::Press(VK_END);
        int16_t nEndLow = iTopLine;
        ASSERT_GT(nEndLow, 2);
        headless::Resize(hwndMain, 500, 200 + 2 * cyLine);
        headless::Pump();
        int nEnd = std::max(0, cTotalLines - cLinesPerPage + 2);
        EXPECT_EQ(iTopLine, nEnd);
        EXPECT_EQ(iTopLine, nEndLow - 2);
        EXPECT_EQ(GetScrollPos(hwndMain, SB_VERT), nEnd);
        headless::Resize(hwndMain, 500, 760);
        headless::Pump();
        EXPECT_EQ(iTopLine, std::max(0, cTotalLines - cLinesPerPage + 2));
        // Shrinking keeps the position: the text under the top stays.
        int16_t nTop = iTopLine;
        headless::Resize(hwndMain, 500, 150);
        EXPECT_EQ(iTopLine, nTop);
    });
}

// A wider window holds the topic in fewer lines: after End the top line comes
// back within the topic as the new width lays it out, not as the old one did,
// so the page is not blank and Up moves by one line.
TEST_F(ViewerDisplayTest, AWiderWindowAfterEndHoldsTheTopLineToTheNewWidthsLines) {
    RunViewer(KitGuide() + " Pictures", [&] {
        headless::Resize(hwndMain, 300, 200);
        headless::Press(VK_END);
        const int32_t nNarrow = cTotalLines;
        ASSERT_EQ(iTopLine, nNarrow - cLinesPerPage + 2);
        headless::Resize(hwndMain, 900, 200);
        headless::Pump();
        ASSERT_LT(cTotalLines, nNarrow - 3) << "the wider window should need fewer lines";
        int32_t nEnd = std::max(0, cTotalLines - cLinesPerPage + 2);
        EXPECT_EQ(iTopLine, nEnd);
        EXPECT_EQ(GetScrollPos(hwndMain, SB_VERT), nEnd);
        RECT rc;
        GetClientRect(hwndMain, &rc);
        int cInk = 0;
        for (int y = 0; y < rc.bottom; y++)
            for (int x = 0; x < rc.right; x++)
                if (headless::PixelAt(hwndMain, x, y) == RGB(0, 0, 0)) cInk++;
        EXPECT_GT(cInk, 50) << "the page is blank";
        headless::Press(VK_UP);
        EXPECT_EQ(iTopLine, nEnd - 1);
    });
}

}  // namespace
