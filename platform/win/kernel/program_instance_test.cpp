// What this instance tells other programs about itself: whether it shows a
// given file, asked by device and inode through whatever path names it now.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "../handles.h"
#include "kernel.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

// Checks that a path counts as the instance's file when it leads to the same device and inode,
// however it is spelled. The fixture resets the kernel, builds two folders with the shown file, a
// stranger of the same name and two kinds of link, then names the shown file to the instance. The
// tests ask through IsInstanceFile, before and after the file is swapped under its path.
class ProgramInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        win::ResetKernel();
        ASSERT_TRUE(dir_.Made());
        fs::create_directory(dir_ / "a");
        fs::create_directory(dir_ / "b");
        WriteBytes(dir_ / "a/guide.qhl", "shown\r\n");
        WriteBytes(dir_ / "b/guide.qhl", "another file of the same name\r\n");
        fs::create_hard_link(dir_ / "a/guide.qhl", dir_ / "b/linked.qhl");
        fs::create_symlink(dir_ / "a/guide.qhl", dir_ / "b/link.qhl");
        SetInstanceFile((dir_ / "a/guide.qhl").c_str());
    }
    void TearDown() override { win::ResetKernel(); }
    ScratchFolder dir_{"quill-instance"};
};

TEST_F(ProgramInstanceTest, TheInstanceShowsItsFileByIdentityNotByName) {
    HINSTANCE self = win::ProgramInstance();
    struct Case {
        std::string path;
        BOOL shows;
        const char* why;
    } cases[] = {
        {dir_ / "a/guide.qhl", TRUE, "the path it was opened by"},
        {dir_ / "a/../a/guide.qhl", TRUE, "another spelling of that path"},
        {dir_ / "b/linked.qhl", TRUE, "a hard link to it"},
        {dir_ / "b/link.qhl", TRUE, "a symbolic link to it"},
        {dir_ / "b/guide.qhl", FALSE, "another file of the same bare name"},
        {dir_ / "a/missing.qhl", FALSE, "no file at all"},
        {"", FALSE, "an empty name"},
    };
    for (const Case& c : cases) EXPECT_EQ(IsInstanceFile(self, c.path.c_str()), c.shows) << c.why;
    EXPECT_FALSE(IsInstanceFile(self, nullptr));
    // This value is not the live instance's handle, so the question would pass to the remote
    // tester, and this file installs none.
    EXPECT_FALSE(IsInstanceFile(win::MakeHandle<HINSTANCE>(0xDEADBEEF), (dir_ / "a/guide.qhl").c_str()))
        << "an instance nobody can ask";
}

TEST_F(ProgramInstanceTest, AFileReplacedUnderItsPathIsStillTheOneShown) {
    // The viewer reopens its file by path, so after a rewrite by rename it shows the new file.
    WriteBytes(dir_ / "a/new.qhl", "rewritten\r\n");
    // The rename points the path at the new inode, while b/linked.qhl still holds the old one, so
    // the two answers below must differ.
    ASSERT_EQ(std::rename((dir_ / "a/new.qhl").c_str(), (dir_ / "a/guide.qhl").c_str()), 0);
    HINSTANCE self = win::ProgramInstance();
    EXPECT_TRUE(IsInstanceFile(self, (dir_ / "a/guide.qhl").c_str()));
    EXPECT_FALSE(IsInstanceFile(self, (dir_ / "b/linked.qhl").c_str())) << "the old file, kept by its other link";
    // Null is stored as an empty path, which is refused before stat, so the answer is FALSE
    // although the file exists.
    SetInstanceFile(nullptr);
    EXPECT_FALSE(IsInstanceFile(self, (dir_ / "a/guide.qhl").c_str())) << "no file shown";
}

}  // namespace
