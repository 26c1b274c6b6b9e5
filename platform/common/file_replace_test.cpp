// The shared replacement: what a killed run leaves is dealt with by the next one,
// the backup is the old file, and the in-place rewrite keeps every name.
#include "file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "test_files.h"

namespace {

// A process id that is surely gone: a child that has been reaped.
long GonePid() {
    pid_t pid = fork();
    if (pid == 0) _exit(0);
    int status;
    waitpid(pid, &status, 0);
    return pid;
}

bool Replace(const std::string& path, const std::string& bytes, const common::ReplaceOptions& options,
             common::ReplaceResult expected = common::kReplaced) {
    common::Replacement r;
    if (!common::BeginReplacement(path.c_str(), "tmp", 0666, r)) return false;
    if (!common::WriteAll(r.fd, bytes.data(), bytes.size())) return false;
    return common::CommitReplacement(r, options) == expected;
}

TEST(FileReplace, StaleFilesOfAGoneRunAreDealtWithByTheNext) {
    ScratchFolder folder{"quill-common"};
    ASSERT_TRUE(folder.Made());
    const std::string target = folder / "WIN.INI";
    const std::string gone = std::to_string(GonePid());
    WriteBytes(target, "torn");
    WriteBytes(folder / (".WIN.INI.quill-" + gone + "-0.tmp"), "half a new file");
    WriteBytes(folder / (".WIN.INI.quill-" + gone + "-1.part"), "half a copy");
    WriteBytes(folder / (".WIN.INI.quill-" + gone + "-2.save"), "the whole old file");
    // One of a run still going, and a file of another name, are left alone.
    const std::string live = ".WIN.INI.quill-" + std::to_string(getppid()) + "-0.tmp";
    WriteBytes(folder / live, "busy");
    WriteBytes(folder / ".OTHER.INI.quill-1-0.tmp", "not this file's");

    common::Replacement r;
    ASSERT_TRUE(common::BeginReplacement(target.c_str(), "tmp", 0666, r));
    EXPECT_EQ(ReadBytes(target), "the whole old file") << "a complete recovery copy is put back";
    common::DropReplacement(r);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{".OTHER.INI.quill-1-0.tmp", live, "WIN.INI"}));
}

TEST(FileReplace, TheBackupIsTheOldFileAndTheModeStays) {
    ScratchFolder folder{"quill-common"};
    ASSERT_TRUE(folder.Made());
    const std::string target = folder / "WIN.INI", backup = folder / "WIN.BAK";
    WriteBytes(target, "old");
    WriteBytes(backup, "older");
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    common::ReplaceOptions options;
    options.szBackup = backup.c_str();
    ASSERT_TRUE(Replace(target, "new", options));
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(ReadBytes(backup), "old");
    EXPECT_EQ(PermissionBits(target), 0600);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"WIN.BAK", "WIN.INI"}));
}

TEST(FileReplace, AFileWithOtherLinksIsRewrittenInPlaceOnlyWhenAsked) {
    const struct {
        bool fInPlace;
        const char* otherName;  // what the second hard link reads afterwards
    } cases[] = {{true, "new"}, {false, "old"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fInPlace);
        ScratchFolder folder{"quill-common"};
        ASSERT_TRUE(folder.Made());
        const std::string target = folder / "guide.qhl", other = folder / "other.qhl";
        WriteBytes(target, "old");
        ASSERT_EQ(link(target.c_str(), other.c_str()), 0);
        common::ReplaceOptions options;
        options.fInPlaceWhenShared = c.fInPlace;
        ASSERT_TRUE(Replace(target, "new", options));
        EXPECT_EQ(ReadBytes(target), "new");
        EXPECT_EQ(ReadBytes(other), c.otherName);
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"guide.qhl", "other.qhl"}));
    }
}

TEST(FileReplace, RefusesWhatIsNoFile) {
    ScratchFolder folder{"quill-common"};
    ASSERT_TRUE(folder.Made());
    ASSERT_EQ(symlink((folder / "nowhere").c_str(), (folder / "dangling").c_str()), 0);
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    common::Replacement r;
    for (const char* name : {"dangling", "fifo", "."}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(common::BeginReplacement((folder / name).c_str(), "tmp", 0666, r));
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dangling", "fifo"}));
}

}  // namespace
