// The search of every topic on the headless screen: the topics listed as the
// words are typed, the topic opened with its match inverted and scrolled to,
// F3 through the matches and on to the next topic found, and the whole index
// back after Escape.
#include <string>
#include <utility>
#include <vector>

#include "find_line.h"
#include "history.h"
#include "laid_text.h"
#include "main_window.h"
#include "search_line.h"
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

// Longer than the window: "needle" near its top and, in bold, far below, a
// page from its end.
std::vector<std::string> LongTopic() {
    std::vector<std::string> lines = {"first words here", "a Needle on screen", ""};
    for (int i = 0; i < 70; i++) {
        lines.push_back("filler line " + std::to_string(i));
        lines.push_back("");
    }
    lines.push_back("the <B>NEEDLES<D> far below");
    for (int i = 0; i < 30; i++) lines.push_back("more filler " + std::to_string(i));
    return lines;
}

// The laid-out word of that text (the nth of them), -1 when there is none.
int WordIndex(const std::string& text, int nth = 0) {
    for (int i = 0; i < CountLaidWords(); i++)
        if (LaidWordText(i) == text && nth-- == 0) return i;
    return -1;
}

// Whether the mark of find covers exactly the first cch characters of word iWord.
bool MarkedAt(int iWord, int cch) {
    TEXTPOS a, b;
    return GetTopicMark(MARK_FIND, &a, &b) && a == (TEXTPOS{iWord, 0}) && b == (TEXTPOS{iWord, cch});
}

// Most of the word's pixels dark: it is shown inverted.
bool Inverted(int iWord) {
    RECT rc = LaidWordRect(iWord);
    int dark = 0, all = 0;
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.left + (rc.right - rc.left) * 3 / 4; x++, all++)
            if (headless::PixelAt(hwndMain, x, y) == RGB(0, 0, 0)) dark++;
    return all > 0 && dark * 2 > all;
}

// Whether the word is wholly in the client area, above the search line when it is open.
bool OnScreen(int iWord) {
    RECT rc = LaidWordRect(iWord), client;
    GetClientRect(hwndMain, &client);
    int yBottom = IsSearchOpen() ? client.bottom - FindLineHeight() : client.bottom;
    return rc.top >= 0 && rc.bottom <= yBottom;
}

// Pixels of the search line's right half that are not white: what its note says.
int NotePixels() {
    RECT rc;
    GetClientRect(hwndSearch, &rc);
    int dark = 0;
    for (int y = 0; y < rc.bottom; y++)
        for (int x = rc.right / 2; x < rc.right; x++)
            if (headless::PixelAt(hwndSearch, x, y) != RGB(255, 255, 255)) dark++;
    return dark;
}

void Type(const std::string& text) {
    for (char c : text) headless::Press(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

void CtrlShiftF() {
    headless::KeyDown(VK_CONTROL);
    headless::KeyDown(VK_SHIFT);
    headless::Press('F');
    headless::KeyUp(VK_SHIFT);
    headless::KeyUp(VK_CONTROL);
    headless::Pump();
}

int Selection() { return static_cast<int>(SendMessage(hwndList, LB_GETCURSEL, 0, 0)); }

class SearchTest : public ViewerTest {
protected:
    std::string help;
    void SetUp() override {
        ViewerTest::SetUp();
        help = HelpFile("search.qhl", IndexedHelp({{"Long", LongTopic()},
                                                   {"Short", {"one <$>needle<> two"}},
                                                   {"Needles", {"a title alone"}},
                                                   {"Other", {"nothing here"}}}));
    }
    const std::vector<std::string> kWholeIndex{"Long", "Short", "Needles", "Other"};
};

TEST_F(SearchTest, TheListShowsTheTopicsFoundAndEnterOpensOneWithItsMatchMarked) {
    RunViewer(help + " 3", [&] {
        CtrlShiftF();
        EXPECT_EQ(Caption(), "QuillHlp: Index") << "from a topic the search shows the index";
        EXPECT_EQ(GetFocus(), hwndSearch);
        EXPECT_EQ(ListEntries(), kWholeIndex) << "nothing typed, nothing searched";
        Type("nee");
        EXPECT_EQ(ListEntries(), (std::vector<std::string>{"Needles", "Long", "Short"}))
            << "the title's match first, then the topic with more matches";
        Type("dlex");
        EXPECT_EQ(ListEntries(), std::vector<std::string>{}) << "no topic holds it";
        headless::Press(VK_BACK);
        EXPECT_EQ(Selection(), 0);
        headless::Press(VK_DOWN);   // the list's own keys, from the line
        EXPECT_EQ(Selection(), 1);
        headless::Press(VK_RETURN);
        EXPECT_EQ(Caption(), "QHlp: Long");
        EXPECT_EQ(GetFocus(), hwndMain) << "the topic has the keys; the line stays to show the walk";
        EXPECT_TRUE(IsWindowVisible(hwndSearch));
        int near = WordIndex("Needle"), far = WordIndex("NEEDLES");
        ASSERT_GE(near, 0);
        ASSERT_GE(far, 0);
        EXPECT_TRUE(MarkedAt(near, 6));
        EXPECT_TRUE(Inverted(near));
        EXPECT_FALSE(OnScreen(far));
        EXPECT_EQ(HistoryEntries(), (std::vector<int>{3, -1, 0}));
    });
}

TEST_F(SearchTest, F3WalksTheMatchesAndGoesOnToTheNextTopicFound) {
    RunViewer(help, [&] {
        CtrlShiftF();
        Type("needle");
        headless::Press(VK_DOWN);
        headless::Press(VK_RETURN);   // Long: its first match
        int far = WordIndex("NEEDLES");
        headless::Press(VK_F3);
        EXPECT_TRUE(MarkedAt(far, 6)) << "a word's beginning matches";
        EXPECT_GT(iTopLine, 0) << "the match below is scrolled into view";
        EXPECT_TRUE(OnScreen(far));
        EXPECT_TRUE(Inverted(far));

        headless::Press(VK_F3);
        EXPECT_EQ(Caption(), "QHlp: Short") << "past the last match, the next topic found";
        EXPECT_TRUE(MarkedAt(WordIndex("needle"), 6)) << "a hotspot's words are text";

        headless::Press(VK_F3);
        EXPECT_EQ(Caption(), "QHlp: Needles") << "round the list to the first topic found";
        EXPECT_FALSE(HasTopicMark(MARK_FIND)) << "found by its title: nothing in its text to mark";

        headless::PressWith(VK_SHIFT, VK_F3);
        EXPECT_EQ(Caption(), "QHlp: Short");
        headless::PressWith(VK_SHIFT, VK_F3);
        EXPECT_EQ(Caption(), "QHlp: Long");
        EXPECT_TRUE(MarkedAt(far, 6)) << "backwards, the topic before at its last match";
        EXPECT_TRUE(OnScreen(far));

        headless::Press(VK_DOWN);
        EXPECT_FALSE(HasTopicMark(MARK_FIND)) << "the mark lasts until the next key, as find's";
    });
}

TEST_F(SearchTest, EscapeBringsBackTheWholeIndexAndItsOwnBehaviour) {
    RunViewer(help, [&] {
        headless::Press(VK_DOWN);
        headless::Press(VK_DOWN);
        headless::Press(VK_DOWN);   // the index's own selection: Needles
        EXPECT_EQ(iListSel, 2);
        CtrlShiftF();
        EXPECT_EQ(NotePixels(), 0) << "nothing typed, nothing to say";
        Type("zebra");
        EXPECT_TRUE(ListEntries().empty());
        EXPECT_GT(NotePixels(), 20) << "\"not found\" in the line";
        headless::Press(VK_RETURN);
        EXPECT_EQ(iCurTopic, -1) << "nothing found, nothing to open";
        headless::Press(VK_ESCAPE);
        EXPECT_FALSE(IsWindowVisible(hwndSearch));
        EXPECT_EQ(ListEntries(), kWholeIndex);
        EXPECT_EQ(Selection(), 2) << "the selection the index had";
        EXPECT_EQ(GetFocus(), hwndList);
        headless::Press(VK_RETURN);
        EXPECT_EQ(Caption(), "QHlp: Needles") << "entry k is topic k again";

        CtrlShiftF();
        Type("short");
        EXPECT_EQ(ListEntries(), std::vector<std::string>{"Short"});
        headless::Press(VK_RETURN);
        headless::Press(VK_ESCAPE);   // from the topic
        EXPECT_FALSE(IsWindowVisible(hwndSearch));
        EXPECT_EQ(Caption(), "QHlp: Short");
        Menu('I');
        EXPECT_EQ(ListEntries(), kWholeIndex);
        EXPECT_EQ(Selection(), 1) << "the topic opened from the search is selected in the index";
        headless::Press(VK_F3);
        EXPECT_TRUE(IsWindowVisible(hwndFind)) << "with the search closed, F3 is find's again";
    });
}

TEST_F(SearchTest, TheFindLineAndTheSearchLineTakeTurns) {
    RunViewer(help + " 0", [&] {
        headless::PressWith(VK_CONTROL, 'F');
        EXPECT_TRUE(IsWindowVisible(hwndFind));
        CtrlShiftF();
        EXPECT_FALSE(IsWindowVisible(hwndFind));
        EXPECT_TRUE(IsWindowVisible(hwndSearch));
        Type("needle");
        EXPECT_EQ(ListEntries().size(), 3u);
        headless::PressWith(VK_CONTROL, 'F');
        EXPECT_FALSE(IsWindowVisible(hwndSearch));
        EXPECT_EQ(ListEntries(), kWholeIndex) << "opening find ends the search";
        EXPECT_EQ(GetFocus(), hwndFind);
    });
}

TEST_F(SearchTest, ADoubleClickOnATopicFoundOpensItWithItsMatchMarked) {
    RunViewer(help, [&] {
        CtrlShiftF();
        Type("one");
        ASSERT_EQ(ListEntries(), std::vector<std::string>{"Short"});
        headless::DoubleClick(hwndList, 5, 2);   // on the first entry
        EXPECT_EQ(Caption(), "QHlp: Short");
        EXPECT_TRUE(MarkedAt(WordIndex("one"), 3));
    });
}

TEST_F(SearchTest, AReloadedIndexIsSearchedAgain) {
    headless::SetMessageBoxResponder([](const headless::BoxRecord&) { return IDYES; });
    RunViewer(help, [&] {
        CtrlShiftF();
        Type("needle");
        ASSERT_EQ(ListEntries().size(), 3u);
        RebuildIndex(hwndMain);   // the hidden command rewrites the index and reloads the table
        EXPECT_EQ(ListEntries(), (std::vector<std::string>{"Needles", "Long", "Short"}));
        EXPECT_EQ(Selection(), 0);
    });
}

}  // namespace
