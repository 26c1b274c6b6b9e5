// A script's DOS lines, run by the real install through the kit's command.com on
// a pseudo-terminal: a SET that holds for later lines, a batch file of drive A,
// IF NOT EXIST with DOS's test for a folder, and output sent to NUL.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "pty_session.h"
#include "test_files.h"
#include "test_paths.h"

namespace fs = std::filesystem;

// Every file under a folder, by its path there, with its bytes.
static std::map<std::string, std::string> Tree(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        tree[fs::relative(e.path(), folder).string()] = e.is_directory() ? "<folder>" : ReadBytes(e.path());
    return tree;
}

TEST(InstallDosLines, RunAsADosUserWritesThemWithSetIfNulAndABatchFileOfTheDisk) {
    ScratchFolder scratch("quill-doslines");
    fs::path root = scratch.Path(), disk = root / "disk", drive = root / "c";
    fs::create_directories(disk);
    fs::create_directories(drive);
    for (const char* name : {"install", "command.com"}) fs::copy_file(BinaryDir() / "bin" / name, disk / name);
    fs::copy_file(SourceDir() / "tests" / "installer" / "scripts" / "dos_lines.inf", disk / "install.inf");
    fs::copy_file(SourceDir() / "tests" / "installer" / "scripts" / "SETUP.BAT", disk / "SETUP.BAT");
    WriteBytes(disk / "README.TXT", "read me\r\n");
    const std::map<std::string, std::string> diskBefore = Tree(disk);

    PtySession s({(disk / "install").string()}, root.string(),
                 {"DOSDRIVE_C=" + drive.string(), "COMSPEC=A:\\COMMAND.COM"});
    EXPECT_EQ(s.Wait(10000), 0) << s.Output();
    const std::string& out = s.Output();
    EXPECT_NE(out.find("Setting up in C:\\QUILL with first\r\n        1 file(s) copied\r\n"), std::string::npos)
        << "the batch file saw the SET of an earlier line\n" << out;
    EXPECT_NE(out.find("The log is there\r\nDone\r\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("never"), std::string::npos) << "nothing sent to NUL is shown\n" << out;
    EXPECT_EQ(out.find("Bad command"), std::string::npos) << out;
    const std::map<std::string, std::string> driveAfter = {
        {"QUILL", "<folder>"},
        {"QUILL/README.TXT", "read me\r\n"},
        {"QUILL/SETUP.LOG", "installed C:\\QUILL\\README.TXT\r\n"},
    };
    EXPECT_EQ(Tree(drive), driveAfter) << "no file named NUL is made";
    EXPECT_EQ(Tree(disk), diskBefore);
}
