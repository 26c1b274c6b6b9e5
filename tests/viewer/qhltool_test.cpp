// qhltool run as a program: its output, its exit status and the files it leaves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "program_run.h"
#include "search_cases.h"

namespace {

// Runs qhltool as a separate process on files made for each test, and compares its standard
// output, error text, exit status and, for rebuild, the bytes left on disk. The fixture makes a
// scratch folder and loads the sample help file into example; File puts bytes in that folder and
// returns the path, which goes into the command line given to Tool. A test must write its files
// before it calls Tool. WriteAll replaces the whole file, and its stream is a temporary closed at
// the end of the statement, so the bytes are out before the program starts.
void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class QhltoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folder.
        folder = std::filesystem::temp_directory_path() / ("quill-qhltool-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        example = ReadBytes(SourceDir() + "/viewer/document/testdata/example.qhl");
        // Tests below depend on exact byte positions in the sample, so a sample of another length
        // stops the test here. TearDown still runs after this failure and removes the folder.
        ASSERT_EQ(example.size(), 376u);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    ProgramRun Tool(const std::string& args) { return RunProgram("qhltool", args); }
    std::string File(const std::string& name, const std::string& bytes) {
        std::string path = (folder / name).string();
        WriteAll(path, bytes);
        return path;
    }

    std::filesystem::path folder;
    std::string example;
};

TEST_F(QhltoolTest, TopicsListsNumberOffsetAndEntry) {
    ProgramRun run = Tool("topics " + File("example.qhl", example));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "0\t50\tWelcome\n1\t230\t...Printing a page\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(QhltoolTest, RebuildLeavesAnExactIndexAloneAndCorrectsAStaleOne) {
    std::string path = File("example.qhl", example);
    ProgramRun run = Tool("rebuild " + path);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(path), example);

    std::string stale = example;
    stale.replace(0, 8, "00000001");
    // The first index line, "00000050 <P>Welcome" with its CR LF, is 8 + 1 + 3 + 7 + 2 = 21 bytes
    // long, so the second line's eight offset digits start at 21.
    stale.replace(21, 8, "00000002");
    // The added line shifts every later byte by 8. Getting the sample back exactly shows that
    // rebuild both drops what stands before the index and works out the offsets afresh.
    WriteAll(path, "remark\r\n" + stale);
    EXPECT_EQ(Tool("rebuild " + path).status, 0);
    EXPECT_EQ(ReadBytes(path), example);
}

TEST_F(QhltoolTest, FailuresSayWhyAndChangeNothing) {
    const std::string noBody = "00000050 <P>Welcome\r\n";
    // Stale offsets, so that a rebuild would change them.
    const std::string zeroInBody = "00000000 <P>A\r\n<P>A\r\ntext\r\n" + std::string(1, '\0') + "\r\n";
    // The zero is joined on as a string of its own, because a \0 inside the literal would end the
    // text at that point.
    const std::string zeroInIndex = "00000000 <P>A" + std::string(1, '\0') + "\r\n<P>A\r\n";
    struct Case {
        const char* why;
        // The File calls in this column run while the table is being initialized, so the inputs
        // are all on disk before the loop starts the first command.
        std::string args;
        // In this table 1 means the file could not be used, and 2 means the command line itself
        // was wrong.
        int status;
        std::string errPart;
    } cases[] = {
        {"a file that does not exist", "topics " + (folder / "missing.qhl").string(), 1, "was not found"},
        {"rebuild of a file that does not exist", "rebuild " + (folder / "missing.qhl").string(), 1,
         "was not found"},
        {"rebuild of a file without a body", "rebuild " + File("nobody.qhl", noBody), 1, "no line begins with"},
        {"rebuild of a heading too long for the index",
         "rebuild " + File("long.qhl", "<P>" + std::string(250, 'h') + "\r\n"), 1, "longer than 244"},
        {"a folder", "topics " + folder.string(), 1, ": a folder, not a help file"},
        {"check of a device", "check /dev/zero", 1, "/dev/zero: not a regular file"},
        {"rebuild of an empty file", "rebuild " + File("empty.qhl", ""), 1, ": the file is empty"},
        {"rebuild of a zero byte in the body", "rebuild " + File("zerobody.qhl", zeroInBody), 1,
         ": the file is binary, not help text"},
        {"rebuild of a zero byte in the index", "rebuild " + File("zeroindex.qhl", zeroInIndex), 1,
         ": the file is binary, not help text"},
        {"render of a binary file", "render " + File("bin.qhl", std::string("<P>A\r\n\0\r\n", 9)) + " A " +
             (folder / "a.png").string(), 1, ": the file is binary, not help text"},
        {"an unknown command", "list " + File("x.qhl", example), 2, "unknown command 'list'"},
        {"no file", "topics", 2, "topics needs FILE"},
        {"search without words", "search " + File("w.qhl", example) + " ' '", 2, "search needs a word to look for"},
        {"search without a word at all", "search " + File("w.qhl", example), 2, "search needs FILE WORDS..."},
        {"search for more than the search line holds", "search " + File("w.qhl", example) + " " + std::string(64, 'w'),
         2, "at most 63 characters"},
        {"search of a file that does not exist", "search " + (folder / "missing.qhl").string() + " page", 1,
         "was not found"},
    };
    for (const Case& c : cases) {
        ProgramRun run = Tool(c.args);
        EXPECT_EQ(run.status, c.status) << c.why;
        EXPECT_NE(run.err.find(c.errPart), std::string::npos) << c.why << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.why;
    }
    EXPECT_EQ(ReadBytes((folder / "nobody.qhl").string()), noBody);
    // 3 for the mark, 250 for the heading and 2 for CR LF: an index line added by a failed rebuild
    // would make the file longer.
    EXPECT_EQ(ReadBytes((folder / "long.qhl").string()).size(), 255u);
    EXPECT_EQ(ReadBytes((folder / "zerobody.qhl").string()), zeroInBody);
    EXPECT_EQ(ReadBytes((folder / "zeroindex.qhl").string()), zeroInIndex);
}

// Each of the table's words as a shell word of its own.
std::string ShellWords(const std::string& words) {
    // Splits at white space, so "two words" becomes " 'two' 'words'"; the leading blank lets the
    // result follow the path directly. A word must not hold an apostrophe, which would end the
    // quoting.
    std::istringstream in(words);
    std::string out;
    for (std::string word; in >> word;) out += " '" + word + "'";
    return out;
}

TEST_F(QhltoolTest, SearchPrintsTheTopicsThatHoldEveryWordBestFirst) {
    std::string path = File("search.qhl", ReadBytes(SourceDir() + "/viewer/document/testdata/search.qhl"));
    for (const SearchCase& c : kSearchCases) {
        ProgramRun run = Tool("search " + path + ShellWords(c.lpszWords));
        EXPECT_EQ(run.out, c.lpszFound) << c.lpszWhy;
        // An empty expected output stands for a search that finds nothing. That also exits with 1,
        // but the error text stays empty, which tells it from a file that could not be read.
        EXPECT_EQ(run.status, c.lpszFound[0] ? 0 : 1) << c.lpszWhy << ": exit status 1 when no topic holds them";
        EXPECT_EQ(run.err, "") << c.lpszWhy;
    }
}

TEST_F(QhltoolTest, HelpNamesTheCommands) {
    ProgramRun run = Tool("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("topics FILE"), std::string::npos);
    EXPECT_NE(run.out.find("rebuild FILE"), std::string::npos);
    EXPECT_NE(run.out.find("search FILE WORDS..."), std::string::npos);
}

}  // namespace
