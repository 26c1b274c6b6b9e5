// Watching a file by its name: every way an editor or a tool saves, moves or
// removes it is seen, and nothing else in its folder is.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "test_files.h"
#include "kernel.h"

namespace {

// Each test starts with guide.qhl already written and no watch open, so that first write is never
// reported. EndFileWatches runs in TearDown because the watches, the waker and the waiting thread
// are globals that would carry over into the next test.
class FileWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Made());
        WriteBytes(file, "first");
    }
    void TearDown() override { win::EndFileWatches(); }

    ScratchFolder folder{"quill-watch"};
    // Built from folder, so it must stay declared after it: members are initialised in order of
    // declaration.
    std::string file = folder / "guide.qhl";
};

// The cases share one watch and one file and depend on their order: "made again" needs the
// deletion before it, and "renamed away" needs the file made again.
TEST_F(FileWatchTest, SeesEveryWayTheFileChangesAndNothingElseInItsFolder) {
    const struct {
        const char* why;
        std::function<void(const std::string& file, const std::string& folder)> act;
        bool seen;
    } cases[] = {
        {"nothing done", [](const std::string&, const std::string&) {}, false},
        {"written in place", [](const std::string& f, const std::string&) { WriteBytes(f, "second"); }, true},
        {"replaced by a rename over it",
         [](const std::string& f, const std::string& d) {
             // Writing "new" reports an entry the watch doesn't look for; it is the rename that
             // reports guide.qhl, as moved in.
             WriteBytes(d + "/new", "third");
             std::rename((d + "/new").c_str(), f.c_str());
         },
         true},
        {"its mode changed", [](const std::string& f, const std::string&) { chmod(f.c_str(), 0); }, true},
        {"deleted", [](const std::string& f, const std::string&) { unlink(f.c_str()); }, true},
        {"made again", [](const std::string& f, const std::string&) { WriteBytes(f, "back"); }, true},
        {"renamed away", [](const std::string& f, const std::string& d) { std::rename(f.c_str(), (d + "/old").c_str()); },
         true},
        {"another file of the folder written, made and deleted",
         [](const std::string&, const std::string& d) {
             WriteBytes(d + "/other.qhl", "x");
             unlink((d + "/other.qhl").c_str());
         },
         false},
    };
    int id = win::OpenFileWatch(file.c_str());
    ASSERT_GT(id, 0);
    for (const auto& c : cases) {
        c.act(file, folder.Path());
        // No wait is needed: the call drains the host's queue itself, and if the waiting thread
        // read the report first, it marked the watch under the same lock.
        EXPECT_EQ(win::TakeFileWatchChange(id), c.seen) << c.why;
        EXPECT_FALSE(win::TakeFileWatchChange(id)) << c.why << ": a change is taken once";
    }
    win::CloseFileWatch(id);
    WriteBytes(file, "after");
    EXPECT_FALSE(win::TakeFileWatchChange(id)) << "a closed watch sees nothing";
}

TEST_F(FileWatchTest, AWatchThroughASymbolicLinkSeesTheFileItNames) {
    ScratchFolder elsewhere{"quill-watch-target"};
    const std::string target = elsewhere / "real.qhl";
    WriteBytes(target, "real");
    const std::string link = folder / "link.qhl";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    int id = win::OpenFileWatch(link.c_str());
    ASSERT_GT(id, 0);
    // Both steps happen in the link's target folder, so only the second folder watch, wdTarget,
    // can report them.
    WriteBytes(elsewhere / "real.qhl.new", "edited");
    std::rename((elsewhere / "real.qhl.new").c_str(), target.c_str());
    EXPECT_TRUE(win::TakeFileWatchChange(id));
    // Two watches of one folder: closing one leaves the other seeing.
    int other = win::OpenFileWatch(file.c_str());
    // inotify gives both watches the same descriptor for this folder, so ReleaseFolder must keep
    // it while the other watch uses it.
    win::CloseFileWatch(id);
    WriteBytes(file, "again");
    EXPECT_TRUE(win::TakeFileWatchChange(other));
}

TEST_F(FileWatchTest, AChangeWakesTheProgramFromTheWatchesOwnThread) {
    // The waker is a plain function pointer, so its lambda can't capture a local; the count is
    // atomic because the waiting thread raises it.
    static std::atomic<int> wakes{0};
    wakes = 0;
    win::SetFileWatchWaker([] { wakes++; });
    int id = win::OpenFileWatch(file.c_str());
    ASSERT_GT(id, 0);
    WriteBytes(file, "second");
    // Waits at most 500 times 10 ms, about 5 s. Asking TakeFileWatchChange in this loop could
    // drain the report before the thread sees it, and no wake would come.
    for (int i = 0; i < 500 && wakes == 0; i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(wakes.load(), 0);
    EXPECT_TRUE(win::TakeFileWatchChange(id)) << "the thread marks the change for the program to take";
}

TEST_F(FileWatchTest, AStampTellsOneStateOfAFileFromAnother) {
    FILESTAMP before, same, after, gone;
    ASSERT_TRUE(GetFileStamp(file.c_str(), &before));
    ASSERT_TRUE(GetFileStamp(file.c_str(), &same));
    EXPECT_TRUE(SameFileStamp(&before, &same));
    // The length changes as well, so the stamps differ even if both writes fall on the same clock
    // tick.
    WriteBytes(file, "another length");
    ASSERT_TRUE(GetFileStamp(file.c_str(), &after));
    EXPECT_FALSE(SameFileStamp(&before, &after));
    chmod(file.c_str(), 0400);
    ASSERT_TRUE(GetFileStamp(file.c_str(), &same));
    EXPECT_FALSE(SameFileStamp(&after, &same)) << "a change of mode is a change";
    unlink(file.c_str());
    EXPECT_FALSE(GetFileStamp(file.c_str(), &gone));
}

TEST_F(FileWatchTest, ANameInAFolderThatIsNotThereCannotBeWatched) {
    // The host refuses to watch a missing folder, which OpenFileWatch turns into 0, never a valid
    // id.
    EXPECT_EQ(win::OpenFileWatch((folder / "no/such/file.qhl").c_str()), 0);
    EXPECT_EQ(win::OpenFileWatch(""), 0);
}

}  // namespace
