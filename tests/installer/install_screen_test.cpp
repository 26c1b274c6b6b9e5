// What a person sees: the installer in a real terminal emulator (tmux), its screen
// read back as text, so a box must look like a box.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_files.h"
#include "test_paths.h"

namespace fs = std::filesystem;

// Runs the installer inside a detached tmux window and checks the rows that window shows. Each
// test fills a scratch folder with an install program and a script, starts a Tmux there, and takes
// turns waiting for text and sending keys. Every tmux command goes through one shell helper that
// returns what the command printed, so a captured screen is one string that is then split into
// rows. The Tmux object lives in an inner block, so its server is gone before the final checks and
// before the scratch folder is cleared.
static std::string Shell(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// Only text closed by a newline counts as a line: "a\nb" gives just "a". A captured screen ends
// each row with one, so no row is lost.
static std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> v;
    size_t i = 0;
    for (size_t j; (j = s.find('\n', i)) != std::string::npos; i = j + 1) v.push_back(s.substr(i, j - i));
    return v;
}

// The column (in characters) where a UTF-8 text starts in a line, or -1.
static long ColumnOf(const std::string& line, const std::string& text) {
    // find() gives a byte offset, so the loop counts the bytes before it that start a character
    // and skips UTF-8 continuation bytes (10xxxxxx). Text after one "│", which takes three bytes,
    // is at column 1, not 3.
    size_t i = line.find(text);
    if (i == std::string::npos) return -1;
    long col = 0;
    for (size_t k = 0; k < i; k++)
        if ((static_cast<unsigned char>(line[k]) & 0xC0) != 0x80) col++;
    return col;
}

// A private tmux server with one 100 x 30 window running a shell command.
class Tmux {
public:
    // The command stands inside single quotes, so it must hold none itself; they also leave $? to
    // the window's shell, which prints the command's own status. The sleep keeps the window open
    // after the program ends, so its last screen can still be read. The process id in the socket
    // name keeps test processes running side by side on separate servers.
    explicit Tmux(const std::string& command)
        : tmux("LANG=C.UTF-8 tmux -u -L quill-screen-" + std::to_string(getpid()) + " -f /dev/null ") {
        Shell(tmux + "new-session -d -x 100 -y 30 -s t '" + command + "; echo EXIT=$?; sleep 30'");
    }
    ~Tmux() { Shell(tmux + "kill-server"); }
    // The screen once it shows text (after at most 5 seconds).
    std::string WaitFor(const std::string& text) {
        // On a timeout the last capture is returned as it is, so callers must check the text
        // themselves. Text already on the screen ends the wait at the first capture.
        std::string screen;
        for (int i = 0; i < 100 && screen.find(text) == std::string::npos; i++) {
            usleep(50000);
            screen = Shell(tmux + "capture-pane -p -t t");
        }
        return screen;
    }
    // The keys reach the shell unquoted and tmux reads them by name: "Enter" is the key, "y" the
    // letter.
    void Keys(const std::string& keys) { Shell(tmux + "send-keys -t t " + keys); }

private:
    std::string tmux;
};

TEST(InstallScreen, DrawsBoxesWithClosedFramesOnAUtf8Terminal) {
    ScratchFolder scratch("quill-screen");
    ASSERT_TRUE(scratch.Made());
    fs::path dir = scratch.Path();
    fs::copy_file(SourceDir() / "tests/installer/scripts/sample.inf", dir / "install.inf");
    fs::copy_file(BinaryDir() / "bin/install", dir / "install");
    std::string screen;
    {
        Tmux t("cd " + dir.string() + " && ./install");
        t.WaitFor("(Y/N)");
        t.Keys("y");
        screen = t.WaitFor("D done:");
        EXPECT_EQ(screen.find("Quill kit sample"), std::string::npos) << "the CONFIRM section cleared the screen";
        t.Keys("k");
        screen = t.WaitFor("EXIT=");
    }

    std::vector<std::string> lines = Lines(screen);
    size_t iTop = 0;
    while (iTop < lines.size() && lines[iTop].find("┌") == std::string::npos) iTop++;
    // Also fails when no top edge was found, since iTop then equals the number of lines; past this
    // point all three rows of the box can be indexed.
    ASSERT_LT(iTop + 2, lines.size()) << screen;
    std::string rule;
    // 54 is the inner width: 50 characters of message and two blanks on either side. "─" is
    // several bytes long, so it is appended as a string.
    for (int i = 0; i < 54; i++) rule += "─";
    EXPECT_EQ(lines[iTop], "                ┌" + rule + "┐") << screen;
    EXPECT_EQ(lines[iTop + 1], "                │  We have a serious problem in the main case of Keys  │");
    EXPECT_EQ(lines[iTop + 2], "                └" + rule + "┘");
    EXPECT_EQ(ColumnOf(lines[iTop + 1], "│  We"), ColumnOf(lines[iTop], "┌"));
    EXPECT_NE(screen.find("EXIT=0"), std::string::npos);
}

TEST(InstallScreen, ShowsATakenDefaultOnThePromptLineAsIfTyped) {
    ScratchFolder scratch("quill-screen");
    ASSERT_TRUE(scratch.Made());
    fs::path dir = scratch.Path();
    // The script doubles the backslash of the default folder; the screen must show it single.
    WriteBytes(dir / "install.inf",
               "[QUESTIONS]\r\n%D: \"Folder: \r\nC:\\\\QUILL\r\n\"\\nNext line\\n\r\n?\r\n");
    fs::copy_file(BinaryDir() / "bin/install", dir / "install");
    std::string screen;
    {
        Tmux t("cd " + dir.string() + " && DOSDRIVE_C=" + dir.string() + " ./install");
        t.WaitFor("Folder:");
        t.Keys("Enter");
        screen = t.WaitFor("Next line");
        t.Keys("q");
        // Waiting for the exit lets the installer finish before its server is killed.
        t.WaitFor("EXIT=");
    }
    std::vector<std::string> lines = Lines(screen);
    ASSERT_GE(lines.size(), 2u) << screen;
    EXPECT_EQ(lines[0], "Folder: C:\\QUILL") << screen;
    EXPECT_EQ(lines[1], "Next line") << screen;
}

TEST(InstallScreen, ShowsATakenDefaultOnThePromptLineAtTheBottomOfTheScreen) {
    // Enough lines that the prompt stands on the last row: the Enter's line end
    // would scroll the screen under a kept position.
    ScratchFolder scratch("quill-screen");
    ASSERT_TRUE(scratch.Made());
    fs::path dir = scratch.Path();
    std::string script = "[QUESTIONS]\r\n";
    // Three script lines, each a quote and 33 "\n" escapes: 99 line ends for a window of 30 rows,
    // with each script line only 67 characters long.
    for (int i = 0; i < 3 * 34; i++) script += i % 34 ? "\\n" : "\r\n\"";
    script += "\r\n";
    script += "%D: \"Folder: \r\nC:\\\\QUILL\r\n\"\\nNext line\\n\r\n?\r\n";
    WriteBytes(dir / "install.inf", script);
    fs::copy_file(BinaryDir() / "bin/install", dir / "install");
    std::string screen;
    {
        Tmux t("cd " + dir.string() + " && DOSDRIVE_C=" + dir.string() + " ./install");
        screen = t.WaitFor("Folder:");
        std::vector<std::string> before = Lines(screen);
        ASSERT_EQ(before.size(), 30u) << screen;
        // The prompt's trailing blank is not in the captured row, hence "Folder:" without it.
        ASSERT_EQ(before.back(), "Folder:") << "the prompt is on the last row" << screen;
        t.Keys("Enter");
        screen = t.WaitFor("Next line");
        t.Keys("q");
        t.WaitFor("EXIT=");
    }
    std::vector<std::string> lines = Lines(screen);
    // The output after Enter scrolls the screen, so the prompt's row is searched for instead of
    // taken as the last.
    size_t i = 0;
    while (i < lines.size() && lines[i].find("Folder:") == std::string::npos) i++;
    ASSERT_LT(i + 1, lines.size()) << screen;
    EXPECT_EQ(lines[i], "Folder: C:\\QUILL") << screen;
    EXPECT_EQ(lines[i + 1], "Next line") << screen;
}

// The kit's installation in a terminal: the CONFIRM section after the copies
// clears their lines away, so the screen it ends on names what was copied.
TEST(InstallScreen, TheKitsLastScreenNamesWhatWasCopied) {
    ScratchFolder scratch("quill-screen");
    ASSERT_TRUE(scratch.Made());
    fs::path disk = fs::path(scratch.Path()) / "disk", drive = fs::path(scratch.Path()) / "c";
    fs::create_directories(disk);
    fs::create_directories(drive / "WINDOWS");
    for (const char* name : {"install", "command.com"}) fs::copy_file(BinaryDir() / "bin" / name, disk / name);
    fs::copy_file(SourceDir() / "kit" / "install.inf", disk / "install.inf");
    WriteBytes(disk / "quillhlp", "viewer\r\n");
    WriteBytes(disk / "quillhlp.qhl", "guide\r\n");
    // An empty [extensions] section is enough here, as this test looks at the final screen and the
    // copied guide, not at the merged file.
    WriteBytes(drive / "WINDOWS" / "WIN.INI", "[extensions]\r\n\r\n");
    std::string screen;
    {
        Tmux t("cd " + scratch.Path() + " && DOSDRIVE_C=" + drive.string() + " disk/install");
        t.WaitFor("(Enter for C:\\QUILL):");
        t.Keys("Enter");
        t.WaitFor("Q quits)");
        t.Keys("y");
        screen = t.WaitFor("EXIT=");
    }
    // The newlines in the expected text make the two sentences stand on neighbouring rows, each
    // ending where its row ends.
    EXPECT_NE(screen.find("The Quill kit is installed in C:\\QUILL\n"
                          "(the viewer QUILLHLP and its guide QUILLHLP.QHL were copied there)\n"),
              std::string::npos)
        << screen;
    EXPECT_NE(screen.find("EXIT=0"), std::string::npos) << screen;
    EXPECT_EQ(ReadBytes(drive / "QUILL" / "quillhlp.qhl"), "guide\r\n");
}
