// The selections on the headless screen: a double click picks a word, and
// what the mouse selects is the desktop's primary selection as well as what
// Ctrl+C copies; the topic and the history stay as they were.
#include "copy_text.h"
#include "laid_text.h"
#include "main_window.h"
#include "startup.h"
#include "topic_table.h"
#include "view_state.h"
#include "viewer_fixture.h"

namespace headless = win::headless;

namespace {

const std::string kWords = CrLf({"00000000 <P>Words", "00000000 <P>Other", "<P>Words",
                                 "Plain text, a <B>bo<D>ld word and (brackets) here.", "-- <$>Other<> --",
                                 "<P>Other", "the other topic"});

class SelectionTest : public ViewerTest {};

int WordIndex(const std::string& text) {
    for (int i = 0; i < CountLaidWords(); i++)
        if (LaidWordText(i) == text) return i;
    return -1;
}

POINT Middle(int iWord) {
    RECT rc = LaidWordRect(iWord);
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

TEST_F(SelectionTest, ADoubleClickSelectsTheWordUnderItAndNothingElse) {
    RunViewer(HelpFile("words.qhl", kWords) + " 0", [&] {
        struct Case {
            const char* piece;   // a laid-out piece of the word clicked
            const char* selected;
            const char* why;
        } cases[] = {
            {"text,", "text", "the comma after it stays out"},
            {"bo", "bold", "a word in two styles is one word"},
            {"ld", "bold", "from either piece"},
            {"(brackets)", "brackets", "brackets around it stay out"},
            {"--", "--", "a word of punctuation only is taken whole"},
        };
        for (const Case& c : cases) {
            int i = WordIndex(c.piece);
            ASSERT_GE(i, 0) << c.piece;
            POINT pt = Middle(i);
            headless::DoubleClick(hwndMain, pt.x, pt.y);
            EXPECT_EQ(CopyText(), c.selected) << c.why;
            EXPECT_EQ(headless::PrimaryText(), c.selected) << c.why;
            EXPECT_EQ(iCurTopic, 0) << c.why;
            EXPECT_EQ(HistoryEntries(), std::vector<int>{0}) << c.why;
            EXPECT_TRUE(headless::Boxes().empty()) << c.why << ": no rebuild question";
        }
        // Between the lines, where no word is: nothing is selected (the whole topic is copied).
        headless::DoubleClick(hwndMain, 300, 300);
        EXPECT_NE(CopyText().find("Plain text"), std::string::npos);
        EXPECT_NE(CopyText().find("here."), std::string::npos);
    });
}

TEST_F(SelectionTest, ADoubleClickOnAHotspotFollowsItWithTheFirstClickAndSelectsNothing) {
    RunViewer(HelpFile("words.qhl", kWords) + " 0", [&] {
        POINT pt = Middle(WordIndex("Other"));
        headless::DoubleClick(hwndMain, pt.x, pt.y);
        EXPECT_EQ(Caption(), "QHlp: Other");
        EXPECT_EQ(CopyText(), "the other topic\n") << "the whole topic: no selection";
        EXPECT_EQ(headless::PrimaryText(), "");
    });
}

TEST_F(SelectionTest, ADragSetsThePrimarySelectionToWhatCtrlCCopies) {
    RunViewer(HelpFile("words.qhl", kWords) + " 0", [&] {
        RECT a = LaidWordRect(WordIndex("Plain")), b = LaidWordRect(WordIndex("word"));
        headless::MouseDown(hwndMain, a.left, a.top + 2);
        headless::MouseMove(hwndMain, b.right, b.top + 2);
        EXPECT_EQ(headless::PrimaryText(), "") << "set when the drag ends";
        headless::MouseUp(hwndMain, b.right, b.top + 2);
        headless::Pump();
        EXPECT_EQ(headless::PrimaryText(), "Plain text, a bold word");
        headless::PressWith(VK_CONTROL, 'C');
        EXPECT_EQ(headless::ClipboardText(), "Plain text, a bold word");
        // A plain click selects nothing and leaves the primary selection as it was, as X programs do.
        headless::Click(hwndMain, 300, 300);
        EXPECT_EQ(headless::PrimaryText(), "Plain text, a bold word");
    });
}

}  // namespace
