// A window told of changes to a file it watches, on the headless screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "../screen/headless/headless_screen.h"
#include "test_files.h"
#include "windows.h"

namespace hl = win::headless;

namespace {

constexpr UINT WM_FILEMOVED = WM_USER + 7;
// Each entry pairs the window with wParam, which carries the watch's id. It outlives a single
// test, so SetUp empties it.
std::vector<std::pair<HWND, WPARAM>> g_told;   // the watch messages, in order

LRESULT CALLBACK WatchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_FILEMOVED) {
        g_told.push_back({hwnd, wParam});
        return 1;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class FileWatchesTest : public ::testing::Test {
protected:
    void SetUp() override {
        hl::Install();
        g_told.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = WatchProc;
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = "WatchWnd";
        ASSERT_TRUE(RegisterClass(&wc));
        ASSERT_TRUE(folder.Made());
        WriteBytes(file, "first");
        hwnd = CreateWindow("WatchWnd", "W", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr,
                            nullptr, nullptr);
        hl::Pump();
    }
    void TearDown() override { hl::Uninstall(); }

    // The folder must stay declared before the file, because members are initialised in order and
    // the file's path is built from the folder.
    ScratchFolder folder{"quill-watches"};
    std::string file = folder / "guide.qhl";
    HWND hwnd = nullptr;
};

// Runs one watch through its life, then a second one that ends with its window. The count staying
// at 1 after the first delivery proves that neither ending lets a late message through.
TEST_F(FileWatchesTest, TheWindowIsToldOnceForEachChangeTakenAndNeverAfterItsWatchEnds) {
    UINT id = SetFileWatch(hwnd, WM_FILEMOVED, file.c_str());
    ASSERT_NE(id, 0u);
    hl::Pump();
    EXPECT_TRUE(g_told.empty()) << "nothing changed yet";
    WriteBytes(file, "second");
    // Both writes come before the pump, and DeliverFileChanges takes a watch's change once per
    // round, so one message stands for the two.
    WriteBytes(file, "third");
    hl::Pump();
    EXPECT_EQ(g_told, (std::vector<std::pair<HWND, WPARAM>>{{hwnd, id}})) << "two writes before the program looked";
    ASSERT_TRUE(KillFileWatch(hwnd, id));
    // The first call erased the record, so the second finds no match for this window and id.
    EXPECT_FALSE(KillFileWatch(hwnd, id));
    unlink(file.c_str());
    hl::Pump();
    EXPECT_EQ(g_told.size(), 1u);

    // The file was unlinked just above, so this also shows that a name with no file behind it yet
    // can be watched.
    id = SetFileWatch(hwnd, WM_FILEMOVED, file.c_str());
    ASSERT_NE(id, 0u);
    DestroyWindow(hwnd);
    WriteBytes(file, "again");
    hl::Pump();
    EXPECT_EQ(g_told.size(), 1u) << "a destroyed window's watches end with it";
}

TEST_F(FileWatchesTest, AChangeWhileAMessageBoxIsUpIsToldWhenItHasGone) {
    UINT id = SetFileWatch(hwnd, WM_FILEMOVED, file.c_str());
    ASSERT_NE(id, 0u);
    // Starts at a value the test cannot accept, so the check for 0 also fails if the responder
    // never runs.
    size_t toldDuringBox = 99;
    hl::SetMessageBoxResponder([&](const hl::BoxRecord&) {
        WriteBytes(file, "written while the question is up");
        hl::Pump();
        toldDuringBox = g_told.size();
        return IDOK;
    });
    MessageBox(hwnd, "Question", "Box", MB_OK);
    EXPECT_EQ(toldDuringBox, 0u);
    hl::Pump();
    EXPECT_EQ(g_told.size(), 1u);
}

// The two calls fail at different steps: the first has a real window but a path whose folder does
// not exist, the second is turned away by IsWindow before a watch is opened.
TEST_F(FileWatchesTest, ANameThatCannotBeWatchedOrAWindowThatIsNoneGetsNoWatch) {
    EXPECT_EQ(SetFileWatch(hwnd, WM_FILEMOVED, (folder / "no/folder/x.qhl").c_str()), 0u);
    EXPECT_EQ(SetFileWatch(reinterpret_cast<HWND>(0x7777), WM_FILEMOVED, file.c_str()), 0u);
}

}  // namespace
