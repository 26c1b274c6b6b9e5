// The real viewer in a real window: quillhlp under a virtual X display of the
// test's own, driven by xdotool as a person would drive it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_commands.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}
std::string Bin(const std::string& name) { return Env("QUILL_BINARY_DIR", ".") + "/bin/" + name; }

// Runs a shell command and returns its standard output without the line's end.
std::string Shell(const std::string& command) {
    std::string out = RunCommand(command).out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// One virtual display for the whole suite, large enough for the viewer at x2.
const char* kScreen = "1280x1024x24";
pid_t g_xvfb = -1;
pid_t g_wm = -1;
std::string g_skip;

class ViewerWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "import", "compare", "convert", "xclip"})
            if (!HaveCommand(tool)) {
                g_skip = std::string(tool) + " is not installed (./scripts/setup installs it)";
                return;
            }
        // Another virtual display starting at the same moment can take the number
        // Xvfb picked; a few attempts get past that.
        for (int attempt = 0; attempt < 5; attempt++) {
            std::string display = StartXvfb();
            if (!display.empty()) {
                setenv("DISPLAY", display.c_str(), 1);
                if (!StartWindowManager(display)) g_skip = "openbox did not start on the virtual display";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200 * (attempt + 1)));
        }
        g_skip = "Xvfb could not start a display here";
    }

    // Starts Xvfb on a free display and returns its name (":N"), empty on failure.
    static std::string StartXvfb() {
        int fds[2];
        if (pipe(fds) != 0) return std::string();
        g_xvfb = fork();
        if (g_xvfb == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", kScreen, "-nolisten", "tcp",
                   (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        char buf[32] = {0};
        ssize_t n = read(fds[0], buf, sizeof buf - 1);
        close(fds[0]);
        int number = n > 0 ? std::atoi(buf) : -1;
        if (number < 0 || (n > 0 && buf[0] == '\n')) {
            kill(g_xvfb, SIGTERM);
            waitpid(g_xvfb, nullptr, 0);
            g_xvfb = -1;
            return std::string();
        }
        // The number is written before the server is ready for clients, and a
        // display another server took meanwhile fails here; wait until it answers.
        std::string display = ":" + std::to_string(number);
        for (int i = 0; i < 60; i++) {
            if (waitpid(g_xvfb, nullptr, WNOHANG) != 0) break;
            if (std::system(("DISPLAY=" + display + " xdotool getmouselocation >/dev/null 2>&1").c_str()) == 0)
                return display;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::fprintf(stderr, "Xvfb on %s did not answer; trying again\n", display.c_str());
        kill(g_xvfb, SIGTERM);
        waitpid(g_xvfb, nullptr, 0);
        g_xvfb = -1;
        return std::string();
    }
    // A window manager of the kind desktops have, which frames every window
    // with a title bar and borders and places it by its frame. Ready once it
    // has named its check window on the root.
    static bool StartWindowManager(const std::string& display) {
        g_wm = fork();
        if (g_wm == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, 1);
                dup2(null, 2);
            }
            execlp("openbox", "openbox", "--sm-disable", (char*)nullptr);
            _exit(127);
        }
        for (int i = 0; i < 100; i++) {
            if (Shell("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    static void TearDownTestSuite() {
        if (g_wm > 0) {
            kill(g_wm, SIGTERM);
            waitpid(g_wm, nullptr, 0);
        }
        if (g_xvfb > 0) {
            kill(g_xvfb, SIGTERM);
            waitpid(g_xvfb, nullptr, 0);
        }
    }

    void SetUp() override {
        if (!g_skip.empty()) GTEST_SKIP() << g_skip;
        // Under /tmp, not $TMPDIR: the viewer's socket path inside must stay short.
        dir_ = MakeTempFolder("quill-window").string();
        ASSERT_FALSE(dir_.empty());
        fs::create_directory(dir_ + "/run");
        chmod((dir_ + "/run").c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", (dir_ + "/run").c_str(), 1);
        setenv("XDG_STATE_HOME", (dir_ + "/state").c_str(), 1);
        fs::copy_file(Env("QUILL_SOURCE_DIR", ".") + "/kit/quillhlp.qhl", dir_ + "/quillhlp.qhl");
    }
    void TearDown() override {
        for (pid_t p : viewers_) {
            kill(p, SIGKILL);
            waitpid(p, nullptr, 0);
        }
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Starts quillhlp in the test folder with these arguments.
    pid_t StartViewer(const std::vector<std::string>& args, const char* scale = nullptr, const char* display = nullptr) {
        // A window that closes on a key's press is gone before its release: the
        // display would hold the key down into the next viewer, which would take it.
        Shell("xdotool keyup Alt_L Control_L Shift_L q w Escape Return 2>/dev/null");
        pid_t p = fork();
        if (p == 0) {
            if (scale) setenv("QUILL_SCALE", scale, 1);
            if (display) setenv("DISPLAY", display, 1);
            if (chdir(dir_.c_str()) != 0) _exit(126);
            std::vector<std::string> all{Bin("quillhlp")};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (auto& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            if (!freopen("/dev/null", "w", stdout)) _exit(126);
            // The display libraries, loaded and unloaded at run time, leave blocks
            // the leak checker cannot name; the viewer's own code is leak-checked on
            // the headless screen.
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
        viewers_.push_back(p);
        return p;
    }

    // The window whose title matches, waited for up to a few seconds.
    static std::string FindWindow(const std::string& titleRegex, bool onlyVisible = true) {
        return Shell(std::string("timeout 10 xdotool search --sync ") + (onlyVisible ? "--onlyvisible " : "") +
                     "--name " + Quote(titleRegex) + " 2>/dev/null | head -1");
    }
    static std::string Title(const std::string& wid) { return Shell("xdotool getwindowname " + wid); }
    // Waits until the window's title is `want` (titles change after the viewer has handled the input).
    static std::string TitleBecomes(const std::string& wid, const std::string& want) {
        std::string t;
        for (int i = 0; i < 100; i++) {
            t = Title(wid);
            if (t == want) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return t;
    }
    static void Do(const std::string& xdotoolArgs) {
        Shell("xdotool " + xdotoolArgs);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    // Viewer windows of the viewers this test started that are still running.
    int VisibleViewers() {
        int n = 0;
        for (pid_t p : viewers_) {
            if (waitpid(p, nullptr, WNOHANG) != 0) continue;
            std::string ids = Shell("xdotool search --all --onlyvisible --pid " + std::to_string(p) +
                                    " --name '^(QuillHlp|QHlp|Help): ' 2>/dev/null");
            std::istringstream in(ids);
            for (std::string line; std::getline(in, line);)
                if (!line.empty()) n++;
        }
        return n;
    }
    std::string Snapshot(const std::string& wid, const std::string& name) {
        std::string path = dir_ + "/" + name + ".png";
        Shell("import -window " + wid + " " + path);
        return path;
    }
    // Pixels that differ between two snapshots.
    static long Difference(const std::string& a, const std::string& b) {
        std::string out = Shell("compare -metric AE " + a + " " + b + " null: 2>&1");
        return std::atol(out.c_str());
    }

    // An xdotool window id as xwininfo and xprop write it.
    static std::string Hex(const std::string& wid) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%lx", std::strtoul(wid.c_str(), nullptr, 10));
        return hex;
    }
    static std::string Geometry(const std::string& wid) {
        return Shell("xdotool getwindowgeometry " + wid + " | tr -s ' ' | tr '\\n' ' '");
    }
    // The first hotspot of a topic where the author's tool lays it out: left, top, right, bottom.
    std::vector<int> FirstSpot(int topic) {
        std::string layout = Shell(Bin("qhltool") + " render " + dir_ + "/quillhlp.qhl " + std::to_string(topic) + " " +
                                   dir_ + "/t.png --width " + std::to_string(kClientCx) + " --height " +
                                   std::to_string(kClientCy));
        int i, l, t, r, b;
        if (std::sscanf(layout.c_str(), "metrics %*d %*d lines %*d page %*d spot %d %d %d %d %d", &i, &l, &t, &r, &b) != 5)
            return {};
        return {l, t, r, b};
    }

    // The menu bar's height and the window's client size for qhltool render.
    static constexpr int kMenuHeight = 20;
    static constexpr int kClientCx = 600 - 17, kClientCy = 420 - kMenuHeight;

    // A message box by its caption. Boxes are plain X windows that xdotool's
    // search does not list, so the window tree is read instead.
    // A box may have its owner's caption: `besides` (an xdotool id) is not taken.
    static std::string FindBox(const std::string& caption, const std::string& besides = "") {
        std::string skip = besides.empty() ? "none" : Hex(besides);
        for (int i = 0; i < 100; i++) {
            std::string id = Shell("xwininfo -root -tree | grep -F " + Quote("\"" + caption + "\"") +
                                   " | awk '{print $1}' | grep -vx " + skip + " | head -1");
            if (!id.empty()) return id;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::string();
    }

    std::string dir_;
    std::vector<pid_t> viewers_;
};

TEST_F(ViewerWindowTest, KeysMouseAndMenuMoveBetweenTopics) {
    StartViewer({"quillhlp.qhl"});
    std::string wid = FindWindow("^QuillHlp: Index$");
    ASSERT_FALSE(wid.empty()) << "no viewer window";
    Do("key --window " + wid + " Down Return");
    EXPECT_EQ(TitleBecomes(wid, "QHlp: Welcome to Quill Help"), "QHlp: Welcome to Quill Help");

    // Click the second hotspot where the author's tool says it lies.
    std::string layout = Shell(Bin("qhltool") + " render " + dir_ + "/quillhlp.qhl 0 " + dir_ + "/t0.png --width " +
                               std::to_string(kClientCx) + " --height " + std::to_string(kClientCy));
    int i, l, t, r, b;
    char label[80] = {0};
    std::istringstream in(layout);
    bool found = false;
    for (std::string line; std::getline(in, line);)
        if (std::sscanf(line.c_str(), "spot %d %d %d %d %d %79[^\n]", &i, &l, &t, &r, &b, label) == 6 && i == 1) {
            found = true;
            break;
        }
    ASSERT_TRUE(found) << layout;
    Do("mousemove --window " + wid + " " + std::to_string((l + r) / 2) + " " + std::to_string((t + b) / 2 + kMenuHeight) +
       " click 1");
    EXPECT_EQ(TitleBecomes(wid, std::string("QHlp: ") + label), std::string("QHlp: ") + label);

    // The menu by mouse: "Index!" is the first command on the bar.
    Do("mousemove --window " + wid + " 20 10 click 1");
    EXPECT_EQ(TitleBecomes(wid, "QuillHlp: Index"), "QuillHlp: Index");
    // ... and by Alt with its letter: Forward is grayed in the index, so nothing happens.
    Do("key --window " + wid + " alt+f");
    EXPECT_EQ(Title(wid), "QuillHlp: Index");
    Do("key --window " + wid + " Return");   // the entry selected earlier
    EXPECT_EQ(TitleBecomes(wid, "QHlp: Welcome to Quill Help"), "QHlp: Welcome to Quill Help");
    Do("key --window " + wid + " alt+f");
    EXPECT_EQ(TitleBecomes(wid, "QHlp: Finding your way"), "QHlp: Finding your way");
    Do("key --window " + wid + " alt+p");
    EXPECT_EQ(TitleBecomes(wid, "QHlp: Welcome to Quill Help"), "QHlp: Welcome to Quill Help");
    Snapshot(wid, "welcome");
    Do("key --window " + wid + " alt+q");
    for (int k = 0; k < 50 && waitpid(viewers_[0], nullptr, WNOHANG) == 0; k++)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(kill(viewers_[0], 0), -1) << "Quit did not end the viewer";
}

TEST_F(ViewerWindowTest, TheWheelScrollsALongTopicAndHomeGoesBack) {
    // A low window, so that a topic of the guide is longer than a page.
    const int cy = 170;   // above the window's minimum
    StartViewer({"quillhlp.qhl", "0"});
    std::string wid = FindWindow("^QHlp: ");
    ASSERT_FALSE(wid.empty());
    Do("windowsize " + wid + " 640 " + std::to_string(cy));
    std::string out = Shell(Bin("qhltool") + " render " + dir_ + "/quillhlp.qhl 0 " + dir_ + "/t.png --width " +
                            std::to_string(kClientCx) + " --height " + std::to_string(cy - kMenuHeight));
    int lines = 0, page = 1;
    std::sscanf(out.c_str(), "metrics %*d %*d lines %d page %d", &lines, &page);
    ASSERT_GT(lines, page + 3) << out;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string top = Snapshot(wid, "top");
    Do("mousemove --window " + wid + " 300 100 click 5 click 5");
    std::string scrolled = Snapshot(wid, "scrolled");
    EXPECT_GT(Difference(top, scrolled), 2000);
    Do("key --window " + wid + " Home");
    // Back at the top: only the moving frame of the selected hotspot may differ.
    EXPECT_LT(Difference(top, Snapshot(wid, "home")), 300);
}

TEST_F(ViewerWindowTest, ACtrlDoubleClickOnTheTopRowAsksBeforeRebuilding) {
    StartViewer({"quillhlp.qhl", "0"});
    std::string wid = FindWindow("^QHlp: ");
    ASSERT_FALSE(wid.empty());
    std::string before = ReadBytes(dir_ + "/quillhlp.qhl");
    Do("mousemove --window " + wid + " 200 " + std::to_string(kMenuHeight + 1) + " keydown --window " + wid + " ctrl click --repeat 2 --delay 60 1 keyup --window " + wid + " ctrl");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(Shell("xwininfo -root -tree | grep -F '\"HELP Warning\"'").empty());   // one row lower: nothing asked
    Do("mousemove --window " + wid + " 200 " + std::to_string(kMenuHeight) + " keydown --window " + wid + " ctrl click --repeat 2 --delay 60 1 keyup --window " + wid + " ctrl");
    std::string box = FindBox("HELP Warning");
    ASSERT_FALSE(box.empty()) << "no confirmation box";
    EXPECT_EQ(Title(wid), "QHlp: Welcome to Quill Help");   // the box is modal: nothing moved yet
    Do("key --window " + box + " Escape");          // No
    EXPECT_EQ(TitleBecomes(wid, "QuillHlp: Index"), "QuillHlp: Index");
    EXPECT_TRUE(ReadBytes(dir_ + "/quillhlp.qhl") == before);
}

TEST_F(ViewerWindowTest, ASecondStartHandsItsTopicToTheRunningViewerAndEnds) {
    StartViewer({"quillhlp.qhl"});
    std::string wid = FindWindow("^QuillHlp: Index$");
    ASSERT_FALSE(wid.empty());
    pid_t second = StartViewer({"quillhlp.qhl", "The menu"});
    int status = -1;
    for (int k = 0; k < 100 && waitpid(second, &status, WNOHANG) == 0; k++)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second viewer did not end";
    EXPECT_EQ(TitleBecomes(wid, "QHlp: The menu"), "QHlp: The menu");
    EXPECT_EQ(VisibleViewers(), 1);
    // Another name is another help file: it runs beside the first.
    fs::copy_file(dir_ + "/quillhlp.qhl", dir_ + "/other.qhl");
    StartViewer({"other.qhl"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_FALSE(FindWindow("^QuillHlp: Index$").empty());
    EXPECT_EQ(VisibleViewers(), 2);
}

TEST_F(ViewerWindowTest, APathWithBlanksIsOneArgumentAndTheTopicAnother) {
    fs::create_directories(dir_ + "/a b");
    fs::copy_file(dir_ + "/quillhlp.qhl", dir_ + "/a b/my guide.qhl");
    StartViewer({dir_ + "/a b/my guide.qhl", "Keys and scrolling"});
    EXPECT_FALSE(FindWindow("^QHlp: Keys and scrolling$").empty()) << "the file was not opened on its topic";
}

// A help file saved, deleted and saved again beside the running viewer, as an
// author's editor does: what the window shows follows it.
TEST_F(ViewerWindowTest, TheWindowFollowsTheHelpFileRewrittenAndDeletedUnderIt) {
    auto save = [this](const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        WriteBytes(dir_ + "/live.tmp", text);
        fs::rename(dir_ + "/live.tmp", dir_ + "/live.qhl");
    };
    // A snapshot once it differs from `from`, waited for up to a few seconds.
    auto changedFrom = [this](const std::string& wid, const std::string& from, const std::string& name) {
        std::string now;
        for (int i = 0; i < 50; i++) {
            now = Snapshot(wid, name);
            if (Difference(from, now) > 50) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return now;
    };
    save({"00000000 <P>One", "00000000 <S>Two", "00000000 <P>Three", "<P>One", "the first", "<S>Two",
          "the second topic", "<P>Three", "the third"});
    StartViewer({"live.qhl", "Two"});
    std::string wid = FindWindow("^QHlp: Two$");
    ASSERT_FALSE(wid.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string shown = Snapshot(wid, "shown");

    fs::remove(dir_ + "/live.qhl");
    std::string gone = changedFrom(wid, shown, "gone");
    EXPECT_GT(Difference(shown, gone), 50) << "the window still shows the topic of a deleted file";
    // Said in the window: text where the topic's text was, no box.
    std::string ink = Shell("convert " + gone + " -crop 400x40+0+" + std::to_string(kMenuHeight + 12) +
                            " +repage -threshold 50% -format '%[fx:mean]' info:");
    EXPECT_LT(std::atof(ink.c_str()), 0.999) << "the window is blank";
    EXPECT_TRUE(Shell("xwininfo -root -tree | grep -F '\"QuillHlp\"'").empty()) << "a box was shown";

    save({"00000000 <S>Two", "00000000 <P>One", "00000000 <P>Three", "<S>Two", "the second topic, first now",
          "<P>One", "the first", "<P>Three", "the third"});
    changedFrom(wid, gone, "back");
    EXPECT_EQ(Title(wid), "QHlp: Two");
    Do("key --window " + wid + " alt+f");   // the next topic of the new index
    EXPECT_EQ(TitleBecomes(wid, "QHlp: One"), "QHlp: One");

    save({"00000000 <P>Three", "<P>Three", "the third"});
    EXPECT_EQ(TitleBecomes(wid, "QuillHlp: Index"), "QuillHlp: Index") << "its title is gone: the index";
}

TEST_F(ViewerWindowTest, OnADenseDisplayEverythingIsLargerAndClicksStillHit) {
    StartViewer({"quillhlp.qhl", "0"}, "2");
    std::string wid = FindWindow("^QHlp: ");
    ASSERT_FALSE(wid.empty());
    std::string geometry = Shell("xdotool getwindowgeometry " + wid + " | grep Geometry");
    EXPECT_NE(geometry.find("1200x840"), std::string::npos) << geometry;
    // The first hotspot, at twice the place the author's tool gives at scale 1.
    std::string layout = Shell(Bin("qhltool") + " render " + dir_ + "/quillhlp.qhl 0 " + dir_ + "/t0.png --width " +
                               std::to_string(kClientCx) + " --height " + std::to_string(kClientCy));
    int i, l, t, r, b;
    char label[80] = {0};
    ASSERT_EQ(std::sscanf(layout.c_str(), "metrics %*d %*d lines %*d page %*d spot %d %d %d %d %d %79[^\n]", &i, &l,
                          &t, &r, &b, label), 6)
        << layout;
    Do("mousemove --window " + wid + " " + std::to_string(l + r) + " " + std::to_string(t + b + 2 * kMenuHeight) +
       " click 1");
    EXPECT_EQ(TitleBecomes(wid, std::string("QHlp: ") + label), std::string("QHlp: ") + label);
}

// Waits up to a few seconds for a viewer to end; its wait status, or -1 while it runs.
int WaitForEnd(pid_t p) {
    int status = -1;
    for (int k = 0; k < 100; k++) {
        if (waitpid(p, &status, WNOHANG) == p) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

TEST_F(ViewerWindowTest, TheEndSignalsEndTheViewerAsQuitDoes) {
    struct Case {
        int sig;
        bool withBox;
        const char* why;
    } cases[] = {
        {SIGTERM, false, "kill and timeout send SIGTERM"},
        {SIGINT, false, "Ctrl+C in the terminal that started it"},
        {SIGHUP, false, "the session ends"},
        {SIGTERM, true, "a question that is up answers No first"},
    };
    for (const Case& c : cases) {
        std::string before = ReadBytes(dir_ + "/quillhlp.qhl");
        pid_t p = StartViewer({"quillhlp.qhl", "0"});
        std::string wid = FindWindow("^QHlp: ");
        ASSERT_FALSE(wid.empty()) << c.why;
        if (c.withBox) {
            Do("mousemove --window " + wid + " 200 " + std::to_string(kMenuHeight) + " keydown --window " + wid +
               " ctrl click --repeat 2 --delay 60 1 keyup --window " + wid + " ctrl");
            ASSERT_FALSE(FindBox("HELP Warning").empty()) << c.why;
        }
        kill(p, c.sig);
        int status = WaitForEnd(p);
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << c.why << ": status " << status;
        EXPECT_TRUE(ReadBytes(dir_ + "/quillhlp.qhl") == before) << c.why;
    }
}

TEST_F(ViewerWindowTest, BoxesAreWindowsOfTheViewersOwnAndAHandOverDuringOneIsShownAfter) {
    // Error 1 at start-up: the first topic's index entry is more than 30 lines off.
    std::string filler;
    for (int i = 0; i < 30; i++) filler += "filler\r\n";
    WriteBytes(dir_ + "/far.qhl", "00000040 <P>Far away\r\n00000299 <P>Near\r\n" + filler +
                                      "<P>Far away\r\ntext\r\n<P>Near\r\nclose by\r\n");
    struct Case {
        std::vector<std::string> args;
        bool rebuild;              // the box is the rebuild question, asked by a Ctrl double click
        const char* caption;
        const char* close;         // the key that closes it
        const char* handedOver;    // the topic a second start hands over meanwhile
        const char* why;
    } cases[] = {
        {{"quillhlp.qhl", "0"}, true, "HELP Warning", "Escape", "The menu", "the rebuild question"},
        {{"far.qhl", "0"}, false, "QuillHlp", "Return", "Near", "error 1 at start-up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        pid_t viewer = StartViewer(c.args);
        std::string wid = FindWindow("^(QHlp: .*|QuillHlp)$", false);   // boxes are not listed
        ASSERT_FALSE(wid.empty());
        std::string before = Title(wid);
        if (c.rebuild)
            Do("mousemove --window " + wid + " 200 " + std::to_string(kMenuHeight) + " keydown --window " + wid +
               " ctrl click --repeat 2 --delay 60 1 keyup --window " + wid + " ctrl");
        std::string box = FindBox(c.caption, wid);
        ASSERT_FALSE(box.empty()) << "no box";
        // The viewer's own window, kept above the viewer's, in its black on white look.
        std::string props = Shell("xprop -id " + box + " _NET_WM_PID WM_TRANSIENT_FOR");
        EXPECT_NE(props.find("_NET_WM_PID(CARDINAL) = " + std::to_string(viewer)), std::string::npos) << props;
        EXPECT_NE(props.find("window id # " + Hex(wid)), std::string::npos) << props << ", owner " << Hex(wid);
        std::string shot = Snapshot(box, "box");
        double white = std::atof(Shell("convert " + shot + " -colorspace Gray -format '%[fx:mean]' info:").c_str());
        EXPECT_GT(white, 0.75) << "the box is not drawn in the viewer's look";
        // A second start while the box is up hands over at once and ends.
        pid_t second = StartViewer({c.args[0], c.handedOver});
        int status = WaitForEnd(second);
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the hand-over waited for the box";
        EXPECT_EQ(Title(wid), before) << "the topic was shown under the box";
        Do(std::string("key --window ") + box + " " + c.close);
        EXPECT_EQ(TitleBecomes(wid, std::string("QHlp: ") + c.handedOver), std::string("QHlp: ") + c.handedOver);
        EXPECT_EQ(VisibleViewers(), 1);
        kill(viewer, SIGTERM);
        WaitForEnd(viewer);
    }
}

TEST_F(ViewerWindowTest, TheSameBareNameOfAnotherFileNeverHandsOver) {
    // Paths with a blank are opened by their bare name, which both share.
    for (const char* folder : {"/dir A", "/dir B"}) {
        fs::create_directory(dir_ + folder);
        fs::copy_file(dir_ + "/quillhlp.qhl", dir_ + folder + "/guide.qhl");
    }
    pid_t first = StartViewer({dir_ + "/dir A/guide.qhl"});
    std::string wid = FindWindow("^QuillHlp: Index$");
    ASSERT_FALSE(wid.empty());
    pid_t other = StartViewer({dir_ + "/dir B/guide.qhl", "The menu"});
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(waitpid(other, nullptr, WNOHANG), 0) << "the start on another file handed over and ended";
    EXPECT_EQ(Title(wid), "QuillHlp: Index") << "the first viewer showed the other file's topic";
    EXPECT_EQ(VisibleViewers(), 2);
    // The same file by the same path still hands over.
    pid_t again = StartViewer({dir_ + "/dir A/guide.qhl", "The menu"});
    int status = WaitForEnd(again);
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the same file did not hand over";
    EXPECT_EQ(TitleBecomes(wid, "QHlp: The menu"), "QHlp: The menu");
    EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0);
}

TEST_F(ViewerWindowTest, AStartOnAnotherDisplayRunsItsOwnViewer) {
    StartViewer({"quillhlp.qhl"});
    std::string wid = FindWindow("^QuillHlp: Index$");
    ASSERT_FALSE(wid.empty());
    pid_t firstServer = g_xvfb;
    std::string other = StartXvfb();
    pid_t otherServer = g_xvfb;
    g_xvfb = firstServer;
    if (other.empty()) GTEST_SKIP() << "a second virtual display could not start";
    pid_t second = StartViewer({"quillhlp.qhl", "The menu"}, nullptr, other.c_str());
    std::string there = Shell("DISPLAY=" + other + " timeout 10 xdotool search --sync --onlyvisible --name '^QHlp: The menu$' 2>/dev/null | head -1");
    EXPECT_FALSE(there.empty()) << "no viewer of its own on the second display";
    EXPECT_EQ(waitpid(second, nullptr, WNOHANG), 0);
    EXPECT_EQ(Title(wid), "QuillHlp: Index") << "the viewer on the first display took the topic";
    kill(second, SIGTERM);
    WaitForEnd(second);
    kill(otherServer, SIGTERM);
    waitpid(otherServer, nullptr, 0);
}

TEST_F(ViewerWindowTest, CtrlCPutsTheTopicOnTheDesktopClipboardAsText) {
    // \xE9 is an e with an acute accent in the viewer's character set; the desktop gets UTF-8.
    std::ofstream(dir_ + "/small.qhl", std::ios::binary)
        << "00000000 <P>Caf\xE9\r\n<P>Caf\xE9\r\nHello <B>bold<D> caf\xE9\r\n\r\nsecond line\r\n";
    StartViewer({"small.qhl", "0"});
    std::string wid = FindWindow("^QHlp: ");
    ASSERT_FALSE(wid.empty());
    Do("key --window " + wid + " ctrl+c");
    std::string text;
    for (int i = 0; i < 40 && text.empty(); i++) {
        text = RunCommand("timeout 5 xclip -selection clipboard -o 2>/dev/null").out;
        if (text.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(text, "Hello bold caf\xC3\xA9\nsecond line\n");
}

TEST_F(ViewerWindowTest, ADragSetsThePrimarySelectionThatAMiddleClickPastes) {
    std::ofstream(dir_ + "/small.qhl", std::ios::binary)
        << "00000000 <P>Small\r\n<P>Small\r\nHello primary world\r\n\r\nsecond line\r\n";
    StartViewer({"small.qhl", "0"});
    std::string wid = FindWindow("^QHlp: ");
    ASSERT_FALSE(wid.empty());
    std::string y = std::to_string(kMenuHeight + 18);   // the first line, below the top margin
    Do("mousemove --window " + wid + " 2 " + y + " mousedown 1 mousemove --window " + wid + " 300 " + y +
       " mousemove --window " + wid + " 580 " + y + " mouseup 1");
    std::string text;
    for (int i = 0; i < 40 && text.empty(); i++) {
        text = RunCommand("timeout 5 xclip -selection primary -o 2>/dev/null").out;
        if (text.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(text, "Hello primary world");
    EXPECT_EQ(Title(wid), "QHlp: Small");
}

TEST_F(ViewerWindowTest, ThePointerIsAHandOverAHotspotAndAnArrowElsewhere) {
    if (!HaveCommand(Bin("../tests/cursor_probe"))) GTEST_SKIP() << "cursor_probe is not built";
    StartViewer({"quillhlp.qhl", "0"});
    std::string wid = FindWindow("^QHlp: ");
    ASSERT_FALSE(wid.empty());
    std::vector<int> spot = FirstSpot(0);
    ASSERT_EQ(spot.size(), 4u);
    std::string probe = Bin("../tests/cursor_probe");
    auto ShapeAt = [&](int x, int y) {
        Do("mousemove --window " + wid + " " + std::to_string(x) + " " + std::to_string(y + kMenuHeight));
        return Shell(probe);
    };
    std::string plain = ShapeAt(3, 3);   // the margin above the first line
    std::string hand = ShapeAt((spot[0] + spot[2]) / 2, (spot[1] + spot[3]) / 2);
    std::string back = ShapeAt(3, 3);
    ASSERT_FALSE(plain.empty());
    EXPECT_NE(plain, hand) << "the same pointer over a hotspot as over the margin";
    EXPECT_EQ(plain, back);
}

// The first pixel row of a snapshot that is black all across: the menu bar's bottom line.
int MenuLineRow(const std::string& shot) {
    for (int y = 0; y < 200; y++) {
        std::string mean = Shell("convert " + shot + " -crop 0x1+0+" + std::to_string(y) +
                                 " +repage -colorspace Gray -format '%[fx:mean]' info:");
        if (!mean.empty() && std::atof(mean.c_str()) < 0.01) return y;
    }
    return -1;
}

TEST_F(ViewerWindowTest, ANarrowWindowsMenuBarWrapsOntoRowsAndQuitStaysWithinReach) {
    pid_t p = StartViewer({"quillhlp.qhl", "0"});
    std::string wid = FindWindow("^QHlp: ");
    ASSERT_FALSE(wid.empty());
    EXPECT_EQ(MenuLineRow(Snapshot(wid, "wide")), kMenuHeight - 1) << "one row";
    Do("windowsize " + wid + " 150 300");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int line = MenuLineRow(Snapshot(wid, "narrow"));
    EXPECT_GT(line, kMenuHeight) << "the bar takes further rows";
    EXPECT_EQ((line + 1) % kMenuHeight, 0) << "whole rows";
    // Quit is the last item: on the last row, clicked from its right end leftwards.
    bool ended = false;
    for (int x = 140; x > 0 && !ended; x -= 10) {
        Do("mousemove --window " + wid + " " + std::to_string(x) + " " + std::to_string(line - kMenuHeight / 2) + " click 1");
        ended = waitpid(p, nullptr, WNOHANG) == p;
    }
    EXPECT_TRUE(ended) << "Quit could not be clicked on the last row";
}

// Where a window is as the window manager shows it: the corner of its frame
// and the size of its inside, from the X server and the frame's extents.
struct Place {
    int x = -1, y = -1, cx = 0, cy = 0;
    bool operator==(const Place& o) const { return x == o.x && y == o.y && cx == o.cx && cy == o.cy; }
};
std::ostream& operator<<(std::ostream& out, const Place& p) {
    return out << "frame at " << p.x << "," << p.y << ", inside " << p.cx << "x" << p.cy;
}

Place PlaceOf(const std::string& hexId) {
    Place p;
    int ax = 0, ay = 0, left = 0, right = 0, top = 0, bottom = 0;
    std::string info = Shell("xwininfo -id " + hexId);
    std::sscanf(info.substr(info.find("Absolute upper-left X:")).c_str(), "Absolute upper-left X: %d", &ax);
    std::sscanf(info.substr(info.find("Absolute upper-left Y:")).c_str(), "Absolute upper-left Y: %d", &ay);
    std::sscanf(info.substr(info.find("Width:")).c_str(), "Width: %d", &p.cx);
    std::sscanf(info.substr(info.find("Height:")).c_str(), "Height: %d", &p.cy);
    std::string extents = Shell("xprop -id " + hexId + " _NET_FRAME_EXTENTS");
    std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left, &right, &top, &bottom);
    p.x = ax - left;
    p.y = ay - top;
    return p;
}

TEST_F(ViewerWindowTest, TheWindowReopensFiveTimesExactlyWhereItWasLeft) {
    pid_t first = StartViewer({"quillhlp.qhl", "0"});
    std::string wid = FindWindow("^QHlp: ");
    ASSERT_FALSE(wid.empty());
    Do("windowsize " + wid + " 800 500");
    Do("windowmove " + wid + " 40 30");
    Place left = PlaceOf(Hex(wid));
    EXPECT_EQ(left.cx, 800) << left;
    Do("key --window " + wid + " ctrl+q");
    ASSERT_NE(WaitForEnd(first), -1) << "Ctrl+Q did not end the viewer";
    for (int run = 0; run < 5; run++) {
        pid_t p = StartViewer({"quillhlp.qhl", "0"});
        wid = FindWindow("^QHlp: ");
        ASSERT_FALSE(wid.empty()) << "run " << run;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(PlaceOf(Hex(wid)), left) << "run " << run;
        // Closed as a desktop user closes it half the time, with Ctrl+Q the other half.
        if (run % 2) {
            kill(p, SIGTERM);
        } else {
            Do("key --window " + wid + " ctrl+q");
        }
        ASSERT_NE(WaitForEnd(p), -1) << "run " << run;
    }
}

TEST_F(ViewerWindowTest, AnotherViewerOpensBesideTheFirst) {
    StartViewer({"quillhlp.qhl", "0"});
    std::string wid = FindWindow("^QHlp: ");
    ASSERT_FALSE(wid.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Place first = PlaceOf(Hex(wid));
    fs::copy_file(dir_ + "/quillhlp.qhl", dir_ + "/other.qhl");
    StartViewer({"other.qhl"});
    std::string other = FindWindow("^QuillHlp: Index$");
    ASSERT_FALSE(other.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Place beside = PlaceOf(Hex(other));
    EXPECT_EQ(beside.x, first.x + 32) << beside << " beside " << first;
    EXPECT_EQ(beside.y, first.y + 32) << beside << " beside " << first;
}

TEST_F(ViewerWindowTest, ARememberedSizeLargerThanTheScreenIsFittedToIt) {
    fs::create_directories(dir_ + "/state/quill");
    std::ofstream(dir_ + "/state/quill/quillhlp.window") << "size 3000 2000\nposition 900 700\n";
    StartViewer({"quillhlp.qhl", "0"});
    std::string wid = FindWindow("^QHlp: ");
    ASSERT_FALSE(wid.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Place p = PlaceOf(Hex(wid));
    int left = 0, right = 0, top = 0, bottom = 0;
    std::sscanf(Shell("xprop -id " + Hex(wid) + " _NET_FRAME_EXTENTS").c_str(),
                "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left, &right, &top, &bottom);
    EXPECT_GT(top, 0) << "the window manager framed it";
    EXPECT_EQ(p.x, 0) << p;
    EXPECT_EQ(p.y, 0) << p;
    EXPECT_EQ(left + p.cx + right, 1280) << p << ": the frame fills the screen's width";
    EXPECT_EQ(top + p.cy + bottom, 1024) << p << ": and its height, title bar on screen";
}

TEST_F(ViewerWindowTest, ARunAtAnotherScaleIsNotRemembered) {
    pid_t p = StartViewer({"quillhlp.qhl", "0"});
    std::string wid = FindWindow("^QHlp: ");
    ASSERT_FALSE(wid.empty());
    Place plain = PlaceOf(Hex(wid));
    kill(p, SIGTERM);
    ASSERT_NE(WaitForEnd(p), -1);
    p = StartViewer({"quillhlp.qhl", "0"}, "2");
    wid = FindWindow("^QHlp: ");
    ASSERT_FALSE(wid.empty());
    kill(p, SIGTERM);
    ASSERT_NE(WaitForEnd(p), -1);
    EXPECT_EQ(ReadBytes(dir_ + "/state/quill/quillhlp.window").find("scale"), std::string::npos);
    StartViewer({"quillhlp.qhl", "0"});
    wid = FindWindow("^QHlp: ");
    ASSERT_FALSE(wid.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(PlaceOf(Hex(wid)), plain) << "back as before the run at x2";
}

// Every way of scrolling leaves in the window what a fresh paint at the new top
// line shows: the client area is compared, pixel for pixel, with the author's
// tool's paint of the topic from that line, with the find line open along the
// bottom (the part above it) and without it. Only the frame of the selected
// hotspot, which moves on the clock, is left out of the comparison.
TEST_F(ViewerWindowTest, AScrolledWindowShowsWhatAFreshPaintShowsWithAndWithoutTheFindLine) {
    // Narrower and lower than the usual window (yet above its minimum), so that a topic is several pages long.
    const int cyWindow = 170, cyClient = cyWindow - kMenuHeight, cxClient = 323, cxWindow = cxClient + 17;
    const int yBarTop = kMenuHeight, yBarBottom = cyWindow, cyArrow = 17, xBar = cxWindow - 8;
    // A number, or -1 for anything else (compare says why two pictures cannot be compared).
    auto differing = [](const std::string& a, const std::string& b) {
        std::string out = Shell("compare -metric AE " + a + " " + b + " null: 2>&1");
        return !out.empty() && out.find_first_not_of("0123456789") == std::string::npos ? std::atol(out.c_str()) : -1L;
    };
    for (const char* topic : {"Welcome to Quill Help", "Pictures"}) {
        for (bool fFindLine : {false, true}) {
            SCOPED_TRACE(std::string(topic) + (fFindLine ? ", find line open" : ", find line closed"));
            pid_t viewer = StartViewer({"quillhlp.qhl", topic});
            std::string wid = FindWindow(std::string("^QHlp: ") + topic + "$");
            ASSERT_FALSE(wid.empty());
            Do("windowsize " + wid + " " + std::to_string(cxWindow) + " " + std::to_string(cyWindow));
            auto render = [&](int top, const std::string& png) {
                return Shell(Bin("qhltool") + " render " + dir_ + "/quillhlp.qhl " + Quote(topic) + " " + png +
                             " --width " + std::to_string(cxClient) + " --height " + std::to_string(cyClient) +
                             " --top " + std::to_string(top));
            };
            int cyLine = 0, cLines = 0, cPage = 1;
            std::string facts = render(0, dir_ + "/fresh.png");
            ASSERT_EQ(std::sscanf(facts.c_str(), "metrics %*d %d lines %d page %d", &cyLine, &cLines, &cPage), 3) << facts;
            const int nEnd = std::max(0, cLines - cPage + 2), cStep = 4 * cPage / 5;
            ASSERT_GT(nEnd, 9) << "the topic should scroll well past a page";
            // Above the find line, which is a line and a few pixels high.
            const int cyCompared = fFindLine ? cyClient - (cyLine + 6) : cyClient;
            if (fFindLine) Do("key --window " + wid + " ctrl+f");
            const std::string bar = "mousemove --window " + wid + " " + std::to_string(xBar) + " ";
            const std::string wheel = "mousemove --window " + wid + " 300 60 click ";
            const struct {
                std::string xdotool;
                int move;   // lines down, or up when negative; INT_MAX for the end, INT_MIN for the top
                const char* why;
            } steps[] = {
                {"key --window " + wid + " Down", 1, "Down"},
                {wheel + "5", 3, "a wheel notch down"},
                {bar + std::to_string(yBarBottom - cyArrow / 2) + " click 1", 1, "the down arrow"},
                {"key --window " + wid + " Next", cStep, "Page Down"},
                {"key --window " + wid + " Up", -1, "Up"},
                {wheel + "4", -3, "a wheel notch up"},
                {bar + std::to_string(yBarTop + cyArrow / 2) + " click 1", -1, "the up arrow"},
                {bar + std::to_string(yBarBottom - cyArrow - 3) + " click 1", cStep, "the page area below the box"},
                {bar + std::to_string(yBarTop + cyArrow + 2) + " click 1", -cStep, "the page area above the box"},
                {"key --window " + wid + " Prior", -cStep, "Page Up"},
                {"key --window " + wid + " End", INT_MAX, "End"},
                {bar + std::to_string(yBarTop + cyArrow / 2) + " click --repeat 5 --delay 80 1", -5,
                 "five clicks on the up arrow"},
                {"key --window " + wid + " Home", INT_MIN, "Home"},
                {bar + std::to_string(yBarBottom - cyArrow / 2) + " click --repeat 5 --delay 80 1", 5,
                 "five clicks on the down arrow"},
                {wheel + "5 click 5", 6, "two wheel notches down"},
            };
            int top = 0;
            for (const auto& step : steps) {
                SCOPED_TRACE(step.why);
                Do(step.xdotool);
                top = step.move == INT_MAX ? nEnd : step.move == INT_MIN ? 0 : std::clamp(top + step.move, 0, nEnd);
                std::string shot = Snapshot(wid, "scrolled");
                facts = render(top, dir_ + "/fresh.png");
                // The selected hotspot is the first: its frame, one pixel around its area, moves on the clock.
                std::string mask;
                int i, l, t, r, b;
                const char* pSpot = std::strstr(facts.c_str(), "spot 0 ");
                if (pSpot && std::sscanf(pSpot, "spot %d %d %d %d %d", &i, &l, &t, &r, &b) == 5)
                    mask = " -fill black -draw " + Quote("rectangle " + std::to_string(l - 1) + "," + std::to_string(t - 1) +
                                                        " " + std::to_string(r) + "," + std::to_string(b));
                std::string crop = " -crop " + std::to_string(cxClient) + "x" + std::to_string(cyCompared);
                Shell("convert " + shot + crop + "+0+" + std::to_string(kMenuHeight) + " +repage" + mask + " " + dir_ +
                      "/a.png");
                Shell("convert " + dir_ + "/fresh.png" + crop + "+0+0 +repage" + mask + " " + dir_ + "/b.png");
                EXPECT_EQ(differing(dir_ + "/a.png", dir_ + "/b.png"), 0L)
                    << "the window differs from a fresh paint at top line " << top;
            }
            kill(viewer, SIGTERM);
            WaitForEnd(viewer);
        }
    }
}

// The search from the index to the topic found, in a real window: typed with
// xdotool, the topic opened by Enter shows its match inverted, and once the
// next key has taken the mark away, the part above the search line is what
// qhltool render paints of that topic.
TEST_F(ViewerWindowTest, CtrlShiftFFindsAWordOfAnyTopicAndOpensThatTopicWithTheWordMarked) {
    StartViewer({"quillhlp.qhl"});
    std::string wid = FindWindow("^QuillHlp: Index$");
    ASSERT_FALSE(wid.empty()) << "no viewer window";
    Do("key --window " + wid + " ctrl+shift+f");
    Do("type --window " + wid + " --delay 60 win.bak");
    Do("key --window " + wid + " Return");
    const std::string topic = "Registering in WIN.INI";
    ASSERT_EQ(TitleBecomes(wid, "QHlp: " + topic), "QHlp: " + topic)
        << "the one topic that holds the word, listed first, opens";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string marked = Snapshot(wid, "marked");
    Do("key --window " + wid + " ctrl");   // the next key: the mark goes, as find's does
    std::string plain = Snapshot(wid, "plain");

    std::string facts = Shell(Bin("qhltool") + " render " + dir_ + "/quillhlp.qhl " + Quote(topic) + " " + dir_ +
                              "/fresh.png --width " + std::to_string(kClientCx) + " --height " +
                              std::to_string(kClientCy));
    int cxChar = 0, cyLine = 0;
    ASSERT_EQ(std::sscanf(facts.c_str(), "metrics %d %d", &cxChar, &cyLine), 2) << facts;
    // The client area above the search line, which is a line and a few pixels high.
    std::string crop = " -crop " + std::to_string(kClientCx) + "x" + std::to_string(kClientCy - (cyLine + 6));
    auto client = [&](const std::string& shot, int yTop, const std::string& name) {
        std::string out = dir_ + "/" + name + ".png";
        Shell("convert " + shot + crop + "+0+" + std::to_string(yTop) + " +repage " + out);
        return out;
    };
    std::string a = client(marked, kMenuHeight, "marked-client"), b = client(plain, kMenuHeight, "plain-client"),
                fresh = client(dir_ + "/fresh.png", 0, "fresh-client");
    EXPECT_EQ(Difference(b, fresh), 0) << "without its mark the topic is painted as qhltool paints it";
    // What the mark changed: the box of one line's height around the match, every pixel of it inverted.
    std::string box = Shell("convert " + a + " " + b +
                            " -compose difference -composite -threshold 0 -trim -format '%w %h %X %Y' info:");
    int w = 0, h = 0, x = -1, y = -1;
    ASSERT_EQ(std::sscanf(box.c_str(), "%d %d %d %d", &w, &h, &x, &y), 4) << box;
    EXPECT_EQ(h, cyLine) << box;
    EXPECT_GT(w, 4 * cxChar) << "\"win.bak\" is seven characters: " << box;
    EXPECT_LT(w, 12 * cxChar) << box;
    EXPECT_EQ(Difference(a, b), static_cast<long>(w) * h) << "the match is inverted whole";
}

}  // namespace
