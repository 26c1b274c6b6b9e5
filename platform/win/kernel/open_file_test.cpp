// OpenFile as the viewer uses it: where a bare name is found, the full path in
// the open-file record, reopening by that path from anywhere, and failures.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "current_folder_guard.h"
#include "kernel.h"
#include "test_files.h"

namespace {

// A current folder, a program folder and a data folder, each its own place.
class OpenFileTest : public ::testing::Test {
protected:
    // The reset comes first because it clears the program and data folders that are set further
    // down. The working folder must be "current", since bare and relative names are resolved
    // against it.
    void SetUp() override {
        win::ResetKernel();
        ASSERT_TRUE(root.Made());
        for (const char* sub : {"current", "program", "data", "elsewhere"})
            ASSERT_EQ(mkdir((root / sub).c_str(), 0700), 0);
        ASSERT_EQ(chdir(current().c_str()), 0);
        SetProgramFolder(program().c_str());
        SetDataFolder(data().c_str());
    }
    // Runs before the fixture's members are destroyed, so the layer no longer names the scratch
    // folders by the time they are removed.
    void TearDown() override { win::ResetKernel(); }

    std::string current() const { return root / "current"; }
    std::string program() const { return root / "program"; }
    std::string data() const { return root / "data"; }
    std::string elsewhere() const { return root / "elsewhere"; }

    // The file's whole contents through OpenFile's handle.
    static std::string ReadThrough(HFILE h) {
        // A single read is enough only for contents of up to 256 bytes, because _lread goes on
        // until the buffer is full or the file ends. The handle is closed here, so a caller must
        // not use it again.
        char buffer[256];
        UINT n = _lread(h, buffer, sizeof buffer);
        _lclose(h);
        // The error value has to be tested before n is used as a length: (UINT)-1 would make the
        // string read far past the buffer.
        return n == static_cast<UINT>(-1) ? std::string("<error>") : std::string(buffer, n);
    }

    CurrentFolderGuard keepFolder;  // first, so it outlives the folders' removal
    ScratchFolder root{"quill-kernel"};
};

TEST_F(OpenFileTest, BareNameIsFoundInCurrentThenProgramThenDataFolder) {
    // Each file holds the name of its own folder, so the text read back proves which copy was
    // opened, independently of the path in the record.
    for (const std::string& folder : {current(), program(), data()})
        WriteBytes(folder + "/quillhlp.qhl", "in " + folder);
    // This folder is outside the three that are searched. The last step must therefore report a
    // missing file and not OF_ERR_IS_FOLDER, which is kept for a folder met during the search.
    ASSERT_EQ(mkdir((elsewhere() + "/quillhlp.qhl").c_str(), 0700), 0);

    // The steps build on each other: a file removed in one step stays removed in the next, so
    // their order matters.
    const struct {
        const char* why;
        std::string removeFirst;  // "" removes nothing
        std::string expected;     // folder that wins, "" when none
    } steps[] = {
        {"all three hold it: the current folder wins", "", current()},
        {"gone from the current folder: the program's", current(), program()},
        {"gone from the program's folder: the data folder's", program(), data()},
        {"gone everywhere: not found", data(), ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.why);
        if (!step.removeFirst.empty()) {
            ASSERT_EQ(unlink((step.removeFirst + "/quillhlp.qhl").c_str()), 0);
        }
        OFSTRUCT of;
        // Filling the record with 0x55 means that a zero nErrCode or an empty path can only come
        // from OpenFile itself.
        std::memset(&of, 0x55, sizeof of);
        HFILE h = OpenFile("quillhlp.qhl", &of, OF_READ);
        if (step.expected.empty()) {
            EXPECT_EQ(h, HFILE_ERROR);
            EXPECT_EQ(of.nErrCode, OF_ERR_FILE_NOT_FOUND);
            EXPECT_STREQ(of.szPathName, "");
            continue;
        }
        // The loop must stop here on failure, because ReadThrough would otherwise read from and
        // close HFILE_ERROR.
        ASSERT_NE(h, HFILE_ERROR);
        EXPECT_EQ(of.nErrCode, 0);
        EXPECT_EQ(std::string(of.szPathName), step.expected + "/quillhlp.qhl");
        EXPECT_EQ(ReadThrough(h), "in " + step.expected);
    }
}

TEST_F(OpenFileTest, AFolderOfTheSameNameIsPassedOver) {
    ASSERT_EQ(mkdir((current() + "/topics.qhl").c_str(), 0700), 0);
    WriteBytes(data() + "/topics.qhl", "data");
    OFSTRUCT of;
    // The search notes the folder in "current", finds nothing in "program" and returns the file in
    // "data"; the noted folder counts only when no file turns up. OF_EXIST returns 1, which is not
    // a handle, so nothing is closed.
    ASSERT_NE(OpenFile("topics.qhl", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(std::string(of.szPathName), data() + "/topics.qhl");

    // The slash in "./" turns the search off, so the folder itself reaches the open and is refused
    // with EISDIR, although "data" still holds a file of that name.
    EXPECT_EQ(OpenFile("./topics.qhl", &of, OF_READ), HFILE_ERROR) << "a named folder is not a file";
    EXPECT_EQ(of.nErrCode, OF_ERR_IS_FOLDER);
    std::remove((data() + "/topics.qhl").c_str());
    EXPECT_EQ(OpenFile("topics.qhl", &of, OF_EXIST), HFILE_ERROR) << "only the folder is left";
    EXPECT_EQ(of.nErrCode, OF_ERR_IS_FOLDER);
    EXPECT_STREQ(of.szPathName, "") << "no file was found";
}

// A FIFO without a writer would hold an ordinary open forever, and a device is
// no help file: both are refused at once, for every kind of opening.
TEST_F(OpenFileTest, AFifoOrADeviceIsRefusedWithoutWaiting) {
    const std::string fifo = current() + "/pipe.qhl";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& name : {fifo, std::string("/dev/null"), std::string("/dev/zero")}) {
        // OF_EXIST has no access bits set, so it opens for reading like OF_READ. The open does not
        // wait, and the check for a regular file that follows it turns the name down.
        for (UINT style : {OF_EXIST, OF_READ, OF_READWRITE}) {
            SCOPED_TRACE(name + " with style " + std::to_string(style));
            OFSTRUCT of;
            EXPECT_EQ(OpenFile(name.c_str(), &of, style), HFILE_ERROR);
            EXPECT_EQ(of.nErrCode, OF_ERR_NOT_A_FILE);
        }
    }
}

TEST_F(OpenFileTest, NameWithAFolderIsTakenAsGivenWithoutSearching) {
    ASSERT_EQ(mkdir((program() + "/sub").c_str(), 0700), 0);
    WriteBytes(program() + "/sub/notes.txt", "program");
    // The empty "sub" is needed for the code expected below: without it the file's folder would be
    // missing and the answer would be OF_ERR_PATH_NOT_FOUND.
    ASSERT_EQ(mkdir((current() + "/sub").c_str(), 0700), 0);

    OFSTRUCT of;
    EXPECT_EQ(OpenFile("sub/notes.txt", &of, OF_EXIST), HFILE_ERROR) << "only the current folder's sub";
    EXPECT_EQ(of.nErrCode, OF_ERR_FILE_NOT_FOUND);

    WriteBytes(current() + "/sub/notes.txt", "current");
    const struct {
        const char* why;
        std::string name;
    } names[] = {
        {"relative", "sub/notes.txt"},
        {"relative through dot parts", "./sub/./notes.txt"},
        {"absolute", current() + "/sub/notes.txt"},
        {"absolute with doubled slashes", current() + "//sub//notes.txt"},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.why);
        HFILE h = OpenFile(n.name.c_str(), &of, OF_READ);
        ASSERT_NE(h, HFILE_ERROR);
        // The four spellings must leave the same text in the record, since "." parts and doubled
        // slashes are dropped when the path is made absolute.
        EXPECT_EQ(std::string(of.szPathName), current() + "/sub/notes.txt");
        EXPECT_EQ(ReadThrough(h), "current");
    }
}

TEST_F(OpenFileTest, ExistFillsTheFullPathAndReopenFindsItFromAnotherFolder) {
    WriteBytes(program() + "/quillhlp.qhl", "help text");
    OFSTRUCT ofHelp;
    // The name is bare and only the program folder holds the file, so the record's path comes from
    // the search and not from the name given.
    HFILE exists = OpenFile("quillhlp.qhl", &ofHelp, OF_EXIST);
    ASSERT_NE(exists, HFILE_ERROR);
    EXPECT_GE(exists, 0);
    EXPECT_EQ(std::string(ofHelp.szPathName), program() + "/quillhlp.qhl");
    EXPECT_EQ(ofHelp.szPathName[0], '/') << "a full path";

    ASSERT_EQ(chdir(elsewhere().c_str()), 0);
    SetProgramFolder(nullptr);  // the search could no longer find it: only the record can
    HFILE h = OpenFile(nullptr, &ofHelp, OF_REOPEN | OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(ReadThrough(h), "help text");

    h = OpenFile(nullptr, &ofHelp, OF_REOPEN | OF_READWRITE);
    ASSERT_NE(h, HFILE_ERROR);
    // "help text" is 9 bytes long, so seeking to the end gives position 9, and the 9 bytes written
    // next bring the file to 18.
    ASSERT_EQ(_llseek(h, 0, 2), 9);
    ASSERT_EQ(_lwrite(h, " and more", 9), 9u);
    _lclose(h);
    EXPECT_EQ(ReadBytes(program() + "/quillhlp.qhl"), "help text and more");

    h = OpenFile(nullptr, &ofHelp, OF_REOPEN | OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_lwrite(h, "x", 1), static_cast<UINT>(-1)) << "opened for reading only";
    _lclose(h);

    // Name and record share memory here. OpenFile copies the name into a string before it fills
    // the record, otherwise it would be overwriting its own input.
    h = OpenFile(ofHelp.szPathName, &ofHelp, OF_READ);
    ASSERT_NE(h, HFILE_ERROR) << "the record's own path given as the name";
    EXPECT_EQ(std::string(ofHelp.szPathName), program() + "/quillhlp.qhl");
    _lclose(h);

    ASSERT_EQ(unlink((program() + "/quillhlp.qhl").c_str()), 0);
    // The program's folder still exists, so the code is "file not found" and not "path not found".
    EXPECT_EQ(OpenFile(nullptr, &ofHelp, OF_REOPEN | OF_READ), HFILE_ERROR);
    EXPECT_EQ(ofHelp.nErrCode, OF_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(std::string(ofHelp.szPathName), program() + "/quillhlp.qhl") << "reopen keeps the record";
}

TEST_F(OpenFileTest, FailuresGiveMinusOneAndAnErrorCode) {
    OFSTRUCT of;
    // "folder/" has 7 characters, so the loop stops after 147 rounds at 1029, already past the
    // 1024 bytes of the record. The path is refused before the record is filled or a file is
    // opened.
    std::string longName;
    while (longName.size() < OFS_MAXPATHNAME) longName += "folder/";
    longName += "file.txt";
    OFSTRUCT unterminated;
    // With no terminator in the whole array, OpenFile must find this out by a bounded search
    // before it treats the path as a string.
    std::memset(unterminated.szPathName, 'a', sizeof unterminated.szPathName);
    OFSTRUCT empty;
    empty.szPathName[0] = '\0';

    const struct {
        const char* why;
        const char* name;
        OFSTRUCT* record;
        UINT style;
        WORD code;
    } cases[] = {
        {"a bare name found nowhere", "missing.qhl", &of, OF_EXIST, OF_ERR_FILE_NOT_FOUND},
        {"a bare name found nowhere, to read", "missing.qhl", &of, OF_READ, OF_ERR_FILE_NOT_FOUND},
        {"a missing file in an existing folder", "../data/missing.qhl", &of, OF_READ, OF_ERR_FILE_NOT_FOUND},
        {"a file in a missing folder", "nofolder/x.qhl", &of, OF_EXIST, OF_ERR_PATH_NOT_FOUND},
        {"no name at all", nullptr, &of, OF_READ, OF_ERR_FILE_NOT_FOUND},
        {"an empty name", "", &of, OF_READ, OF_ERR_FILE_NOT_FOUND},
        {"a path too long for the record", longName.c_str(), &of, OF_CREATE, OF_ERR_NAME_TOO_LONG},
        {"reopening an empty record", nullptr, &empty, OF_REOPEN | OF_READ, OF_ERR_FILE_NOT_FOUND},
        {"reopening a record without a terminator", nullptr, &unterminated, OF_REOPEN, OF_ERR_NAME_TOO_LONG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The cases share records and neighbours often expect the same code, so a value left by
        // the previous case could hide one that was not set.
        c.record->nErrCode = 0;
        EXPECT_EQ(OpenFile(c.name, c.record, c.style), HFILE_ERROR);
        EXPECT_EQ(c.record->nErrCode, c.code);
    }
    EXPECT_EQ(OpenFile("x", nullptr, OF_EXIST), HFILE_ERROR) << "no record";
    EXPECT_FALSE(FileExists(current() + "/folder")) << "nothing was created";
}

TEST_F(OpenFileTest, CreateWritesInTheCurrentFolderAndDeleteRemovesTheFileFound) {
    WriteBytes(program() + "/install.log", "old log");
    OFSTRUCT of;
    // OF_CREATE skips the search, so the program's older log is left alone and both folders now
    // hold an install.log. The deletions below rely on that.
    HFILE h = OpenFile("install.log", &of, OF_CREATE | OF_WRITE);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(std::string(of.szPathName), current() + "/install.log") << "created, not searched";
    ASSERT_EQ(_lwrite(h, "new", 3), 3u);
    _lclose(h);

    // Read access is widened to read and write when creating, and the file is cut to nothing on
    // opening, so the "new" written above is gone.
    h = OpenFile("install.log", &of, OF_CREATE | OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(ReadThrough(h), "") << "an existing file is emptied";

    // Deleting does search, in the usual order: the first call removes the copy in "current", the
    // second the program's, and the third finds none.
    EXPECT_EQ(OpenFile("install.log", &of, OF_DELETE), 1);
    EXPECT_FALSE(FileExists(current() + "/install.log"));
    EXPECT_EQ(OpenFile("install.log", &of, OF_DELETE), 1) << "the next one found: the program's";
    EXPECT_EQ(std::string(of.szPathName), program() + "/install.log");
    EXPECT_FALSE(FileExists(program() + "/install.log"));
    EXPECT_EQ(OpenFile("install.log", &of, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, OF_ERR_FILE_NOT_FOUND);

    // The 0 returned for OF_PARSE is not a handle and must not be closed; the result is the path
    // in the record.
    EXPECT_EQ(OpenFile("later.txt", &of, OF_PARSE), 0);
    EXPECT_EQ(std::string(of.szPathName), current() + "/later.txt");
    EXPECT_FALSE(FileExists(current() + "/later.txt")) << "parsing touches no file";
}

TEST_F(OpenFileTest, FoldersAreKeptAbsolute) {
    // The relative "data/" below is resolved against this folder when it is set, and loses its
    // trailing slash.
    ASSERT_EQ(chdir(root.Path().c_str()), 0);
    SetDataFolder("data/");
    SetProgramFolder("");
    EXPECT_EQ(std::string(GetDataFolder()), data());
    EXPECT_STREQ(GetProgramFolder(), "");

    WriteBytes(data() + "/kit.qhl", "kit");
    // Neither "elsewhere" nor the cleared program folder can supply the file, so only the stored
    // absolute data folder can.
    ASSERT_EQ(chdir(elsewhere().c_str()), 0);
    OFSTRUCT of;
    EXPECT_NE(OpenFile("kit.qhl", &of, OF_EXIST), HFILE_ERROR) << "set relative, still found after chdir";
}

}  // namespace
