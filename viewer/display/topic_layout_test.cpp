// Where the layout puts words, blanks, tabs and lines, and what it draws, as
// the hotspot table and the screen show it. Pen positions are probed with
// hotspots of no words, which record the pen where they stand.
#include "topic_layout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "display_state.h"
#include "display_test_support.h"
#include "headless_screen.h"
#include "history.h"
#include "hotspot_window.h"
#include "report_error.h"
#include "topic_table.h"
#include "view_state.h"

namespace hl = win::headless;

namespace {

// Lays out small help topics and checks the pen positions, ink, line counts and error reports that
// result. A test builds a help file, opens and shows it through the display fixture, then compares
// the hotspot table or the pixels with values worked out from the current font. Font and window
// metrics come from a paint, so a test that must size its own words first shows an empty body,
// then rewrites the file and repaints; this works because a paint reopens the file. Table-driven
// tests rebuild the fixture before each case.
class TopicLayoutTest : public DisplayTest {
protected:
    // Shows a one-topic file whose body is these lines.
    void ShowBody(const std::vector<std::string>& lines, int cx = 400, int cy = 300) {
        Open(BuildHelpFile({{"<P>Body", lines}}), cx, cy);
        Show(0);
    }
    // Every hotspot's top-left corner, in order.
    std::vector<std::pair<int, int>> Probes() const {
        std::vector<std::pair<int, int>> pens;
        for (int i = 0; i < nSpots; i++) pens.push_back({rcSpot[i].left, rcSpot[i].top});
        return pens;
    }
};

using Pens = std::vector<std::pair<int, int>>;

TEST_F(TopicLayoutTest, TheFirstLineStartsAtTheMarginAndScrollingMovesItUp) {
    ShowBody({PEN "one", "two", "", "three"});
    EXPECT_EQ(Probes(), (Pens{{10, 10}}));
    Repaint(3);
    // A line scrolled off the top keeps its place in the hotspot table, with a top above the
    // client area, rather than being dropped.
    EXPECT_EQ(Probes(), (Pens{{10, 10 - 3 * cyLine}}));
}

// Tab stops lie every 4 columns, and only letters and tabs advance the column, while blanks and a
// literal < move the pen alone. So "abcd" followed by a tab stands at column 4 and goes on to 8,
// but "ab", three blanks and a tab still go to 4. The pen is then put at the margin plus the
// column times cxChar, whatever the letters before it measured.
TEST_F(TopicLayoutTest, BlanksTabsAndLineEndsMoveThePen) {
    struct Case {
        const char* why;
        std::vector<std::string> lines;
        // A function, not a value: cxChar, cyLine and the text widths are right only after the
        // case has been painted, so the expectation is worked out then.
        std::function<Pens(TopicLayoutTest&)> expected;
    } cases[] = {
        {"two blanks are two widths", {"ab  " PEN "cd"},
         [](TopicLayoutTest& t) { return Pens{{10 + t.TextWidth("ab") + 2 * cxChar, 10}}; }},
        {"a tab after two letters goes to column 4", {"ab\t" PEN "cd"},
         [](TopicLayoutTest&) { return Pens{{10 + 4 * cxChar, 10}}; }},
        {"a tab after four letters goes to column 8", {"abcd\t" PEN "ef"},
         [](TopicLayoutTest&) { return Pens{{10 + 8 * cxChar, 10}}; }},
        {"blanks do not count as columns", {"ab   \t" PEN "cd"},
         [](TopicLayoutTest&) { return Pens{{10 + 4 * cxChar, 10}}; }},
        {"two tabs go to column 8", {"\t\t" PEN "cd"},
         [](TopicLayoutTest&) { return Pens{{10 + 8 * cxChar, 10}}; }},
        {"a line end is one blank, also after trailing blanks", {"ab  ", PEN "cd"},
         [](TopicLayoutTest& t) { return Pens{{10 + t.TextWidth("ab") + cxChar, 10}}; }},
        {"a line end after a word that follows two blanks is still a blank", {"a  ab", PEN "cd"},
         [](TopicLayoutTest& t) { return Pens{{10 + t.TextWidth("a") + 2 * cxChar + t.TextWidth("ab") + cxChar, 10}}; }},
        {"one empty line starts the next display line", {"ab", "", PEN "cd"},
         [](TopicLayoutTest&) { return Pens{{10, 10 + cyLine}}; }},
        {"two empty lines leave an empty display line", {"ab", "", "", PEN "cd"},
         [](TopicLayoutTest&) { return Pens{{10, 10 + 2 * cyLine}}; }},
        {"a line of blanks is empty", {"ab", "   ", PEN "cd"},
         [](TopicLayoutTest&) { return Pens{{10, 10 + cyLine}}; }},
        {"a line holding a tab is not empty", {"ab", "\t", PEN "cd"},
         [](TopicLayoutTest&) { return Pens{{10 + 4 * cxChar + cxChar, 10}}; }},
        {"a literal < moves the pen by its width but keeps the column", {"a<<>" PEN "\t" PEN "b"},
         [](TopicLayoutTest& t) { return Pens{{10 + t.TextWidth("a") + t.TextWidth("<"), 10}, {10 + 4 * cxChar, 10}}; }},
        {"8,192 lines of a tab do not bring the column back round to the left: the next word breaks the line",
         [] {
             // Each tab adds 4 columns and a line end adds none, so 8192 lines reach column 32768,
             // one more than a signed 16-bit number holds. The word then starts at the 4-column
             // indent that the leading tab gave the paragraph, one line down.
             std::vector<std::string> lines(8192, "\t");
             lines.push_back("word" PEN);
             return lines;
         }(),
         [](TopicLayoutTest& t) { return Pens{{10 + 4 * cxChar + t.TextWidth("word"), 10 + cyLine}}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The framework calls SetUp and TearDown once around the whole test, so this pair gives
        // each case a fresh window and file and leaves the calls balanced.
        TearDown();
        SetUp();
        ShowBody(c.lines);
        EXPECT_EQ(Probes(), c.expected(*this));
    }
}

TEST_F(TopicLayoutTest, ATabBeforeTheFirstWordIndentsTheWholeParagraphUntilTheNextEmptyLine) {
    ShowBody({}, 240);
    const std::string first = "one";
    // The second word does not fit after the first, so it starts the continuation line.
    std::string second = "x";
    while (10 + 4 * cxChar + TextWidth(first) + cxChar + TextWidth(second) <= cxClientArea - 10) second += "x";
    // The loop stops at the first width that fails to fit after "one". The word must still fit
    // alone on an indented line, or the test would exercise the rule for overwide words instead.
    ASSERT_LE(10 + 4 * cxChar + TextWidth(second), cxClientArea - 10) << "the test word must fit an indented line";
    MakeHelpFile(folder, BuildHelpFile({{"<P>Body", {"\t" PEN + first + " <$>" + second + "<>", "", PEN "after"}}}));
    Repaint();
    // The third probe is back at the margin: the empty line ended the paragraph and its indent
    // with it.
    EXPECT_EQ(Probes(), (Pens{{10 + 4 * cxChar, 10}, {10 + 4 * cxChar, 10 + cyLine}, {10, 10 + 2 * cyLine}}));
    EXPECT_STREQ(szSpotLabel[1], second.c_str());
}

// The continuation indent is one tab stop however many tabs lead the paragraph. The word is grown
// until two of them and a blank no longer fit after column 8, which forces the second onto the
// next line.
TEST_F(TopicLayoutTest, TwoLeadingTabsStartAtColumn8AndContinueAtColumn4) {
    ShowBody({}, 240);
    std::string word = "x";
    while (10 + 8 * cxChar + 2 * TextWidth(word) + cxChar <= cxClientArea - 10) word += "x";
    MakeHelpFile(folder, BuildHelpFile({{"<P>Body", {"\t\t" PEN + word + " <$>" + word + "<>"}}}));
    Repaint();
    EXPECT_EQ(Probes(), (Pens{{10 + 8 * cxChar, 10}, {10 + 4 * cxChar, 10 + cyLine}}));
}

TEST_F(TopicLayoutTest, AWordWiderThanTheLineGetsALineOfItsOwnEvenAtTheStart) {
    ShowBody({}, 200);
    const std::string huge(60, 'W');
    ASSERT_GT(TextWidth(huge), cxClientArea - 20);
    MakeHelpFile(folder, BuildHelpFile({{"<P>Body", {huge + " <$>next<>"}}}));
    Repaint();
    // The overwide word breaks the line even though nothing stands on it yet, so row 0 stays
    // empty, the word fills row 1 and "next" goes to row 2.
    EXPECT_EQ(Probes(), (Pens{{10, 10 + 2 * cyLine}}));
    EXPECT_FALSE(HasInk(0, 0, cxClientArea, 10 + cyLine));
    EXPECT_TRUE(HasInk(0, 10 + cyLine, cxClientArea, 10 + 2 * cyLine));
    // cTotalLines counts the moves to a new line, so it equals the index of the last row: 2 here,
    // though there are three rows.
    EXPECT_EQ(cTotalLines, 2);
}

TEST_F(TopicLayoutTest, AFinalLineWithoutALineEndIsNotShown) {
    // The empty line ends the row of "shown", so "lost" would appear on the row below it if it
    // were laid out; that is the area checked for ink.
    std::string bytes = BuildHelpFile({{"<P>Body", {PEN "shown", ""}}}) + "<$>lost<>";
    Open(bytes);
    Show(0);
    EXPECT_EQ(nSpots, 1);
    EXPECT_FALSE(HasInk(0, 10 + cyLine, cxClientArea, 10 + 3 * cyLine));
}

TEST_F(TopicLayoutTest, TheTopicEndsAtTheNextHeadingAndCountsItsLines) {
    Open(BuildHelpFile({{"<P>Body", {"one", "", "two", "", "", "three"}}, {"<P>Next", {"", "", ""}}}));
    Show(0);
    // "one" is on row 0, "two" on row 1, row 2 is empty and "three" is on row 3. The empty lines
    // after the next heading add nothing.
    EXPECT_EQ(cTotalLines, 3);
    EXPECT_EQ(cLinesPerPage, cyClientArea / cyLine);
    int nMin, nMax;
    GetScrollRange(hwndMain, SB_VERT, &nMin, &nMax);
    EXPECT_EQ(nMax, cTotalLines - cLinesPerPage + 2);   // negative for a short topic, passed on
}

// A tag replaces the whole style instead of adding to it, and its letters are taken from left to
// right in either case. Each case draws its expected text directly, for comparison with what the
// layout put on the screen.
TEST_F(TopicLayoutTest, StylesAreSetWholeByEveryTag) {
    struct Case {
        const char* why;
        std::string line;
        std::function<void(TopicLayoutTest&, HDC)> draw;
    } cases[] = {
        {"bold, then italic alone", "<B>one <I>two",
         [](TopicLayoutTest& t, HDC hdc) {
             DrawStyledText(hdc, 10, 10, "one", FW_BOLD);
             DrawStyledText(hdc, 10 + t.TextWidth("one", FW_BOLD) + cxChar, 10, "two", FW_NORMAL, true);
         }},
        {"one tag of B and I is bold italic", "<BI>one",
         [](TopicLayoutTest&, HDC hdc) { DrawStyledText(hdc, 10, 10, "one", FW_BOLD, true); }},
        {"D cancels what stands before it", "<BDu>one",
         [](TopicLayoutTest&, HDC hdc) { DrawStyledText(hdc, 10, 10, "one", FW_NORMAL, false, true); }},
        {"an empty tag returns to plain", "<b>one<>two",
         [](TopicLayoutTest& t, HDC hdc) {
             DrawStyledText(hdc, 10, 10, "one", FW_BOLD);
             DrawStyledText(hdc, 10 + t.TextWidth("one", FW_BOLD), 10, "two");
         }},
        {"a literal < is drawn in the current style", "<i>a<<>b",
         [](TopicLayoutTest& t, HDC hdc) {
             DrawStyledText(hdc, 10, 10, "a<b", FW_NORMAL, true);
             (void)t;
         }},
        {"an unclosed tag ends at the line end", "one<b",
         [](TopicLayoutTest&, HDC hdc) { DrawStyledText(hdc, 10, 10, "one"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TearDown();
        SetUp();
        ShowBody({c.line});
        EXPECT_TRUE(ShowsAsDrawn([&](HDC hdc) { c.draw(*this, hdc); }));
    }
}

TEST_F(TopicLayoutTest, AStyleDoesNotCarryOverToTheNextPaint) {
    // The topic ends in bold; the next paint begins plain again.
    ShowBody({"one", "", "<b>two"});
    // ShowBody has already painted once, so a bold style left over from that paint would show in
    // "one" here.
    Repaint();
    EXPECT_TRUE(ShowsAsDrawn([&](HDC hdc) {
        DrawStyledText(hdc, 10, 10, "one");
        DrawStyledText(hdc, 10, 10 + cyLine, "two", FW_BOLD);
    }));
}

TEST_F(TopicLayoutTest, TheHeadingIsFoundWithin30LinesAndReportedAtThe31st) {
    struct Case {
        int cFillerLines;    // lines between the index offset and the heading
        bool reported;
        bool shown;
    } cases[] = {{0, false, true}, {29, false, true}, {30, true, true}, {31, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cFillerLines);
        TearDown();
        SetUp();
        // The offset points at the filler lines before the heading.
        std::string index = "00000000 <P>Target\r\n";
        char offset[16];
        // Eight digits replace eight digits, so the entry keeps its length and the offset stays
        // true: 20 bytes give "00000020", the first line after the index.
        snprintf(offset, sizeof offset, "%08zu", index.size());
        index.replace(0, 8, offset);
        std::string bytes = index;
        for (int i = 0; i < c.cFillerLines; i++) bytes += "filler\r\n";
        bytes += "<P>Target\r\n" PEN "text\r\n";
        Open(bytes);
        Show(0);
        EXPECT_EQ(reportedErrors == std::vector<int>{IDS_FARINDEX}, c.reported) << testing::PrintToString(reportedErrors);
        EXPECT_EQ(nSpots == 1 && rcSpot[0].top == 10, c.shown);
    }
}

TEST_F(TopicLayoutTest, AHelpFileThatIsGoneLeavesTheTopicAreaEmpty) {
    ShowBody({"<$>Body<>"});
    ASSERT_EQ(nSpots, 1);
    // This is the path the paint reopens. With no stream the layout must still clear the hotspots
    // and the line count of the paint before.
    remove(ofHelp.szPathName);
    Repaint();
    EXPECT_FALSE(HasInk(0, 0, cxClientArea, cyClientArea));
    EXPECT_EQ(nSpots, 0);
    EXPECT_EQ(cTotalLines, 0);
}

}  // namespace

namespace {

// Lines far down a long topic lie beyond the 16-bit coordinates of the hotspot
// messages; they must not wrap around into view.
TEST_F(TopicLayoutTest, ALineBeyondTheCoordinateRangeNeverComesBackIntoView) {
    ShowBody({});
    // With a cyLine of 16 this is 4098 lines: the last one has its top at 10 + 4098 * 16 = 65578,
    // which wraps to 42.
    int cLines = 65536 / cyLine + 2;   // as a 16-bit value, its top would fall inside the client area
    int yWrapped = (10 + cLines * cyLine) % 65536;
    ASSERT_LT(yWrapped + cyLine, cyClientArea);
    std::vector<std::string> lines(cLines, "");
    lines.push_back("<$>Body<>");
    MakeHelpFile(folder, BuildHelpFile({{"<P>Body", lines}}));
    Repaint();
    EXPECT_EQ(cTotalLines, cLines);
    EXPECT_FALSE(HasInk(0, 0, cxClientArea, cyClientArea));
    ASSERT_EQ(nSpots, 1);
    // The hotspot is in the table, but a click where its wrapped top would lie must not follow it,
    // so the history keeps its single entry.
    hl::Click(hwndMain, 12, yWrapped + 2);
    EXPECT_EQ(nHistory, 1);
}

}  // namespace
