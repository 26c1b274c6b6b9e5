// The remembered window on the headless screen: written when the viewer ends,
// restored at the next start, and a file that is not one ignored with a line
// on standard error.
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

class WindowMemoryTest : public ViewerTest {
protected:
    std::string MemoryFile() const { return folder + "/state/quill/quillhlp.window"; }
    static RECT Desktop() {
        RECT rc{};
        GetDesktopPlacement(hwndMain, &rc);
        return rc;
    }
    // Starts the viewer again as a new program would.
    void Restart() {
        ResetViewerApp();
        headless::Install();
    }
};

TEST_F(WindowMemoryTest, SizePositionAndScaleComeBackAtTheNextStart) {
    RunViewer(KitGuide() + " 0", [&] {
        RECT moved{100, 60, 100 + 900, 60 + 500};
        SetDesktopPlacement(hwndMain, &moved);
        headless::PressWith(VK_CONTROL, VK_OEM_PLUS);   // zoom to 2
        headless::PressWith(VK_CONTROL, 'Q');
    });
    std::string text = ReadBytes(MemoryFile());
    EXPECT_NE(text.find("size 900 500\n"), std::string::npos) << text;
    EXPECT_NE(text.find("position 100 60\n"), std::string::npos) << text;
    EXPECT_NE(text.find("scale 2\n"), std::string::npos) << text;
    EXPECT_EQ(fs::directory_iterator(folder + "/state/quill") != fs::directory_iterator(), true);
    int files = 0;
    for (const auto& e : fs::directory_iterator(folder + "/state/quill")) files += e.is_regular_file();
    EXPECT_EQ(files, 1) << "no temporary file is left beside it";

    Restart();
    RunViewer(KitGuide() + " 0", [&] {
        RECT rc = Desktop();
        EXPECT_EQ(rc.left, 100);
        EXPECT_EQ(rc.top, 60);
        EXPECT_EQ(rc.right - rc.left, 900);
        EXPECT_EQ(rc.bottom - rc.top, 500);
        EXPECT_EQ(GetScreenScale(), 2);
        RECT wr;
        GetWindowRect(hwndMain, &wr);
        EXPECT_EQ(wr.right - wr.left, 450) << "the window in the layer's pixels: half at scale 2";
        EXPECT_EQ(Caption(), "QHlp: Welcome to Quill Help");
    });
}

TEST_F(WindowMemoryTest, ClosingTheWindowRemembersItToo) {
    RunViewer(KitGuide(), [&] {
        RECT moved{0, 0, 700, 400};
        SetDesktopPlacement(hwndMain, &moved);
        headless::Close(hwndMain);
        headless::Pump();
    });
    EXPECT_NE(ReadBytes(MemoryFile()).find("size 700 400\n"), std::string::npos);
}

TEST_F(WindowMemoryTest, AFileThatIsNotOneIsIgnoredWithOneLineOnStandardError) {
    struct Case {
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
        Restart();
        testing::internal::CaptureStderr();
        RunViewer(KitGuide() + " 0", [&] {
            RECT rc = Desktop();
            EXPECT_EQ(rc.right - rc.left, 640) << c.why << ": the usual size";
            EXPECT_EQ(GetScreenScale(), 1) << c.why;
            headless::PressWith(VK_CONTROL, 'Q');
        });
        std::string err = testing::internal::GetCapturedStderr();
        size_t at = err.find(c.said);
        EXPECT_NE(at, std::string::npos) << c.why << ": " << err;
        EXPECT_EQ(err.find(c.said, at + 1), std::string::npos) << c.why << ": said once";
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.replaced ? 1 : 2) << c.why << ": " << err;
        if (c.replaced) {
            EXPECT_NE(ReadBytes(MemoryFile()).find("size 640 480\n"), std::string::npos) << c.why;
        }
    }
}

}  // namespace
