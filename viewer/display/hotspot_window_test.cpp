// The hotspot window: what it records from a layout, how it highlights and
// animates, and how clicks and keys follow hotspots, seen through the hotspot
// table, the screen, the caption and the history.
#include "hotspot_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "display_state.h"
#include "display_test_support.h"
#include "headless_screen.h"
#include "history.h"
#include "report_error.h"
#include "topic_table.h"
#include "view_state.h"

namespace hl = win::headless;

namespace {

// One hotspot table entry with its area and label in a single value, so that a whole table can be
// compared in one check. The defaulted comparison takes in all five members, and comparing two
// vectors of entries relies on it.
struct Entry {
    int left, top, right, bottom;
    std::string label;
    bool operator==(const Entry&) const = default;
};

// Lets the test library print an entry's numbers and label when a comparison of tables fails.
std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << "{" << e.left << "," << e.top << "," << e.right << "," << e.bottom << ",\"" << e.label << "\"}";
}

class HotspotWindowTest : public DisplayTest {
public:
    // Copies only the nSpots finished entries. The entry being built lies at index nSpots and is
    // left out.
    std::vector<Entry> Entries() const {
        std::vector<Entry> entries;
        for (int i = 0; i < nSpots; i++)
            entries.push_back({rcSpot[i].left, rcSpot[i].top, rcSpot[i].right, rcSpot[i].bottom, szSpotLabel[i]});
        return entries;
    }
    // Three topics that point at each other, the first with a given body.
    void OpenLinked(const std::vector<std::string>& first, int cx = 400) {
        // The order of the topics fixes their numbers in the tests: First is 0, Second topic is 1
        // and Third is 2. The second topic carries two hotspots of its own, so a test can follow
        // one hotspot and go on from there.
        Open(BuildHelpFile({{"<P>First", first},
                            {"<S>Second topic", {"Back to <$>First<> and on to <$>Third<>."}},
                            {"<P>Third", {"The end."}}}),
             cx);
        Show(0);
    }
    std::string Caption() { return hl::Title(hwndMain); }
    std::vector<int16_t> HistoryShown() const { return std::vector<int16_t>(History, History + nHistory); }
    // The x positions left out along the top band of entry i's frame.
    std::set<int> FrameGaps(int i) {
        // Reads the pixel row just above the entry's area, where the frame's top band lies, and
        // takes each white pixel as a gap. The scan stops before the right edge, which is not part
        // of the area, so a gap moving past it leaves the set.
        std::set<int> gaps;
        int y = rcSpot[i].top - 1;
        for (int x = rcSpot[i].left; x < rcSpot[i].right; x++)
            if (hl::PixelAt(hwndMain, x, y) == RGB(255, 255, 255)) gaps.insert(x);
        return gaps;
    }
    // A single pixel that is not white in the row above the entry is enough. A false result
    // therefore needs a row with nothing else in it, such as the one in the margin above a hotspot
    // on the first line.
    bool FrameShown(int i) {
        int y = rcSpot[i].top - 1;
        for (int x = rcSpot[i].left; x < rcSpot[i].right; x++)
            if (hl::PixelAt(hwndMain, x, y) != RGB(255, 255, 255)) return true;
        return false;
    }
};

TEST_F(HotspotWindowTest, AHotspotOfThreeWordsIsOneEntryWithSingleBlanks) {
    OpenLinked({"<$>Printing  a\tpage<>"});
    // The area follows the laid-out words with their real spacing, while the label gets one blank
    // between words. The right edge is the end of "page", which starts at the tab stop twelve
    // characters from the margin.
    int right = 10 + 12 * cxChar + TextWidth("page");   // the tab goes from column 9 to 12
    EXPECT_EQ(Entries(), (std::vector<Entry>{{10, 10, right, 10 + cyLine, "Printing a page"}}));
}

TEST_F(HotspotWindowTest, ALabelTakesWordsWhileItStaysWithin60Characters) {
    // The limit of 60 counts label and word without the blank between them: 40 + 20 = 60 is taken
    // and gives 61 characters, 40 + 21 = 61 is not. After the refusal the label still has 40, so
    // "d" fits with 41.
    const std::string w40(40, 'a'), w20(20, 'b'), w21(21, 'c');
    struct Case {
        const char* why;
        std::string words;
        std::string label;
    } cases[] = {
        {"40 and 20 make 61 with the blank", w40 + " " + w20, w40 + " " + w20},
        {"40 and 21 leave the second out", w40 + " " + w21, w40},
        {"a shorter word after a left-out one is still taken", w40 + " " + w21 + " d", w40 + " d"},
        {"a literal < adds nothing but the hotspot goes on", "one<<>two", "one two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The test library has already run SetUp once, so each round first undoes that state and
        // then builds a new one. This leaves a set-up fixture for the library's own TearDown at
        // the end.
        TearDown();
        SetUp();
        // The window is 4000 wide to keep the long words on one display line. A wrap would split
        // the hotspot into two entries, and the count checked below would be 2.
        OpenLinked({"<$>" + c.words + "<>"}, 4000);
        ASSERT_EQ(nSpots, 1);
        EXPECT_EQ(szSpotLabel[0], c.label);
    }
}

TEST_F(HotspotWindowTest, AWrappedHotspotIsTwoEntriesSplitAtTheLineBoundary) {
    OpenLinked({});
    // "Second topic" starts near the right margin: "Second" fits, "topic" wraps.
    std::string lead = "x";
    while (10 + TextWidth(lead) + cxChar + TextWidth("Second") <= cxClient - 10) lead += "x";
    // The loop stops at the first lead that is too long, so one character is taken off to get the
    // longest lead after which "Second" still fits.
    lead.pop_back();
    // Without this the whole hotspot might fit on the line, and the test would say nothing about
    // wrapping.
    ASSERT_GT(10 + TextWidth(lead) + cxChar + TextWidth("Second") + cxChar + TextWidth("topic"), cxClient - 10);
    MakeHelpFile(folder, BuildHelpFile({{"<P>First", {lead + " <$>Second topic<>"}},
                                       {"<S>Second topic", {"Back to <$>First<> and on to <$>Third<>."}},
                                       {"<P>Third", {"The end."}}}));
    Repaint();
    int left = 10 + TextWidth(lead) + cxChar;
    // The first part reaches to the right margin, not just to the end of "Second", and holds the
    // label of the whole hotspot. The second part starts at the left margin one line down and has
    // an empty label.
    EXPECT_EQ(Entries(), (std::vector<Entry>{{left, 10, cxClient - 10, 10 + cyLine, "Second topic"},
                                             {10, 10 + cyLine, 10 + TextWidth("topic"), 10 + 2 * cyLine, ""}}));
    // Tab from the only labelled entry comes back to it.
    hl::Press(VK_TAB);
    EXPECT_EQ(iSpotSel, 0);
    // A click on the second part follows the first part's label.
    hl::Click(hwndMain, 12, 10 + cyLine + 2);
    EXPECT_EQ(iCurTopic, 1);
    EXPECT_EQ(Caption(), "QHlp: Second topic");
}

TEST_F(HotspotWindowTest, AHotspotWhoseDollarEndsADisplayLineStartsAtItsWord) {
    OpenLinked({});
    // The lead is not shortened here: the loop leaves it just too long for "Third" to follow. The
    // hotspot is thus opened on the first line while its only word goes to the second, and no
    // entry may remain for the end of the first line.
    std::string lead = "x";
    while (10 + TextWidth(lead) + cxChar + TextWidth("Third") <= cxClient - 10) lead += "x";
    MakeHelpFile(folder, BuildHelpFile({{"<P>First", {lead + " <$>Third<>"}},
                                       {"<S>Second topic", {}},
                                       {"<P>Third", {}}}));
    Repaint();
    EXPECT_EQ(Entries(), (std::vector<Entry>{{10, 10 + cyLine, 10 + TextWidth("Third"), 10 + 2 * cyLine, "Third"}}));
}

TEST_F(HotspotWindowTest, TabAndShiftTabWrapAndSkipSecondParts) {
    OpenLinked({});
    std::string lead = "x";
    while (10 + TextWidth(lead) + cxChar + TextWidth("Second") <= cxClient - 10) lead += "x";
    lead.pop_back();
    // The empty strings put each hotspot on a display line of its own, so that the lead starts at
    // the left margin, as it was measured.
    MakeHelpFile(folder, BuildHelpFile({{"<P>First", {"<$>Third<>", "", lead + " <$>Second topic<>", "", "<$>First<>"}},
                                       {"<S>Second topic", {}},
                                       {"<P>Third", {}}}));
    Repaint();
    // Three hotspots give four entries: 0 is Third, 1 and 2 are the two parts of Second topic, and
    // 3 is First.
    ASSERT_EQ(nSpots, 4);
    ASSERT_STREQ(szSpotLabel[2], "");
    // From entry 0, Tab goes to 1, passes over the unlabelled 2 to reach 3, and wraps to 0.
    // Shift+Tab goes back the same way: 3, 1, 0.
    struct Step {
        bool shift;
        uint16_t selected;
    } steps[] = {{false, 1}, {false, 3}, {false, 0}, {true, 3}, {true, 1}, {true, 0}};
    for (const Step& s : steps) {
        if (s.shift)
            hl::PressWith(VK_SHIFT, VK_TAB);
        else
            hl::Press(VK_TAB);
        EXPECT_EQ(iSpotSel, s.selected);
        EXPECT_TRUE(FrameShown(s.selected));
    }
}

TEST_F(HotspotWindowTest, TheFrameMovesEveryTickAndRestartsAfterTab) {
    OpenLinked({"<$>Third<> and <$>Second topic<>"});
    ASSERT_EQ(iAntsPhase, 0);
    std::set<int> gaps = FrameGaps(0);
    ASSERT_FALSE(gaps.empty());
    // Eight ticks take the phase through 1 to 7 and back to 0, so the wrap of the pattern is
    // checked as well.
    for (int tick = 1; tick <= 8; tick++) {
        hl::RunFor(SPOTTICK);
        EXPECT_EQ(iAntsPhase, tick % 8);
        std::set<int> now = FrameGaps(0);
        // One pixel in eight is left out, and every gap moved one pixel right.
        for (int x : now) {
            EXPECT_TRUE(now.count(x + 8) == 1 || x + 8 >= rcSpot[0].right) << "tick " << tick;
        }
        // Each gap of the tick before must be found one pixel further right, unless that step
        // takes it out of the entry's width.
        for (int x : gaps) {
            EXPECT_TRUE(x + 1 >= rcSpot[0].right || now.count(x + 1) == 1) << "tick " << tick << " x " << x;
        }
        gaps = now;
    }
    // The loop ended at phase 0. Three more ticks bring it to 3, so that the 0 expected after Tab
    // shows a restart.
    hl::RunFor(3 * SPOTTICK);
    ASSERT_EQ(iAntsPhase, 3);
    hl::Press(VK_TAB);
    EXPECT_EQ(iAntsPhase, 0);
    EXPECT_FALSE(FrameShown(0));
    EXPECT_TRUE(FrameShown(1));
}

TEST_F(HotspotWindowTest, StopHidesTheFrameAndEndsTheAnimation) {
    OpenLinked({"<$>Third<>"});
    hl::RunFor(2 * SPOTTICK);
    ASSERT_TRUE(FrameShown(0));
    SendMessage(hwndSensor, SM_STOP, 0, 0);
    EXPECT_FALSE(FrameShown(0));
    EXPECT_EQ(iAntsPhase, -1);
    // The phase alone would not show a timer that goes on drawing, so the whole picture is
    // compared after four more timer periods.
    std::vector<COLORREF> before = Pixels();
    hl::RunFor(4 * SPOTTICK);
    EXPECT_TRUE(Pixels() == before);
}

TEST_F(HotspotWindowTest, EveryEntryIsShownInverted) {
    OpenLinked({"See <$>Third<> or <$>Second topic<>."});
    SendMessage(hwndSensor, SM_STOP, 0, 0);   // the frame lies outside the entries anyway
    std::vector<COLORREF> shown = Pixels();
    std::vector<COLORREF> plain = Reference([&](HDC hdc) {
        int x = 10;
        // The words are drawn without highlighting where the layout puts them, one character width
        // apart. The full stop is drawn with "topic" but lies outside the entry, so it is not
        // compared.
        for (const char* word : {"See", "Third", "or", "Second", "topic."}) {
            DrawStyledText(hdc, x, 10, word);
            x += TextWidth(word) + cxChar;
        }
    });
    ASSERT_EQ(nSpots, 2);
    for (int i = 0; i < nSpots; i++)
        for (int y = rcSpot[i].top; y < rcSpot[i].bottom; y++)
            for (int x = rcSpot[i].left; x < rcSpot[i].right; x++) {
                COLORREF p = plain[y * cxClientArea + x];
                // Each colour channel v must become 255 - v: white turns black, and in-between
                // shades are checked too.
                ASSERT_EQ(shown[y * cxClientArea + x], RGB(255 - GetRValue(p), 255 - GetGValue(p), 255 - GetBValue(p)))
                    << "entry " << i << " at " << x << "," << y;
            }
}

TEST_F(HotspotWindowTest, FollowingByMouseAndKeyboardShowsTheTopicAndRecordsIt) {
    OpenLinked({"Go to <$>Second topic<>."});
    hl::Click(hwndMain, rcSpot[0].left + 1, rcSpot[0].top + 1);
    EXPECT_EQ(iCurTopic, 1);
    EXPECT_EQ(Caption(), "QHlp: Second topic");
    EXPECT_EQ(HistoryShown(), (std::vector<int16_t>{0, 1}));
    // The new topic's table, and the first of its hotspots selected.
    ASSERT_EQ(nSpots, 2);
    EXPECT_STREQ(szSpotLabel[0], "First");
    EXPECT_EQ(iSpotSel, 0);
    // Tab moves the selection from "First" to "Third", so Enter goes on to topic 2 and not back to
    // topic 0.
    hl::Press(VK_TAB);
    hl::Press(VK_RETURN);
    EXPECT_EQ(iCurTopic, 2);
    EXPECT_EQ(Caption(), "QHlp: Third");
    EXPECT_EQ(HistoryShown(), (std::vector<int16_t>{0, 1, 2}));
    // The last topic has no hotspots, and the two entries of the topic before must not survive in
    // the table.
    EXPECT_EQ(nSpots, 0);
}

TEST_F(HotspotWindowTest, WhatMatchesNoTitleOrNoEntryDoesNothing) {
    struct Case {
        const char* why;
        std::string line;
        std::function<void(HotspotWindowTest&)> act;
    } cases[] = {
        {"a click outside every hotspot", "<$>Third<>",
         [](HotspotWindowTest&) { hl::Click(hwndMain, 300, 200); }},
        {"a label that matches no title", "<$>Fourth<>",
         [](HotspotWindowTest&) { hl::Click(hwndMain, rcSpot[0].left, rcSpot[0].top); }},
        {"titles are compared with case", "<$>third<>",
         [](HotspotWindowTest&) { hl::Press(VK_RETURN); }},
        {"a first entry without a label", "<$><>",
         [](HotspotWindowTest&) { hl::Click(hwndMain, rcSpot[0].left, rcSpot[0].top); }},
        {"Shift+Tab and Enter without hotspots", "no hotspots",
         [](HotspotWindowTest&) {
             // Both directions are tried on an empty table, each followed by Enter, which must
             // find no entry to follow.
             hl::PressWith(VK_SHIFT, VK_TAB);
             hl::Press(VK_RETURN);
             hl::Press(VK_TAB);
             hl::Press(VK_RETURN);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TearDown();
        SetUp();
        OpenLinked({c.line});
        c.act(*this);
        // Topic 0 and a history of one are the state right after opening, so following a hotspot
        // to another topic would show here.
        EXPECT_EQ(iCurTopic, 0);
        EXPECT_EQ(nHistory, 1);
    }
}

TEST_F(HotspotWindowTest, TheTableKeepsItsFirst25EntriesAndNoMore) {
    OpenLinked({});
    std::vector<std::string> lines;
    for (int i = 0; i < 30; i++) lines.insert(lines.end(), {"<$>Third<>", ""});   // one display line each
    MakeHelpFile(folder, BuildHelpFile({{"<P>First", lines}, {"<S>Second topic", {}}, {"<P>Third", {}}}));
    Repaint();
    EXPECT_EQ(nSpots, MAXSPOTS);
    // The last entry must be the 25th hotspot, at 24 lines below the first, so later hotspots have
    // not overwritten it.
    EXPECT_EQ(rcSpot[MAXSPOTS - 1].top, 10 + (MAXSPOTS - 1) * cyLine);
    hl::Click(hwndMain, rcSpot[0].left, 10 + MAXSPOTS * cyLine);   // the 26th hotspot: not recorded
    EXPECT_EQ(iCurTopic, 0);
    // These 27 steps go back around the table and past its start again: from 0 to 24, down to 0
    // after 25 steps, then 24 and 23.
    for (int i = 0; i < MAXSPOTS + 2; i++) hl::PressWith(VK_SHIFT, VK_TAB);
    EXPECT_LT(iSpotSel, MAXSPOTS);
}

TEST_F(HotspotWindowTest, TwoDollarsInOneTagAreReportedAndTheSecondStartsTheHotspot) {
    OpenLinked({"one <$$>Third<>"});
    EXPECT_EQ(reportedErrors, (std::vector<int>{IDS_SPOTOPEN}));
    ASSERT_EQ(nSpots, 1);
    EXPECT_STREQ(szSpotLabel[0], "Third");
}

TEST_F(HotspotWindowTest, AHotspotStillOpenAtTheEndOfATopicIsNotRecorded) {
    OpenLinked({"<$>Third"});
    // The hotspot is built in the entry at nSpots and counted only when it is closed, so here the
    // count stays 0 while fSpotOpen remains set.
    EXPECT_EQ(nSpots, 0);
    EXPECT_TRUE(fSpotOpen);
}

}  // namespace
