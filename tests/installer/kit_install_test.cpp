// The kit's own install.inf, run by the real install from a staged distribution
// disk (drive A) onto a sandbox drive C that holds WINDOWS\WIN.INI.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pty_session.h"
#include "test_files.h"
#include "test_paths.h"

namespace fs = std::filesystem;

static const char kOldIni[] = "[windows]\r\nload=\r\n\r\n[extensions]\r\ntxt=notepad.exe ^.txt\r\n\r\n[intl]\r\nsCountry=USA\r\n";

class KitInstall : public ::testing::Test {
protected:
    void SetUp() override {
        root = MakeTempFolder("quill-kit");
        ASSERT_FALSE(root.empty());
        disk = root / "disk";
        drive = root / "c";
        fs::create_directories(disk);
        fs::create_directories(drive / "WINDOWS");
        for (const char* name : {"install", "command.com"}) fs::copy_file(BinaryDir() / "bin" / name, disk / name);
        fs::copy_file(SourceDir() / "kit" / "install.inf", disk / "install.inf");
        // The viewer and its guide are whatever this build has; stand-ins where it has none.
        if (fs::exists(BinaryDir() / "bin" / "quillhlp"))
            fs::copy_file(BinaryDir() / "bin" / "quillhlp", disk / "quillhlp");
        else
            WriteBytes(disk / "quillhlp", "#!/bin/sh\necho viewer\n");
        chmod((disk / "quillhlp").c_str(), 0755);
        if (fs::exists(SourceDir() / "kit" / "quillhlp.qhl"))
            fs::copy_file(SourceDir() / "kit" / "quillhlp.qhl", disk / "quillhlp.qhl");
        else
            WriteBytes(disk / "quillhlp.qhl", "stand-in guide\r\n");
        WriteBytes(drive / "WINDOWS" / "WIN.INI", kOldIni);
    }
    void TearDown() override {
        session.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::vector<std::string> Env() const {
        return {"DOSDRIVE_C=" + drive.string(), "COMSPEC=A:\\COMMAND.COM"};
    }
    PtySession& Start() {
        session = std::make_unique<PtySession>(std::vector<std::string>{(disk / "install").string()}, root.string(),
                                               Env());
        return *session;
    }
    // The installer with its keys from a pipe: szFeed is a shell command that writes them.
    PtySession& StartPiped(const std::string& szFeed) {
        session = std::make_unique<PtySession>(
            std::vector<std::string>{"/bin/sh", "-c", "(" + szFeed + ") | \"$0\"", (disk / "install").string()},
            root.string(), Env());
        return *session;
    }
    // Types a path, then answers the question after it.
    int Install(const std::string& szPath, const char* szAnswer = "y") {
        PtySession& s = Start();
        if (!s.WaitFor("(Enter for C:\\QUILL): ")) return -1;
        s.Type(szPath + "\r");
        if (!s.WaitFor("Q quits) ")) return -1;
        s.Type(szAnswer);
        return s.Wait();
    }
    bool Printed(const std::string& text) const { return session->Output().find(text) != std::string::npos; }
    fs::path root, disk, drive;
    std::unique_ptr<PtySession> session;
};

TEST_F(KitInstall, InstallsToTheChosenFolderAndRegistersTheViewer) {
    PtySession& s = Start();
    ASSERT_TRUE(s.WaitFor("(Enter for C:\\QUILL): ")) << s.Output();
    s.Type("c:\\apps\\quillkit\r");  // the last name is cut to 8 characters
    ASSERT_TRUE(s.WaitFor("Q quits) ")) << s.Output();
    EXPECT_NE(s.Output().find("Install to C:\\APPS\\QUILLKIT?"), std::string::npos);
    s.Type("y");
    EXPECT_EQ(s.Wait(), 0) << s.Output();
    EXPECT_NE(s.Output().find("The Quill kit is installed in C:\\APPS\\QUILLKIT"), std::string::npos) << s.Output();

    fs::path installed = drive / "APPS" / "QUILLKIT";
    EXPECT_EQ(ReadBytes(installed / "quillhlp"), ReadBytes(disk / "quillhlp"));
    EXPECT_EQ(ReadBytes(installed / "quillhlp.qhl"), ReadBytes(disk / "quillhlp.qhl"));
    EXPECT_EQ(access((installed / "quillhlp").c_str(), X_OK), 0) << "the viewer can still be run";
    EXPECT_EQ(ReadBytes(drive / "WINDOWS" / "WIN.INI"),
              "[windows]\r\nload=\r\n\r\n[extensions]\r\ntxt=notepad.exe ^.txt\r\n"
              "qvw=c:\\apps\\quillkit\\quillhlp ^.qhl\r\n[intl]\r\nsCountry=USA\r\n"
              "[Quill]\r\nDir=C:\\APPS\\QUILLKIT\r\n\r\n");
    EXPECT_EQ(ReadBytes(drive / "WINDOWS" / "WIN.BAK"), kOldIni);
    EXPECT_NE(s.Mode().c_lflag & ECHO, 0u);
}

TEST_F(KitInstall, TakesTheDefaultFolderOnEnter) {
    PtySession& s = Start();
    ASSERT_TRUE(s.WaitFor("(Enter for C:\\QUILL): "));
    s.Type("\r");
    ASSERT_TRUE(s.WaitFor("Q quits) "));
    s.Type("\r");
    EXPECT_EQ(s.Wait(), 0) << s.Output();
    EXPECT_TRUE(fs::exists(drive / "QUILL" / "quillhlp.qhl"));
}

TEST_F(KitInstall, StopsWithTheNoSpaceBranchWhenTheDriveIsTooSmall) {
    // The same script asking for more than any disk holds.
    std::string script = ReadBytes(disk / "install.inf");
    size_t i = script.find("@&D 10000000");
    ASSERT_NE(i, std::string::npos);
    script.replace(i, 12, "@&D 999999999999999999");
    WriteBytes(disk / "install.inf", script);
    PtySession& s = Start();
    ASSERT_TRUE(s.WaitFor("(Enter for C:\\QUILL): "));
    s.Type("\ry");
    EXPECT_EQ(s.Wait(), 0) << s.Output();
    EXPECT_NE(s.Output().find("Not enough free space for C:\\QUILL."), std::string::npos)
        << s.Output();
    EXPECT_FALSE(fs::exists(drive / "QUILL"));
    EXPECT_EQ(ReadBytes(drive / "WINDOWS" / "WIN.INI"), kOldIni);
}

TEST_F(KitInstall, SaysWhyTheCopyFailedAndLeavesWinIniAlone) {
    // A copy that runs and fails (the guide is missing), and copies whose
    // interpreter cannot be started at all, each with what to do about it.
    const struct { const char* missing; const char* message; const char* next; } cases[] = {
        {"quillhlp.qhl", "Could not copy the kit to C:\\QUILL.", "check that the disk holds QUILLHLP and QUILLHLP.QHL"},
        {"command.com", "Nothing was copied: no command interpreter could be started.",
         "Keep COMMAND.COM beside INSTALL, or name the interpreter in COMSPEC,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        fs::remove_all(drive / "QUILL");
        fs::copy_file(disk / c.missing, root / c.missing, fs::copy_options::overwrite_existing);
        fs::remove(disk / c.missing);
        PtySession& s = Start();
        ASSERT_TRUE(s.WaitFor("(Enter for C:\\QUILL): "));
        s.Type("\ry");
        EXPECT_EQ(s.Wait(), 0) << s.Output();
        EXPECT_TRUE(Printed(c.message)) << s.Output();
        EXPECT_TRUE(Printed(c.next)) << s.Output();
        EXPECT_TRUE(fs::is_directory(drive / "QUILL")) << "MD ran before the copies";
        EXPECT_EQ(ReadBytes(drive / "WINDOWS" / "WIN.INI"), kOldIni);
        fs::copy_file(root / c.missing, disk / c.missing);
    }
}

// Started without COMSPEC from a folder that is not the kit's: the command.com
// beside install is the one that runs the copies.
TEST_F(KitInstall, FindsItsOwnCommandInterpreterWithoutComspec) {
    fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    session = std::make_unique<PtySession>(std::vector<std::string>{(disk / "install").string()}, elsewhere.string(),
                                           std::vector<std::string>{"DOSDRIVE_C=" + drive.string()});
    PtySession& s = *session;
    ASSERT_TRUE(s.WaitFor("(Enter for C:\\QUILL): ")) << s.Output();
    s.Type("\ry");
    EXPECT_EQ(s.Wait(), 0) << s.Output();
    EXPECT_TRUE(Printed("The Quill kit is installed in C:\\QUILL")) << s.Output();
    EXPECT_EQ(ReadBytes(drive / "QUILL" / "quillhlp.qhl"), ReadBytes(disk / "quillhlp.qhl"));
}

static const char kRegistered[] =
    "[windows]\r\nload=\r\n\r\n[extensions]\r\ntxt=notepad.exe ^.txt\r\n"
    "qvw=c:\\apps\\quillkit\\quillhlp ^.qhl\r\n[intl]\r\nsCountry=USA\r\n"
    "[Quill]\r\nDir=C:\\APPS\\QUILLKIT\r\n\r\n";

TEST_F(KitInstall, EditsATypedPathAsDosDoes) {
    // Escape clears a wrong start; a function key stores nothing; Left and
    // Backspace each take back the last character.
    PtySession& s = Start();
    ASSERT_TRUE(s.WaitFor("(Enter for C:\\QUILL): "));
    s.Type("x:\\junk");
    usleep(200000);  // the Escape key comes alone: a letter right after it would make an Alt chord
    s.Type("\x1b");
    usleep(200000);
    s.Type("c:\\apps\\quil\x1bOPlkitX\x1b[Dtz\x7f\r");
    ASSERT_TRUE(s.WaitFor("Q quits) ")) << s.Output();
    EXPECT_TRUE(Printed("Install to C:\\APPS\\QUILLKIT?")) << s.Output();
    EXPECT_FALSE(Printed("\x1b[D")) << "the key is not echoed as typed";
    s.Type("y");
    EXPECT_EQ(s.Wait(), 0) << s.Output();
    EXPECT_TRUE(fs::is_directory(drive / "APPS" / "QUILLKIT"));
    EXPECT_EQ(ReadBytes(drive / "WINDOWS" / "WIN.INI"), kRegistered);
    for (const auto& e : fs::recursive_directory_iterator(drive))
        for (char ch : e.path().filename().string()) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << e.path();
}

TEST_F(KitInstall, EditsAPipedPathByTheSameRules) {
    // The same keys as bytes; an ESC from a pipe is the Escape key even with a letter after it.
    PtySession& s = StartPiped("printf 'x:\\\\junk\\033c:\\\\apps\\\\quil\\033OPlkitX\\033[Dtz\\177\\r\\ny'");
    EXPECT_EQ(s.Wait(), 0) << s.Output();
    EXPECT_TRUE(Printed("Install to C:\\APPS\\QUILLKIT?")) << s.Output();
    EXPECT_EQ(ReadBytes(drive / "WINDOWS" / "WIN.INI"), kRegistered);
}

struct KitBranch {
    const char* why;
    const char* typed;
    const char* message;
};

// A drive that is not ready says so and asks for the folder again; the
// installation then goes on with the folder typed next.
TEST_F(KitInstall, AsksAgainForAFolderOnADriveThatIsNotReady) {
    const KitBranch cases[] = {
        {"a name without its drive letter", "quill", "The drive of Q:UILL is not ready."},
        {"a drive that is not there", "e:\\quill", "The drive of E:\\QUILL is not ready."},
    };
    for (const KitBranch& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(drive / "QUILL");
        WriteBytes(drive / "WINDOWS" / "WIN.INI", kOldIni);
        PtySession& s = Start();
        ASSERT_TRUE(s.WaitFor("(Enter for C:\\QUILL): ")) << s.Output();
        s.Type(std::string(c.typed) + "\r");
        ASSERT_TRUE(s.WaitFor("Q quits) ")) << s.Output();
        s.Type("y");
        ASSERT_TRUE(s.WaitForCount("(Enter for C:\\QUILL): ", 2)) << s.Output();
        EXPECT_TRUE(Printed(c.message)) << s.Output();
        EXPECT_TRUE(Printed("Type the folder with its drive letter and colon, such as C:\\QUILL.")) << s.Output();
        EXPECT_FALSE(Printed("free space")) << s.Output();
        EXPECT_EQ(ReadBytes(drive / "WINDOWS" / "WIN.INI"), kOldIni);
        s.Type("c:\\quill\r");
        ASSERT_TRUE(s.WaitForCount("Q quits) ", 2)) << s.Output();
        s.Type("y");
        EXPECT_EQ(s.Wait(), 0) << s.Output();
        EXPECT_TRUE(Printed("The Quill kit is installed in C:\\QUILL")) << s.Output();
        EXPECT_EQ(ReadBytes(drive / "QUILL" / "quillhlp.qhl"), ReadBytes(disk / "quillhlp.qhl"));
    }
}

TEST_F(KitInstall, StopsWithTheNoSpaceBranchOnADriveThatIsFull) {
    // A real small drive: a 1 MB memory file system, mounted in a mount namespace
    // of its own (the user's own, where the system allows one).
    fs::path small = root / "small";
    fs::create_directories(small);
    std::string mount = "mount -t tmpfs -o size=1m quill-small \"$1\"";
    if (std::system(("unshare -rm sh -c '" + mount + "' sh " + small.string() + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no memory file system can be mounted here";
    std::vector<std::string> env = Env();
    env.push_back("DOSDRIVE_D=" + small.string());
    session = std::make_unique<PtySession>(
        std::vector<std::string>{"/usr/bin/env", "unshare", "-rm", "sh", "-c", mount + " && exec \"$0\"",
                                 (disk / "install").string(), small.string()},
        root.string(), env);
    PtySession& s = *session;
    ASSERT_TRUE(s.WaitFor("(Enter for C:\\QUILL): ")) << s.Output();
    s.Type("d:\\quill\r");
    ASSERT_TRUE(s.WaitFor("Q quits) "));
    s.Type("y");
    EXPECT_EQ(s.Wait(), 0) << s.Output();
    EXPECT_TRUE(Printed("Not enough free space for D:\\QUILL.")) << s.Output();
    EXPECT_FALSE(Printed("not ready")) << s.Output();
    EXPECT_EQ(ReadBytes(drive / "WINDOWS" / "WIN.INI"), kOldIni);
}

// DOS makes no folder name with a blank: the MD line fails, and the run ends
// there with nothing made and WIN.INI as it was.
TEST_F(KitInstall, MakesNoFolderDosWouldRefuse) {
    EXPECT_EQ(Install("c:\\my quill"), 0) << session->Output();
    EXPECT_TRUE(Printed("Error in function MakeDir!!")) << session->Output();
    EXPECT_FALSE(fs::exists(drive / "MY QUILL"));
    EXPECT_EQ(ReadBytes(drive / "WINDOWS" / "WIN.INI"), kOldIni);
    EXPECT_FALSE(fs::exists(drive / "WINDOWS" / "WIN.BAK"));
}

TEST_F(KitInstall, InstallsWithoutWinIniAndSaysTheViewerWasNotRegistered) {
    fs::remove(drive / "WINDOWS" / "WIN.INI");
    EXPECT_EQ(Install("c:\\apps\\quillkit"), 0) << session->Output();
    EXPECT_TRUE(Printed("The Quill kit is installed in C:\\APPS\\QUILLKIT\r\n")) << session->Output();
    EXPECT_TRUE(Printed("but the viewer was not registered")) << session->Output();
    EXPECT_FALSE(Printed("ERROR")) << session->Output();
    EXPECT_EQ(ReadBytes(drive / "APPS" / "QUILLKIT" / "quillhlp.qhl"), ReadBytes(disk / "quillhlp.qhl"));
    EXPECT_FALSE(fs::exists(drive / "WINDOWS" / "WIN.INI"));
    EXPECT_FALSE(fs::exists(drive / "WINDOWS" / "WIN.BAK"));
    EXPECT_FALSE(fs::exists(drive / "WINDOWS" / "WIN.TMP"));
}

TEST_F(KitInstall, LeavesAReadOnlyWinBakAndWinIniAsTheyWere) {
    WriteBytes(drive / "WINDOWS" / "WIN.BAK", "kept backup\r\n");
    chmod((drive / "WINDOWS" / "WIN.BAK").c_str(), 0444);
    EXPECT_EQ(Install("c:\\apps\\quillkit"), 0) << session->Output();
    EXPECT_TRUE(Printed("ERROR: WIN.BAK IS READ-ONLY, WIN.INI NOT CHANGED\r\n")) << session->Output();
    EXPECT_FALSE(Printed("registered in")) << session->Output();
    EXPECT_EQ(ReadBytes(drive / "WINDOWS" / "WIN.INI"), kOldIni);
    EXPECT_EQ(ReadBytes(drive / "WINDOWS" / "WIN.BAK"), "kept backup\r\n");
    EXPECT_EQ(PermissionBits(drive / "WINDOWS" / "WIN.BAK") & 0222, 0);
    EXPECT_FALSE(fs::exists(drive / "WINDOWS" / "WIN.TMP"));
}

// A package or a read-only medium: every file of the disk read-only. The copies
// are new files of the drive's own mode, so the existence test finds them
// writable and the run registers the viewer.
TEST_F(KitInstall, InstallsFromAReadOnlyDistributionFolder) {
    for (const auto& e : fs::directory_iterator(disk))
        chmod(e.path().c_str(), access(e.path().c_str(), X_OK) == 0 ? 0555 : 0444);
    PtySession& s = Start();
    ASSERT_TRUE(s.WaitFor("(Enter for C:\\QUILL): ")) << s.Output();
    s.Type("\ry");
    EXPECT_EQ(s.Wait(), 0) << s.Output();
    EXPECT_NE(s.Output().find("The Quill kit is installed in C:\\QUILL"), std::string::npos) << s.Output();
    EXPECT_TRUE(ReadBytes(drive / "QUILL" / "quillhlp.qhl") == ReadBytes(disk / "quillhlp.qhl"));
    EXPECT_EQ(PermissionBits(drive / "QUILL" / "quillhlp.qhl") & 0200, 0200);
    EXPECT_EQ(access((drive / "QUILL" / "quillhlp").c_str(), X_OK), 0);
    EXPECT_NE(ReadBytes(drive / "WINDOWS" / "WIN.INI").find("qvw=c:\\quill\\quillhlp ^.qhl\r\n"), std::string::npos)
        << ReadBytes(drive / "WINDOWS" / "WIN.INI");
}

// A folder typed with a blank splits the COPY lines into three names: they are
// refused before a byte is written, so no file that was there is written over.
TEST_F(KitInstall, AFolderWithABlankOverwritesNothing) {
    for (const char* name : {"FOLDER", "FOLDE", "FOLD"}) WriteBytes(drive / name, "the user's own\r\n");
    fs::create_directories(drive / "MY");
    WriteBytes(drive / "MY" / "FOLDER", "also the user's\r\n");
    PtySession& s = Start();
    ASSERT_TRUE(s.WaitFor("(Enter for C:\\QUILL): ")) << s.Output();
    s.Type("c:\\my folder\r");
    s.WaitFor("Q quits) ");
    s.Type("y");
    s.Wait();
    for (const char* name : {"FOLDER", "FOLDE", "FOLD"}) EXPECT_EQ(ReadBytes(drive / name), "the user's own\r\n") << name;
    EXPECT_EQ(ReadBytes(drive / "MY" / "FOLDER"), "also the user's\r\n");
    EXPECT_EQ(ReadBytes(drive / "WINDOWS" / "WIN.INI"), kOldIni) << s.Output();
}

// The common DOS script: change to the target drive, CD into the new folder,
// copy without a destination. The files land where CD put them.
TEST_F(KitInstall, ADriveChangeAndCdHoldForTheNextLines) {
    WriteBytes(disk / "install.inf",
               "[DOS]:GO\r\n"
               "MD C:\\\\APPS\\\\KIT\r\n"
               "C:\r\n"
               "CD \\\\APPS\r\n"
               "CD KIT\r\n"
               "COPY A:\\\\QUILLHLP.*\r\n"
               "CD\r\n");
    PtySession& s = Start();
    EXPECT_EQ(s.Wait(), 0) << s.Output();
    EXPECT_TRUE(ReadBytes(drive / "APPS" / "KIT" / "quillhlp.qhl") == ReadBytes(disk / "quillhlp.qhl")) << s.Output();
    EXPECT_FALSE(fs::exists(drive / "quillhlp.qhl"));
    EXPECT_NE(s.Output().find("C:\\APPS\\KIT"), std::string::npos) << s.Output();
}

// ---- WIN.INI of every shape ---------------------------------------------------

// The lines of a text, each without its CR LF (and the last one, when it has none).
static std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t i = 0;
    for (size_t j; (j = text.find("\r\n", i)) != std::string::npos; i = j + 2) lines.push_back(text.substr(i, j - i));
    if (i < text.size()) lines.push_back(text.substr(i));
    return lines;
}

// Every line of the result against the expected one, so that a failure names
// the line; then the bytes, line ends included.
static void ExpectSameLines(const std::string& result, const std::string& expected) {
    std::vector<std::string> got = CrLfLines(result), want = CrLfLines(expected);
    for (size_t i = 0; i < std::max(got.size(), want.size()); i++)
        EXPECT_EQ(i < got.size() ? got[i] : "(no line)", i < want.size() ? want[i] : "(no line)") << "line " << i + 1;
    EXPECT_EQ(result, expected);
}

// The merge of the kit's own script, run by the whole install with the default
// folder, on WIN.INI files whose lines reach or pass the 79 characters that a
// line was once read in: every line it does not mean to change comes out whole.
TEST_F(KitInstall, KeepsEveryLineOfWinIniWhateverItsLength) {
    const std::string entry = "qvw=c:\\quill\\quillhlp ^.qhl\r\n";
    const std::string added = "[Quill]\r\nDir=C:\\QUILL\r\n\r\n";
    const std::string l79 = "txt=" + std::string(75, 't'), l158 = "doc=" + std::string(154, 'd');
    const std::string run80 = "run=" + std::string(75, 'r') + "tail";
    const std::string ext74 = "long=" + std::string(74, 'l') + "qvw=tail";
    const struct { const char* why; std::string before; std::string after; } cases[] = {
        {"a line of 79 ends the section, no blank line after it",
         "[extensions]\r\n" + l79 + "\r\n[intl]\r\nx=1\r\n",
         "[extensions]\r\n" + l79 + "\r\n" + entry + "[intl]\r\nx=1\r\n" + added},
        {"a line of 79 and a blank line",
         "[extensions]\r\n" + l79 + "\r\n\r\n[intl]\r\n",
         "[extensions]\r\n" + l79 + "\r\n" + entry + "[intl]\r\n" + added},
        {"a line of 158, no blank line after it",
         "[extensions]\r\n" + l158 + "\r\n[intl]\r\n",
         "[extensions]\r\n" + l158 + "\r\n" + entry + "[intl]\r\n" + added},
        {"a line of 158 and a blank line",
         "[extensions]\r\n" + l158 + "\r\n\r\n[intl]\r\n",
         "[extensions]\r\n" + l158 + "\r\n" + entry + "[intl]\r\n" + added},
        {"a line of 79 at the end of the file without its line end",
         "[extensions]\r\n" + l79, "[extensions]\r\n" + l79 + "\r\n" + entry + added},
        {"long lines in every section; the erased one goes whole",
         "[windows]\r\n" + run80 + "\r\nload=\r\n\r\n[extensions]\r\n" + ext74 + "\r\nqvw=old ^.qhl\r\n\r\n"
         "[Quill]\r\nDir=" + std::string(200, 'o') + "\r\n\r\n[intl]\r\ns=" + std::string(300, 's') + "\r\n",
         "[windows]\r\n" + run80 + "\r\nload=\r\n\r\n[extensions]\r\n" + ext74 + "\r\n" + entry +
         "[intl]\r\ns=" + std::string(300, 's') + "\r\n" + added},
        {"a [ past column 79 belongs to its line",
         "[extensions]\r\n" + std::string(79, 'a') + "[b]\r\ntxt=n\r\n\r\n[intl]\r\n",
         "[extensions]\r\n" + std::string(79, 'a') + "[b]\r\ntxt=n\r\n" + entry + "[intl]\r\n" + added},
        {"a blank line of 100 blanks is a blank line",
         "[extensions]\r\ntxt=n\r\n" + std::string(100, ' ') + "\r\n[intl]\r\n",
         "[extensions]\r\ntxt=n\r\n" + entry + "[intl]\r\n" + added},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        WriteBytes(drive / "WINDOWS" / "WIN.INI", c.before);
        fs::remove(drive / "WINDOWS" / "WIN.BAK");
        for (int iRun = 1; iRun <= 2; iRun++) {
            SCOPED_TRACE(iRun == 1 ? "first run" : "second run: the entry is replaced, nothing else changes");
            PtySession& s = Start();
            ASSERT_TRUE(s.WaitFor("(Enter for C:\\QUILL): ")) << s.Output();
            s.Type("\r");
            ASSERT_TRUE(s.WaitFor("Q quits) ")) << s.Output();
            s.Type("y");
            ASSERT_EQ(s.Wait(), 0) << s.Output();
            ASSERT_TRUE(Printed("The Quill kit is installed in C:\\QUILL")) << s.Output();
            ExpectSameLines(ReadBytes(drive / "WINDOWS" / "WIN.INI"), c.after);
            EXPECT_EQ(ReadBytes(drive / "WINDOWS" / "WIN.BAK"), iRun == 1 ? c.before : c.after);
        }
    }
}

// Every line, comments too, fits the installer's 79-character work buffer, so
// the kit's script also runs where long lines are refused as the script loads.
TEST(KitScript, KeepsEveryLineWithinTheWorkBuffer) {
    std::istringstream in(ReadBytes(SourceDir() / "kit" / "install.inf"));
    std::string line;
    for (int iLine = 1; std::getline(in, line); iLine++) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        EXPECT_LE(line.size(), 79u) << "line " << iLine << ": " << line;
    }
}

// Every entry of a folder, hidden ones too, by path, a folder as "<dir>".
static std::map<std::string, std::string> TreeOf(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        tree[fs::relative(e.path(), folder).string()] = e.is_directory() ? "<dir>" : ReadBytes(e.path());
    return tree;
}

// Destinations DOS would not make: the run stops at the MD line, before any
// copy, and every file of drive C is as it was, the user's files named like the
// kit's among them.
TEST_F(KitInstall, ADestinationDosWouldRefuseOverwritesNothing) {
    for (const char* name : {"QUILLHLP", "QUILLHLP.QHL", "QUILL"}) WriteBytes(drive / name, "the user's own\r\n");
    const std::map<std::string, std::string> before = TreeOf(drive);
    for (const char* typed : {"C:\\*.*", "C:\\Q?ILL", "   ", "C:\\QUILL "}) {
        SCOPED_TRACE(std::string("typed \"") + typed + "\"");
        EXPECT_EQ(Install(typed), 0) << session->Output();
        EXPECT_TRUE(Printed("Error in function MakeDir!!")) << session->Output();
        EXPECT_EQ(TreeOf(drive), before);
    }
}

// A trailing blank is no part of a DOS name: the folder made and the one the
// copies go into are both C:\QUILL.
TEST_F(KitInstall, ATrailingBlankInTheDestinationIsDropped) {
    EXPECT_EQ(Install("C:\\QUILL "), 0) << session->Output();
    EXPECT_TRUE(Printed("The Quill kit is installed in C:\\QUILL")) << session->Output();
    EXPECT_EQ(ReadBytes(drive / "QUILL" / "quillhlp.qhl"), ReadBytes(disk / "quillhlp.qhl"));
    EXPECT_EQ(ReadBytes(drive / "QUILL" / "quillhlp"), ReadBytes(disk / "quillhlp"));
    for (const auto& e : fs::directory_iterator(drive))
        EXPECT_NE(e.path().filename().string().back(), ' ') << e.path();
}

// What a copy and a merge that were killed left behind, hidden beside their
// targets, goes with the next run that uses those folders.
TEST_F(KitInstall, RemovesWhatAKilledRunLeftBehind) {
    pid_t pidGone = fork();
    if (pidGone == 0) _exit(0);
    ASSERT_GT(pidGone, 0);
    waitpid(pidGone, nullptr, 0);
    const std::string gone = std::to_string(pidGone);
    const fs::path leftovers[] = {drive / "QUILL" / (".QUILLHLP.QHL.quill-" + gone + "-0.tmp"),
                                  drive / "QUILL" / (".OTHER.quill-" + gone + "-1.tmp"),
                                  drive / "WINDOWS" / (".WIN.INI.quill-" + gone + "-0.tmp")};
    fs::create_directories(drive / "QUILL");
    for (const fs::path& p : leftovers) WriteBytes(p, "half a file");
    EXPECT_EQ(Install(""), 0) << session->Output();
    EXPECT_TRUE(Printed("The Quill kit is installed in C:\\QUILL")) << session->Output();
    for (const fs::path& p : leftovers) EXPECT_FALSE(FileExists(p)) << p;
}

// A re-install over an earlier one, on a real small drive D: the new files are
// copied beside the old ones and take their names only once both are whole, so
// a drive too full for the new guide (but with the 10 MB the space test asks)
// keeps the earlier files whole at their names, and the run says it could not
// copy instead of saying installed; with room enough the new files are in place
// and nothing of the run's own is left.
TEST_F(KitInstall, AReinstallThatCannotCopyKeepsTheOldFilesAndSaysSo) {
    fs::path small = root / "small";
    fs::create_directories(small);
    std::string mount = "mount -t tmpfs -o size=12m quill-small \"$1\"";
    if (std::system(("unshare -rm sh -c '" + mount + "' sh " + small.string() + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no memory file system can be mounted here";
    // The earlier kit and the new one, each a disk of its own.
    fs::path newDisk = root / "new-disk";
    fs::create_directories(newDisk);
    for (const char* name : {"install", "command.com", "install.inf"}) fs::copy_file(disk / name, newDisk / name);
    WriteBytes(disk / "quillhlp", "#!/bin/sh\necho old viewer\n");
    WriteBytes(disk / "quillhlp.qhl", "the old guide\r\n");
    WriteBytes(newDisk / "quillhlp", "#!/bin/sh\necho new viewer\n");
    chmod((newDisk / "quillhlp").c_str(), 0755);
    const struct { const char* why; size_t cbNewGuide; bool fInstalled; } cases[] = {
        {"a guide larger than the room left", 13u << 20, false},
        {"room enough", 1u << 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string newGuide(c.cbNewGuide, 'g');
        WriteBytes(newDisk / "quillhlp.qhl", newGuide);
        fs::path kept = root / "kept";
        fs::remove_all(kept);
        fs::create_directories(kept);
        // Both runs in the drive's own mount namespace; what is left on it is copied out at the end.
        WriteBytes(root / "keys", "d:\\quill\ry");
        std::string script = mount + " && \"$2\"/install < keys > \"$4\"/first.txt 2>&1"
                                     " && \"$3\"/install < keys > \"$4\"/second.txt 2>&1;"
                                     " cp -a \"$1\"/QUILL/. \"$4\"/";
        std::string cmd = "cd '" + root.string() + "' && env DOSDRIVE_C='" + drive.string() + "' DOSDRIVE_D='" +
                          small.string() + "' 'COMSPEC=A:\\COMMAND.COM' unshare -rm sh -c '" + script + "' sh '" +
                          small.string() + "' '" + disk.string() + "' '" + newDisk.string() + "' '" + kept.string() +
                          "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        const std::string first = ReadBytes(kept / "first.txt"), second = ReadBytes(kept / "second.txt");
        ASSERT_NE(first.find("The Quill kit is installed in D:\\QUILL"), std::string::npos) << first;
        fs::remove(kept / "first.txt");
        fs::remove(kept / "second.txt");
        std::map<std::string, std::string> left = TreeOf(kept);
        if (c.fInstalled) {
            EXPECT_NE(second.find("and registered in C:\\WINDOWS\\WIN.INI"), std::string::npos) << second;
            EXPECT_EQ(left, (std::map<std::string, std::string>{{"quillhlp", ReadBytes(newDisk / "quillhlp")},
                                                                 {"quillhlp.qhl", newGuide}}));
            EXPECT_EQ(access((kept / "quillhlp").c_str(), X_OK), 0);
        } else {
            EXPECT_EQ(second.find("The Quill kit is installed"), std::string::npos) << second;
            EXPECT_NE(second.find("Could not copy the kit to D:\\QUILL."), std::string::npos) << second;
            EXPECT_NE(second.find("An earlier installation there is as it was."), std::string::npos) << second;
            EXPECT_EQ(left["quillhlp"], ReadBytes(disk / "quillhlp"));
            EXPECT_EQ(left["quillhlp.qhl"], "the old guide\r\n");
            EXPECT_EQ(left.count("quillhlp.g"), 0u) << "no torn guide";
        }
    }
}

// A run stopped while it put the new files in place (an old file moved aside,
// its new one not yet named) loses neither: the next run puts the old file
// back, installs, and leaves nothing of either run's own.
TEST_F(KitInstall, PutsBackWhatAStoppedRunHadMovedAside) {
    fs::create_directories(drive / "QUILL");
    WriteBytes(drive / "QUILL" / "quillhlp.w", "the old viewer");
    WriteBytes(drive / "QUILL" / "quillhlp.qhl", "the old guide");
    WriteBytes(drive / "QUILL" / "quillhlp.v", "a new viewer of the stopped run");
    EXPECT_EQ(Install(""), 0) << session->Output();
    EXPECT_TRUE(Printed("The Quill kit is installed in C:\\QUILL")) << session->Output();
    EXPECT_EQ(TreeOf(drive / "QUILL"), (std::map<std::string, std::string>{
                                           {"quillhlp", ReadBytes(disk / "quillhlp")},
                                           {"quillhlp.qhl", ReadBytes(disk / "quillhlp.qhl")}}));
}
