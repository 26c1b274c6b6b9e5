// The shared replacement: what a killed run leaves is dealt with by the next one,
// the backup is the old file, and the in-place rewrite keeps every name.
#include "file_replace.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <string>
#include <vector>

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

// A recovery copy as a killed in-place rewrite leaves it: the old bytes, the new
// ones, and the record naming their lengths and the file they belong to.
std::string RecoveryCopy(const std::string& target, const std::string& oldBytes, const std::string& newBytes) {
    struct stat st;
    if (stat(target.c_str(), &st) != 0) return {};
    struct {
        char magic[8];
        uint64_t cbOld, cbNew, dev, ino;
    } rec = {{'Q', 'R', 'E', 'C', 'O', 'V', 'R', '1'}, oldBytes.size(), newBytes.size(), uint64_t(st.st_dev),
             uint64_t(st.st_ino)};
    return oldBytes + newBytes + std::string(reinterpret_cast<const char*>(&rec), sizeof rec);
}

TEST(FileReplace, StaleFilesOfAGoneRunAreDealtWithByTheNext) {
    ScratchFolder folder{"quill-common"};
    ASSERT_TRUE(folder.Made());
    const std::string target = folder / "WIN.INI";
    const std::string gone = std::to_string(GonePid());
    WriteBytes(target, "NEW FIle");
    WriteBytes(folder / (".WIN.INI.quill-" + gone + "-0.tmp"), "half a new file");
    WriteBytes(folder / (".WIN.INI.quill-" + gone + "-1.part"), "half a copy");
    WriteBytes(folder / (".WIN.INI.quill-" + gone + "-2.save"), RecoveryCopy(target, "old file", "NEW FILE"));
    // One of a run still going, and a file of another name, are left alone.
    const std::string live = ".WIN.INI.quill-" + std::to_string(getppid()) + "-0.tmp";
    WriteBytes(folder / live, "busy");
    WriteBytes(folder / ".OTHER.INI.quill-1-0.tmp", "not this file's");

    common::Replacement r;
    ASSERT_TRUE(common::BeginReplacement(target.c_str(), "tmp", 0666, r));
    EXPECT_EQ(ReadBytes(target), "old file") << "the file torn by the rewrite gets its old bytes back";
    common::DropReplacement(r);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{".OTHER.INI.quill-1-0.tmp", live, "WIN.INI"}));
}

// A recovery copy puts back only the torn rewrite it belongs to; what is not a
// file of ours (another user's, a FIFO, a copy that is not whole) is left alone
// without waiting on it.
TEST(FileReplace, ARecoveryCopyRestoresOnlyItsOwnTornRewrite) {
    enum Plant { kSave, kOtherOwner, kFifo, kNotWhole, kOtherFile };
    const struct {
        const char* name;
        const char* now;  // the file when the next run starts
        Plant plant;
        const char* after;   // the file after it
        bool fSaveStays;
    } cases[] = {
        {"torn at the start", "NEW FIle one", kSave, "old file one", false},
        {"torn past the old end", "NEW FILE ONE+", kSave, "old file one", false},
        {"the rewrite had finished", "NEW FILE ONE+TWO", kSave, "NEW FILE ONE+TWO", false},
        {"finished, then edited through another name", "NEW FILE ONE+TWO+THREE", kSave, "NEW FILE ONE+TWO+THREE",
         false},
        {"not begun", "old file one", kSave, "old file one", false},
        {"edited within the old length", "old filE one", kSave, "old filE one", false},
        {"planted by another user", "NEW FIle one", kOtherOwner, "NEW FIle one", true},
        {"a FIFO of that name", "NEW FIle one", kFifo, "NEW FIle one", true},
        {"not whole", "NEW FIle one", kNotWhole, "NEW FIle one", true},
        {"made for another file of that name", "NEW FIle one", kOtherFile, "NEW FIle one", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder{"quill-common"};
        ASSERT_TRUE(folder.Made());
        const std::string target = folder / "guide.qhl", other = folder / "other.qhl";
        const std::string save = folder / (".guide.qhl.quill-" + std::to_string(GonePid()) + "-0.save");
        WriteBytes(target, c.now);
        ASSERT_EQ(link(target.c_str(), other.c_str()), 0);
        std::string copy = RecoveryCopy(target, "old file one", "NEW FILE ONE+TWO");
        if (c.plant == kOtherFile) copy = RecoveryCopy(folder.Path(), "old file one", "NEW FILE ONE+TWO");
        if (c.plant == kNotWhole) copy.resize(copy.size() - 1);
        if (c.plant == kFifo) {
            ASSERT_EQ(mkfifo(save.c_str(), 0600), 0);
        } else {
            WriteBytes(save, copy);
        }
        if (c.plant == kOtherOwner) {
            if (geteuid() != 0) GTEST_SKIP() << "planting another user's file takes root";
            ASSERT_EQ(chown(save.c_str(), 4242, 4242), 0);
        }
        common::Replacement r;
        ASSERT_TRUE(common::BeginReplacement(target.c_str(), "tmp", 0666, r));
        common::DropReplacement(r);
        EXPECT_EQ(ReadBytes(target), c.after);
        EXPECT_EQ(ReadBytes(other), c.after);
        struct stat st;
        EXPECT_EQ(lstat(save.c_str(), &st) == 0, c.fSaveStays);
    }
}

// Another user's temporary file of our shape, or a FIFO of it, in a folder others
// write to is neither removed nor opened.
TEST(FileReplace, PlantedTemporaryFilesAreLeftAlone) {
    ScratchFolder folder{"quill-common"};
    ASSERT_TRUE(folder.Made());
    const std::string target = folder / "WIN.INI", gone = std::to_string(GonePid());
    const std::string theirs = ".WIN.INI.quill-" + gone + "-0.tmp", fifo = ".WIN.INI.quill-" + gone + "-1.bak";
    WriteBytes(target, "[windows]\n");
    WriteBytes(folder / theirs, "another user's");
    if (geteuid() == 0) {
        ASSERT_EQ(chown((folder / theirs).c_str(), 4242, 4242), 0);
    }
    ASSERT_EQ(mkfifo((folder / fifo).c_str(), 0600), 0);
    common::ReplaceOptions options;
    ASSERT_TRUE(Replace(target, "[windows]\nload=\n", options));
    EXPECT_EQ(ReadBytes(target), "[windows]\nload=\n");
    std::vector<std::string> expected{fifo, "WIN.INI"};
    if (geteuid() == 0) expected.insert(expected.begin() + 1, theirs);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Names(), expected);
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

// A writer that may not give the file's owner but is a member of its group
// keeps the group, and the answer says only the owner was lost; one that is no
// member keeps neither and says so.
TEST(FileReplace, TheGroupIsKeptWhenOnlyTheOwnerCannotBe) {
    if (geteuid() != 0) GTEST_SKIP() << "writing as another user takes root";
    const struct {
        bool fMember;
        common::ReplaceResult expected;
        gid_t gidAfter;
    } cases[] = {{true, common::kReplacedGroupKept, 4243}, {false, common::kReplacedOwnerLost, 4244}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fMember);
        ScratchFolder folder{"quill-common"};
        ASSERT_TRUE(folder.Made());
        ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0);
        const std::string target = folder / "WIN.INI";
        WriteBytes(target, "old");
        ASSERT_EQ(chown(target.c_str(), 0, 4243), 0);
        ASSERT_EQ(chmod(target.c_str(), 0660), 0);
        pid_t pid = fork();
        if (pid == 0) {
            // A member of the file's group by a supplementary group, with a primary group of its own.
            gid_t groups[] = {4243};
            if (setgroups(c.fMember ? 1 : 0, groups) != 0 || setgid(4244) != 0 || setuid(4242) != 0) _exit(90);
            _exit(Replace(target, "new", common::ReplaceOptions(), c.expected) ? 0 : 91);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(ReadBytes(target), "new");
        struct stat st;
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 4242u);
        EXPECT_EQ(st.st_gid, c.gidAfter);
        EXPECT_EQ(st.st_mode & 07777, 0660u);
    }
}

// Two processes that each read a count, add one and replace the file, many
// times over: with the folder's lock held for each whole cycle no addition is
// lost. A holder past the wait makes the other give up, and the same process
// takes the lock again without waiting on itself.
TEST(FileReplace, WritersTakeTurnsByTheFolder) {
    ScratchFolder folder{"quill-common"};
    ASSERT_TRUE(folder.Made());
    const std::string target = folder / "COUNT";
    WriteBytes(target, "0");
    constexpr int kWriters = 2, kRounds = 40;
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; w++) {
        pid_t pid = fork();
        if (pid == 0) {
            for (int i = 0; i < kRounds; i++) {
                common::FolderLock lock;
                if (!lock.Take(target.c_str())) _exit(90);
                int n = std::stoi(ReadBytes(target));
                usleep(200);  // room for the other writer to come between the read and the replace
                if (!Replace(target, std::to_string(n + 1), common::ReplaceOptions())) _exit(91);
            }
            _exit(0);
        }
        writers.push_back(pid);
    }
    for (pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(ReadBytes(target), std::to_string(kWriters * kRounds));

    common::FolderLock held, again;
    ASSERT_TRUE(held.Take(target.c_str()));
    EXPECT_TRUE(again.Take(target.c_str(), 0)) << "the same process nests";
    pid_t pid = fork();
    if (pid == 0) {
        common::FolderLock other;
        _exit(!other.Take(target.c_str(), 50) && errno == EWOULDBLOCK ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process gives up after its wait";
}

// Readers take the folder's lock shared: while one process reads, another
// reader goes on at once and a writer waits; while a writer holds it, a reader
// waits; a process that reads and then writes waits for the other readers.
TEST(FileReplace, ReadersShareTheFolderAndWritersWaitForThem) {
    ScratchFolder folder{"quill-common"};
    ASSERT_TRUE(folder.Made());
    const std::string target = folder / "HELP.QHL";
    WriteBytes(target, "text");
    // The other process's answer to: can the lock be had at once, shared or exclusive?
    auto othersGet = [&](bool fShared) {
        pid_t pid = fork();
        if (pid == 0) {
            common::FolderLock other;
            _exit(other.Take(target.c_str(), 30, fShared) ? 0 : errno == EWOULDBLOCK ? 1 : 2);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const struct { const char* why; bool fHeldShared, fAskShared; int answer; } cases[] = {
        {"a reader beside a reader", true, true, 0},
        {"a writer beside a reader", true, false, 1},
        {"a reader beside a writer", false, true, 1},
        {"a writer beside a writer", false, false, 1},
    };
    for (const auto& c : cases) {
        common::FolderLock held;
        ASSERT_TRUE(held.Take(target.c_str(), 0, c.fHeldShared)) << c.why;
        EXPECT_EQ(othersGet(c.fAskShared), c.answer) << c.why;
    }
    // Reading, then writing inside the read: the writer waits for the other reader.
    common::FolderLock reading;
    ASSERT_TRUE(reading.Take(target.c_str(), 0, true));
    int fdGo[2];
    ASSERT_EQ(pipe(fdGo), 0);
    pid_t reader = fork();
    if (reader == 0) {
        common::FolderLock other;
        bool fHad = other.Take(target.c_str(), 0, true);
        char ch = 'r';
        (void)!write(fdGo[1], &ch, 1);
        usleep(200000);
        _exit(fHad ? 0 : 1);
    }
    char ch;
    ASSERT_EQ(read(fdGo[0], &ch, 1), 1);
    common::FolderLock writing;
    EXPECT_FALSE(writing.Take(target.c_str(), 0)) << "the other reader still reads";
    int status = 0;
    ASSERT_EQ(waitpid(reader, &status, 0), reader);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(othersGet(false), 1) << "this one still reads after its writer gave up";
    EXPECT_TRUE(writing.Take(target.c_str(), 0)) << "the only reader now";
    EXPECT_EQ(othersGet(true), 1) << "and a writer";
    close(fdGo[0]);
    close(fdGo[1]);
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
