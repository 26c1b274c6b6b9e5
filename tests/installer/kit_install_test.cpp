// The kit's own install.inf, run by the real install from a staged distribution
// disk (drive A) onto a sandbox drive C that holds WINDOWS\WIN.INI.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
    PtySession& Start() {
        session = std::make_unique<PtySession>(
            std::vector<std::string>{(disk / "install").string()}, root.string(),
            std::vector<std::string>{"DOSDRIVE_C=" + drive.string(), "COMSPEC=A:\\COMMAND.COM"});
        return *session;
    }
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

TEST_F(KitInstall, StopsWithTheCopyBranchWhenAFileIsNotCopied) {
    // A copy that runs and fails (the guide is missing), and copies whose interpreter
    // cannot be started at all: both end in the copy branch, WIN.INI untouched.
    for (const char* missing : {"quillhlp.qhl", "command.com"}) {
        SCOPED_TRACE(missing);
        fs::remove_all(drive / "QUILL");
        fs::copy_file(disk / missing, root / missing, fs::copy_options::overwrite_existing);
        fs::remove(disk / missing);
        PtySession& s = Start();
        ASSERT_TRUE(s.WaitFor("(Enter for C:\\QUILL): "));
        s.Type("\ry");
        EXPECT_EQ(s.Wait(), 0) << s.Output();
        EXPECT_NE(s.Output().find("Could not copy the kit to C:\\QUILL."), std::string::npos)
            << s.Output();
        EXPECT_TRUE(fs::is_directory(drive / "QUILL")) << "MD ran before the copies";
        EXPECT_EQ(ReadBytes(drive / "WINDOWS" / "WIN.INI"), kOldIni);
        fs::copy_file(root / missing, disk / missing);
    }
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
