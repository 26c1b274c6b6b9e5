// Find and copy on the headless screen: what the reader sees found, inverted,
// scrolled to and copied, with the topic, the history and the caption left alone.
#include <algorithm>
#include <cstdio>

#include "copy_text.h"
#include "find_line.h"
#include "history.h"
#include "laid_text.h"
#include "main_window.h"
#include "startup.h"
#include "topic_table.h"
#include "view_state.h"
#include "viewer_fixture.h"

namespace headless = win::headless;

namespace {

// A help file whose index offsets are those of its headings.
std::string IndexedHelp(const std::vector<std::pair<std::string, std::vector<std::string>>>& topics) {
    std::string index, body;
    size_t cbIndex = 0;
    for (const auto& t : topics) cbIndex += 9 + 3 + t.first.size() + 2;   // "%08d " "<P>" title CR LF
    for (const auto& t : topics) {
        char offset[16];
        snprintf(offset, sizeof offset, "%08zu ", cbIndex + body.size());
        index += offset + std::string("<P>") + t.first + "\r\n";
        body += "<P>" + t.first + "\r\n";
        for (const std::string& line : t.second) body += line + "\r\n";
    }
    return index + body;
}

// A topic longer than the window: "needle" near its top and far below, one
// spelled with capitals.
std::vector<std::string> LongTopic() {
    std::vector<std::string> lines = {"first words here", "a Needle on screen", ""};
    for (int i = 0; i < 70; i++) {
        lines.push_back("filler line " + std::to_string(i));
        lines.push_back("");
    }
    lines.push_back("the NEEDLE far below");
    lines.push_back("");
    lines.push_back("last line");
    return lines;
}

int WordIndex(const std::string& text, int nth = 0) {
    for (int i = 0; i < CountLaidWords(); i++)
        if (LaidWordText(i) == text && nth-- == 0) return i;
    return -1;
}

// The share of a word's pixels that are dark: inverted, most are.
double DarkShare(int iWord) {
    RECT rc = LaidWordRect(iWord);
    int dark = 0, all = 0;
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++, all++)
            if (headless::PixelAt(hwndMain, x, y) == RGB(0, 0, 0)) dark++;
    return all ? static_cast<double>(dark) / all : 0;
}

bool Inverted(int iWord) { return DarkShare(iWord) > 0.5; }
bool OnScreen(int iWord) {
    RECT rc = LaidWordRect(iWord);
    RECT client;
    GetClientRect(hwndMain, &client);
    return rc.top >= 0 && rc.bottom <= client.bottom;
}

void Type(const std::string& text) {
    for (char c : text) headless::Press(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}
void Ctrl(int vk) { headless::PressWith(VK_CONTROL, vk); }

class FindCopyTest : public ViewerTest {
protected:
    std::string help;
    void SetUp() override {
        ViewerTest::SetUp();
        help = HelpFile("find.qhl", IndexedHelp({{"Long", LongTopic()},
                                                 {"Short", {"one two"}},
                                                 {"Three", {"x"}}}));
    }
};

TEST_F(FindCopyTest, FindScrollsToEachMatchAndInvertsItUntilTheNextKey) {
    RunViewer(help + " 0", [&] {
        int near = WordIndex("Needle"), far = WordIndex("NEEDLE");
        ASSERT_GE(near, 0);
        ASSERT_GE(far, 0);
        ASSERT_FALSE(OnScreen(far)) << "the fixture's second match must start off screen";

        Ctrl('F');
        Type("needle");
        EXPECT_EQ(iTopLine, 0) << "a match on screen does not scroll";
        EXPECT_TRUE(Inverted(near));
        EXPECT_FALSE(fFindFailed);

        headless::Press(VK_F3);
        EXPECT_GT(iTopLine, 0) << "the next match is off screen: the view scrolls to it";
        EXPECT_TRUE(OnScreen(far));
        EXPECT_TRUE(Inverted(far));

        headless::Press(VK_F3);
        EXPECT_EQ(iTopLine, 0) << "F3 after the last match wraps to the first";
        EXPECT_TRUE(Inverted(near));

        headless::PressWith(VK_SHIFT, VK_F3);
        EXPECT_TRUE(OnScreen(far)) << "Shift+F3 before the first wraps to the last";
        EXPECT_TRUE(Inverted(far));

        headless::Press(VK_ESCAPE);   // the next key: the line closes, the inversion goes
        EXPECT_FALSE(IsWindowVisible(hwndFind));
        EXPECT_FALSE(Inverted(far));
        EXPECT_FALSE(HasTopicMark(MARK_FIND));

        EXPECT_EQ(iCurTopic, 0);
        EXPECT_EQ(HistoryEntries(), std::vector<int>{0}) << "find leaves the history alone";
        EXPECT_EQ(Caption(), "QHlp: Long");
    });
}

TEST_F(FindCopyTest, TextThatIsNotThereIsSaidInTheFindLine) {
    RunViewer(help + " 0", [&] {
        Ctrl('F');
        Type("needle");
        int16_t top = iTopLine;
        Type("x");
        EXPECT_TRUE(fFindFailed);
        EXPECT_FALSE(HasTopicMark(MARK_FIND));
        EXPECT_EQ(iTopLine, top) << "nothing found, nothing scrolled";
        // The words "not found" darken the right half of the find line.
        RECT rc;
        GetClientRect(hwndFind, &rc);
        int dark = 0;
        for (int y = 0; y < rc.bottom; y++)
            for (int x = rc.right / 2; x < rc.right; x++)
                if (headless::PixelAt(hwndFind, x, y) != RGB(255, 255, 255)) dark++;
        EXPECT_GT(dark, 20);
        headless::Press(VK_BACK);
        EXPECT_FALSE(fFindFailed) << "Backspace takes the x away and finds again";
        EXPECT_TRUE(HasTopicMark(MARK_FIND));
    });
}

TEST_F(FindCopyTest, FindInTheIndexSelectsTheTitleAndEnterStillOpensTheSelection) {
    RunViewer(help, [&] {
        Ctrl('F');
        Type("thr");
        EXPECT_EQ(SendMessage(hwndList, LB_GETCURSEL, 0, 0), 2);
        EXPECT_EQ(iCurTopic, -1) << "finding opens nothing";
        Type("zz");
        EXPECT_TRUE(fFindFailed);
        EXPECT_EQ(SendMessage(hwndList, LB_GETCURSEL, 0, 0), 2) << "a failed find keeps the selection";
        headless::Press(VK_ESCAPE);
        EXPECT_EQ(GetFocus(), hwndList) << "Escape gives the keys back to the list";
        headless::Press(VK_RETURN);
        EXPECT_EQ(Caption(), "QHlp: Three");
        EXPECT_EQ(HistoryEntries(), (std::vector<int>{-1, 2}));
    });
}

TEST_F(FindCopyTest, TheNextKeyIsStillTheWindowsOwn) {
    RunViewer(help + " 0", [&] {
        Ctrl('F');
        Type("needle");
        headless::Press(VK_ESCAPE);
        headless::Press(VK_NEXT);   // Page Down after a find scrolls as before
        EXPECT_GT(iTopLine, 0);
        headless::Press(VK_BACK);   // and Backspace in a topic is Previous again
        EXPECT_EQ(HistoryEntries(), std::vector<int>{0});
        EXPECT_EQ(iCurTopic, 0);
    });
}

// Copy: the plain text of what is laid out.
const std::string kStyled = CrLf({"00000000 <P>Styled", "00000000 <P>Other", "<P>Styled",
                                  "Plain <B>bold<D> and <I>italic<D> words,", "a literal <<> sign.", "",
                                  "\tIndented line", "<.18", "3C", "18>", "after <$>Other<> picture", "<P>Other",
                                  "x"});

TEST_F(FindCopyTest, CtrlCWithNothingSelectedCopiesTheWholeTopicAsPlainText) {
    RunViewer(HelpFile("styled.qhl", kStyled) + " 0", [&] {
        Ctrl('C');
        EXPECT_EQ(headless::ClipboardText(),
                  "Plain bold and italic words, a literal < sign.\n"
                  "    Indented line  after Other picture\n")
            << "the empty line ends the paragraph without an empty display line; the picture between "
               "\"line\" and \"after\" leaves the room of two line ends";
        EXPECT_EQ(HistoryEntries(), std::vector<int>{0});
    });
}

TEST_F(FindCopyTest, DraggingSelectsTextThatCtrlCCopies) {
    RunViewer(HelpFile("styled.qhl", kStyled) + " 0", [&] {
        struct Case {
            const char* from;     // the word the drag starts on (its left edge)
            const char* to;       // the word it ends in (past its right edge when toEnd)
            bool toEnd;
            const char* text;
        } cases[] = {
            {"bold", "italic", true, "bold and italic"},
            {"italic", "bold", false, "bold and"},   // dragged backwards from italic's left edge; no trailing blank
            {"literal", "Indented", true, "literal < sign.\n    Indented"},
        };
        for (const Case& c : cases) {
            RECT a = LaidWordRect(WordIndex(c.from)), b = LaidWordRect(WordIndex(c.to));
            int xTo = c.toEnd ? b.right : b.left;
            headless::MouseDown(hwndMain, a.left, a.top + 2);
            headless::MouseMove(hwndMain, xTo, b.top + 2);
            headless::MouseUp(hwndMain, xTo, b.top + 2);
            headless::Pump();
            EXPECT_TRUE(Inverted(WordIndex(c.from)) || !c.toEnd) << c.text;
            Ctrl('C');
            EXPECT_EQ(headless::ClipboardText(), c.text);
        }
        headless::Click(hwndMain, 300, 300);   // a click drops the selection: the whole topic again
        Ctrl('C');
        EXPECT_EQ(headless::ClipboardText().substr(0, 6), "Plain ");
        EXPECT_EQ(iCurTopic, 0);
    });
}

// A topic of 4 MB, of which only the first page is measured when the keys
// come: find reaches its last word and scrolls to it, Ctrl+C copies every
// line of it, the last included. Nothing of either stops at a number of words.
TEST_F(FindCopyTest, FindAndCopyReachTheEndOfAFourMegabyteTopic) {
    std::vector<std::string> lines;
    size_t cb = 0;
    for (int i = 0; cb < (4u << 20); i++) {
        lines.push_back(i % 4 == 3 ? "" : "line " + std::to_string(i) + " of the long topic");
        cb += lines.back().size() + 2;
    }
    // The last line wraps, so that the match stands above the find line
    // (which covers the last lines of a page scrolled to the end).
    lines.push_back("the very last words of the long topic, which run on over the width of the window and wrap "
                    "onto further display lines before the end");
    std::string large = HelpFile("large.qhl", IndexedHelp({{"Large", lines}, {"After", {"x"}}}));
    RunViewer(large + " 0", [&] {
        Ctrl('F');
        Type("very last");
        ASSERT_FALSE(fFindFailed);
        TEXTPOS a, b;
        ASSERT_TRUE(GetTopicMark(MARK_FIND, &a, &b));
        EXPECT_EQ(LaidWordText(a.iWord), "very");
        EXPECT_GT(iTopLine, 40000) << "scrolled to the end of the topic";
        EXPECT_TRUE(OnScreen(a.iWord));
        EXPECT_TRUE(Inverted(a.iWord));
        int iLastWord = CountLaidWords() - 1;
        EXPECT_EQ(LaidWordText(iLastWord), "end");
        int iLastLine = LaidWordLine(iLastWord);
        EXPECT_GT(iLastLine, LaidWordLine(a.iWord));

        headless::Press(VK_ESCAPE);
        Ctrl('C');
        std::string text = headless::ClipboardText();
        EXPECT_EQ(text.substr(0, 24), "line 0 of the long topic");
        ASSERT_GE(text.size(), 40u);
        std::string tail = text.substr(text.size() - 40);
        std::replace(tail.begin(), tail.end(), '\n', ' ');
        EXPECT_EQ(tail.substr(tail.size() - 15), "before the end ") << "the last line, wrapped, and its line break";
        EXPECT_NE(text.find("the very last words of the long topic"), std::string::npos);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), iLastLine + 1) << "one line break a display line";
        EXPECT_NE(text.find("line 77777 of the long topic"), std::string::npos);
    });
}

TEST_F(FindCopyTest, PunctuationIsTypedIntoTheFindLine) {
    RunViewer(HelpFile("styled.qhl", kStyled) + " 0", [&] {
        Ctrl('F');
        Type("words");
        headless::Press(VK_OEM_COMMA);
        headless::Press(VK_SPACE);
        Type("a");
        EXPECT_STREQ(szFind, "words, a");
        EXPECT_FALSE(fFindFailed) << "a match across the line's end, which reads as a blank";
        headless::PressWith(VK_SHIFT, VK_OEM_PERIOD);
        EXPECT_STREQ(szFind, "words, a>");
        EXPECT_TRUE(fFindFailed);
    });
}

TEST_F(FindCopyTest, AClickOnAHotspotFollowsItAndSelectsNothing) {
    RunViewer(HelpFile("styled.qhl", kStyled) + " 0", [&] {
        RECT rc = LaidWordRect(WordIndex("Other"));
        headless::Click(hwndMain, rc.left + 2, rc.top + 2);
        EXPECT_EQ(Caption(), "QHlp: Other");
        Ctrl('C');
        EXPECT_EQ(headless::ClipboardText(), "x\n");
    });
}

}  // namespace
