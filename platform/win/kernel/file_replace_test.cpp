// Replacing a file in one step: the temporary file beside the target, and the
// rename that keeps the target's mode, or leaves the target as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "kernel.h"
#include "test_files.h"

namespace {

// Counts the folder's direct entries, hidden ones too, so a temporary file whose name starts with
// a dot is noticed.
int CountEntries(const std::string& folder) {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) n++;
    return n;
}

// A temporary file beside the target, holding `bytes`, flushed and closed.
std::string WriteTempBeside(const std::string& target, const std::string& bytes) {
    char name[1024];
    HFILE h = CreateTempFileBeside(target.c_str(), "qhl", name, sizeof name);
    if (h == HFILE_ERROR) return std::string();
    _lwrite(h, bytes.data(), static_cast<UINT>(bytes.size()));
    // Flushed while the handle is still open: ReplaceFileWith is given only the name.
    FlushFileToDisk(h);
    _lclose(h);
    return name;
}

TEST(FileReplaceTest, TempFileIsNewPrivateAndBesideTheTarget) {
    ScratchFolder folder{"quill-kernel"};
    ASSERT_TRUE(folder.Made());
    const std::string target = folder / "quillhlp.qhl";
    WriteBytes(target, "old");

    char first[512], second[512];
    HFILE a = CreateTempFileBeside(target.c_str(), "qhl", first, sizeof first);
    HFILE b = CreateTempFileBeside(target.c_str(), "qhl", second, sizeof second);
    ASSERT_NE(a, HFILE_ERROR);
    ASSERT_NE(b, HFILE_ERROR);
    EXPECT_STRNE(first, second);
    for (const char* name : {first, second}) {
        SCOPED_TRACE(name);
        // rfind with position 0 can match only at the start, so a result of 0 means the name
        // begins with this text.
        EXPECT_EQ(std::string(name).rfind(folder.Path() + "/.quillhlp.qhl.quill-", 0), 0u)
            << "in the target's folder, named for it and marked as ours";
        EXPECT_EQ(std::string(name).substr(std::string(name).size() - 4), ".qhl") << "ending in the prefix";
        EXPECT_EQ(PermissionBits(name), 0600);
        EXPECT_EQ(ReadBytes(name), "") << "created empty";
    }
    ASSERT_EQ(_lwrite(a, "abc", 3), 3u);
    // Writing and reading share one position, so it goes back to 0 before the read.
    ASSERT_EQ(_llseek(a, 0, 0), 0);
    char back[3];
    EXPECT_EQ(_lread(a, back, 3), 3u) << "open for reading and writing";
    _lclose(a);
    _lclose(b);
    EXPECT_EQ(CountEntries(folder.Path()), 3);

    // Filled beforehand, so that the empty string below shows the call cleared it. The temporary
    // file is made before its name is measured, so this refusal also has one to remove.
    char small[8] = "x";
    EXPECT_EQ(CreateTempFileBeside(target.c_str(), "qhl", small, sizeof small), HFILE_ERROR);
    EXPECT_STREQ(small, "") << "a name that does not fit is refused";
    // A prefix with a folder in it is refused before anything is created.
    EXPECT_EQ(CreateTempFileBeside(target.c_str(), "a/b", first, sizeof first), HFILE_ERROR);
    EXPECT_EQ(CreateTempFileBeside((folder / "nofolder/x").c_str(), "qhl", first, sizeof first), HFILE_ERROR);
    EXPECT_EQ(CountEntries(folder.Path()), 3) << "refusals leave nothing behind";
}

// The temporary file starts as 0600, so the other three modes have to come from the target. A
// failure's trace shows the mode in decimal: 0644 appears as 420.
TEST(FileReplaceTest, ReplacementTakesTheTargetsPermissionBits) {
    for (int mode : {0644, 0640, 0600, 0755}) {
        SCOPED_TRACE(mode);
        // A new folder for each mode, so the count of 1 at the end covers this pass alone.
        ScratchFolder folder{"quill-kernel"};
        ASSERT_TRUE(folder.Made());
        const std::string target = folder / "quillhlp.qhl";
        WriteBytes(target, "old index and body");
        ASSERT_EQ(chmod(target.c_str(), mode), 0);

        const std::string temp = WriteTempBeside(target, "new index and body");
        ASSERT_FALSE(temp.empty());
        EXPECT_TRUE(ReplaceFileWith(target.c_str(), temp.c_str()));
        EXPECT_EQ(ReadBytes(target), "new index and body");
        EXPECT_EQ(PermissionBits(target), mode);
        EXPECT_FALSE(FileExists(temp)) << "the temporary file became the target";
        EXPECT_EQ(CountEntries(folder.Path()), 1);
    }
}

// A rename onto the link's own name would destroy the link. Both calls therefore have to work on
// the file it names: the temporary file goes into that file's folder, and ReplaceFileWith resolves
// the target with realpath before the commit.
TEST(FileReplaceTest, ASymbolicLinkStaysAndTheFileItNamesIsReplaced) {
    ScratchFolder folder{"quill-kernel"};
    ASSERT_TRUE(folder.Made());
    ASSERT_EQ(mkdir((folder / "real").c_str(), 0700), 0);
    const std::string file = folder / "real/quillhlp.qhl";
    const std::string link = folder / "quillhlp.qhl";
    WriteBytes(file, "old");
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);

    const std::string temp = WriteTempBeside(link, "new");
    EXPECT_EQ(temp.rfind(folder.Path() + "/real/", 0), 0u) << "beside the real file";
    EXPECT_TRUE(ReplaceFileWith(link.c_str(), temp.c_str()));
    // is_symlink looks at the name itself without following it.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(file), "new");
}

// The cases share one target, whose bytes and mode are checked after each, so damage is reported
// under the case that caused it. The empty name is refused by the argument check, the missing
// target when realpath finds nothing; the rest get as far as CommitReplacement.
TEST(FileReplaceTest, AFailedReplacementLeavesTheTargetAsItWas) {
    ScratchFolder folder{"quill-kernel"};
    ASSERT_TRUE(folder.Made());
    const std::string target = folder / "quillhlp.qhl";
    WriteBytes(target, "old");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(mkdir((folder / "a-folder").c_str(), 0700), 0);
    const std::string missingTarget = folder / "never-written.qhl";
    // A real temporary file, so the cases that use it can fail only because of their target.
    const std::string orphan = WriteTempBeside(target, "orphan");

    const struct {
        const char* why;
        std::string target;
        std::string temp;
    } cases[] = {
        {"the temporary name is missing", target, folder / "qhl-gone"},
        {"the temporary name is a folder", target, folder / "a-folder"},
        {"the temporary name is empty", target, ""},
        {"the temporary name is the target itself", target, target},
        {"the target is missing", missingTarget, orphan},
        {"the target is a folder", folder / "a-folder", orphan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(ReplaceFileWith(c.target.c_str(), c.temp.c_str()));
        EXPECT_EQ(ReadBytes(target), "old");
        EXPECT_EQ(PermissionBits(target), 0640);
    }
    EXPECT_FALSE(FileExists(missingTarget));
    EXPECT_EQ(ReadBytes(orphan), "orphan") << "the temporary file is left for its owner to delete";
}

}  // namespace

namespace {

TEST(FileReplaceTest, AWholeFileIsWrittenNewOrOverTheOldAndNeverOverAFolder) {
    ScratchFolder folder{"quill-kernel"};
    ASSERT_TRUE(folder.Made());
    const std::string path = folder / "state";
    // The sizes passed, 6 here and 7 below, leave out the closing zero, so the file holds just the
    // text.
    ASSERT_TRUE(WriteWholeFile(path.c_str(), "first\n", 6)) << "a file that was not there";
    EXPECT_EQ(ReadBytes(path), "first\n");
    ASSERT_TRUE(WriteWholeFile(path.c_str(), "second\n", 7));
    EXPECT_EQ(ReadBytes(path), "second\n");
    EXPECT_EQ(CountEntries(folder.Path()), 1) << "no temporary file stays beside it";

    const std::string dir = folder / "taken";
    std::filesystem::create_directory(dir);
    EXPECT_FALSE(WriteWholeFile(dir.c_str(), "x", 1));
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    // The file "state" and the folder "taken".
    EXPECT_EQ(CountEntries(folder.Path()), 2) << "nothing left behind by the failure";
    // Missing parent folders are not created.
    EXPECT_FALSE(WriteWholeFile((folder / "no/such/folder/f").c_str(), "x", 1));
}

// Changes the environment of the whole process and puts it back at the end. After the first setenv
// there are only EXPECT checks: a failing ASSERT would return at once and leave later tests in the
// same process with this HOME.
TEST(FileReplaceTest, TheStateFolderIsTheUsersAndMadePrivate) {
    ScratchFolder folder{"quill-kernel"};
    ASSERT_TRUE(folder.Made());
    const char* oldState = std::getenv("XDG_STATE_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied because setenv may invalidate what getenv returned. The old pointers are later
    // compared with null only, which tells an unset variable from an empty one.
    std::string savedState = oldState ? oldState : "", savedHome = oldHome ? oldHome : "";
    char path[512];
    struct Case {
        bool set;            // XDG_STATE_HOME is set
        std::string state;
        std::string want;
        const char* why;
    } cases[] = {
        {true, folder / "xdg", folder / "xdg/quill/quillhlp.window", "an absolute XDG_STATE_HOME"},
        {true, "relative/state", folder / "home/.local/state/quill/quillhlp.window", "a relative one is not used"},
        {false, "", folder / "home/.local/state/quill/quillhlp.window", "none: under the home folder"},
    };
    // Points into the scratch folder, so the real home is not touched. The folder is not created
    // here: the call has to make the folders down to "quill" itself.
    setenv("HOME", (folder / "home").c_str(), 1);
    for (const Case& c : cases) {
        if (c.set) setenv("XDG_STATE_HOME", c.state.c_str(), 1);
        else unsetenv("XDG_STATE_HOME");
        EXPECT_EQ(GetUserStatePath("quillhlp.window", path, sizeof path), static_cast<int>(c.want.size())) << c.why;
        EXPECT_EQ(std::string(path), c.want) << c.why;
        EXPECT_EQ(PermissionBits(std::filesystem::path(c.want).parent_path()), 0700) << c.why;
    }
    char small[8];
    EXPECT_EQ(GetUserStatePath("quillhlp.window", small, sizeof small), 0);
    EXPECT_STREQ(small, "") << "a path that does not fit is not cut";
    EXPECT_EQ(GetUserStatePath("../escape", path, sizeof path), 0) << "a name, not a path";
    if (oldState) setenv("XDG_STATE_HOME", savedState.c_str(), 1);
    else unsetenv("XDG_STATE_HOME");
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
    else unsetenv("HOME");
}

}  // namespace
