// The shipped programs on the kit's own help file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "program_run.h"

namespace {

// RunProgram waits without a time limit, so the viewer has to end by itself on the headless screen
// for this test to finish.
TEST(Programs, TheViewerStartsOnTheKitGuideAndEndsCleanly) {
    // Set in the test's own process, because the program started through popen inherits its
    // environment. It stays set for the tests that run later in the same process.
    setenv("QUILL_SCREEN", "headless", 1);
    ProgramRun run = RunProgram("quillhlp", SourceDir() + "/kit/quillhlp.qhl");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
}

// Without a line end find gives npos and the whole text is taken; an empty text gives an empty
// line.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Every program's command line: what it ends with and the first line it says.
// A row expects its line on standard error when it fails, else on standard output.
TEST(Programs, CommandLinesGetTheirStatusAndFirstLine) {
    setenv("QUILL_SCREEN", "headless", 1);
    // The path goes into the shell line unquoted, so the source folder's path must hold no blanks
    // or other characters special to the shell.
    const std::string guide = SourceDir() + "/kit/quillhlp.qhl";
    const std::string example = SourceDir() + "/viewer/document/testdata/example.qhl";
    const std::string version = QUILL_VERSION;
    // The arguments pass through C++ and then the shell: four backslashes in the source are two in
    // the string and one in what the program gets, and a pair of single quotes is one empty
    // argument. Writes to /dev/full fail for lack of space, which tests how each program reports
    // output it could not write. An empty firstLine means that nothing may be printed on the
    // stream checked.
    const struct {
        const char* program;
        std::string args;
        int status;
        std::string firstLine;
    } cases[] = {
        {"quillhlp", guide, 0, ""},
        {"quillhlp", guide + " Keys and scrolling", 0, ""},
        {"quillhlp", "--bogus", 2, "quillhlp: unknown option '--bogus' (quillhlp --help lists the options)"},
        {"quillhlp", guide + " -x", 2, "quillhlp: unknown option '-x' (quillhlp --help lists the options)"},
        {"quillhlp", "''", 2, "quillhlp: the help file name is empty (quillhlp --help tells the arguments)"},
        {"quillhlp", "-h", 0, "Usage: quillhlp [OPTION]... [HELPFILE [TOPIC]]"},
        {"quillhlp", "--help", 0, "Usage: quillhlp [OPTION]... [HELPFILE [TOPIC]]"},
        {"quillhlp", "--version", 0, "quillhlp " + version},
        {"quillhlp", "--version >/dev/full", 1, "quillhlp: write error: No space left on device"},
        {"quillhlp", "/no/such/file.qhl", 1, "(   1) got problem 8 The file /no/such/file.qhl was not found"},
        {"quillhlp", "-- --bogus", 1, "(   1) got problem 8 The file --bogus was not found"},
        {"quillhlp", "/tmp", 1, "(   1) got problem 21 /tmp is a folder, not a help file"},

        {"qhltool", "", 2, "qhltool: no command given; see qhltool --help"},
        {"qhltool", "list " + guide, 2, "qhltool: unknown command 'list'; see qhltool --help"},
        {"qhltool", "--bogus topics " + guide, 2, "qhltool: unknown option '--bogus'; see qhltool --help"},
        {"qhltool", "topics", 2, "qhltool: topics needs FILE; see qhltool --help"},
        {"qhltool", "check " + guide + " extra", 2,
         "qhltool: check takes only FILE; 'extra' is one word too many; see qhltool --help"},
        {"qhltool", "render " + guide + " 0", 2, "qhltool: render needs FILE TOPIC OUT.png; see qhltool --help"},
        {"qhltool", "render " + guide + " 0 /tmp/x.png --width 100000", 2,
         "qhltool: --width 100000: not a whole number from 1 to 8192; see qhltool --help"},
        {"qhltool", "render " + guide + " 0 /tmp/x.png --height=0", 2,
         "qhltool: --height 0: not a whole number from 1 to 8192; see qhltool --help"},
        {"qhltool", "render " + guide + " 0 /tmp/x.png --top -1", 2,
         "qhltool: --top -1: not a whole number from 0 to 2147483647; see qhltool --help"},
        {"qhltool", "render " + guide + " 0 /tmp/x.png --top", 2,
         "qhltool: --top needs a value, a whole number from 0 to 2147483647; see qhltool --help"},
        {"qhltool", "topics " + guide + " --width 3", 2, "qhltool: --width is an option of render only; see qhltool --help"},
        {"qhltool", "-h", 0, "Usage: qhltool COMMAND FILE [ARGUMENT]... [OPTION]..."},
        {"qhltool", "topics --help", 0, "Usage: qhltool COMMAND FILE [ARGUMENT]... [OPTION]..."},
        {"qhltool", "--version", 0, "qhltool " + version},
        {"qhltool", "topics " + example, 0, "0\t50\tWelcome"},
        {"qhltool", "topics " + guide + " >/dev/full", 1, "qhltool: write error: No space left on device"},
        {"qhltool", "--help >/dev/full", 1, "qhltool: write error: No space left on device"},
        {"qhltool", "topics -- /no/file.qhl", 1, "qhltool: /no/file.qhl: the file was not found"},
        {"qhltool", "search " + example, 2, "qhltool: search needs FILE WORDS...; see qhltool --help"},
        {"qhltool", "search " + example + " -- --nowhere", 1, ""},

        {"install", "--bogus", 2, "install: unknown option '--bogus'; see install --help"},
        {"install", "C:\\\\QUILL", 2, "install: takes no arguments, not 'C:\\QUILL'; see install --help"},
        {"install", "-h", 0, "Usage: install"},
        {"install", "--version", 0, "install (Quill kit) " + version},
        {"install", "--help >/dev/full", 1, "install: write error: No space left on device"},
        {"install", "</dev/null >/dev/full", 255, "install: write error"},   // no install.inf beside it

        {"command.com", "", 2,
         "command.com: nothing to run: command.com /c LINE or command.com BATCHFILE; see command.com --help"},
        {"command.com", "/C", 2, "command.com: /c needs a command line after it; see command.com --help"},
        {"command.com", "/k dir", 2, "command.com: unknown option '/k'; see command.com --help"},
        {"command.com", "--bogus", 2, "command.com: unknown option '--bogus'; see command.com --help"},
        {"command.com", "dir", 2,
         "command.com: 'dir' is no batch file, and a command line needs /c before it; see command.com --help"},
        {"command.com", "-h", 0, "Usage: command.com /c LINE"},
        {"command.com", "--version", 0, "command.com (Quill kit) " + version},
        {"command.com", "--help >/dev/full", 1, "command.com: write error"},   // its console writes unbuffered
    };
    // The checks are EXPECTs, so a row that fails is reported with its command line and the rows
    // after it still run.
    for (const auto& c : cases) {
        ProgramRun run = RunProgram(c.program, c.args);
        std::string row = std::string(c.program) + " " + c.args;
        EXPECT_EQ(run.status, c.status) << row << "\n" << run.err;
        // The stream is picked by the status the row expects, not by the one the program gave.
        EXPECT_EQ(FirstLine(c.status == 0 ? run.out : run.err), c.firstLine) << row;
        // The other stream must be empty: a success says nothing on standard error, and a failure
        // leaves nothing on standard output.
        EXPECT_EQ(c.status == 0 ? run.err : run.out, "") << row;
    }
}

TEST(Programs, AHelpFilePathWithBlanksIsOneArgumentAndALongOneIsOpenedFromItsFolder) {
    setenv("QUILL_SCREEN", "headless", 1);
    // The process id keeps test processes that run at the same time apart. The blanks are in the
    // outer folder's name, and the 90 letters make the inner one long, so the first path tests
    // both at once.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("quill guide " + std::to_string(getpid())) / std::string(90, 'x');
    std::filesystem::create_directories(dir);
    // copy_file throws when the target exists, so the folder has to be new.
    std::filesystem::copy_file(SourceDir() + "/kit/quillhlp.qhl", dir / "quillhlp.qhl");
    // Single quotes are enough here as long as the temporary folder's path holds none itself.
    ProgramRun run = RunProgram("quillhlp", "'" + (dir / "quillhlp.qhl").string() + "'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");   // no "was not found"
    // This copy lies in the outer folder, so its path is shorter and has blanks in both the
    // folder's and the file's name.
    std::filesystem::copy_file(SourceDir() + "/kit/quillhlp.qhl", dir.parent_path() / "my guide.qhl");
    // The topic is one quoted word here, while the table above passes the same title as three
    // words; both must be accepted.
    run = RunProgram("quillhlp", "'" + (dir.parent_path() / "my guide.qhl").string() + "' 'Keys and scrolling'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // A missing file keeps its name as given, so the error says which.
    run = RunProgram("quillhlp", "'" + (dir / "missing.qhl").string() + "'");
    EXPECT_NE(run.err.find("got problem 8"), std::string::npos) << run.err;
    EXPECT_EQ(run.status, 1);
    // The parent is the folder with the blanks, so both copies and the long folder go with it.
    std::filesystem::remove_all(dir.parent_path());
}

TEST(Programs, AScaleThatIsNotAWholeNumberFromOneToFourIsNamedOnce) {
    setenv("QUILL_SCREEN", "headless", 1);
    // 0 and 5 lie just outside the range. 1.5 and 2x start with a valid digit, so reading only the
    // leading number would wrongly accept them. The empty string is set but holds no number, and
    // it is reported too.
    for (const char* value : {"0", "5", "abc", "1.5", "", "2x"}) {
        setenv("QUILL_SCALE", value, 1);
        ProgramRun run = RunProgram("quillhlp", SourceDir() + "/kit/quillhlp.qhl");
        EXPECT_EQ(run.status, 0) << value;
        // The whole of standard error is compared, so a notice printed twice fails as surely as
        // one left out.
        EXPECT_EQ(run.err, std::string("quill: QUILL_SCALE=") + value +
                               " is not a whole number from 1 to 4; it is ignored\n");
    }
    // The two ends of the range are accepted without a word.
    for (const char* value : {"1", "4"}) {
        setenv("QUILL_SCALE", value, 1);
        EXPECT_EQ(RunProgram("quillhlp", SourceDir() + "/kit/quillhlp.qhl").err, "") << value;
    }
    // The loop leaves 4 behind, which programs run by later tests would inherit.
    unsetenv("QUILL_SCALE");
}

TEST(Programs, TheKitGuideHasAnExactIndex) {
    std::string guide = SourceDir() + "/kit/quillhlp.qhl";
    std::string copy = (std::filesystem::temp_directory_path() / ("quill-guide-" + std::to_string(getpid()))).string();
    // rebuild works on the file it is given, so it gets a copy and the kit's own guide stays as it
    // is. A copy left by an earlier process with the same id is overwritten.
    std::filesystem::copy_file(guide, copy, std::filesystem::copy_options::overwrite_existing);
    ProgramRun run = RunProgram("qhltool", "rebuild " + copy);
    EXPECT_EQ(run.status, 0) << run.err;
    // Rebuilding a guide whose index is already exact must give back the same bytes, so a
    // difference means the index in the kit is out of date. EXPECT_TRUE keeps a failure from
    // printing both files in full.
    EXPECT_TRUE(ReadBytes(copy) == ReadBytes(guide)) << "run qhltool rebuild kit/quillhlp.qhl";
    std::filesystem::remove(copy);
}

}  // namespace
