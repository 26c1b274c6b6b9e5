// Raw file handles: a round trip through _lwrite, _llseek and _lread, the C
// library's streams over the same handle, and cutting and deleting files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel.h"
#include "test_files.h"

namespace {

// Runs the raw file calls against real files, mostly in scratch folders, and checks both the
// returned values and the bytes left on disk. Handles are made by the calls under test, then read,
// moved, cut, wrapped in a stream or closed. Wrong uses are tried as well: closed and negative
// handles, an unknown origin, a mode that does not exist, and a folder in place of a file.
constexpr UINT kError = static_cast<UINT>(-1);

TEST(RawFileTest, WriteSeekAndReadRoundTrip) {
    ScratchFolder folder{"quill-kernel"};
    ASSERT_TRUE(folder.Made());
    const std::string path = folder / "blocks.bin";
    HFILE h = _lcreat(path.c_str(), 0);
    ASSERT_NE(h, HFILE_ERROR);
    ASSERT_EQ(_lwrite(h, "0123456789", 10), 10u);
    // A zero count never enters the write loop, so the file keeps the ten bytes that the steps
    // below read back.
    EXPECT_EQ(_lwrite(h, "", 0), 0u) << "nothing written, nothing cut";

    // The steps depend on their order, as a seek from the current position starts where the last
    // read stopped. The first step reads bytes 3 to 6 and leaves the position at 7, so -2 from
    // there gives 5.
    const struct {
        const char* why;
        LONG offset;
        int origin;
        LONG position;     // expected result of the seek
        UINT cb;
        std::string read;  // expected bytes
    } steps[] = {
        {"from the start", 3, 0, 3, 4, "3456"},
        {"from the current position", -2, 1, 5, 2, "56"},
        {"from the end", -3, 2, 7, 10, "789"},
        {"at the end a read gives nothing", 0, 2, 10, 5, ""},
        {"past the end a read gives nothing", 4, 2, 14, 5, ""},
        {"back to the start, everything", 0, 0, 0, 100, "0123456789"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.why);
        ASSERT_EQ(_llseek(h, s.offset, s.origin), s.position);
        char buffer[128];
        UINT n = _lread(h, buffer, s.cb);
        ASSERT_NE(n, kError);
        EXPECT_EQ(std::string(buffer, n), s.read);
    }
    EXPECT_EQ(_llseek(h, 0, 3), -1) << "no such origin";
    EXPECT_EQ(_llseek(h, -1, 0), -1) << "before the start";

    ASSERT_EQ(_llseek(h, 4, 0), 4);
    EXPECT_TRUE(SetFileSizeToPosition(h));
    // Seeking to the end returns the size, which shows the cut without reading the file.
    EXPECT_EQ(_llseek(h, 0, 2), 4) << "cut at the position";
    EXPECT_EQ(_lclose(h), 0);
    EXPECT_EQ(ReadBytes(path), "0123");

    // The closed handle's number has to be free still. A file opened above and kept open could
    // take the same number, and these calls would then act on it.
    const struct {
        const char* why;
        HFILE h;
    } bad[] = {{"closed", h}, {"negative", -1}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.why);
        char c;
        EXPECT_EQ(_lread(b.h, &c, 1), kError);
        EXPECT_EQ(_lwrite(b.h, "x", 1), kError);
        EXPECT_EQ(_llseek(b.h, 0, 0), -1);
        EXPECT_EQ(_lclose(b.h), HFILE_ERROR);
        EXPECT_FALSE(SetFileSizeToPosition(b.h));
        EXPECT_FALSE(FlushFileToDisk(b.h));
    }
}

TEST(RawFileTest, AStreamWrapsTheHandleAndClosingItClosesTheHandle) {
    ScratchFolder folder{"quill-kernel"};
    ASSERT_TRUE(folder.Made());
    const std::string path = folder / "topics.qhl";
    WriteBytes(path, "first line\r\nsecond line\r\n");

    OFSTRUCT of;
    HFILE h = OpenFile(path.c_str(), &of, OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    // "first line" is 10 bytes and its line end 2, so 12 is where the second line begins.
    ASSERT_EQ(_llseek(h, 12, 0), 12);  // the stream starts where the handle is
    FILE* stream = fdopen(h, "rb");
    ASSERT_NE(stream, nullptr);
    char line[256];
    ASSERT_NE(std::fgets(line, sizeof line, stream), nullptr);
    EXPECT_STREQ(line, "second line\r\n") << "the line end is kept";
    EXPECT_EQ(std::fgets(line, sizeof line, stream), nullptr) << "the end of the file";
    EXPECT_EQ(std::fclose(stream), 0);
    // F_GETFD fails on a number that is no longer an open descriptor, so -1 proves that fclose
    // closed the handle.
    EXPECT_EQ(fcntl(h, F_GETFD), -1) << "the handle went with the stream";
}

// Without the flag, a program started through exec would inherit the open files. Each way of
// opening is checked by itself, because each could lose the flag separately.
TEST(RawFileTest, EveryOpeningIsCloseOnExec) {
    ScratchFolder folder{"quill-kernel"};
    ASSERT_TRUE(folder.Made());
    const std::string path = folder / "file.txt";
    WriteBytes(path, "x");
    OFSTRUCT of;
    char temp[512];
    // All five openings happen while the array is built, so the handles are open side by side
    // until the loop closes them one by one.
    const struct {
        const char* why;
        HFILE h;
    } cases[] = {
        {"OpenFile", OpenFile(path.c_str(), &of, OF_READWRITE)},
        {"OpenFile creating", OpenFile((folder / "new.txt").c_str(), &of, OF_CREATE)},
        {"_lopen", _lopen(path.c_str(), READ)},
        {"_lcreat", _lcreat((folder / "other.txt").c_str(), 0)},
        {"CreateTempFileBeside", CreateTempFileBeside(path.c_str(), "qhl", temp, sizeof temp)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_NE(c.h, HFILE_ERROR);
        EXPECT_TRUE(fcntl(c.h, F_GETFD) & FD_CLOEXEC);
        _lclose(c.h);
    }
}

TEST(RawFileTest, OpenModesAndDeletion) {
    ScratchFolder folder{"quill-kernel"};
    ASSERT_TRUE(folder.Made());
    const std::string path = folder / "file.txt";
    WriteBytes(path, "abc");

    HFILE h = _lopen(path.c_str(), READ);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_lwrite(h, "x", 1), kError) << "read-only handle";
    _lclose(h);
    // Opening for writing does not truncate: "X" replaces only the first byte of "abc", and "Xbc"
    // is left.
    h = _lopen(path.c_str(), WRITE);
    ASSERT_NE(h, HFILE_ERROR);
    char c;
    EXPECT_EQ(_lread(h, &c, 1), kError) << "write-only handle";
    EXPECT_EQ(_lwrite(h, "X", 1), 1u);
    _lclose(h);
    EXPECT_EQ(ReadBytes(path), "Xbc");

    EXPECT_EQ(_lopen(path.c_str(), 3), HFILE_ERROR) << "no such mode";
    // The system itself would open the folder for reading; OpenDescriptor turns it down after
    // looking at its type.
    EXPECT_EQ(_lopen(folder.Path().c_str(), READ), HFILE_ERROR) << "a folder is not a file";
    EXPECT_EQ(_lopen((folder / "missing").c_str(), READ), HFILE_ERROR);

    EXPECT_TRUE(DeleteFile(path.c_str()));
    EXPECT_FALSE(FileExists(path));
    EXPECT_TRUE(DeleteFile(path.c_str())) << "already gone";
    EXPECT_FALSE(DeleteFile(folder.Path().c_str())) << "a folder is not deleted";
    EXPECT_FALSE(DeleteFile(""));
}

// The rebuild copies a memory file system's files in smaller blocks than a disk's.
TEST(RawFileTest, AFileOfAMemoryFileSystemIsKnown) {
    // A negative handle is answered before the file system is asked.
    EXPECT_FALSE(IsMemoryFile(HFILE_ERROR));
    // The process id keeps test runs going on at the same time from sharing one file.
    const std::string path = "/dev/shm/quill-kernel-" + std::to_string(getpid());
    HFILE h = _lcreat(path.c_str(), 0);
    if (h == HFILE_ERROR) GTEST_SKIP() << "no memory file system at /dev/shm";
    EXPECT_TRUE(IsMemoryFile(h));
    _lclose(h);
    // This file lies outside any scratch folder, so the test has to remove it itself.
    DeleteFile(path.c_str());
}

}  // namespace
