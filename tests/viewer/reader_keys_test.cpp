// The keys and buttons readers of other viewers expect, on the headless screen:
// each does what its menu command does, and the window's own keys are kept.
#include "history.h"
#include "main_window.h"
#include "startup.h"
#include "topic_list.h"
#include "topic_table.h"
#include "view_state.h"
#include "viewer_fixture.h"

namespace headless = win::headless;

namespace {

// Runs the viewer on a help file of three topics, sends it keys, mouse buttons and menu commands,
// and compares the topic shown, the history and the caption with what is expected. The checks sit
// in the function given to RunViewer, because they read the viewer's globals and windows while it
// is running. The first test starts a new viewer for each table row, the second takes one viewer
// through a chain of dependent steps, and the third puts a recording procedure in front of the
// list box's own.
const std::string kThree = CrLf({"00000000 <P>One", "00000000 <S>Two", "00000000 <P>Three",
                                 "<P>One", "text", "<S>Two", "text", "<P>Three", "text"});

// The override hides the base SetUp, so it has to call it, and does so before HelpFile is used.
// What HelpFile returns becomes the start of each test's command line.
class ReaderKeysTest : public ViewerTest {
protected:
    std::string three;
    void SetUp() override {
        ViewerTest::SetUp();
        three = HelpFile("three.qhl", kThree);
    }
};

void CtrlKey(int vk) { headless::PressWith(VK_CONTROL, vk); }

TEST_F(ReaderKeysTest, EachKeyAndButtonDoesWhatItsMenuCommandDoes) {
    struct Case {
        const char* start;          // the topic on the command line; "" for the index
        bool forwardFirst;          // Alt+F before the key, so that there is a history to go back in
        // The functions capture nothing: hwndMain and hwndList are globals read when act is
        // called. This matters because the table is built before any viewer has made its windows.
        std::function<void()> act;
        // Counted from 0 in index order; -1 means that the index is shown.
        int topic;
        // Oldest first, ending with what is on the screen. From topic 0, Forward gives {0, 1};
        // Previous then takes the last entry off and leaves {0}, it does not add a third.
        std::vector<int> history;
        std::string caption;
        bool quit;
        const char* why;
    } cases[] = {
        {"0", true, [] { headless::PressWith(VK_MENU, VK_LEFT); }, 0, {0}, "QHlp: One", false, "Alt+Left is Previous"},
        {"0", true, [] { headless::Press(VK_BACK); }, 0, {0}, "QHlp: One", false, "Backspace in a topic is Previous"},
        {"0", true, [] { headless::SideButton(hwndMain, 100, 100, 1); }, 0, {0}, "QHlp: One", false,
         "the back button is Previous"},
        {"0", true, [] { headless::PressWith(VK_MENU, VK_RIGHT); }, 1, {0, 1}, "QHlp: Two", false,
         "Alt+Right with no back step to undo does nothing: it is not the menu's Forward"},
        {"0", true, [] { headless::SideButton(hwndMain, 100, 100, 2); }, 1, {0, 1}, "QHlp: Two", false,
         "nor does the forward button"},
        {"0", true, [] { headless::PressWith(VK_MENU, VK_LEFT); headless::PressWith(VK_MENU, VK_RIGHT); }, 1,
         {0, 1}, "QHlp: Two", false, "Alt+Right after Alt+Left comes back"},
        {"2", false, [] { headless::PressWith(VK_MENU, VK_RIGHT); }, 2, {2}, "QHlp: Three", false,
         "on the last topic Alt+Right does nothing"},
        {"", false, [] { headless::PressWith(VK_MENU, VK_LEFT); }, 0, {0}, "QHlp: One", false,
         "Alt+Left in the index, where the list has the focus: Previous right after start shows topic 0"},
        {"", false, [] { headless::SideButton(hwndList, 5, 5, 1); }, 0, {0}, "QHlp: One", false,
         "the back button over the list"},
        {"", false, [] { headless::PressWith(VK_MENU, VK_RIGHT); }, -1, {-1}, "QuillHlp: Index", false,
         "Forward is grayed in the index"},
        {"", false, [] { headless::Press(VK_BACK); }, -1, {-1}, "QuillHlp: Index", false,
         "Backspace in the index stays the list box's key"},
        {"1", false, [] { CtrlKey('W'); }, 1, {1}, "QHlp: Two", true, "Ctrl+W is Quit"},
        {"1", false, [] { CtrlKey('Q'); }, 1, {1}, "QHlp: Two", true, "Ctrl+Q is Quit"},
        {"", false, [] { CtrlKey('W'); }, -1, {-1}, "QuillHlp: Index", true, "Ctrl+W in the index"},
        {"", false, [] { CtrlKey('Q'); }, -1, {-1}, "QuillHlp: Index", true, "Ctrl+Q in the index"},
        {"0", true, [] { CtrlKey('F'); }, 1, {0, 1}, "QHlp: Two", false, "Ctrl+F opens the find line, nothing else"},
        {"0", true, [] { CtrlKey('F'); headless::Press(VK_BACK); }, 1, {0, 1}, "QHlp: Two", false,
         "Backspace in the find line edits its text, it is not Previous"},
        {"0", true, [] { CtrlKey('F'); headless::Press('T'); headless::Press(VK_F3); headless::Press(VK_RETURN); },
         1, {0, 1}, "QHlp: Two", false, "finding, F3 and Enter in the find line leave the topic and the history"},
        {"", false, [] { CtrlKey('F'); headless::Press('T'); headless::Press(VK_RETURN); }, -1, {-1},
         "QuillHlp: Index", false, "Enter in the find line finds the next title; it opens nothing"},
        {"0", true, [] { CtrlKey('C'); }, 1, {0, 1}, "QHlp: Two", false, "Ctrl+C copies, nothing else"},
        {"", false, [] { CtrlKey('C'); }, -1, {-1}, "QuillHlp: Index", false, "nor in the index"},
        {"0", true, [] { CtrlKey(VK_OEM_PLUS); CtrlKey('0'); }, 1, {0, 1}, "QHlp: Two", false,
         "zoom leaves the topic and the history"},
    };
    for (const Case& c : cases) {
        // The topic, the history and a received quit are state outside the loop body, so both
        // resets come before each row; otherwise one row's Ctrl+W or history could decide the next
        // row's result.
        ResetViewerApp();
        headless::Install();
        // With a start of "0" the command line is the path, a blank and 0; with an empty start it
        // is the path alone, which opens the index.
        RunViewer(three + (c.start[0] ? std::string(" ") + c.start : std::string()), [&] {
            if (c.forwardFirst) Menu('F');
            c.act();
            EXPECT_EQ(iCurTopic, c.topic) << c.why;
            EXPECT_EQ(HistoryEntries(), c.history) << c.why;
            EXPECT_EQ(Caption(), c.caption) << c.why;
            EXPECT_EQ(headless::QuitReceived(), c.quit) << c.why;
            EXPECT_TRUE(IsWindow(hwndMain)) << c.why << ": Quit ends the loop without destroying the window";
        });
    }
}

TEST_F(ReaderKeysTest, BackAndForwardGoThroughTheTopicsAsABrowsersButtonsDo) {
    RunViewer(three + " 0", [&] {
        // Two Forwards from topic 0 make the history {0, 1, 2}, the state the first step starts
        // from.
        Menu('F');
        Menu('F');
        // Each step starts where the one before ended, so adding, removing or moving one changes
        // what the later ones must expect. Back steps shorten the history and keep the topic left
        // for Alt+Right. The menu's Backward and Forward add an entry instead, and drop what was
        // kept: from {0, 1} with topic 2 kept, Backward gives {0, 1, 0} and Alt+Right then has
        // nowhere to go.
        struct Step {
            std::function<void()> act;
            int topic;
            std::vector<int> history;
            const char* why;
        } steps[] = {
            {[] { headless::PressWith(VK_MENU, VK_LEFT); }, 1, {0, 1}, "Alt+Left goes back"},
            {[] { headless::Press(VK_BACK); }, 0, {0}, "Backspace goes back further"},
            {[] { headless::PressWith(VK_MENU, VK_RIGHT); }, 1, {0, 1}, "Alt+Right goes forward again"},
            {[] { headless::SideButton(hwndMain, 100, 100, 2); }, 2, {0, 1, 2}, "the forward button to where it began"},
            {[] { headless::PressWith(VK_MENU, VK_RIGHT); }, 2, {0, 1, 2}, "and no further"},
            {[] { headless::SideButton(hwndMain, 100, 100, 1); }, 1, {0, 1}, "the back button goes back"},
            {[this] { Menu('B'); }, 0, {0, 1, 0}, "the menu's Backward keeps to the index order"},
            {[] { headless::PressWith(VK_MENU, VK_RIGHT); }, 0, {0, 1, 0},
             "what the back step left is forgotten once another topic is shown"},
            {[] { headless::PressWith(VK_MENU, VK_LEFT); }, 1, {0, 1}, "back again"},
            {[this] { Menu('F'); }, 2, {0, 1, 2}, "the menu's Forward is the next topic in the index"},
            {[] { headless::SideButton(hwndMain, 100, 100, 2); }, 2, {0, 1, 2}, "and leaves nothing to go forward to"},
        };
        for (const Step& s : steps) {
            s.act();
            EXPECT_EQ(iCurTopic, s.topic) << s.why;
            EXPECT_EQ(HistoryEntries(), s.history) << s.why;
        }
    });
}

// The list box's own procedure, watched: what reaches it is what it did before.
std::vector<WPARAM> listKeys;
WNDPROC lpfnRealListProc;
// Notes key presses and passes every message on with its result unchanged, so the list box behaves
// as it does without the watcher.
LRESULT WatchedListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN) listKeys.push_back(wParam);
    return CallWindowProc(lpfnRealListProc, hwnd, msg, wParam, lParam);
}

TEST_F(ReaderKeysTest, TheWindowsOwnKeysReachTheirWindowsAsBefore) {
    RunViewer(three, [&] {
        listKeys.clear();
        // The real procedure has to be saved before the pointer is replaced. In the other order
        // the watcher would be saved as the real one and would call itself without end.
        lpfnRealListProc = lpfnListProc;
        lpfnListProc = WatchedListProc;
        // The first Down selects entry 0 and the second entry 1, which is why Enter opens Two
        // below. The Backspaces in between must reach the list without moving the selection or
        // leaving the index.
        for (int vk : {VK_BACK, VK_DOWN, VK_BACK, VK_DOWN}) headless::Press(vk);
        EXPECT_EQ(listKeys, (std::vector<WPARAM>{VK_BACK, VK_DOWN, VK_BACK, VK_DOWN}));
        EXPECT_EQ(iCurTopic, -1);
        headless::Press(VK_RETURN);   // Enter still opens the selection through the list's own procedure
        EXPECT_EQ(Caption(), "QHlp: Two");
        Menu('P');                    // and the menu's Previous is as it was
        EXPECT_EQ(Caption(), "QuillHlp: Index");
        // Opening Two had added topic 1 after -1; Previous took it off again, so the index stands
        // alone in the history.
        EXPECT_EQ(HistoryEntries(), std::vector<int>{-1});
        // The pointer is a global that outlives this test, so the real procedure goes back before
        // the viewer is closed.
        lpfnListProc = lpfnRealListProc;
    });
}

}  // namespace
