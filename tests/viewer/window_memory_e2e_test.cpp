// The remembered window on the headless screen: written when the viewer ends,
// restored at the next start where it was left and fitted to the screen, the
// run's own QUILL_SCALE kept out of it, and a file that is not one ignored
// with a line on standard error.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "startup.h"
#include "view_state.h"
#include "viewer_fixture.h"

namespace headless = win::headless;
namespace fs = std::filesystem;

namespace {

// Runs the viewer several times in one test, with the state folder as the link between the runs.
// The members work and frame describe the desktop that Restart hands to the next run; changing
// them has no effect until then.
class WindowMemoryTest : public ViewerTest {
protected:
    // The first part is the XDG_STATE_HOME that the fixture's SetUp sets, so the user's own
    // remembered window is never touched.
    std::string MemoryFile() const { return folder + "/state/quill/quillhlp.window"; }
    static DESKTOPPLACE Desktop() {
        DESKTOPPLACE dp{};
        GetDesktopPlacement(hwndMain, &dp);
        return dp;
    }
    // Starts the viewer again as a new program would, on the same desktop.
    void Restart() {
        ResetViewerApp();
        headless::Install();
        headless::SetDesktop(work, frame);
    }
    void Place(int x, int y, int cx, int cy) {
        DESKTOPPLACE dp{POINT{x, y}, cx, cy, {}, {}};
        SetDesktopPlacement(hwndMain, &dp);
    }
    // Large enough that the places used with it need no fitting. The frame's members are the
    // widths of its left, top, right and bottom edges.
    RECT work{0, 0, 8192, 8192};
    RECT frame{0, 0, 0, 0};
};

TEST_F(WindowMemoryTest, SizePositionAndZoomComeBackAtTheNextStart) {
    RunViewer(KitGuide() + " 0", [&] {
        Place(100, 60, 900, 500);
        headless::PressWith(VK_CONTROL, VK_OEM_PLUS);   // zoom to 2
        headless::PressWith(VK_CONTROL, 'Q');
    });
    // Read after RunViewer has returned, because the file is written when the viewer ends.
    std::string text = ReadBytes(MemoryFile());
    EXPECT_NE(text.find("size 900 500\n"), std::string::npos) << text;
    EXPECT_NE(text.find("position 100 60\n"), std::string::npos) << text;
    EXPECT_NE(text.find("scale 2\n"), std::string::npos) << text;
    int files = 0;
    for (const auto& e : fs::directory_iterator(folder + "/state/quill")) files += e.is_regular_file();
    EXPECT_EQ(files, 1) << "no temporary file is left beside it";

    Restart();
    RunViewer(KitGuide() + " 0", [&] {
        DESKTOPPLACE dp = Desktop();
        EXPECT_EQ(dp.ptFrame.x, 100);
        EXPECT_EQ(dp.ptFrame.y, 60);
        EXPECT_EQ(dp.cx, 900);
        EXPECT_EQ(dp.cy, 500);
        EXPECT_EQ(GetScreenScale(), 2);
        RECT wr;
        GetWindowRect(hwndMain, &wr);
        // The desktop counts 900 pixels, and at scale 2 one pixel of the layer covers two of them,
        // so the window itself sees 450.
        EXPECT_EQ(wr.right - wr.left, 450) << "the window in the layer's pixels: half at scale 2";
        EXPECT_EQ(Caption(), "QHlp: Welcome to Quill Help");
        headless::PressWith(VK_CONTROL, '0');   // back to the start's scale: no zoom to remember
    });
    EXPECT_EQ(ReadBytes(MemoryFile()).find("scale"), std::string::npos) << ReadBytes(MemoryFile());
}

// Were the corner of the window's inside remembered and then used as the frame's, each start would
// move the window by the frame's 1 and 20 pixels, and five runs would add up to 5 and 100. The
// later runs move nothing, but each writes the file again at its end.
TEST_F(WindowMemoryTest, ThePlaceIsTheFramesCornerSoFiveRunsOpenWhereTheFirstWasLeft) {
    frame = RECT{1, 20, 1, 4};   // a window manager's title bar and borders
    Restart();
    RunViewer(KitGuide(), [&] { Place(200, 150, 700, 450); });
    for (int run = 0; run < 5; run++) {
        Restart();
        RunViewer(KitGuide(), [&] {
            DESKTOPPLACE dp = Desktop();
            EXPECT_EQ(dp.ptFrame.x, 200) << "run " << run;
            EXPECT_EQ(dp.ptFrame.y, 150) << "run " << run;
            EXPECT_EQ(dp.cx, 700) << "run " << run;
            EXPECT_EQ(dp.cy, 450) << "run " << run;
        });
    }
    EXPECT_NE(ReadBytes(MemoryFile()).find("position 200 150\n"), std::string::npos) << ReadBytes(MemoryFile());
}

// The frame takes 1 + 1 pixels across and 20 + 5 down. So the largest inside is 640 - 2 = 638 by
// 480 - 25 = 455, and a window of 500 by 300 can start no further than 640 - 502 = 138 and 480 -
// 325 = 155. A size of 0 in the table stands for the window's own minimum, and a null text for no
// file at all.
TEST_F(WindowMemoryTest, TheWindowIsFittedToTheScreenItOpensOn) {
    struct Case {
        const char* remembered;
        RECT work;
        POINT frame;
        int cx, cy;
        const char* why;
    } cases[] = {
        {"size 1280 960\nposition 0 0\nscale 1\n", {0, 0, 640, 480}, {0, 0}, 638, 455,
         "larger than the screen: no larger than its work area with the frame"},
        {"size 500 300\nposition 2500 1800\n", {0, 0, 640, 480}, {138, 155}, 500, 300,
         "left on a screen that is gone: moved wholly onto this one"},
        {"size 500 300\nposition 10 -40\n", {0, 30, 640, 480}, {10, 30}, 500, 300,
         "the title bar under a panel: moved below it"},
        {"size 50 50\nposition 10 10\n", {0, 0, 640, 480}, {10, 10}, 0, 0, "smaller than the minimum"},
        {nullptr, {0, 0, 640, 480}, {0, 0}, 600, 420, "nothing remembered: the usual size fits a 640 x 480 screen"},
    };
    for (const Case& c : cases) {
        // The run of the case before wrote its own file at its end, so it is removed even where
        // this case remembers nothing.
        fs::remove_all(folder + "/state");
        if (c.remembered) {
            fs::create_directories(folder + "/state/quill");
            std::ofstream(MemoryFile()) << c.remembered;
        }
        work = c.work;
        frame = RECT{1, 20, 1, 5};
        Restart();
        RunViewer(KitGuide(), [&] {
            DESKTOPPLACE dp = Desktop();
            POINT minimum = headless::MinimumSize(hwndMain);
            EXPECT_EQ(dp.cx, c.cx ? c.cx : minimum.x) << c.why;
            EXPECT_EQ(dp.cy, c.cy ? c.cy : minimum.y) << c.why;
            if (c.remembered) {
                EXPECT_EQ(dp.ptFrame.x, c.frame.x) << c.why;
                EXPECT_EQ(dp.ptFrame.y, c.frame.y) << c.why;
            }
            EXPECT_GE(dp.ptFrame.x, c.work.left) << c.why;
            EXPECT_GE(dp.ptFrame.y, c.work.top) << c.why;
            // These sums repeat the frame's widths: left edge, inside and right edge across, then
            // title bar, inside and bottom edge down.
            EXPECT_LE(dp.ptFrame.x + 1 + dp.cx + 1, c.work.right) << c.why;
            EXPECT_LE(dp.ptFrame.y + 20 + dp.cy + 5, c.work.bottom) << c.why;
        });
    }
}

// A scale that comes from the environment belongs to that run. Neither it nor a zoom made on top
// of it may be written, but a zoom remembered earlier must survive the rewriting of the file.
TEST_F(WindowMemoryTest, ARunUnderQuillScaleLeavesTheRememberedZoomAsItWas) {
    struct Case {
        const char* before;
        const char* after;   // the zoom line after the run, "" for none
        const char* why;
    } cases[] = {
        {nullptr, "", "nothing remembered: the run's scale is not written"},
        {"size 600 420\n", "", "no zoom remembered: none is written"},
        {"size 600 420\nscale 3\n", "scale 3\n", "the zoom chosen before stays"},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder + "/state");
        if (c.before) {
            fs::create_directories(folder + "/state/quill");
            std::ofstream(MemoryFile()) << c.before;
        }
        Restart();
        // The variable is what the viewer can look up, and the start scale makes the screen match
        // it. It is unset right after the run, as it would otherwise reach the next case and later
        // tests.
        setenv("QUILL_SCALE", "2", 1);
        headless::SetStartScale(2);
        RunViewer(KitGuide(), [&] {
            EXPECT_EQ(GetScreenScale(), 2) << c.why << ": the run's own scale";
            headless::PressWith(VK_CONTROL, VK_OEM_PLUS);   // and a zoom within the run
        });
        unsetenv("QUILL_SCALE");
        std::string text = ReadBytes(MemoryFile());
        size_t at = text.find("scale");
        // Compares everything from the zoom line to the end of the file, so that line also has to
        // be the last one.
        EXPECT_EQ(at == std::string::npos ? std::string() : text.substr(at), c.after) << c.why << ": " << text;
    }
}

// Closing the window ends the viewer by another way than Ctrl and Q, with the window destroyed
// first, so the place must be taken while the window still exists.
TEST_F(WindowMemoryTest, ClosingTheWindowRemembersItToo) {
    RunViewer(KitGuide(), [&] {
        Place(0, 0, 700, 400);
        headless::Close(hwndMain);
        headless::Pump();
    });
    EXPECT_NE(ReadBytes(MemoryFile()).find("size 700 400\n"), std::string::npos);
}

// The file is malformed on purpose: reading it would put a line on standard error, so silence
// shows that it was not opened. The zoom gives the viewer something to remember, so unchanged
// bytes show that nothing was written either.
TEST_F(WindowMemoryTest, AScreenWithoutADesktopNeitherReadsNorWritesIt) {
    fs::create_directories(folder + "/state/quill");
    std::ofstream(MemoryFile()) << "size 800 600\nscale nine\n";
    headless::SetNoDesktop();
    testing::internal::CaptureStderr();
    RunViewer(KitGuide() + " 0", [&] {
        EXPECT_EQ(GetScreenScale(), 1);
        headless::PressWith(VK_CONTROL, VK_OEM_PLUS);
        headless::PressWith(VK_CONTROL, 'Q');
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the bad file was not even read";
    EXPECT_EQ(ReadBytes(MemoryFile()), "size 800 600\nscale nine\n");
}

TEST_F(WindowMemoryTest, AFileThatIsNotOneIsIgnoredWithOneLineOnStandardError) {
    struct Case {
        // Gets the path of the memory file, whose parent folder already exists, and puts something
        // unusable there.
        std::function<void(const std::string&)> make;
        const char* said;
        bool replaced;   // the viewer's end writes a good file in its place
        const char* why;
    } cases[] = {
        {[](const std::string& p) { std::ofstream(p) << "size 800 600\nscale nine\n"; }, "makes no sense at line 2", true,
         "a line that is not understood"},
        {[](const std::string& p) { std::ofstream(p) << std::string(4000, 'x'); }, "is not a remembered window", true,
         "far too long to be ours"},
        {[](const std::string& p) { fs::create_directories(p); }, "cannot be read", false,
         "a folder where the file would be: nothing is written over it either, and that is said too"},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder + "/state");
        fs::create_directories(folder + "/state/quill");
        c.make(MemoryFile());
        // Done before the capture starts, so that just the output of the run itself is counted.
        Restart();
        testing::internal::CaptureStderr();
        RunViewer(KitGuide() + " 0", [&] {
            EXPECT_EQ(Desktop().cx, 600) << c.why << ": the usual size";
            EXPECT_EQ(GetScreenScale(), 1) << c.why;
            headless::PressWith(VK_CONTROL, 'Q');
        });
        std::string err = testing::internal::GetCapturedStderr();
        size_t at = err.find(c.said);
        EXPECT_NE(at, std::string::npos) << c.why << ": " << err;
        // Searches on from one character past the first find, so a repeated message is caught even
        // within the same line.
        EXPECT_EQ(err.find(c.said, at + 1), std::string::npos) << c.why << ": said once";
        // A bad file costs one line when it is read. The folder costs two, since the viewer also
        // fails to write there at its end and says so.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.replaced ? 1 : 2) << c.why << ": " << err;
        if (c.replaced) {
            // The unusable file must not block remembering for good: the run fell back on the
            // usual size, and that is what it leaves behind.
            EXPECT_NE(ReadBytes(MemoryFile()).find("size 600 420\n"), std::string::npos) << c.why;
        }
    }
}

}  // namespace
