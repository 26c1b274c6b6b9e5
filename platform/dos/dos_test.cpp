#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "dos.h"
#include "dos_internal.h"
#include "dos_testing.h"
#include "test_files.h"

namespace fs = std::filesystem;

// Drives C and D on fresh folders, C current; the console caught.
class DosTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.Made());
        fs::create_directories(root / "c");
        fs::create_directories(root / "d");
        dos::UseOnlyDrives({{'A', (root / "a-is-not-there").string()},
                            {'C', (root / "c").string()},
                            {'D', (root / "d").string()}});
        dos::ResetConsole();
        dos::CaptureConsoleOutput(&out);
    }
    void TearDown() override {
        dos::ResetConsole();
    }
    std::string Map(const char* sz) {
        char szHost[4096];
        if (!dos::MapPath(sz, szHost, sizeof szHost)) return "(not ready)";
        return fs::path(szHost).lexically_relative(root).string();
    }
    void Spit(const fs::path& p, const std::string& bytes) { WriteBytes(root / p, bytes); }
    std::string Slurp(const fs::path& p) { return ReadBytes(root / p); }
    ScratchFolder scratch{"quill-dos"};
    fs::path root{scratch.Path()};
    std::string out;
};

TEST_F(DosTest, MapsDosPathsThroughTheDriveTable) {
    fs::create_directories(root / "c" / "Windows");
    Spit("c/Windows/win.ini", "");
    const struct { const char* dos; const char* host; } cases[] = {
        {"C:\\WINDOWS\\WIN.INI", "c/Windows/win.ini"},  // existing names in any case
        {"c:/windows/Win.Ini", "c/Windows/win.ini"},
        {"C:\\WINDOWS\\NEW.TXT", "c/Windows/NEW.TXT"},  // new names as written
        {"\\WINDOWS", "c/Windows"},                     // the current drive
        {"WINDOWS", "c/Windows"},                       // its current directory, the root
        {"D:SUB\\X", "d/SUB/X"},
        {"C:\\..\\..\\ETC", "c/ETC"},                   // never above the drive's root
        {"C:\\A\\.\\B\\..\\C", "c/A/C"},
        {"Q:\\X", "(not ready)"},
        {"A:\\X", "a-is-not-there/X"},
    };
    for (const auto& c : cases) EXPECT_EQ(Map(c.dos), c.host) << c.dos;
}

TEST_F(DosTest, FollowsTheCurrentDriveAndDirectory) {
    fs::create_directories(root / "d" / "APPS");
    setenv("DOSCURDRIVE", "d", 1);
    dos::ResetDrives();
    EXPECT_EQ(DosCurrentDrive(), 3);
    EXPECT_TRUE(dos::SetDriveCurrentDir('D', "apps"));
    EXPECT_STREQ(dos::DriveCurrentDir('D'), "\\APPS");
    EXPECT_EQ(Map("FILE"), "d/APPS/FILE");
    EXPECT_EQ(Map("C:FILE"), "c/FILE");
    EXPECT_FALSE(dos::SetDriveCurrentDir('D', "\\MISSING"));
    EXPECT_FALSE(dos::SetCurrentDrive('Q'));
}

TEST_F(DosTest, MakesTheDefaultDriveCOnFirstUse) {
    unsetenv("DOSDRIVE_C");
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    dos::ResetDrives();
    EXPECT_FALSE(fs::exists(root / "data"));
    EXPECT_EQ(DosMakeDir("C:\\APPS"), 0);
    EXPECT_TRUE(fs::is_directory(root / "data" / "quill" / "drive_c" / "APPS"));
}

TEST_F(DosTest, ServicesAnswerWithDosErrorNumbers) {
    int nError = 0;
    EXPECT_EQ(DosMakeDir("C:\\APPS"), 0);
    EXPECT_EQ(DosMakeDir("c:\\apps", &nError), -1);
    EXPECT_EQ(nError, 13) << "an existing folder";
    Spit("c/FILE", "x");
    EXPECT_EQ(DosMakeDir("C:\\FILE", &nError), -1);
    EXPECT_EQ(nError, 5) << "a file of that name is no folder";
    EXPECT_EQ(DosMakeDir("C:\\NO\\SUB"), -1);
    EXPECT_EQ(DosMakeDir("Q:\\X", &nError), -1);
    EXPECT_EQ(nError, 15);

    chmod((root / "c" / "FILE").c_str(), 0444);
    EXPECT_EQ(DosAccess("C:\\FILE", 0), 0);
    EXPECT_EQ(DosAccess("C:\\FILE", 6), -1) << "read-only, whoever asks";
    EXPECT_EQ(DosAccess("C:\\APPS", 6), 0);
    EXPECT_EQ(DosAccess("C:\\NONE", 0), -1);

    Spit("c/B", "b");
    EXPECT_EQ(DosRename("C:\\B", "C:\\FILE"), -1) << "the new name exists";
    EXPECT_EQ(DosRename("C:\\B", "C:\\B2"), 0);
    EXPECT_EQ(DosLinkFile("C:\\B2", "C:\\B3"), 0);
    EXPECT_EQ(Slurp("c/B3"), "b");
    EXPECT_EQ(DosLinkFile("C:\\B2", "C:\\B3"), -1);
    EXPECT_EQ(DosReplaceFile("C:\\B2", "C:\\FILE"), 0);
    EXPECT_EQ(Slurp("c/FILE"), "b");
    EXPECT_EQ(DosDelete("C:\\B3"), 0);
    EXPECT_EQ(DosDelete("C:\\B3", &nError), -1);
    EXPECT_EQ(nError, 2);

    uint64_t cbFree = 0;
    EXPECT_EQ(DosFreeSpace(3, &cbFree), 0);
    EXPECT_GT(cbFree, 0u);
    EXPECT_EQ(DosFreeSpace(17, &cbFree), -1);
}

TEST_F(DosTest, TextFilesJoinCrLfStopAtCtrlZAndKeepBytePositions) {
    Spit("c/T.TXT", "one\r\ntwo\nthree\rx\r\n\x1alost\r\n");
    DOSFILE* pf = DosOpen("C:\\t.txt", "r");
    ASSERT_NE(pf, nullptr);
    char sz[80];
    ASSERT_NE(DosGets(sz, sizeof sz, pf), nullptr);
    EXPECT_STREQ(sz, "one\n");
    long lTwo = DosTell(pf);
    EXPECT_EQ(lTwo, 5);
    ASSERT_NE(DosGets(sz, sizeof sz, pf), nullptr);
    EXPECT_STREQ(sz, "two\n");
    ASSERT_NE(DosGets(sz, sizeof sz, pf), nullptr);
    EXPECT_STREQ(sz, "three\rx\n") << "a lone CR stays";
    EXPECT_EQ(DosGets(sz, sizeof sz, pf), nullptr) << "Ctrl-Z ends the text";
    EXPECT_EQ(DosSeek(pf, lTwo), 0);
    ASSERT_NE(DosGets(sz, 3, pf), nullptr);
    EXPECT_STREQ(sz, "tw") << "at most cb - 1 characters";
    DosClose(pf);

    pf = DosOpen("C:\\OUT.TXT", "w");
    ASSERT_NE(pf, nullptr);
    EXPECT_EQ(DosPuts("a\nbb\n", pf), 0);
    EXPECT_EQ(DosTell(pf), 7);
    EXPECT_EQ(DosSeek(pf, 3), 0);
    EXPECT_EQ(DosPuts("c", pf), 0);
    EXPECT_EQ(DosSeek(pf, 4), 0);
    EXPECT_EQ(DosTruncate(pf), 0);
    EXPECT_EQ(DosClose(pf), 0);
    EXPECT_EQ(Slurp("c/OUT.TXT"), "a\r\nc");
    EXPECT_EQ(DosOpen("C:\\MISSING", "r"), nullptr);
    chmod((root / "c" / "T.TXT").c_str(), 0444);
    EXPECT_EQ(DosOpen("C:\\T.TXT", "r+"), nullptr) << "read-only";
    EXPECT_EQ(DosOpen("C:\\T.TXT", "w"), nullptr);
    pf = DosOpen("C:\\T.TXT", "r");
    EXPECT_NE(pf, nullptr);
    DosClose(pf);
    EXPECT_EQ(DosOpen("C:\\OUT.TXT", "rb"), nullptr) << "only the modes the run-time knows";
}

TEST_F(DosTest, PrintsCodePage437AsUtf8OrAsciiStandIns) {
    setenv("LANG", "C.UTF-8", 1);
    dos::CaptureConsoleOutput(&out);
    DosPrint("\xDA\xC4\xBF\xB3\xC0\xD9 \x82t\xE9 plain");
    EXPECT_EQ(out, "┌─┐│└┘ étΘ plain");
    out.clear();
    dos::ResetConsole();
    setenv("LANG", "en_US.ISO-8859-1", 1);
    dos::CaptureConsoleOutput(&out);
    DosPrint("\xDA\xC4\xBF\xB3\xC0\xD9 \x82");
    EXPECT_EQ(out, "+-+|++ ?");
    setenv("LANG", "C.UTF-8", 1);
}

TEST_F(DosTest, KeysAndLinesFromInput) {
    const struct { const char* why; std::string in; std::string keys; } cases[] = {
        {"letters as they come", "aZ", "aZ"},
        {"Enter as 13 from CR, LF or CR LF", "\r\n\n\r", "\r\r\r"},
        {"cursor and function keys swallowed", "\x1b[A\x1b[1;5C\x1bOP\x1b[15~x", "x"},
        {"an Alt chord swallowed", "\x1bqy", "y"},
        {"ESC alone stays a key", "\x1b", "\x1b"},
    };
    for (const auto& c : cases) {
        dos::SetConsoleInput(c.in.data(), c.in.size());
        std::string keys;
        for (int ch; (ch = DosGetKey()) >= 0;) keys += static_cast<char>(ch);
        EXPECT_EQ(keys, c.keys) << c.why;
    }

    std::string lines = "first\r\n\n" + std::string(300, 'x') + "\nlast";
    dos::SetConsoleInput(lines.data(), lines.size());
    char sz[256];
    EXPECT_EQ(DosGetLine(sz, sizeof sz), 5);
    EXPECT_STREQ(sz, "first");
    EXPECT_EQ(DosGetLine(sz, sizeof sz), 0);
    EXPECT_EQ(DosGetLine(sz, sizeof sz), -2) << "longer than the buffer";
    EXPECT_EQ(DosGetLine(sz, sizeof sz), 4) << "the rest of the long line was dropped";
    EXPECT_STREQ(sz, "last");
    EXPECT_EQ(DosGetLine(sz, sizeof sz), -1);
}

TEST_F(DosTest, RunsTheInterpreterOrSaysItCouldNot) {
    setenv("PATH", (root / "nowhere").c_str(), 1);
    unsetenv("COMSPEC");
    EXPECT_EQ(DosRunCommand("ECHO x"), -1);
    setenv("COMSPEC", "C:\\NONE.COM", 1);
    EXPECT_EQ(DosRunCommand("ECHO x"), -1) << "COMSPEC names no file";
    Spit("c/COMMAND.COM", "#!/bin/sh\n[ \"$1\" = /c ] && exit $2\nexit 99\n");
    chmod((root / "c" / "COMMAND.COM").c_str(), 0755);
    setenv("COMSPEC", "C:\\command.com", 1);
    EXPECT_EQ(DosRunCommand("3"), 3);
    setenv("COMSPEC", (root / "c" / "COMMAND.COM").c_str(), 1);
    EXPECT_EQ(DosRunCommand("0"), 0) << "a host path";
    unsetenv("COMSPEC");
    fs::remove(root / "c" / "COMMAND.COM");
    Spit("c/command.com", "#!/bin/sh\nexit 7\n");
    chmod((root / "c" / "command.com").c_str(), 0755);
    EXPECT_EQ(DosRunCommand("x"), 7) << "command.com in the current folder";
}

TEST_F(DosTest, GivesTheProgramPathInDosFormOnAMappedDrive) {
    DosInit("dos_test");
    char sz[4096];
    ASSERT_GT(DosProgramPath(sz, sizeof sz), 0);
    EXPECT_EQ(sz[0], '/') << "this test program lies on no mapped drive";
    std::string self = sz;
    std::string folder = self.substr(0, self.rfind('/'));
    setenv("DOSDRIVE_A", folder.c_str(), 1);
    dos::ResetDrives();
    ASSERT_GT(DosProgramPath(sz, sizeof sz), 0);
    std::string name = self.substr(self.rfind('/') + 1);
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(std::string(sz), "A:\\" + name);
    EXPECT_EQ(DosProgramPath(sz, 3), -1);
}

// A file built to take an old one's place reaches it only when committed: given
// up, or failing at the last step, it leaves the old bytes and no stray file.
TEST_F(DosTest, ReplacementsLeaveTheOldFileUntilTheyAreCommitted) {
    Spit("c/FILE", "old");
    std::string host = (root / "c" / "FILE").string(), temp;
    auto build = [&](const char* bytes) {
        int fd = dos::CreateReplacement(host.c_str(), false, temp);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(fs::path(temp).parent_path(), root / "c");
        EXPECT_EQ(fs::path(temp).filename().string().rfind(".quill-replace-", 0), 0u) << temp;
        EXPECT_EQ(write(fd, bytes, std::strlen(bytes)), static_cast<ssize_t>(std::strlen(bytes)));
        EXPECT_EQ(Slurp("c/FILE"), "old") << "nothing reaches the old name before the commit";
        return fd;
    };
    dos::DropReplacement(build("dropped"), temp);
    EXPECT_EQ(scratch.Names().size(), 2u);
    dos::InjectFailure("replace", 1);
    EXPECT_FALSE(dos::CommitReplacement(build("failed"), temp, host.c_str()));
    EXPECT_TRUE(dos::FailureFired());
    EXPECT_EQ(Slurp("c/FILE"), "old");
    EXPECT_FALSE(FileExists(temp));
    EXPECT_TRUE(dos::CommitReplacement(build("new"), temp, host.c_str()));
    EXPECT_EQ(Slurp("c/FILE"), "new");
    EXPECT_FALSE(FileExists(temp));
    EXPECT_EQ(fs::directory_iterator(root / "c")->path().filename(), "FILE");
}
