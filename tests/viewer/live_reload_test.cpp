// The help file changed under the viewer, as an author's editor saves it beside
// the window: the viewer shows the same topic of the new file, and says so in
// the window when the file cannot be shown.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "history.h"
#include "live_reload.h"
#include "main_window.h"
#include "startup.h"
#include "topic_table.h"
#include "view_state.h"
#include "viewer_fixture.h"

namespace headless = win::headless;

namespace {

// By index, One is 0, Two is 1 and Three is 2; the histories expected below are written in these
// numbers.
const std::string kThree = CrLf({"00000000 <P>One", "00000000 <S>Two", "00000000 <P>Three",
                                 "<P>One", "text", "<S>Two", "text of two", "<P>Three", "text"});
// New comes first, so each old title moves up by one: Two goes from 1 to 2. An index kept across
// the reload would then show the wrong topic.
const std::string kFourNewFirst = CrLf({"00000000 <P>New", "00000000 <P>One", "00000000 <S>Two", "00000000 <P>Three",
                                        "<P>New", "text", "<P>One", "text", "<S>Two", "text of two", "<P>Three",
                                        "text"});
const std::string kWithoutTwo = CrLf({"00000000 <P>One", "00000000 <P>Three", "<P>One", "text", "<P>Three", "text"});

// Pixels of the text colour in a band of the client area.
int DarkPixels(int yTop, int yBottom) {
    // The band runs over the full client width, with yTop in it and yBottom not. Only pure black
    // counts.
    RECT rc;
    GetClientRect(hwndMain, &rc);
    int dark = 0;
    for (int y = yTop; y < yBottom; y++)
        for (int x = 0; x < rc.right; x++)
            if (headless::PixelAt(hwndMain, x, y) == RGB(0, 0, 0)) dark++;
    return dark;
}

class LiveReloadTest : public ViewerTest {
protected:
    // Saves the file as most editors do: a new file renamed over the old one.
    void Save(const std::string& bytes) {
        // The rename puts a different file at the path in one step, so the path never names a
        // half-written one. A failed assertion here leaves only Save; the test that called it goes
        // on.
        std::string fresh = HelpFile("fresh.tmp", bytes);
        ASSERT_EQ(std::rename(fresh.c_str(), path.c_str()), 0);
    }
    std::string path;
};

TEST_F(LiveReloadTest, ARewriteShowsTheSameTopicByTitleWithTheHistoryMovedAlong) {
    path = HelpFile("guide.qhl", kThree);
    RunViewer(path + " Two", [&] {
        Menu('B');   // One
        Menu('F');   // Two
        // The start on Two gives 1, Backward adds 0 and Forward adds 1. With New in front each
        // entry must grow by one, to 2, 1, 2.
        ASSERT_EQ(HistoryEntries(), (std::vector<int>{1, 0, 1}));
        Save(kFourNewFirst);
        headless::Pump();
        EXPECT_EQ(Caption(), "QHlp: Two");
        EXPECT_EQ(iCurTopic, 2);
        EXPECT_EQ(ListEntries(), (std::vector<std::string>{"New", "One", "...Two", "Three"}));
        EXPECT_EQ(HistoryEntries(), (std::vector<int>{2, 1, 2})) << "each entry by its title, the new one not doubled";
        // Previous returns to the entry before the last, One, now index 1. Backward from there
        // reaches index 0, a topic that only the new file has.
        Menu('P');
        EXPECT_EQ(Caption(), "QHlp: One");
        Menu('B');
        EXPECT_EQ(Caption(), "QHlp: New") << "Backward goes by the new index";
        EXPECT_TRUE(BoxTexts().empty());
    });
}

TEST_F(LiveReloadTest, WhatABackStepLeftIsStillAheadAfterARewrite) {
    path = HelpFile("guide.qhl", kThree);
    RunViewer(path + " Two", [&] {
        Menu('F');                                // Three
        headless::PressWith(VK_MENU, VK_LEFT);   // back to Two, Three ahead
        ASSERT_EQ(Caption(), "QHlp: Two");
        Save(kFourNewFirst);
        headless::Pump();
        ASSERT_EQ(iCurTopic, 2);
        // Three was index 2, a number that now belongs to Two, so an entry ahead that kept its
        // number would open the wrong topic.
        headless::PressWith(VK_MENU, VK_RIGHT);
        EXPECT_EQ(Caption(), "QHlp: Three");
        EXPECT_EQ(iCurTopic, 3) << "forward to the topic of that title in the new index";
    });
}

TEST_F(LiveReloadTest, AZeroByteInTheNewFileIsShownForWhatItHolds) {
    path = HelpFile("guide.qhl", kThree);
    RunViewer(path + " Two", [&] {
        std::string withNul = kFourNewFirst;
        // The length 4 is needed because a string built from the bare literal would end at the
        // zero byte. Four bytes replace four, so nothing after them moves.
        withNul.replace(withNul.find("text of two"), 4, std::string("te\0t", 4));
        Save(withNul);
        headless::Pump();
        EXPECT_EQ(Caption(), "QHlp: Two");
        EXPECT_EQ(iCurTopic, 2);
        EXPECT_TRUE(BoxTexts().empty());
    });
}

TEST_F(LiveReloadTest, ATopicWhoseTitleIsGoneGivesTheIndexAndAnUnchangedFileNothing) {
    path = HelpFile("guide.qhl", kThree);
    RunViewer(path + " Two", [&] {
        // SendMessage returns once the window has handled the message, so the checks need no pump
        // first.
        SendMessage(hwndMain, HM_FILECHANGED, 0, 0);   // told of a change that is none
        EXPECT_EQ(Caption(), "QHlp: Two");
        EXPECT_EQ(HistoryEntries(), (std::vector<int>{1}));
        Save(kWithoutTwo);
        headless::Pump();
        EXPECT_EQ(Caption(), "QuillHlp: Index");
        EXPECT_TRUE(IsWindowVisible(hwndList));
        EXPECT_EQ(ListEntries(), (std::vector<std::string>{"One", "Three"}));
        // The one entry, Two, has no title left to move to and becomes -1, the index.
        EXPECT_EQ(HistoryEntries(), (std::vector<int>{-1}));
        EXPECT_TRUE(BoxTexts().empty());
    });
}

TEST_F(LiveReloadTest, TheScrollPositionStaysWhenTheTopicShownIsSavedAgain) {
    std::string longTopic = "00000000 <P>Long\r\n<P>Long\r\n";
    // The empty line after each line ends its paragraph, so the lines are not run together and the
    // topic is long enough to scroll.
    for (int i = 0; i < 200; i++) longTopic += "line " + std::to_string(i) + "\r\n\r\n";
    path = HelpFile("guide.qhl", longTopic);
    RunViewer(path + " Long", [&] {
        for (int i = 0; i < 7; i++) headless::Press(VK_DOWN);
        ASSERT_EQ(iTopLine, 7);
        Save(longTopic + "one line more\r\n");
        headless::Pump();
        EXPECT_EQ(Caption(), "QHlp: Long");
        EXPECT_EQ(iTopLine, 7);
    });
}

// Each way a file can stop being one the viewer shows is said in the window,
// with no box, and the topic comes back when the file does.
TEST_F(LiveReloadTest, AFileThatCannotBeShownIsSaidInTheWindowUntilItIsBack) {
    const struct {
        const char* why;
        std::function<void(const std::string&)> spoil;
        bool fNeedsNonRoot;
    } cases[] = {
        {"deleted", [](const std::string& p) { unlink(p.c_str()); }, false},
        {"emptied", [](const std::string& p) { WriteBytes(p, ""); }, false},
        {"no longer readable", [](const std::string& p) { chmod(p.c_str(), 0); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Root can read a file whatever its mode, so mode 0 would spoil nothing. Skipping before
        // TearDown keeps the SetUp and TearDown calls in pairs.
        if (c.fNeedsNonRoot && geteuid() == 0) continue;
        // The test framework sets up only once for the whole test, so each case renews the fixture
        // itself. This TearDown ends the previous SetUp, and the framework's own ends the last
        // one.
        TearDown();
        SetUp();
        path = HelpFile("guide.qhl", kThree);
        RunViewer(path + " Two", [&] {
            int cy = cyLine;
            int shown = DarkPixels(0, 3 * cy);
            ASSERT_GT(shown, 0);
            c.spoil(path);
            headless::Pump();
            EXPECT_TRUE(BoxTexts().empty()) << "said in the window, not in a box";
            // The first line's height is left out, so the message must put dark pixels in the
            // second or third.
            int said = DarkPixels(cy, 3 * cy);
            EXPECT_GT(said, 0) << "not left blank";
            Menu('I');
            EXPECT_FALSE(IsWindowVisible(hwndList)) << "no titles of a file that cannot be shown";
            EXPECT_GT(DarkPixels(cy, 3 * cy), 0);
            EXPECT_TRUE(BoxTexts().empty());
            // In the deleted case there is no file and this call just fails; Save then puts one at
            // the path.
            chmod(path.c_str(), 0644);
            Save(kThree);
            headless::Pump();
            EXPECT_EQ(Caption(), "QuillHlp: Index");
            EXPECT_TRUE(IsWindowVisible(hwndList));
            // The index was chosen while the file was spoiled, so it is what comes back; Previous
            // then shows that the history still leads to Two.
            Menu('P');
            EXPECT_EQ(Caption(), "QHlp: Two");
            EXPECT_TRUE(BoxTexts().empty());
        });
    }
}

}  // namespace
