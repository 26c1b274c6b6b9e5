// The viewer driven through the headless screen: start-up, the index and topic
// views, menu commands, keys, scrolling, the hidden rebuild and error boxes.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "history.h"
#include "host_input.h"
#include "main_window.h"
#include "startup.h"
#include "topic_table.h"
#include "view_state.h"
#include "viewer_fixture.h"

namespace headless = win::headless;

namespace {

// The offsets in the index are all zero and so do not tell where the topics lie; the real ones are
// 53, 67 and 81. An <S> heading is listed with three dots before its title, a <P> heading without
// them.
const std::string kThree = CrLf({"00000000 <P>One", "00000000 <S>Two", "00000000 <P>Three",
                                 "<P>One", "text", "<S>Two", "text", "<P>Three", "text"});

// A top-level window of the test's own that keeps every trace line it is sent.
std::vector<std::string> traces;
// The text is copied into a string during the call, so the sender's buffer need not outlive the
// message.
LRESULT TraceCatcherProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == 0x6FFF) traces.push_back(reinterpret_cast<LPCSTR>(lParam));
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
// Must be called before RunViewer, because the trace lines checked here are sent while the viewer
// starts. The list is shared by the tests in this file, so it is emptied first.
void CreateTraceCatcher() {
    traces.clear();
    WNDCLASS wc = {};
    wc.lpfnWndProc = TraceCatcherProc;
    wc.hInstance = win::ProgramInstance();
    wc.lpszClassName = "TraceCatcher";
    RegisterClass(&wc);
    CreateWindow("TraceCatcher", "", WS_OVERLAPPED, 0, 0, 100, 100, NULL, NULL, win::ProgramInstance(), NULL);
}

// Ctrl stays down over the whole double click and is released before the final Pump, which works
// off remaining messages so that the caller sees the finished result.
void CtrlDoubleClick(HWND hwnd, int x, int y) {
    headless::KeyDown(VK_CONTROL);
    headless::DoubleClick(hwnd, x, y);
    headless::KeyUp(VK_CONTROL);
    headless::Pump();
}

class StartUpTest : public ViewerTest {};

TEST_F(StartUpTest, TheKitGuideOpensOnTheTopicIndex) {
    int result = RunViewer(KitGuide(), [&] {
        EXPECT_EQ(Caption(), "QuillHlp: Index");
        EXPECT_TRUE(IsWindowVisible(hwndList));
        EXPECT_EQ(GetFocus(), hwndList);
        std::vector<std::string> entries = ListEntries();
        // ASSERT leaves just this lambda when it fails, which protects the indexing below;
        // RunViewer still returns and its result is still checked.
        ASSERT_EQ(entries.size(), static_cast<size_t>(nTopics));
        EXPECT_GT(nTopics, 20);
        EXPECT_EQ(entries[0], "Welcome to Quill Help");
        EXPECT_EQ(entries[2], "...The topic index");
        EXPECT_TRUE(Grayed(IDM_FORWARD));
        EXPECT_TRUE(Grayed(IDM_BACKWARD));
        // The index goes by the number -1, in the history as well as in iCurTopic.
        EXPECT_EQ(HistoryEntries(), std::vector<int>{-1});
        EXPECT_TRUE(BoxTexts().empty());
    });
    EXPECT_EQ(result, 0);
}

// One blank parts the file name from the topic, and the rest is a number or a title. Numbers are
// taken modulo 65536, so 65538 gives 2. The case -65534 is chosen because it would also give 2 if
// the sign were accepted, so showing the index proves that it is not.
TEST_F(StartUpTest, TheCommandLineNamesTheFirstTopic) {
    std::string path = HelpFile("three.qhl", kThree);
    struct Case {
        std::string cmdLine;
        int topic;
        std::string caption;
        const char* why;
    } cases[] = {
        {path, -1, "QuillHlp: Index", "a file name only shows the index"},
        {path + " Two", 1, "QHlp: Two", "a title"},
        {path + "  Two", -1, "QuillHlp: Index", "a second blank belongs to the topic, which then matches nothing"},
        {path + " 2", 2, "QHlp: Three", "a topic number"},
        {path + " 3", -1, "QuillHlp: Index", "a number past the last topic shows the index"},
        {path + " 65538", 2, "QHlp: Three", "a topic number is 16-bit: 65538 is topic 2"},
        {path + " -65534", -1, "QuillHlp: Index", "a sign is no digit: a title that matches nothing"},
        {path + " Nothing like it", -1, "QuillHlp: Index", "a title that matches nothing"},
    };
    for (const Case& c : cases) {
        // The cases share one SetUp, so the viewer and the screen are put back by hand to keep the
        // topic and history of one case out of the next.
        ResetViewerApp();
        headless::Install();
        RunViewer(c.cmdLine, [&] {
            EXPECT_EQ(iCurTopic, c.topic) << c.why;
            EXPECT_EQ(Caption(), c.caption) << c.why;
            // The first topic shown hides the list, also when it came from the command line.
            EXPECT_EQ(IsWindowVisible(hwndList) != 0, c.topic < 0) << c.why;
        });
    }
}

TEST_F(StartUpTest, AnEmptyCommandLineOpensTheDefaultFile) {
    HelpFile("quillhlp.qhl", kThree);
    std::filesystem::path saved = std::filesystem::current_path();
    // The default name has no folder, so it is looked up in the working directory. That must be
    // put back before TearDown deletes the folder, and because KitGuide may fall back on a path
    // relative to it.
    std::filesystem::current_path(folder);
    RunViewer("", [&] {
        EXPECT_STREQ(szHelpFile, "quillhlp.qhl");
        EXPECT_EQ(ListEntries(), (std::vector<std::string>{"One", "...Two", "Three"}));
    });
    std::filesystem::current_path(saved);
}

TEST_F(StartUpTest, AMissingFileIsReportedWithAtMost44CharactersOfItsName) {
    CreateTraceCatcher();
    // The folder part has 16 characters and the n's add 34, so the 44 that are kept end after the
    // 28th n.
    const std::string name = "/no/such/folder/" + std::string(34, 'n');   // 50 characters
    ASSERT_EQ(name.size(), 50u);
    EXPECT_EQ(RunViewer(name), 1) << "a start that shows nothing fails";
    const std::string text = "The file " + name.substr(0, 44) + " was not found";
    ASSERT_EQ(headless::Boxes().size(), 1u);
    EXPECT_EQ(headless::Boxes()[0].text, text);
    EXPECT_EQ(headless::Boxes()[0].caption, "QuillHlp");
    EXPECT_EQ(traces, std::vector<std::string>{"(   1) got problem 8 " + text});
    EXPECT_EQ(hwndMain, nullptr);
}

// A help file that exists but is not plain help text is not called missing:
// each reason has its own words, in the same box and trace line. A file that
// cannot be read ends the start as a missing one does, without waiting on a
// FIFO or a device; an empty file, or one holding a zero byte, goes on to its
// index, empty or not, and its topics open.
TEST_F(StartUpTest, AFileThatExistsButIsNoPlainHelpTextSaysWhy) {
    // The length is given because a string built from a plain literal would end at the first zero
    // byte. Here the zero byte is the 32nd of 50, after the 17 bytes of the index line, the 8 of
    // the heading and "before".
    const std::string nulInText("00000000 <P>One\r\n<P>One\r\nbefore\0after\r\nnext line\r\n", 50);
    // The literal is split after \x7f because a hex escape takes in as many hex digits as follow,
    // and the E of ELF would be one of them.
    const std::string binary("\x7f" "ELF\2\1\1\0\0\0\0\0\0\0\0\0\3\0>\0\1\0\0\0\x10\x10\0\0", 28);
    const std::string nulInIndex("00000000 <P>One\r\n<P>One\r\n\x7f" "ELF\0\0\1\r\n", 34);
    const struct {
        const char* why;
        // A function rather than a finished name, since the loop below gives each case a new
        // folder and the file has to be made in that one.
        std::function<std::string()> name;   // makes the file, returns the command line
        int id;
        std::string text;                      // the words after the name
        bool fShown;                           // the viewer goes on to show the index
        std::vector<std::string> entries;      // which then lists these
        bool fNeedsNonRoot = false;            // the superuser reads every file
    } cases[] = {
        {"a folder by its path",
         [this] {
             std::filesystem::create_directory(folder + "/guide.qhl");
             return folder + "/guide.qhl";
         },
         21, " is a folder, not a help file", false, {}},
        {"a FIFO, which has no writer",
         [this] {
             // Opening a FIFO for reading normally blocks until a writer comes, so a viewer that
             // simply opened it would hang this test instead of failing it.
             mkfifo((folder + "/pipe.qhl").c_str(), 0600);
             return folder + "/pipe.qhl";
         },
         23, " is not a regular file", false, {}},
        {"a device", [] { return std::string("/dev/zero"); }, 23, " is not a regular file", false, {}},
        {"an empty file", [this] { return HelpFile("empty.qhl", ""); }, 24, " is empty", true, {}},
        {"a zero byte in a line of a topic", [&] { return HelpFile("nul.qhl", nulInText); },
         25, " is binary, not help text", true, {"One"}},
        {"a program's bytes", [&] { return HelpFile("prog.qhl", binary); },
         25, " is binary, not help text", true, {}},
        {"a zero byte after a proper index", [&] { return HelpFile("half.qhl", nulInIndex); },
         25, " is binary, not help text", true, {"One"}},
        {"a file the user may not read",
         [this] {
             std::string path = HelpFile("secret.qhl", kThree);
             // Mode 0 stops reading but not deletion, which depends on the folder's permissions,
             // so TearDown can still remove the file.
             chmod(path.c_str(), 0);
             return path;
         },
         22, " cannot be read", false, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Skipped before the fixture is torn down, so the state that the previous case left stays
        // whole for the final TearDown.
        if (c.fNeedsNonRoot && geteuid() == 0) continue;
        // Renews folder, screen and viewer between cases, so that boxes and traces are counted
        // from zero. The framework's own SetUp and TearDown enclose the loop, so the pairs stay
        // balanced.
        TearDown();
        SetUp();
        CreateTraceCatcher();
        std::string name = c.name();
        bool fRan = false;
        EXPECT_EQ(RunViewer(name, [&] {
                      // Tells whether the message loop was reached. Without it, a start that
                      // wrongly failed would skip the checks in this lambda unnoticed.
                      fRan = true;
                      EXPECT_EQ(Caption(), "QuillHlp: Index");
                      EXPECT_TRUE(IsWindowVisible(hwndList));
                      EXPECT_EQ(ListEntries(), c.entries);
                      // With no entries there is nothing to open, and the key presses below would
                      // prove nothing.
                      if (c.entries.empty()) return;
                      // Its topic opens.
                      headless::Press(VK_DOWN);
                      headless::Press(VK_RETURN);
                      EXPECT_EQ(Caption(), "QHlp: One");
                  }),
                  c.fShown ? 0 : 1) << "a start that shows nothing fails";
        EXPECT_EQ(fRan, c.fShown);
        // Guards the indexing below and lets the text be examined even if there are too many
        // boxes; the exact count is checked afterwards.
        ASSERT_GE(headless::Boxes().size(), 1u);
        const std::string& text = headless::Boxes()[0].text;
        // The box holds at most 44 characters of the name, and a path in the temporary folder can
        // be longer, so only that much is looked for.
        EXPECT_NE(text.find(name.substr(0, 44)), std::string::npos) << text;
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
        EXPECT_EQ(text.find("not found"), std::string::npos) << text;
        EXPECT_EQ(headless::Boxes().size(), 1u) << "the box is shown once";
        ASSERT_EQ(traces.size(), 1u);
        // The trace must carry the very words of the box after the problem number, so the two
        // reports cannot drift apart.
        EXPECT_EQ(traces[0], "(   1) got problem " + std::to_string(c.id) + " " + text);
        if (!c.fShown) {
            EXPECT_EQ(hwndMain, nullptr) << "no empty index is shown";
        }
    }
}

// The folder is named relative to the working directory, and the message must repeat the name as
// it was given, not a full path.
TEST_F(StartUpTest, ABareNameThatOnlyAFolderHasIsCalledAFolder) {
    std::filesystem::create_directory(folder + "/guide.qhl");
    std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    RunViewer("guide.qhl");
    // Put back before the check, and before TearDown deletes the folder that is the working
    // directory during the run.
    std::filesystem::current_path(saved);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"guide.qhl is a folder, not a help file"});
}

class MainWindowTest : public ViewerTest {
protected:
    std::string three;
    // The base class goes first because HelpFile writes into the folder that it creates.
    void SetUp() override {
        ViewerTest::SetUp();
        three = HelpFile("three.qhl", kThree);
    }
};

// The steps run in order and each starts from what the one before left, so they cannot be
// rearranged. Forward, Backward and Index push what they show, while Previous drops the newest
// entry and pushes nothing: {-1, 1, 2, 1, 0} becomes {-1, 1, 2, 1} with topic 1 on screen. A
// grayed command must leave the history as it was.
TEST_F(MainWindowTest, ShowTopicRetitlesGraysAndRecords) {
    RunViewer(three, [&] {
        struct Step {
            std::function<void()> act;
            const char* what;
            std::string caption;
            bool forwardGrayed, backwardGrayed, listShown;
            std::vector<int> history;
        } steps[] = {
            {[] { headless::Press(VK_DOWN); headless::Press(VK_DOWN); headless::Press(VK_RETURN); },
             "Enter on the second entry", "QHlp: Two", false, false, false, {-1, 1}},
            {[&] { Menu('F'); }, "Forward to the last topic", "QHlp: Three", true, false, false, {-1, 1, 2}},
            {[&] { Menu('F'); }, "Forward again cannot be chosen", "QHlp: Three", true, false, false, {-1, 1, 2}},
            {[&] { Menu('B'); Menu('B'); }, "Backward twice to topic 0", "QHlp: One", false, true, false,
             {-1, 1, 2, 1, 0}},
            {[&] { Menu('B'); }, "Backward on topic 0 cannot be chosen", "QHlp: One", false, true, false,
             {-1, 1, 2, 1, 0}},
            {[&] { Menu('P'); }, "Previous goes back one step", "QHlp: Two", false, false, false, {-1, 1, 2, 1}},
            {[&] { Menu('I'); }, "Index", "QuillHlp: Index", true, true, true, {-1, 1, 2, 1, -1}},
            {[&] { Menu('I'); }, "Index again is pushed again", "QuillHlp: Index", true, true, true,
             {-1, 1, 2, 1, -1, -1}},
        };
        for (const Step& s : steps) {
            s.act();
            EXPECT_EQ(Caption(), s.caption) << s.what;
            EXPECT_EQ(Grayed(IDM_FORWARD), s.forwardGrayed) << s.what;
            EXPECT_EQ(Grayed(IDM_BACKWARD), s.backwardGrayed) << s.what;
            EXPECT_EQ(IsWindowVisible(hwndList) != 0, s.listShown) << s.what;
            // A hidden list must not keep the focus, or the keys would go to a window the user
            // cannot see.
            EXPECT_EQ(GetFocus(), s.listShown ? hwndList : hwndMain) << s.what;
            EXPECT_EQ(HistoryEntries(), s.history) << s.what;
        }
    });
}

// Covers both ends of Previous. With nothing earlier to return to, it shows topic 0 instead of
// staying on topic 2; with the index as the entry before, it goes back to -1 like to any topic.
TEST_F(MainWindowTest, PreviousWalksTheHistory) {
    RunViewer(three + " 2", [&] {
        Menu('P');   // only the topic on screen is in the history
        EXPECT_EQ(iCurTopic, 0);
        Menu('I');
        // Index has given the list the focus, and that is why these keys reach it without a click.
        headless::Press(VK_DOWN);
        headless::Press(VK_RETURN);
        Menu('P');   // back from the topic to the index
        EXPECT_EQ(iCurTopic, -1);
        EXPECT_EQ(Caption(), "QuillHlp: Index");
    });
}

// Space opens an entry as Enter does. With nothing selected, LB_GETCURSEL gives -1, which is also
// the number of the index, and the index is then shown and recorded once more.
TEST_F(MainWindowTest, TheListOpensTheEntryLastSelected) {
    RunViewer(three, [&] {
        headless::Press(VK_SPACE);   // nothing selected yet: the index again
        EXPECT_EQ(iCurTopic, -1);
        EXPECT_EQ(HistoryEntries(), (std::vector<int>{-1, -1}));
        headless::Press(VK_DOWN);
        headless::Press(VK_SPACE);
        EXPECT_EQ(Caption(), "QHlp: One");
        Menu('I');
        // The point lies in the first row of the list, so the double click selects and opens entry
        // 0.
        headless::DoubleClick(hwndList, 5, 2);
        EXPECT_EQ(Caption(), "QHlp: One");
    });
}

// Quit just ends the message loop, so hwndMain is still a live window when the steps go on.
// Closing the window, tested further down, destroys it and frees the titles as well.
TEST_F(MainWindowTest, QuitEndsTheLoopWithoutDestroyingTheWindow) {
    int result = RunViewer(three, [&] {
        Menu('Q');
        EXPECT_TRUE(headless::QuitReceived());
        EXPECT_TRUE(IsWindow(hwndMain));
    });
    EXPECT_EQ(result, 0);
}

// While the index is shown, focus given to the main window is passed on to the list. Once Enter
// has opened a topic the list is hidden, and passing the focus on would lose the keys that scroll
// the topic.
TEST_F(MainWindowTest, TheFocusGoesToTheListWhileTheIndexIsShown) {
    RunViewer(three, [&] {
        SetFocus(hwndMain);
        EXPECT_EQ(GetFocus(), hwndList);
        headless::Press(VK_DOWN);
        headless::Press(VK_RETURN);
        SetFocus(hwndMain);
        EXPECT_EQ(GetFocus(), hwndMain);   // a topic is shown: the main window keeps it
    });
}

TEST_F(MainWindowTest, ClosingTheWindowFreesTheTitlesAndEndsTheLoop) {
    int result = RunViewer(three, [&] {
        headless::Close(hwndMain);
        // Lets the messages that closing leaves in the queue run, so that the checks see the
        // window gone and the quit received.
        headless::Pump();
        EXPECT_FALSE(IsWindow(hwndMain));
        EXPECT_EQ(hTitleBlock, nullptr);
        EXPECT_TRUE(headless::QuitReceived());
    });
    EXPECT_EQ(result, 0);
}

// SendMessage returns after the box has been answered, so the box is already recorded when it is
// checked. The command still counts as handled, with the result 1, and the display does not
// change.
TEST_F(MainWindowTest, AnUnknownCommandIsReported) {
    RunViewer(three, [&] {
        EXPECT_EQ(SendMessage(hwndMain, WM_COMMAND, 99, 0), 1);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"couldn't find the keyword"});
        EXPECT_EQ(Caption(), "QuillHlp: Index");
    });
}

// An empty name asks for the index. The second message carries one together with a wParam of 1, so
// a caption that stays on Three shows that wParam alone made the viewer ignore it; the third, with
// 0, does lead to the index. The ignored message is answered with 1 too.
TEST_F(MainWindowTest, TheHandOverMessageShowsTheNamedTopic) {
    RunViewer(three, [&] {
        char szThree[] = "Three";
        char szEmpty[] = "";
        EXPECT_EQ(SendMessage(hwndMain, HM_SHOWTOPIC, 0, reinterpret_cast<LPARAM>(szThree)), 1);
        EXPECT_EQ(Caption(), "QHlp: Three");
        EXPECT_EQ(SendMessage(hwndMain, HM_SHOWTOPIC, 1, reinterpret_cast<LPARAM>(szEmpty)), 1);
        EXPECT_EQ(Caption(), "QHlp: Three");   // wParam not 0: ignored
        SendMessage(hwndMain, HM_SHOWTOPIC, 0, reinterpret_cast<LPARAM>(szEmpty));
        EXPECT_EQ(Caption(), "QuillHlp: Index");
    });
}

// A help file of n topics "Topic 00000" ... with an exact index, each topic a line of text.
std::string ManyTopics(int n) {
    // Each index line has the same 25 bytes, so the whole index is 25 * n bytes long and the place
    // of the body is known before the index is written. This holds while offsets fit eight digits
    // and topic numbers five.
    const size_t cbIndexLine = std::string("00000000 <P>Topic 00000\r\n").size();
    std::string index, body;
    for (int i = 0; i < n; i++) {
        char heading[32], line[64];
        snprintf(heading, sizeof heading, "<P>Topic %05d", i);
        // The size of the body is taken before this topic is added, so the offset is that of its
        // heading. A topic takes 16 + 19 = 35 bytes; with 10000 topics, topic 0 lies at 250000 and
        // topic 1 at 250035.
        snprintf(line, sizeof line, "%08zu %s\r\n", cbIndexLine * n + body.size(), heading);
        index += line;
        body += std::string(heading) + "\r\ntext of the topic\r\n";
    }
    return index + body;
}

TEST_F(MainWindowTest, TenThousandTopicsAreListedAndEachIsReachedByNumberTitleAndList) {
    std::string many = HelpFile("many.qhl", ManyTopics(10000));
    RunViewer(many, [&] {
        std::vector<std::string> entries = ListEntries();
        ASSERT_EQ(entries.size(), 10000u);
        EXPECT_EQ(entries[0], "Topic 00000");
        EXPECT_EQ(entries[9999], "Topic 09999");
        // End selects the last entry, and opening it shows that the list reaches topic 9999, where
        // Forward has to be grayed.
        headless::Press(VK_END);
        headless::Press(VK_RETURN);
        EXPECT_EQ(Caption(), "QHlp: Topic 09999");
        EXPECT_TRUE(Grayed(IDM_FORWARD));
        Menu('B');
        EXPECT_EQ(Caption(), "QHlp: Topic 09998");
        char szTitle[] = "Topic 05000";
        SendMessage(hwndMain, HM_SHOWTOPIC, 0, reinterpret_cast<LPARAM>(szTitle));
        EXPECT_EQ(iCurTopic, 5000);
        EXPECT_EQ(Caption(), "QHlp: Topic 05000");
        Menu('I');
        headless::Press(VK_NEXT);   // a page down the list from where it was
        // Just a move off the first entry is asked for, because the number of rows in a page
        // depends on the size of the list.
        EXPECT_GT(SendMessage(hwndList, LB_GETCURSEL, 0, 0), 0);
    });
    EXPECT_TRUE(BoxTexts().empty());
    RunViewer(many + " 9999", [&] { EXPECT_EQ(Caption(), "QHlp: Topic 09999"); });
    // The title itself contains a blank, so just the first blank of the command line may part file
    // from topic.
    RunViewer(many + " Topic 09990", [&] { EXPECT_EQ(Caption(), "QHlp: Topic 09990"); });
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(MainWindowTest, KeysAndTheScrollBarMoveTheTopLine) {
    // The keys are handed to the window, not typed: the paint that typing
    // pumps would lay the real topic out and hold the top line within it.
    auto Key = [](int vk) { return [vk] { SendMessage(hwndMain, WM_KEYDOWN, static_cast<WPARAM>(vk), 0); }; };
    RunViewer(three + " 0", [&] {
        // A page is four fifths of the lines that fit, rounded down: 5 gives 4, and 1 gives 0. The
        // last top line is total - perPage + 2, never below 0: 20 - 5 + 2 = 17, while 3 - 5 + 2 =
        // 0. The totals of 100000 need counters wider than 16 bits, whose signed range ends at
        // 32767.
        struct Case {
            int16_t perPage;
            int32_t total, from;
            std::function<void()> act;
            int32_t to;
            const char* why;
        } cases[] = {
            {1, 10, 0, Key(VK_NEXT), 0, "Page Down with one line per page does not move"},
            {5, 20, 0, Key(VK_NEXT), 4, "Page Down moves four fifths of five lines"},
            {5, 20, 10, Key(VK_PRIOR), 6, "Page Up"},
            {5, 20, 2, Key(VK_PRIOR), 0, "Page Up stops at the top"},
            {5, 20, 0, Key(VK_END), 17, "End: two lines past a full last page"},
            {5, 20, 17, Key(VK_HOME), 0, "Home"},
            {5, 20, 17, Key(VK_DOWN), 17, "Down stops at the end"},
            {5, 20, 3, Key(VK_UP), 2, "Up"},
            {5, 3, 0, Key(VK_END), 0, "two lines shorter than the page: no scrolling"},
            {5, 4, 0, Key(VK_END), 1, "one line shorter: one line"},
            {5, 5, 0, Key(VK_END), 2, "exactly a page: two lines"},
            {5, 20, 3, [] { SendMessage(hwndMain, WM_VSCROLL, SB_THUMBPOSITION, MAKELONG(9, 0)); }, 3,
             "the thumb position is ignored"},
            {5, 20, 3, [] { SendMessage(hwndMain, WM_VSCROLL, SB_THUMBTRACK, MAKELONG(9, 0)); }, 3,
             "dragging the thumb is ignored"},
            {5, 20, 3, [] { SendMessage(hwndMain, WM_VSCROLL, SB_LINEDOWN, 0); }, 4, "the scroll bar's arrow"},
            {5, 100000, 40000, Key(VK_DOWN), 40001, "Down past 32767 lines"},
            {5, 100000, 40000, [] { SendMessage(hwndMain, WM_VSCROLL, SB_PAGEUP, 0); }, 39996,
             "the scroll bar's page area past 32767 lines"},
            {5, 100000, 0, Key(VK_END), 99997, "End of a topic of 100000 lines"},
        };
        for (const Case& c : cases) {
            // The metrics are written straight into the viewer's globals, in place of those worked
            // out from the real topic. They are set anew for each case, since the case before has
            // moved the top line.
            cLinesPerPage = c.perPage;
            cTotalLines = c.total;
            cyLine = 16;
            iTopLine = c.from;
            SetScrollRange(hwndMain, SB_VERT, 0, 100, FALSE);
            SetScrollPos(hwndMain, SB_VERT, c.from, FALSE);
            c.act();
            // The paint after the scroll sets the range from the topic's real
            // lines, so the scroll box is checked with real metrics in tests/display.
            EXPECT_EQ(iTopLine, c.to) << c.why;
        }
    });
}

// Where the list box lies in its parent's client area.
RECT ListPlace() {
    RECT rc;
    GetWindowRect(hwndList, &rc);
    POINT topLeft = {rc.left, rc.top};
    // GetWindowRect gives screen coordinates. Converting one corner is enough, because width and
    // height are the same in both systems.
    ScreenToClient(hwndMain, &topLeft);
    return {topLeft.x, topLeft.y, topLeft.x + rc.right - rc.left, topLeft.y + rc.bottom - rc.top};
}

TEST_F(MainWindowTest, TheListKeepsItsShareOfTheClientAreaAndAnIconShowsTheFileName) {
    RunViewer(three, [&] {
        for (bool fTopic : {false, true}) {
            // Forward is grayed on the index, so it could not be chosen from the menu; sending the
            // command directly gets a topic on screen.
            if (fTopic) SendMessage(hwndMain, WM_COMMAND, IDM_FORWARD, 0);
            // Odd sizes bring out the rounding. The checks multiply before they divide: for a
            // client width of 517 the list is 4 * 517 / 5 = 413 wide, where 4 * (517 / 5) would
            // give 412.
            headless::Resize(hwndMain, 517, 391);
            headless::Pump();
            RECT rc;
            GetClientRect(hwndMain, &rc);
            // In the second round a topic hides the list, but it has to follow the resizing all
            // the same, or it would come back with an old size at the next Index.
            RECT place = ListPlace();
            EXPECT_EQ(place.left, rc.right / 10) << fTopic;
            EXPECT_EQ(place.top, rc.bottom / 10) << fTopic;
            EXPECT_EQ(place.right - place.left, 4 * rc.right / 5) << fTopic;
            EXPECT_EQ(place.bottom - place.top, 4 * rc.bottom / 5) << fTopic;
        }
        // Taken before the window becomes an icon, to show that the icon's small size is not used
        // to lay out the list.
        RECT before = ListPlace();
        headless::SetIconic(hwndMain, true);
        headless::Pump();
        EXPECT_EQ(Caption(), "Help: " + three.substr(0, 73));
        RECT after = ListPlace();
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.right, before.right);
        headless::SetIconic(hwndMain, false);
        headless::Pump();
        EXPECT_EQ(Caption(), "Help: " + three.substr(0, 73));   // until the next topic is shown
        Menu('I');
        EXPECT_EQ(Caption(), "QuillHlp: Index");
    });
}

class HiddenRebuildTest : public ViewerTest {};

// Both conditions are tried alone first: the top row without Ctrl, then Ctrl one pixel below it.
// Neither may ask; together they do.
TEST_F(HiddenRebuildTest, OnlyACtrlDoubleClickOnTheTopRowAsks) {
    std::string path = HelpFile("three.qhl", kThree);
    RunViewer(path, [&] {
        headless::DoubleClick(hwndMain, 3, 0);
        CtrlDoubleClick(hwndMain, 3, 1);
        EXPECT_TRUE(headless::Boxes().empty());
        CtrlDoubleClick(hwndMain, 3, 0);
        ASSERT_EQ(headless::Boxes().size(), 1u);
        EXPECT_EQ(headless::Boxes()[0].text, "Proceed with text recompile?");
        EXPECT_EQ(headless::Boxes()[0].caption, "HELP Warning");
        // The low four bits of the flags hold the set of buttons; icon and default button lie
        // above them and are left out of the comparison.
        EXPECT_EQ(headless::Boxes()[0].flags & 0x0F, static_cast<UINT>(MB_YESNO));
    });
    EXPECT_EQ(ReadBytes(path), kThree);   // the headless box answers No
}

TEST_F(HiddenRebuildTest, InputGivenWhileTheQuestionIsUpReachesNothing) {
    std::string path = HelpFile("three.qhl", kThree);
    int cBoxesSeen = 0;
    // The responder runs while the question is up, so what it does is input arriving at that
    // moment. A second question would call it again and raise the count.
    headless::SetMessageBoxResponder([&](const headless::BoxRecord&) {
        cBoxesSeen++;
        // Index! on the menu bar, Quit! by its letter, a second rebuild click pair, a key.
        headless::ClickWindowPoint(hwndMain, 10, 5);
        headless::PressWith(VK_MENU, 'Q');
        CtrlDoubleClick(hwndMain, 3, 0);
        headless::Press(VK_DOWN);
        EXPECT_EQ(Caption(), "QHlp: Two");
        return IDNO;
    });
    RunViewer(path + " 1", [&] {
        CtrlDoubleClick(hwndMain, 3, 0);
        // Gives input that was merely held back a chance to arrive late; it has to be dropped, not
        // delayed until the question is answered.
        headless::Pump();
        EXPECT_EQ(cBoxesSeen, 1) << "a second question was opened";
        EXPECT_FALSE(headless::QuitReceived()) << "Quit! given to the question ended the viewer";
        // This is the effect of answering No, which shows the index, and not of the click on the
        // menu bar.
        EXPECT_EQ(Caption(), "QuillHlp: Index");
        EXPECT_EQ(SendMessage(hwndList, LB_GETCURSEL, 0, 0), -1) << "the key reached the list";
    });
}

// Unlike keys and clicks, a hand-over is kept. It is accepted with 1 at once, yet even pumping
// leaves topic 0 on screen while the question is up. The answer No then shows the index, and the
// kept topic must come after that or it would be covered.
TEST_F(HiddenRebuildTest, AHandOverDuringTheQuestionIsShownAfterIt) {
    std::string path = HelpFile("three.qhl", kThree);
    headless::SetMessageBoxResponder([&](const headless::BoxRecord&) {
        EXPECT_EQ(win::DeliverFromOtherProgram(hwndMain, HM_SHOWTOPIC, 0, "Three"), 1);
        headless::Pump();
        EXPECT_EQ(Caption(), "QHlp: One");
        return IDNO;
    });
    RunViewer(path + " 0", [&] {
        CtrlDoubleClick(hwndMain, 3, 0);
        headless::Pump();
        EXPECT_EQ(Caption(), "QHlp: Three");   // after No showed the index
        EXPECT_EQ(iCurTopic, 2);
    });
}

// No leaves the file's bytes alone, but it is not a plain cancel: the file is loaded again and the
// index replaces topic 1.
TEST_F(HiddenRebuildTest, AnswerNoReloadsAndShowsTheIndex) {
    std::string path = HelpFile("three.qhl", kThree);
    RunViewer(path + " 1", [&] {
        CtrlDoubleClick(hwndMain, 3, 0);
        EXPECT_EQ(ReadBytes(path), kThree);
        EXPECT_EQ(iCurTopic, -1);
        EXPECT_EQ(Caption(), "QuillHlp: Index");
        EXPECT_EQ(ListEntries().size(), 3u);
    });
}

// The new index has 17 + 17 + 19 = 53 bytes, so the first heading lies at 53. Each of the first
// two topics takes 8 bytes of heading and 6 of text, which puts the others at 67 and 81.
TEST_F(HiddenRebuildTest, AnswerYesRewritesTheIndexAndKeepsTheListSelection) {
    std::string path = HelpFile("three.qhl", kThree);
    headless::SetMessageBoxResponder([](const headless::BoxRecord&) { return IDYES; });
    RunViewer(path, [&] {
        headless::Press(VK_DOWN);
        headless::Press(VK_DOWN);   // entry 1 is selected
        CtrlDoubleClick(hwndMain, 3, 0);
        EXPECT_EQ(ReadBytes(path), CrLf({"00000053 <P>One", "00000067 <S>Two", "00000081 <P>Three", "<P>One",
                                       "text", "<S>Two", "text", "<P>Three", "text"}));
        // The table in memory must be renewed along with the file, or topics would be opened at
        // the old offsets.
        EXPECT_EQ(lTopicOffset[2], 81);
        EXPECT_EQ(Caption(), "QuillHlp: Index");
        SetFocus(hwndList);
        headless::Press(VK_RETURN);   // the selection made before the rebuild
        EXPECT_EQ(Caption(), "QHlp: Two");
    });
}

// The selection outlives the rebuild while the table shrinks from three topics to one. Entry 2 is
// then past the end, and opening it must lead to the index instead of reading beyond the table.
TEST_F(HiddenRebuildTest, AStaleSelectionAfterARebuildShowsTheIndex) {
    std::string path = HelpFile("three.qhl", kThree);
    headless::SetMessageBoxResponder([](const headless::BoxRecord&) { return IDYES; });
    RunViewer(path, [&] {
        for (int i = 0; i < 3; i++) headless::Press(VK_DOWN);   // entry 2
        // Replaces the file under the running viewer, which still holds the old table until the
        // rebuild. The new text has no index lines at all; the rebuild has to find its one topic
        // from the heading.
        HelpFile("three.qhl", CrLf({"<P>One", "text"}));
        CtrlDoubleClick(hwndMain, 3, 0);
        EXPECT_EQ(nTopics, 1);
        SetFocus(hwndList);
        headless::Press(VK_RETURN);
        EXPECT_EQ(iCurTopic, -1);
        EXPECT_EQ(Caption(), "QuillHlp: Index");
        Menu('P');   // the history still holds topic 2 of the old table
        Menu('P');
        EXPECT_EQ(iCurTopic, -1);
    });
}

// The file has index lines but no topic text, so a rebuild has nothing to point at. It must fail
// before the file or the display is touched: the bytes stay the same and topic 1 stays on screen.
TEST_F(HiddenRebuildTest, AFileWithoutBodyIsReportedAndTheDisplayStays) {
    const std::string noBody = CrLf({"00000000 <P>One", "00000000 <S>Two"});
    std::string path = HelpFile("nobody.qhl", noBody);
    headless::SetMessageBoxResponder([](const headless::BoxRecord& box) {
        // Both boxes come through this responder, so the caption decides: the question gets Yes
        // and the error box gets OK.
        return box.caption == "HELP Warning" ? IDYES : IDOK;
    });
    RunViewer(path + " 1", [&] {
        CtrlDoubleClick(hwndMain, 3, 0);
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Proceed with text recompile?", "error #16"}));
        EXPECT_EQ(Caption(), "QHlp: Two");
        EXPECT_EQ(iCurTopic, 1);
    });
    EXPECT_EQ(ReadBytes(path), noBody);
}

}  // namespace
