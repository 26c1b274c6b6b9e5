// The distribution folder as a user meets it: build/kit, and the same folder in
// an installation, each run as drive A by its own install with the kit's own
// command.com, installs the kit onto a sandbox drive C, and the viewer it
// installs opens the guide installed beside it.
#include <gtest/gtest.h>

#include "dist_test_support.h"
#include "pty_session.h"

namespace {

using namespace dist_test;

const char kWinIni[] = "[windows]\r\nload=\r\n\r\n[extensions]\r\ntxt=notepad.exe ^.txt\r\n";

void InstallFrom(const fs::path& disk) {
    for (const char* name : {"install", "install.inf", "command.com", "quillhlp", "quillhlp.qhl"})
        if (!fs::exists(disk / name)) GTEST_SKIP() << disk / name << " is not part of this build";
    ScratchFolder driveFolder("quill-drive-c");
    const fs::path drive = driveFolder.Path();
    fs::create_directories(drive / "WINDOWS");
    WriteBytes(drive / "WINDOWS" / "WIN.INI", kWinIni);
    std::string screen;
    {
        // As its users are told to run it: from anywhere, with COMSPEC naming the
        // command.com of drive A.
        PtySession s({(disk / "install").string()}, drive.string(),
                     {"DOSDRIVE_C=" + drive.string(), "COMSPEC=A:\\COMMAND.COM"});
        // The script's own words may change; the default folder and the question
        // that names it are what a user answers.
        ASSERT_TRUE(s.WaitFor("C:\\QUILL): ")) << s.Output();
        s.Type("\r");
        ASSERT_TRUE(s.WaitFor("C:\\QUILL?")) << s.Output();
        s.Type("y");
        EXPECT_EQ(s.Wait(), 0) << s.Output();
        screen = s.Output();
    }
    fs::path installed = drive / "QUILL";
    for (const char* name : {"quillhlp", "quillhlp.qhl"})
        EXPECT_TRUE(ReadBytes(installed / name) == ReadBytes(disk / name)) << name << "\n" << screen;
    EXPECT_NE(ReadBytes(drive / "WINDOWS" / "WIN.INI").find("^.qhl"), std::string::npos) << "the viewer is registered";

    ScratchFolder elsewhereFolder("quill-elsewhere");
    const fs::path elsewhere = elsewhereFolder.Path();
    CommandRun run = RunCommand("cd " + Quote(elsewhere.string()) + " && QUILL_SCREEN=headless " +
                         Quote((installed / "quillhlp").string()));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "") << "the installed viewer finds the guide beside itself";
}

TEST(KitFolder, TheBuildsKitFolderInstallsTheKit) { InstallFrom(fs::path(kBuiltKitDir)); }

TEST(KitFolder, TheInstalledKitFolderInstallsTheKit) {
    ASSERT_FALSE(InstalledPrefix().empty()) << "cmake --install failed";
    InstallFrom(InstalledPrefix() / kKitDir);
}

}  // namespace
