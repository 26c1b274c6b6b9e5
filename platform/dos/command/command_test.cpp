// The built command.com, run as install runs it ("/c" and a line) on two drives.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "dos.h"
#include "dos_internal.h"
#include "dos_testing.h"
#include "pty_session.h"
#include "test_files.h"

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

// Every entry under the two drives a and c, by path from root, with its bytes.
static std::map<std::string, std::string> DriveTree(const fs::path& root) {
    // The map sorts its paths, so two trees compare equal whatever order the host lists a folder
    // in. Keys such as "c/SUB/X" have the form the tables use for their expected files. Folders
    // are left out, so an empty folder made or removed does not show here; Everything, further
    // down, records those too.
    std::map<std::string, std::string> tree;
    for (const char* drive : {"a", "c"})
        for (const auto& e : fs::recursive_directory_iterator(root / drive))
            if (!e.is_directory()) tree[fs::relative(e.path(), root).string()] = ReadBytes(e.path());
    return tree;
}

// GoogleTest builds a new fixture object for each TEST_F, so tests do not see one another's
// drives. Inside one test the two drives, extraEnv and shellBefore stay as they are from one Run
// to the next, and many tables build on that.
class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // folder to work in.
        ASSERT_TRUE(scratch.Made());
        fs::create_directories(root / "a");
        fs::create_directories(root / "c");
        // The mixed case matters: tests name this file ONE.TXT and one.txt, which finds it only if
        // names are matched without regard to case, and a copy made under its own name is looked
        // for as One.txt.
        Spit("a/One.txt", "one\r\n");
        Spit("a/TWO.TXT", "two\r\n");
        // A script with a #! line stands in for a DOS program. It has no extension and gets its
        // execute bits below, which the copying tests look for again on the copy.
        Spit("a/prog", "#!/bin/sh\n");
        chmod((root / "a" / "prog").c_str(), 0755);
    }
    // The path is taken relative to root, as "c/A.TXT". An absolute path would replace root in the
    // join and write outside the scratch folder.
    void Spit(const fs::path& p, const std::string& bytes) { WriteBytes(root / p, bytes); }
    // Runs "command.com /c line"; the output in out, the exit status returned.
    // Standard input is the given bytes (nothing by default).
    int Run(const std::string& line, const std::string& input = "") {
        // The input file lies beside the two drives, not on one, so it does not turn up in
        // DriveTree. It is written anew for each run, which keeps one run's keys from reaching the
        // next.
        WriteBytes(root / "input", input);
        // Order matters in this line. shellBefore runs in the same shell, so its limits and
        // ignored signals are inherited by the command. extraEnv follows DOSCURDRIVE=C because env
        // lets a later assignment win, which is how a test starts on drive A. The line is in
        // single quotes so that $, backquotes and * reach command.com as written. timeout ends a
        // run that hangs after 20 seconds.
        std::string cmd = "cd '" + root.string() + "' && " + shellBefore + " timeout 20 env DOSDRIVE_A='" +
                          (root / "a").string() + "' DOSDRIVE_C='" + (root / "c").string() +
                          "' DOSCURDRIVE=C LANG=C.UTF-8 " + extraEnv +
                          " '" COMMAND_COM "' /c '" + line + "' < input 2>&1";
        // The output replaces that of the run before, so a test must look at out before it calls
        // Run again. Standard error is joined to standard output, and messages of either kind are
        // compared as one text.
        out.clear();
        FILE* p = popen(cmd.c_str(), "r");
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        // pclose waits for the command to end, so files can be checked as soon as Run returns. A
        // shell that was itself ended by a signal gives -1, which no table expects.
        int status = pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ScratchFolder scratch{"quill-command"};
    // Members are initialised in the order they are declared, and root takes its value from
    // scratch, so scratch must stay above it.
    fs::path root{scratch.Path()};
    // extraEnv goes into the command as shell text, so a value with a semicolon or a backslash
    // needs its own quotes, as in 'DOSENV_PATH=C:\BIN'. It holds for later runs until it is
    // changed or cleared.
    std::string out, extraEnv;
    std::string shellBefore;  // shell commands before the run's (limits, signals ignored)
};

// The rows run in order on the same drives and lean on one another. The join makes BOTH.TXT, TYPE
// shows it, REN turns it into JOINED.TXT, and the next REN fails because ONE.TXT is there from the
// first copy. DEL C:\*.TXT then removes them, which is what lets the following ERASE find nothing.
// A row moved or put in between can change what later rows see.
TEST_F(CommandTest, RunsTheInternalCommandsWithDosMessages) {
    const struct { const char* why; const char* line; int status; const char* out; } cases[] = {
        {"copy with wildcards", "COPY A:*.TXT C:\\", 0, "        2 file(s) copied\n"},
        {"copy overwrites", "copy a:two.txt c:one.txt", 0, "        1 file(s) copied\n"},
        {"sources joined with +", "COPY A:ONE.TXT+A:TWO.TXT C:\\BOTH.TXT", 0, "        1 file(s) copied\n"},
        {"copy of nothing", "COPY A:*.DOC C:\\", 1, "File not found - A:*.DOC\n        0 file(s) copied\n"},
        {"copy of a program", "COPY A:PROG C:\\", 0, "        1 file(s) copied\n"},
        {"type gives the bytes as they are", "TYPE C:BOTH.TXT", 0, "one\r\ntwo\r\n"},
        {"type of nothing", "TYPE C:NONE", 1, "File not found - C:NONE\n"},
        {"rename", "REN C:\\BOTH.TXT JOINED.TXT", 0, ""},
        {"rename onto an existing name", "REN C:\\JOINED.TXT ONE.TXT", 1, "Duplicate file name or file not found\n"},
        {"delete with wildcards", "DEL C:\\*.TXT", 0, ""},
        {"delete of nothing", "ERASE C:\\*.TXT", 1, "File not found\n"},
        {"several sources into one file are joined", "COPY A:*.TXT C:\\ALL.TXT", 0, "        1 file(s) copied\n"},
        {"make a folder", "MD C:\\APPS", 0, ""},
        {"make it again", "MKDIR C:\\APPS", 1, "Unable to create directory\n"},
        {"remove a folder", "RD C:\\APPS", 0, ""},
        {"current directory", "CD", 0, "C:\\\n"},
        {"change of directory", "CD \\NONE", 1, "Invalid directory\n"},
        {"echo", "ECHO Hello  there", 0, "Hello  there\n"},
        {"echo alone", "ECHO", 0, "ECHO is on\n"},
        {"exit", "EXIT", 0, ""},
        {"drive change", "A:", 0, ""},
        {"drive that is not ready", "Q:", 1, "Invalid drive specification\n"},
        {"a host program's name is no DOS command", "printf host", 1, "Bad command or file name\n"},
        {"whatever its case", "FALSE", 1, "Bad command or file name\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.line), c.status) << c.why;
        EXPECT_EQ(out, c.out) << c.why;
    }
    // The copy made by the fifth row is still there, since the deletes in the table named *.TXT
    // and this file has no extension. It is found as prog although the line said PROG, so the copy
    // took the host's spelling of the source.
    EXPECT_EQ(access((root / "c" / "prog").c_str(), X_OK), 0) << "a copied program can still be run";
    std::string all = ReadBytes(root / "c" / "ALL.TXT");
    // Either order of the two sources is accepted, because this check is about the join holding
    // both files whole and nothing else.
    EXPECT_TRUE(all == "one\r\ntwo\r\n" || all == "two\r\none\r\n") << all;
    EXPECT_EQ(Run("nosuchcommand"), 1);
    EXPECT_EQ(out, "Bad command or file name\n");
}

// Here command.com is started directly and not through Run, since the subject is its own arguments
// and not a DOS line. A wrong use ends with status 2, which keeps it apart from the status 1 that
// a failed DOS command gives.
TEST_F(CommandTest, ExplainsItselfAndRefusesOtherUses) {
    FILE* p = popen("'" COMMAND_COM "' --help", "r");
    std::string help;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) help.append(buf, n);
    EXPECT_EQ(WEXITSTATUS(pclose(p)), 0);
    EXPECT_NE(help.find("command.com /c LINE"), std::string::npos);
    EXPECT_EQ(WEXITSTATUS(std::system("'" COMMAND_COM "' 2>/dev/null")), 2);
    // A batch file may be named without /c; nothing else may.
    Spit("a/HELLO.BAT", "@ECHO hello %1\r\n");
    // Drive A is the one drive this run is given, and no current drive is named, so the batch file
    // must be found by the full path in its argument.
    std::string env = "env DOSDRIVE_A='" + (root / "a").string() + "' ";
    p = popen((env + "'" COMMAND_COM "' A:\\HELLO world 2>&1").c_str(), "r");
    // One fread is enough: it goes on until the buffer is full or the output ends, and the text
    // expected is far shorter than 4096 bytes.
    size_t n = fread(buf, 1, sizeof buf, p);
    EXPECT_EQ(WEXITSTATUS(pclose(p)), 0);
    // HELLO was found as HELLO.BAT without its extension being given, and the word after it became
    // %1.
    EXPECT_EQ(std::string(buf, n), "hello world\n");
    // PROG exists and can be run, so the status 2 comes from its not being a batch file and not
    // from a missing name.
    EXPECT_EQ(WEXITSTATUS(std::system((env + "'" COMMAND_COM "' A:\\PROG 2>/dev/null").c_str())), 2);
}

// One row per COPY rule: the files before, the line, and afterwards the message,
// the status and the bytes of every file on both drives (sources untouched, the
// destination exact, no other file made or left behind). Drive C is current.
TEST(CopyRules, KeepEveryByteDosWouldHaveKeptAndMore) {
    using Files = std::map<std::string, std::string>;
    const Files base = {{"a/ONE.TXT", "one\r\n"}, {"c/A.TXT", "aaa\r\n"}, {"c/B.TXT", "bbb\r\n"}};
    // Lays files over a copy of base: a path already there gets the new bytes, a new one is added.
    // It cannot take a file away, which these rows do not need, since COPY deletes nothing.
    auto with = [&](Files more) {
        Files f = base;
        for (auto& [k, v] : more) f[k] = v;
        return f;
    };
    const std::string kU = "        1 file(s) copied\n", k0 = "        0 file(s) copied\n";
    // A row's last field is the whole content of both drives and not a difference, so a refused
    // line is written with the same files before and after. For COPY B.TXT+A.TXT A.TXT the result
    // must be bbb, then aaa: A.TXT's old bytes have to be read before its new content takes their
    // place. For the text joins, "zz", Ctrl-Z, "junk" gives just "zz", and with /B all of it.
    const struct {
        const char* why;
        Files before;
        const char* line;
        int status;
        std::string out;
        Files after;
    } rows[] = {
        {"a destination that is the first source is appended to", base, "COPY A.TXT+B.TXT A.TXT", 0, kU,
         with({{"c/A.TXT", "aaa\r\nbbb\r\n"}})},
        {"the same through another spelling of its name", base, "copy c:\\a.txt + b.txt A.TXT", 0, kU,
         with({{"c/A.TXT", "aaa\r\nbbb\r\n"}})},
        {"a destination named as a later source keeps its old bytes", base, "COPY B.TXT+A.TXT A.TXT", 0, kU,
         with({{"c/A.TXT", "bbb\r\naaa\r\n"}})},
        {"a destination a wildcard also finds is skipped as a source",
         with({{"c/ALL.TXT", "old\r\n"}}), "COPY *.TXT ALL.TXT", 0, kU,
         with({{"c/ALL.TXT", "aaa\r\nbbb\r\n"}})},
        {"a join without a destination goes to its first source", base, "COPY A.TXT+B.TXT", 0, kU,
         with({{"c/A.TXT", "aaa\r\nbbb\r\n"}})},
        {"sources are joined only with +", base, "COPY A.TXT B.TXT C.TXT", 1, "Too many parameters\n", base},
        {"a destination with a blank writes nothing", with({{"c/FOLDER", "user's\r\n"}}),
         "COPY A:\\ONE.TXT C:\\MY FOLDER", 1, "Too many parameters\n", with({{"c/FOLDER", "user's\r\n"}})},
        {"/V is a switch, not a name", base, "COPY A.TXT D.TXT /V", 0, kU, with({{"c/D.TXT", "aaa\r\n"}})},
        {"an unknown switch writes nothing", base, "COPY A.TXT D.TXT /X", 1, "Invalid switch - /X\n", base},
        {"a joined source that is missing is reported and nothing written", base, "COPY A.TXT+NONE.TXT D.TXT", 1,
         "File not found - NONE.TXT\n" + k0, base},
        {"a join is text: each source up to its Ctrl-Z, none added", with({{"c/Z.TXT", "zz\x1ajunk"}}),
         "COPY Z.TXT+B.TXT D.TXT", 0, kU, with({{"c/Z.TXT", "zz\x1ajunk"}, {"c/D.TXT", "zzbbb\r\n"}})},
        {"/B joins every byte", with({{"c/Z.TXT", "zz\x1ajunk"}}), "COPY /B Z.TXT+B.TXT D.TXT", 0, kU,
         with({{"c/Z.TXT", "zz\x1ajunk"}, {"c/D.TXT", "zz\x1ajunkbbb\r\n"}})},
        {"a single copy is binary", with({{"c/Z.TXT", "zz\x1ajunk"}}), "COPY Z.TXT D.TXT", 0, kU,
         with({{"c/Z.TXT", "zz\x1ajunk"}, {"c/D.TXT", "zz\x1ajunk"}})},
        {"/A copies a single file up to its Ctrl-Z", with({{"c/Z.TXT", "zz\x1ajunk"}}), "COPY Z.TXT/A D.TXT", 0, kU,
         with({{"c/Z.TXT", "zz\x1ajunk"}, {"c/D.TXT", "zz"}})},
        {"a copy into an existing folder", with({{"c/SUB/X", "x"}}), "COPY A:\\ONE.TXT C:\\SUB", 0, kU,
         with({{"c/SUB/X", "x"}, {"c/SUB/ONE.TXT", "one\r\n"}})},
        {"wildcards into a folder count each file", base, "COPY C:*.TXT A:", 0, "        2 file(s) copied\n",
         with({{"a/A.TXT", "aaa\r\n"}, {"a/B.TXT", "bbb\r\n"}})},
        {"a folder named as the source stands for its files", with({{"c/SUB/X", "x"}}), "COPY SUB A:\\", 0, kU,
         with({{"c/SUB/X", "x"}, {"a/X", "x"}})},
        {"a wildcard destination names each copy", base, "COPY *.TXT *.BAK", 0, "        2 file(s) copied\n",
         with({{"c/A.BAK", "aaa\r\n"}, {"c/B.BAK", "bbb\r\n"}})},
        {"a copy overwrites an existing name found without regard to case", base, "copy a.txt b.txt", 0, kU,
         with({{"c/B.TXT", "aaa\r\n"}})},
        {"a file is not copied onto itself", base, "COPY A.TXT", 1, "File cannot be copied onto itself\n" + k0, base},
        {"a missing destination is the current directory", base, "COPY A:ONE.TXT", 0, kU,
         with({{"c/ONE.TXT", "one\r\n"}})},
        {"a missing source", base, "COPY NONE.TXT D.TXT", 1, "File not found - NONE.TXT\n" + k0, base},
        {"no parameters", base, "COPY", 1, "Required parameter missing\n", base},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // New drives for each row, unlike the tests on the fixture: rows here can be added, moved
        // or removed without touching the others.
        ScratchFolder scratch("quill-copy");
        fs::path root = scratch.Path();
        fs::create_directories(root / "a");
        fs::create_directories(root / "c");
        for (const auto& [path, bytes] : row.before) {
            // Paths such as c/SUB/X need their folder first. This is also how a row gets a folder
            // on its drive, since its file map can name nothing but files.
            fs::create_directories((root / path).parent_path());
            WriteBytes(root / path, bytes);
        }
        std::string cmd = "cd '" + root.string() + "' && timeout 20 env DOSDRIVE_A='" + (root / "a").string() +
                          "' DOSDRIVE_C='" + (root / "c").string() + "' DOSCURDRIVE=C '" COMMAND_COM "' /c '" +
                          row.line + "' 2>&1";
        std::string out;
        FILE* p = popen(cmd.c_str(), "r");
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        int status = pclose(p);
        // The value -1 stands for an end by signal. A run cut off by timeout gives 124, so neither
        // can be taken for a DOS status of 0 or 1.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, row.status);
        EXPECT_EQ(out, row.out);
        // The comparison covers both drives whole, so a changed source, a half-written destination
        // or a temporary file left behind fails the row even when message and status are right.
        EXPECT_EQ(DriveTree(root), row.after);
    }
}

// Attributes are not carried: a copy of a read-only file can be written, a
// program stays a program; a read-only destination is not written over.
TEST_F(CommandTest, CopiesAreNewFilesWithTheDestinationsDefaultMode) {
    Spit("a/RO.TXT", "kept\r\n");
    // The source is read-only so that a copy which carried the mode along would come out read-only
    // too. The owner's write bit, 0200, is what the next check looks for.
    chmod((root / "a" / "RO.TXT").c_str(), 0444);
    EXPECT_EQ(Run("COPY A:\\RO.TXT C:\\"), 0) << out;
    EXPECT_EQ(PermissionBits(root / "c" / "RO.TXT") & 0200, 0200);
    EXPECT_EQ(Run("COPY A:PROG C:\\"), 0) << out;
    EXPECT_EQ(access((root / "c" / "prog").c_str(), X_OK), 0);
    // The earlier copy now serves as the read-only destination. A refusal has to come before its
    // bytes are touched, so the check at the end wants the content of the first copy, not that of
    // ONE.TXT.
    chmod((root / "c" / "RO.TXT").c_str(), 0444);
    EXPECT_EQ(Run("COPY A:ONE.TXT C:\\RO.TXT"), 1);
    EXPECT_EQ(out, "Access denied\n        0 file(s) copied\n");
    EXPECT_EQ(ReadBytes(root / "c" / "RO.TXT"), "kept\r\n");
}

// DEL, REN, ECHO, redirection and programs, run in order on the same two drives.
TEST_F(CommandTest, DeletesRenamesEchoesRedirectsAndStartsProgramsAsDosDid) {
    Spit("c/A.TXT", "a\r\n");
    Spit("c/B.TXT", "b\r\n");
    // The .DAT extension keeps this file clear of the *.TXT and *.BAK lines below. What can reach
    // it is the DEL and the redirection that name it, both refused, and the DEL *.* that is
    // answered with No.
    Spit("c/RO.DAT", "ro\r\n");
    chmod((root / "c" / "RO.DAT").c_str(), 0444);
    // Writes to /dev/full fail as on a disk without space, so this link lets a redirection open
    // its file and then fail on writing.
    std::filesystem::create_symlink("/dev/full", root / "c" / "FULL");
    // Each argument is printed in brackets, which shows where the line was split, and pwd shows
    // the host folder the program was started in. For "$HOME;x `id` *" the expected
    // [$HOME;x][`id`][*] means that no shell expanded or cut anything.
    Spit("a/SHOWARGS", "#!/bin/sh\nfor a; do printf '[%s]' \"$a\"; done; echo; pwd\n");
    chmod((root / "a" / "SHOWARGS").c_str(), 0755);
    // What pwd prints, newline included. It is the host folder behind the current drive's
    // directory, so it is c while C is current, even for a program kept on A.
    const std::string cDir = root.string() + "/c\n", aDir = root.string() + "/a\n";
    // The rows share their drives and run in order. REN turns A.TXT and B.TXT into .BAK files,
    // RENAME brings A.TXT back, and ERASE *.BAK then takes B.BAK alone. LOG.TXT is made by one
    // row, appended to by the next, and read as a file and as input by later ones. A No ends with
    // status 0, so it does not count as a failure.
    const struct { const char* why; const char* line; const char* input; int status; std::string out; } rows[] = {
        {"a read-only file is not deleted", "DEL C:\\RO.DAT", "", 1, "Access denied\n"},
        {"the name must be one", "DEL A.TXT B.TXT", "", 1, "Too many parameters - B.TXT\n"},
        {"renames with wildcards", "REN *.TXT *.BAK", "", 0, ""},
        {"a new name with a path is refused", "REN A.BAK C:\\X.TXT", "", 1, "Invalid parameter\n"},
        {"and with a drive", "REN A.BAK C:X.TXT", "", 1, "Invalid parameter\n"},
        {"a taken name is refused", "REN A.BAK B.BAK", "", 1, "Duplicate file name or file not found\n"},
        {"renames back one name", "RENAME A.BAK A.TXT", "", 0, ""},
        {"*.* asks, and No keeps the files", "DEL *.*", "n\n", 0, "Are you sure (Y/N)?"},
        {"the end of the input is a No", "DEL *.*", "", 0, "Are you sure (Y/N)?\n"},
        {"asks again until Y or N", "ERASE C:\\*.BAK", "x\ny\n", 0, ""},
        {"echo a blank line", "ECHO.", "", 0, "\n"},
        {"echo text after the dot", "ECHO.hello", "", 0, "hello\n"},
        {"echo off prints nothing", "ECHO OFF", "", 0, ""},
        {"echo on prints nothing", "echo on", "", 0, ""},
        {"echo alone tells the state", "ECHO", "", 0, "ECHO is on\n"},
        {"echo into a file", "ECHO first > C:\\LOG.TXT", "", 0, ""},
        {"echo appended to it", "ECHO second>>LOG.TXT", "", 0, ""},
        {"type from it", "TYPE LOG.TXT", "", 0, "first\r\nsecond\r\n"},
        {"a program's input from a file", "A:\\SHOWARGS < C:\\LOG.TXT", "", 0, "\n" + cDir},
        {"a program's output into a file", "A:\\SHOWARGS x >C:\\OUT.TXT", "", 0, ""},
        {"output into a folder that is missing", "ECHO x > C:\\NONE\\X.TXT", "", 1, "File creation error\n"},
        {"output over a read-only file", "ECHO x > C:\\RO.DAT", "", 1, "Access denied\n"},
        {"output to a full disk is no success", "ECHO x > C:\\FULL", "", 1, "Write fault\n"},
        {"input from a file that is missing", "TYPE < C:\\NONE.TXT", "", 1, "File not found\n"},
        {"a program by its DOS path, its arguments as written, no shell between", "A:\\SHOWARGS $HOME;x `id` *",
         "", 0, "[$HOME;x][`id`][*]\n" + cDir},
        {"the name found without regard to case", "a:\\showargs", "", 0, "\n" + cDir},
        {"a program in the current directory", "SHOWARGS", "", 1, "Bad command or file name\n"},
        {"an unknown command says only that", "NOSUCHCOMMAND x", "", 1, "Bad command or file name\n"},
        {"a DOS path that names nothing", "A:\\NONE", "", 1, "Bad command or file name\n"},
        {"a word the host's shell knows is no DOS command", "printf %s host", "", 1, "Bad command or file name\n"},
        {"nor is a word of the shell itself", "command pwd", "", 1, "Bad command or file name\n"},
        {"and the message is no output: it stays out of a file", "NOSUCH > C:\\BAD.TXT", "", 1,
         "Bad command or file name\n"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Run(row.line, row.input), row.status) << row.why;
        EXPECT_EQ(out, row.out) << row.why;
    }
    EXPECT_EQ(ReadBytes(root / "c" / "RO.DAT"), "ro\r\n");
    EXPECT_EQ(ReadBytes(root / "c" / "A.TXT"), "a\r\n") << "No deleted nothing";
    EXPECT_FALSE(FileExists(root / "c" / "B.BAK")) << "Y deleted the files";
    EXPECT_EQ(ReadBytes(root / "c" / "LOG.TXT"), "first\r\nsecond\r\n") << "redirected output is DOS text";
    // A program's bytes go into the file as they are, here with a bare newline, while the lines
    // ECHO wrote to LOG.TXT end in CR LF.
    EXPECT_EQ(ReadBytes(root / "c" / "OUT.TXT"), "[x]\n" + cDir);
    // The redirection makes the file even though the command is then not found. The message goes
    // to the screen and the file stays empty.
    EXPECT_EQ(ReadBytes(root / "c" / "BAD.TXT"), "");
    // From drive A the same bare name is the program in the current directory.
    extraEnv = "DOSCURDRIVE=A";
    // extraEnv now sets DOSCURDRIVE a second time, and env takes the later value. The bare name
    // that drive C refused in the table is found here, and pwd gives the folder of drive A.
    EXPECT_EQ(Run("SHOWARGS 1"), 0);
    EXPECT_EQ(out, "[1]\n" + aDir);
}

// Output that ">" sends into a file takes the file's place when the command has
// ended, whatever its status, through every hard link and with its mode; output
// that is short (a write fault, a read fault, a program killed, command.com
// itself killed) leaves the old file whole, and the message that went into the
// output is shown. ">>" appends and never empties the file.
TEST_F(CommandTest, OutputIntoAFileReplacesItWholeOnlyWhenTheCommandHasEnded) {
    // The size has to pass the file size limit set in the last two rows. ulimit -f 20 counts
    // blocks of 512 or 1024 bytes, depending on the shell, so the limit is at most 20480 bytes and
    // a write of 60000 runs into it.
    Spit("c/BIG.TXT", std::string(60000, 'b'));
    Spit("a/CAT", "#!/bin/sh\ncat\n");
    // The script writes part of its output and then kills itself with a signal that cannot be
    // caught, so the output is known to be short. The shell form of that status is 128 + 9 = 137,
    // which the row expects.
    Spit("a/PARTIAL", "#!/bin/sh\nprintf partial\nkill -9 $$\n");
    chmod((root / "a" / "CAT").c_str(), 0755);
    chmod((root / "a" / "PARTIAL").c_str(), 0755);
    // Reading a process's memory at address 0 is a read fault.
    fs::create_symlink("/proc/self/mem", root / "c" / "MEM.TXT");
    const std::string kept = "C:\\DEST.TXT left as it was\n";
    // Marks a row whose output is not compared: what the shell prints when its command is killed
    // differs between shells.
    const std::string kAnyOut = "(the shell's own words on the kill)";
    // The shell field holds what Run puts before the command. With XFSZ ignored, which a started
    // program inherits, a write past the limit returns an error that command.com can report.
    // Without the trap the same write kills command.com, so no message of its own can be expected
    // and just the files are checked.
    const struct {
        const char* why;
        std::string shell, line;
        int status;
        std::string out, after;
    } rows[] = {
        {"the output takes the file's place", "", "ECHO new > C:\\DEST.TXT", 0, "", "new\r\n"},
        {"a failed command leaves what it wrote, as DOS did", "", "TYPE C:\\NONE > C:\\DEST.TXT", 1, "",
         "File not found - C:\\NONE\r\n"},
        {"a command that writes nothing leaves the file empty", "", "MD C:\\SUB > C:\\DEST.TXT", 0, "", ""},
        {"the command reads the old bytes (DOS emptied the file first)", "", "TYPE C:\\DEST.TXT > C:\\DEST.TXT", 0, "",
         "old\r\n"},
        {">> appends", "", "ECHO more >> C:\\DEST.TXT", 0, "", "old\r\nmore\r\n"},
        {"a read fault leaves the old file", "", "TYPE C:\\MEM.TXT > C:\\DEST.TXT", 1,
         "Read fault - C:\\MEM.TXT\n" + kept, "old\r\n"},
        {"and so through a pipe", "", "TYPE C:\\MEM.TXT | A:\\CAT > C:\\DEST.TXT", 1,
         "Read fault - C:\\MEM.TXT\n" + kept, "old\r\n"},
        {"a program killed on the way leaves the old file", "", "A:\\PARTIAL > C:\\DEST.TXT", 137, kept, "old\r\n"},
        {"a write fault leaves the old file", "trap '' XFSZ; ulimit -f 20;", "TYPE C:\\BIG.TXT > C:\\DEST.TXT", 1,
         "Write fault\n" + kept, "old\r\n"},
        {"so does command.com killed while it writes", "ulimit -f 20;", "TYPE C:\\BIG.TXT > C:\\DEST.TXT",
         128 + SIGXFSZ, kAnyOut, "old\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // Both names go first, so that DEST.TXT is a new file with one link. Written over in
        // place, it would still be tied to the last row's LINK.TXT.
        fs::remove(root / "c" / "DEST.TXT");
        fs::remove(root / "c" / "LINK.TXT");
        Spit("c/DEST.TXT", "old\r\n");
        // 0640 is unlike the usual mode of a new file, so a file put in place of the old one
        // without its mode would be noticed.
        chmod((root / "c" / "DEST.TXT").c_str(), 0640);
        fs::create_hard_link(root / "c" / "DEST.TXT", root / "c" / "LINK.TXT");
        // The MD row makes this folder. It is cleared so that MD C:\SUB has nothing in its way
        // whenever its row runs.
        fs::remove_all(root / "c" / "SUB");
        shellBefore = row.shell;
        EXPECT_EQ(Run(row.line), row.status);
        // Cleared before the second Run below, which must be able to write without the row's
        // limits.
        shellBefore.clear();
        if (row.out != kAnyOut) {
            EXPECT_EQ(out, row.out);
        }
        EXPECT_EQ(ReadBytes(root / "c" / "DEST.TXT"), row.after);
        // Replacing the file by renaming another onto it would leave DEST.TXT with one link and
        // LINK.TXT with the old bytes. Two links, and the same bytes through both names, mean that
        // the content was put into the existing file.
        EXPECT_EQ(fs::hard_link_count(root / "c" / "DEST.TXT"), 2u);
        EXPECT_EQ(ReadBytes(root / "c" / "LINK.TXT"), row.after);
        EXPECT_EQ(PermissionBits(root / "c" / "DEST.TXT"), 0640);
        // What a killed run left goes with the next output into the file.
        EXPECT_EQ(Run("ECHO next > C:\\DEST.TXT"), 0);
        // Names with ".quill-" are those of the command's own temporary files. They are looked for
        // after a second, normal redirection, since a killed run had no chance to remove its own.
        for (const auto& e : fs::directory_iterator(root / "c"))
            EXPECT_EQ(e.path().filename().string().find(".quill-"), std::string::npos) << e.path();
    }
    // A new file is there, empty, while the command runs, as DOS made it.
    ASSERT_EQ(Run("DIR C:\\NEW.TXT > C:\\NEW.TXT"), 0);
    // DIR finds the very file its output is meant for, with size 0. So the name exists before the
    // command starts, while the text of the listing gets there later.
    EXPECT_NE(ReadBytes(root / "c" / "NEW.TXT").find("NEW      TXT         0 "), std::string::npos)
        << ReadBytes(root / "c" / "NEW.TXT");
}

// A first word is a program only as DOS found one: its own path, else the
// current directory, then the DOS PATH, each with .COM, .EXE (and .BAT) tried
// before the name as written; the host's PATH and shell are never asked.
TEST_F(CommandTest, FindsProgramsAsDosDidAndNoOtherWay) {
    // Each script prints its own name, so the output tells which of several candidates was
    // started. With mode 0644 it makes a file that the host will not run.
    auto program = [&](const std::string& path, const std::string& says, int mode = 0755) {
        Spit(path, "#!/bin/sh\necho " + says + "\n");
        chmod((root / path).c_str(), mode);
    };
    fs::create_directories(root / "c" / "BIN");
    program("a/GO.COM", "go.com");
    program("a/GO.EXE", "go.exe");
    program("a/GO", "go");
    program("a/two.exe", "two.exe");
    program("a/TWO", "two");
    program("a/BARE", "bare");
    program("a/STUCK.COM", "stuck.com", 0644);
    program("a/STUCK", "stuck");
    // TOOL exists twice under different extensions: C:\TOOL.COM in the current directory and
    // C:\BIN\TOOL.EXE along the PATH. A bare TOOL gives "tool" even with the PATH set. tool.exe
    // rules out the .COM file, so the search goes on to the PATH and gives "bin-tool".
    program("c/BIN/TOOL.EXE", "bin-tool");
    program("c/TOOL.COM", "tool");
    program("c/BIN/ONLY", "only");
    program("a/ORDER.EXE", "order.exe");
    Spit("a/ORDER.BAT", "@ECHO order.bat\r\n");
    Spit("a/SCRIPT.BAT", "@ECHO script.bat\r\n");
    program("a/SCRIPT", "script");
    // The env field is shell text, quoted so that the semicolons and backslashes of a DOS path
    // survive. With C:\NONE;A: as the PATH, GO is missed in the current directory and in a folder
    // that does not exist, and then found on A as GO.COM, ahead of GO.EXE and GO.
    const struct { const char* why; const char* env; const char* line; int status; const char* out; } rows[] = {
        {".COM before .EXE before the name as written", "", "A:\\GO", 0, "go.com\n"},
        {".EXE before the name as written, found in any case", "", "a:\\two", 0, "two.exe\n"},
        {"the name as written last", "", "A:\\BARE", 0, "bare\n"},
        {"an extension named is the one taken", "", "A:\\GO.EXE", 0, "go.exe\n"},
        {"a file the host cannot run is passed over", "", "A:\\STUCK", 0, "stuck\n"},
        {"and is no program when named", "", "A:\\STUCK.COM", 1, "Bad command or file name\n"},
        {"a bare name in the current directory", "", "TOOL", 0, "tool\n"},
        {"the current directory before the DOS PATH", "'DOSENV_PATH=C:\\BIN'", "TOOL", 0, "tool\n"},
        {"a program along the PATH", "'DOSENV_PATH=C:\\BIN'", "tool.exe", 0, "bin-tool\n"},
        {"then the DOS PATH, folder by folder", "'DOSENV_PATH=C:\\NONE;C:\\BIN;A:\\'", "ONLY", 0, "only\n"},
        {"the DOS PATH through the drive table", "'DOSENV_PATH=C:\\NONE;A:'", "GO", 0, "go.com\n"},
        {"a name with a path does not go along the PATH", "'DOSENV_PATH=C:\\BIN'", "\\NONE\\ONLY", 1,
         "Bad command or file name\n"},
        {"the host's PATH is never searched", "", "sh -c 'echo host'", 1, "Bad command or file name\n"},
        {"a DOS PATH of host folders names DOS folders", "'DOSENV_PATH=/bin;/usr/bin'", "sh", 1,
         "Bad command or file name\n"},
        {"wildcards name no program", "", "A:\\G*", 1, "Bad command or file name\n"},
        {"a .BAT after .COM and .EXE", "", "A:\\ORDER", 0, "order.exe\n"},
        {"and before the name as written", "", "A:\\SCRIPT", 0, "script.bat\n"},
    };
    // Starting a program must leave both drives as they were, so one snapshot serves as the
    // expected state for all the rows.
    const std::map<std::string, std::string> before = DriveTree(root);
    for (const auto& row : rows) {
        // Set for each row, the empty ones too, so that no row inherits the PATH of the one
        // before.
        extraEnv = row.env;
        EXPECT_EQ(Run(row.line), row.status) << row.why;
        EXPECT_EQ(out, row.out) << row.why;
        EXPECT_EQ(DriveTree(root), before) << row.why;
    }
}

// A | B runs A with its output in a file of its own and B reading that file,
// for internal commands and programs alike; the file is gone afterwards.
TEST_F(CommandTest, PipesRunEachCommandOnTheOutputOfTheOneBefore) {
    using Files = std::map<std::string, std::string>;
    fs::create_directories(root / "tmp");
    fs::create_directories(root / "c" / "D");
    // Files made for pipes go where TMPDIR says. Pointing it at a folder beside the drives keeps
    // them out of DriveTree and lets the loop check that the folder is empty again.
    extraEnv = "TMPDIR='" + (root / "tmp").string() + "'";
    // A program that changes what it reads, so its output shows both that it ran and what it was
    // given. In "HELLO\r\n" the CR comes from ECHO: text sent into a pipe gets CR LF, which tr
    // passes on, while ECHO straight to the output ends in a bare newline.
    Spit("a/UPPER", "#!/bin/sh\ntr a-z A-Z\n");
    chmod((root / "a" / "UPPER").c_str(), 0755);
    Spit("c/IN.TXT", "from a file\r\n");
    const struct {
        const char* why;
        const char* line;
        int status;
        const char* out;
        Files changed;  // files made or changed ("" for a file that went)
    } rows[] = {
        {"a No from a pipe keeps the files", "ECHO N| DEL C:\\D\\*.*", 0, "Are you sure (Y/N)?", {}},
        {"a Y from a pipe answers DEL's question", "echo y| del c:\\d\\*.*", 0, "Are you sure (Y/N)?",
         {{"c/D/X.TXT", ""}, {"c/D/Y.TXT", ""}}},
        {"an internal command into a program", "ECHO hello | A:\\UPPER", 0, "HELLO\r\n", {}},
        {"three commands", "ECHO abc|A:\\UPPER|a:\\upper", 0, "ABC\r\n", {}},
        {"the last one's output into a file", "ECHO hi | A:\\UPPER > C:\\UP.TXT", 0, "", {{"c/UP.TXT", "HI\r\n"}}},
        {"a command's own redirection wins over the pipe", "A:\\UPPER < C:\\IN.TXT | A:\\UPPER", 0,
         "FROM A FILE\r\n", {}},
        {"the status is the last command's", "ECHO x | NOSUCH", 1, "Bad command or file name\n", {}},
        {"an empty command is refused", "ECHO x |", 1, "Syntax error\n", {}},
        {"a remark is not read for pipes or files", "REM x | y > C:\\REM.TXT", 0, "", {}},
    };
    for (const auto& row : rows) {
        // A row that answers Y deletes these two, so they are put back each time, before the
        // snapshot that the expected state is built from.
        for (const char* f : {"c/D/X.TXT", "c/D/Y.TXT"}) Spit(f, "keep\r\n");
        fs::remove(root / "c" / "UP.TXT");
        Files after = DriveTree(root);
        // Turns the snapshot into the expected state: an empty string means the file must be gone,
        // any other its new bytes. This table therefore cannot ask for a file to become empty.
        for (const auto& [path, bytes] : row.changed) {
            if (bytes.empty())
                after.erase(path);
            else
                after[path] = bytes;
        }
        // The run's own input offers a No. In the row with "echo y|" the files must go all the
        // same, which is only so if DEL takes its answer from the pipe and not from that input.
        EXPECT_EQ(Run(row.line, "n\n"), row.status) << row.why;
        EXPECT_EQ(out, row.out) << row.why;
        EXPECT_EQ(DriveTree(root), after) << row.why;
        EXPECT_TRUE(fs::is_empty(root / "tmp")) << row.why << ": no pipe file is left";
    }
}

// The batch files of test_batches, run end to end from drive A onto drive C,
// one row a behaviour: the line that starts it, the keys it is given, then its
// output and status and every file of both drives afterwards.
TEST(BatchFiles, RunLineByLineInTheSameSessionAsDosRanThem) {
    using Files = std::map<std::string, std::string>;
    const std::string kCopied = "        1 file(s) copied\n";
    // The rows start batch files kept in the test_batches folder, so a change there may need a
    // change here. In the first row a comma, a semicolon, an equals sign and blanks all part the
    // words, which makes nine the ninth parameter and ten the tenth.
    const struct {
        const char* why;
        const char* line;
        const char* input;
        const char* env;
        int status;
        std::string out;
        Files changed;  // files made or changed on C ("" for a file that went)
    } rows[] = {
        {"parameters, SHIFT and %%", "A:\\ARGS one,two;three=four five six seven eight nine ten", "", "", 0,
         "[A:\\ARGS] [one] [two] [three] [nine]\n[one] [ten]\n100% [] 50\n", {}},
        {"echoed lines after the prompt, @, labels, ECHO OFF and ON", "a:\\echoes", "", "", 0,
         "\nC:\\>REM shown after the prompt\nthe output of a hidden line\n\nC:\\>ECHO OFF\nECHO is off\nECHO is on\n",
         {}},
        {"the prompt PROMPT describes", "A:\\ECHOES", "", "'DOSENV_PROMPT=[$n$G]'", 0,
         "\n[C>]REM shown after the prompt\nthe output of a hidden line\n\n[C>]ECHO OFF\nECHO is off\nECHO is on\n",
         {}},
        {"SET and %NAME% in any case", "A:\\VARS", "", "", 0, "C:\\QUILL C:\\QUILL\n[]\n", {}},
        {"found along the DOS PATH without its extension", "vars", "", "'DOSENV_PATH=A:\\'", 0,
         "C:\\QUILL C:\\QUILL\n[]\n", {}},
        {"IF EXIST, ERRORLEVEL and ==, with NOT", "A:\\IFS", "", "", 3,
         "no parameter\na text file\nno NONE.TXT\nbut its NUL is there\nlevel 3\nbelow 4\nSyntax error\n"
         "Syntax error\n",
         {}},
        {"IF == compares as written", "a:\\ifs X", "", "", 3,
         "parameter X\na text file\nno NONE.TXT\nbut its NUL is there\nlevel 3\nbelow 4\nSyntax error\n", {}},
        {"GOTO a label in any case", "A:\\GOTOS one", "", "", 0, "one\nend\n", {}},
        {"a label's first eight letters", "A:\\GOTOS TWOLONGL", "", "", 0, "two\nend\n", {}},
        {"a label not found ends the batch file", "A:\\GOTOS nowhere", "", "", 1, "Label not found\n", {}},
        {"and so does a GOTO without one", "A:\\GOTOS", "", "", 1, "Label not found\n", {}},
        {"FOR over words and the files a wildcard finds", "A:\\FORS", "", "", 0,
         "item C:\\A.TXT\nitem C:\\B.TXT\nitem x\nitem y\n" + kCopied + kCopied + "FOR cannot be nested\n",
         {{"c/SUB/A.TXT", "a\r\n"}, {"c/SUB/b.txt", "b\r\n"}}},
        {"FOR on a command line takes one %", "FOR %v IN (A b) DO ECHO %V", "", "", 0, "A\nb\n", {}},
        {"CALL returns (a GOTO in the called file moves only it), a batch file without CALL takes its caller's place",
         "A:\\CALLS", "", "", 0,
         "called first\nback, X=set by the called file\njumped 1\njumped 2\nchained second\n", {}},
        {"PAUSE takes a key from the input", "A:\\PAUSES", "xy", "", 0,
         "Press any key to continue . . . \nafter the first key\nPress any key to continue . . . \n"
         "after the second\n",
         {}},
        {"and goes on at the input's end", "A:\\PAUSES", "", "", 0,
         "Press any key to continue . . . \nafter the first key\nPress any key to continue . . . \n"
         "after the second\n",
         {}},
        {"each line's redirection and pipe is its own", "A:\\STREAMS", "", "", 0,
         "onto the screen\nAre you sure (Y/N)?Bad command or file name\nafter a bad command\nINTO THE FILE\r\n",
         {{"c/F.TXT", "into the file\r\n"}, {"c/SUB/X.DAT", ""}}},
        {"a batch file in a pipe", "A:\\VARS | A:\\UPPER", "", "", 0, "C:\\QUILL C:\\QUILL\r\n[]\r\n", {}},
        {"a batch file's output into a file", "A:\\ARGS x > C:\\OUT.TXT", "", "", 0, "",
         {{"c/OUT.TXT", "[A:\\ARGS] [x] [] [] []\r\n[x] []\r\n100% [] 50\r\n"}}},
        {"EXIT ends every batch file, with ERRORLEVEL", "A:\\EXITS", "", "", 3, "exiting\n", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        ScratchFolder scratch("quill-batch");
        fs::path root = scratch.Path();
        fs::create_directories(root / "a");
        fs::create_directories(root / "c" / "SUB");
        // The whole folder is copied, because batch files may call one another by name. Drives are
        // new for each row, so the rows do not depend on their order.
        for (const auto& e : fs::directory_iterator(TEST_BATCHES)) fs::copy_file(e.path(), root / "a" / e.path().filename());
        WriteBytes(root / "a" / "UPPER", "#!/bin/sh\ntr a-z A-Z\n");
        // A program with a fixed status of 3, which gives the batch files a known ERRORLEVEL to
        // test and to end with.
        WriteBytes(root / "a" / "FAIL3", "#!/bin/sh\nexit 3\n");
        for (const char* program : {"UPPER", "FAIL3"}) chmod((root / "a" / program).c_str(), 0755);
        WriteBytes(root / "c" / "A.TXT", "a\r\n");
        // The lower-case name shows two rules at once: FOR gives the file as C:\B.TXT in its
        // output, while the copy it makes in SUB is still called b.txt.
        WriteBytes(root / "c" / "b.txt", "b\r\n");
        WriteBytes(root / "c" / "SUB" / "X.DAT", "x\r\n");
        WriteBytes(root / "input", row.input);
        // Taken after the drives are filled and before the run, so the changes listed in a row are
        // laid over exactly what the batch file started from.
        Files after = DriveTree(root);
        for (const auto& [path, bytes] : row.changed) {
            if (bytes.empty())
                after.erase(path);
            else
                after[path] = bytes;
        }
        // The row's environment comes after DOSCURDRIVE=C and just before the program, so its
        // entries could also override those written here.
        std::string cmd = "cd '" + root.string() + "' && timeout 20 env DOSDRIVE_A='" + (root / "a").string() +
                          "' DOSDRIVE_C='" + (root / "c").string() + "' DOSCURDRIVE=C " + row.env + " '" COMMAND_COM
                          "' /c '" + row.line + "' < input 2>&1";
        std::string out;
        FILE* p = popen(cmd.c_str(), "r");
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        int status = pclose(p);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, row.status);
        EXPECT_EQ(out, row.out);
        EXPECT_EQ(DriveTree(root), after);
    }
}

// Ctrl+C at the terminal, at a PAUSE or while a program of a line runs, asks
// whether to stop; N goes on with the next line, Y ends every batch file.
TEST(BatchFiles, CtrlCAsksWhetherToTerminateTheBatchJob) {
    ScratchFolder scratch("quill-break");
    fs::path root = scratch.Path();
    fs::create_directories(root / "a");
    fs::create_directories(root / "c");
    fs::copy_file(fs::path(TEST_BATCHES) / "BREAK.BAT", root / "a" / "BREAK.BAT");
    // It prints a word before it sleeps, so the test knows that the program is running when Ctrl+C
    // is typed. Thirty seconds leaves time for the test to interrupt it well before it would end
    // by itself.
    WriteBytes(root / "a" / "SLEEPER", "#!/bin/sh\necho sleeping\nsleep 30\n");
    chmod((root / "a" / "SLEEPER").c_str(), 0755);
    // A terminal is needed here, not a pipe: it is the terminal that turns the typed byte 3 into
    // an interrupt for what is running on it.
    PtySession s({COMMAND_COM, "/c", "A:\\BREAK"}, root.string(),
                 {"DOSDRIVE_A=" + (root / "a").string(), "DOSDRIVE_C=" + (root / "c").string(), "DOSCURDRIVE=C"});
    // Each key is typed only after the text that asks for it has appeared. Typed sooner, it could
    // be read by an earlier step, or the interrupt could arrive before the batch file has reached
    // the PAUSE.
    ASSERT_TRUE(s.WaitFor("Press any key to continue . . . ")) << s.Output();
    s.Type("\x03");
    ASSERT_TRUE(s.WaitFor("Terminate batch job (Y/N)? ")) << s.Output();
    s.Type("xn");  // x is no answer
    ASSERT_TRUE(s.WaitFor("went on")) << s.Output();
    ASSERT_TRUE(s.WaitFor("sleeping")) << s.Output();
    s.Type("\x03");
    // The first question is already part of the output, so waiting for its text alone would
    // succeed at once. Waiting for the second occurrence makes sure that the Y answers the new
    // question.
    ASSERT_TRUE(s.WaitForCount("Terminate batch job (Y/N)? ", 2)) << s.Output();
    s.Type("y");
    EXPECT_EQ(s.Wait(), 1);
    EXPECT_EQ(s.Output().find("never"), std::string::npos) << s.Output();
}

// The volume's serial number and the free bytes are the host's: a listing is
// compared with them in a fixed form, once their own form has been checked.
static std::string WithFixedVolume(const std::string& out) {
    // A serial number in another form does not match, stays in the text and makes the comparison
    // with the expected listing fail. The replacement is thus also the check of the form.
    static const std::regex serial(" Volume Serial Number is [0-9A-F]{4}-[0-9A-F]{4}\n");
    // At least two blanks and four digits are asked for, so a volume with fewer than 1000 bytes
    // free would not match either.
    static const std::regex free(" {2,}[0-9]{4,} bytes free\n");
    return std::regex_replace(std::regex_replace(out, serial, " Volume Serial Number is ####-####\n"), free,
                              "  (free) bytes free\n");
}

// DIR lists as DOS did (a volume line, "Directory of", 8.3 names in columns,
// <DIR>, sizes, dates, totals and bytes free), with /W, /P and wildcards; the
// other internal commands answer in DOS's words.
TEST_F(CommandTest, DirAndTheOtherInternalCommandsAnswerAsDosDid) {
    // Listings show local time, so the zone is fixed. The time set below is 50700 seconds into its
    // day in UTC, which is 14:05 and is listed as 2:05p.
    extraEnv = "TZ=UTC";
    fs::create_directories(root / "c" / "QUILL" / "sub");
    fs::create_directories(root / "c" / "MANY");
    Spit("c/QUILL/README.TXT", "abc");
    // A name too long for 8.3, listed as LONGFILE TEX with the host name after it. Its 6 bytes and
    // the 3 of README.TXT are the 9 bytes of the totals.
    Spit("c/QUILL/LongFileName.text", "abcdef");
    Spit("c/QUILL/.hidden", "");
    for (int i = 0; i < 30; i++) Spit("c/MANY/F" + std::to_string(i) + ".DAT", "");
    // 12-31-92 2:05p for every entry of C:\ and C:\QUILL, its "." and ".." among them.
    struct timespec times[2] = {{725810700, 0}, {725810700, 0}};
    // The times are set after the entries have been made, because adding an entry to a folder
    // changes that folder's own time. The files in MANY are left out, as no check looks at their
    // dates.
    for (const char* path : {"c", "c/MANY", "c/QUILL", "c/QUILL/sub", "c/QUILL/README.TXT", "c/QUILL/LongFileName.text"})
        utimensat(AT_FDCWD, (root / path).c_str(), times, 0);
    // The volume lines in the form WithFixedVolume gives them, so expected texts can be compared
    // with any host's listing.
    const std::string kHead = "\n Volume in drive C has no label\n Volume Serial Number is ####-####\n";
    const std::string kDots = ".            <DIR>     12-31-92   2:05p\n..           <DIR>     12-31-92   2:05p\n";
    const std::string kFree = "  (free) bytes free\n";
    // The counts include folders and the two dot entries: C:\QUILL has ".", "..", two files and
    // SUB, which makes 5, with .hidden not counted. The root of C has no dot entries, so its two
    // folders make 2 with 0 bytes.
    const struct { const char* why; const char* line; int status; std::string out; } rows[] = {
        {"a folder: 8.3 columns, a longer host name after them, hidden names left out", "DIR C:\\QUILL", 0,
         kHead + " Directory of C:\\QUILL\n\n" + kDots + "LONGFILE TEX         6 12-31-92   2:05p  LongFileName.text\n" +
             "README   TXT         3 12-31-92   2:05p\nSUB          <DIR>     12-31-92   2:05p\n" +
             "        5 file(s)          9 bytes\n" + kFree},
        {"wildcards, in any case", "dir c:\\quill\\*.txt", 0,
         kHead + " Directory of C:\\QUILL\n\nREADME   TXT         3 12-31-92   2:05p\n" +
             "        1 file(s)          3 bytes\n" + kFree},
        {"a longer name matches by its 8.3 form too", "DIR C:\\QUILL\\*.TEX", 0,
         kHead + " Directory of C:\\QUILL\n\nLONGFILE TEX         6 12-31-92   2:05p  LongFileName.text\n" +
             "        1 file(s)          6 bytes\n" + kFree},
        {"a name without extension stands for every extension", "DIR C:\\QUILL\\README", 0,
         kHead + " Directory of C:\\QUILL\n\nREADME   TXT         3 12-31-92   2:05p\n" +
             "        1 file(s)          3 bytes\n" + kFree},
        {"/W lists the names five a row", "DIR C:\\QUILL /W", 0,
         kHead + " Directory of C:\\QUILL\n\n[.]             [..]            LongFileName.text README.TXT      [SUB]\n" +
             "        5 file(s)          9 bytes\n" + kFree},
        {"the current directory of a drive, its root without dots", "DIR C:", 0,
         kHead + " Directory of C:\\\n\nMANY         <DIR>     12-31-92   2:05p\n" +
             "QUILL        <DIR>     12-31-92   2:05p\n        2 file(s)          0 bytes\n" + kFree},
        {"nothing found", "DIR C:\\NONE\\*.*", 1, kHead + " Directory of C:\\NONE\n\nFile not found\n"},
        {"a drive that is not ready", "DIR Q:", 1, "Invalid drive specification\n"},
        {"an unknown switch", "DIR /X", 1, "Invalid switch - /X\n"},
        {"one name at most", "DIR A B", 1, "Too many parameters - B\n"},
        {"the volume of a drive", "VOL A:", 0, "\n Volume in drive A has no label\n Volume Serial Number is ####-####\n"},
        {"the version", "VER", 0, "\nQuill DOS Version 5.00\n"},
        {"BREAK tells its state", "BREAK", 0, "BREAK is off\n"},
        {"and takes ON or OFF", "break on", 0, ""},
        {"and nothing else", "VERIFY maybe", 1, "Must specify ON or OFF\n"},
        {"CLS into no terminal clears nothing", "CLS", 0, ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Run(row.line), row.status) << row.why;
        EXPECT_EQ(WithFixedVolume(out), row.out) << row.why;
    }
    // A page of DIR /P is the screen's 23 lines; a key goes on.
    EXPECT_EQ(Run("DIR C:\\MANY /P", "x"), 0);
    std::string paused = "Press any key to continue . . . \n\n(continuing C:\\MANY)\n";
    // This one must be fatal, because the next line uses the position found as an offset into out.
    ASSERT_NE(out.find(paused), std::string::npos) << out;
    // The first page is 5 lines of heading, the 2 dot entries and 16 files, 23 in all. The listing
    // has 5 + 32 + 2 = 39 lines, so the 16 left fit on the second page and no second pause may
    // come.
    EXPECT_EQ(std::count(out.begin(), out.begin() + out.find(paused), '\n'), 23) << out;
    EXPECT_EQ(out.find(paused, out.find(paused) + 1), std::string::npos) << "one page break for 39 lines";
    EXPECT_NE(out.find("       32 file(s)          0 bytes\n"), std::string::npos) << out;
    // DATE and TIME show the host's and set nothing.
    EXPECT_EQ(Run("DATE"), 0);
    // regex_match wants the pattern to cover the whole output, so a further line, such as a
    // question for a new date, would fail here.
    EXPECT_TRUE(std::regex_match(out, std::regex("Current date is [A-Z][a-z]{2} [0-9]{2}-[0-9]{2}-[0-9]{4}\n"))) << out;
    EXPECT_EQ(Run("TIME 12:00"), 1);
    EXPECT_TRUE(std::regex_match(out, std::regex("Current time is [ 1][0-9]:[0-9]{2}:[0-9]{2}\\.[0-9]{2}[ap]\n"
                                                 "The time is kept by the host system and is not changed here\n")))
        << out;
}

// Processor time a process has used, in clock ticks; -1 when it cannot be read.
static long CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The program's name stands in parentheses in this file and may hold blanks or parentheses
    // itself, so fields can be counted safely only from the last closing one. A process that is
    // gone gives an empty text, no parenthesis and so -1.
    size_t i = stat.rfind(')');
    if (i == std::string::npos) return -1;
    std::istringstream fields(stat.substr(i + 2));
    std::string field;
    long utime = -1, stime = -1;
    // The text begins after ") ", at the third field, so k starts at 3 and matches the numbering
    // in the Linux documentation: 14 is user time and 15 system time. Fields that are missing
    // leave the -1 in place.
    for (int k = 3; k <= 15 && fields >> field; k++) {
        if (k == 14) utime = std::stol(field);
        if (k == 15) stime = std::stol(field);
    }
    return utime < 0 || stime < 0 ? -1 : utime + stime;
}

// A batch file going round with GOTO until a file appears holds no processor.
TEST(BatchFiles, AWaitingLoopHoldsNoProcessor) {
    ScratchFolder scratch("quill-wait");
    fs::path root = scratch.Path();
    fs::create_directories(root / "a");
    fs::create_directories(root / "c");
    fs::copy_file(fs::path(TEST_BATCHES) / "WAITS.BAT", root / "a" / "WAITS.BAT");
    PtySession s({COMMAND_COM, "/c", "A:\\WAITS"}, root.string(),
                 {"DOSDRIVE_A=" + (root / "a").string(), "DOSDRIVE_C=" + (root / "c").string(), "DOSCURDRIVE=C"});
    // Past the rounds that go at full speed, then a wall interval in which a
    // spinning loop would use the processor all along, and a waiting one hardly.
    s.WaitFor("\x01never shown", 500);
    // The wait for a text that does not come is used as a plain delay, here of half a second and
    // below of two seconds. Its result is not looked at.
    long cBefore = CpuTicks(s.Pid());
    s.WaitFor("\x01never shown", 2000);
    long cAfter = CpuTicks(s.Pid());
    ASSERT_GE(cBefore, 0);
    // The limit is a quarter of the interval. At 100 ticks a second it is 2 * 100 / 4 = 50 ticks,
    // half a second out of two, while a loop going at full speed would use close to 200.
    EXPECT_LT(cAfter - cBefore, 2 * sysconf(_SC_CLK_TCK) / 4) << "processor time in a 2 s interval";
    // The file the loop waits for is made only after the measurement, and it must still be
    // noticed: a loop that rests between rounds has to wake and look again.
    WriteBytes(root / "c" / "FLAG.TXT", "");
    EXPECT_TRUE(s.WaitFor("The flag is there")) << s.Output();
    EXPECT_EQ(s.Wait(), 0);
}

// One DOS session per run: what one command line changes (drive, directory)
// holds for the next and for the program that runs them, through the runner.
TEST_F(CommandTest, TheCurrentDriveAndDirectoriesCarryFromLineToLine) {
    fs::create_directories(root / "c" / "apps");
    // From here the test process is itself the DOS program: it sets its own drive table and runs
    // lines with DosRunCommand, so what a line changes can be read back through the dos functions.
    dos::UseOnlyDrives({{'A', (root / "a").string()}, {'C', (root / "c").string()}});
    // COMSPEC names the interpreter, so that the lines are run by the command.com that was just
    // built.
    setenv("COMSPEC", COMMAND_COM, 1);
    EXPECT_EQ(DosRunCommand("CD \\APPS"), 0);
    EXPECT_STREQ(dos::DriveCurrentDir('C'), "\\APPS");
    EXPECT_EQ(DosRunCommand("A:"), 0);
    // Drives are counted from 0 for A.
    EXPECT_EQ(DosCurrentDrive(), 0);
    // Neither name has a folder. The source comes from the current directory of A, and "C:" means
    // the directory C was left in, \APPS, and not its root.
    EXPECT_EQ(DosRunCommand("COPY ONE.TXT C:"), 0);
    EXPECT_EQ(ReadBytes(root / "c" / "apps" / "One.txt"), "one\r\n") << "C:'s current directory held";
    EXPECT_EQ(DosRunCommand("C:"), 0);
    // The script prints one environment variable, and the empty file expected below means that it
    // was not passed on. The check needs the redirection to work, so a missing CHILD.TXT is not
    // what it is about.
    Spit("a/SHOWFD", "#!/bin/sh\nprintf '%s' \"$DOSSESSIONFD\"\n");
    chmod((root / "a" / "SHOWFD").c_str(), 0755);
    // A program on A writes into a name without a path, which goes to C:\APPS because C is the
    // current drive again and has kept its directory.
    EXPECT_EQ(DosRunCommand("A:\\SHOWFD > CHILD.TXT"), 0);
    EXPECT_EQ(ReadBytes(root / "c" / "apps" / "CHILD.TXT"), "") << "no program started by a line sees it";
    EXPECT_EQ(DosRunCommand("CD \\NONE"), 1);
    EXPECT_STREQ(dos::DriveCurrentDir('C'), "\\APPS") << "a failed CD changes nothing";
    // The environment and the drive table belong to the whole process, so they are put back for
    // the tests that run after this one in the same program.
    unsetenv("COMSPEC");
    dos::UseOnlyDrives({});
}

// SET, PATH and PROMPT work on the session's own DOS environment, which a run
// of install keeps from one line to the next as it keeps the current drive.
TEST_F(CommandTest, SetPathAndPromptChangeTheSessionsEnvironment) {
    // This value stands in the command without quotes, so the shell takes one of each pair of
    // backslashes. Four in the source are two in the command and one in the variable, which gives
    // C:\DOS.
    extraEnv = "DOSENV_PATH=C:\\\\DOS DOSENV_X=1";
    // A variable DOSENV_X of the host becomes X in the DOS environment, and COMSPEC is added by
    // the interpreter with its resolved path. The expected text uses the canonical path for that
    // reason. These rows leave the environment as it was, since each Run starts a new session.
    const struct { const char* why; std::string line; int status; std::string out; } rows[] = {
        {"SET lists the variables, COMSPEC naming this interpreter", "SET", 0,
         "PATH=C:\\DOS\nX=1\nCOMSPEC=" + fs::canonical(COMMAND_COM).string() + "\n"},
        {"in lower case too", "set", 0,
         "PATH=C:\\DOS\nX=1\nCOMSPEC=" + fs::canonical(COMMAND_COM).string() + "\n"},
        {"a name without a value is refused", "SET X", 1, "Syntax error\n"},
        {"so is an empty name", "SET =1", 1, "Syntax error\n"},
        {"PATH shows the DOS path", "PATH", 0, "PATH=C:\\DOS\n"},
        {"the environment has a bound", "SET Y=" + std::string(33000, 'y'), 1, "Out of environment space\n"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Run(row.line), row.status) << row.why;
        EXPECT_EQ(out, row.out) << row.why;
    }
    // With no DOSENV_PATH given, PATH has nothing to show, although the host's own PATH is set.
    extraEnv.clear();
    EXPECT_EQ(Run("PATH"), 0);
    EXPECT_EQ(out, "No Path\n") << "the host's PATH is no DOS path";

    Spit("a/SHOWENV", "#!/bin/sh\nprintf '%s|%s' \"$DEST\" \"$PATH\"\n");
    chmod((root / "a" / "SHOWENV").c_str(), 0755);
    dos::UseOnlyDrives({{'A', (root / "a").string()}, {'C', (root / "c").string()}});
    setenv("COMSPEC", COMMAND_COM, 1);
    EXPECT_EQ(DosRunCommand("set dest = c:\\x"), 0);
    // Fatal, because the comparison that follows needs a string and not a null pointer.
    ASSERT_NE(dos::EnvValue("DEST"), nullptr);
    EXPECT_STREQ(dos::EnvValue("DEST"), " c:\\x") << "the name loses its blanks, the value keeps what was written";
    EXPECT_EQ(DosRunCommand("SET DEST=C:\\QUILL"), 0);
    EXPECT_EQ(DosRunCommand("path c:\\dos;a:\\"), 0);
    // PATH stores its value in upper case, while SET, in the line before, kept c:\x as it was
    // written.
    EXPECT_STREQ(dos::EnvValue("PATH"), "C:\\DOS;A:\\");
    EXPECT_EQ(DosRunCommand("PROMPT $N$G"), 0);
    EXPECT_STREQ(dos::EnvValue("PROMPT"), "$N$G");
    EXPECT_EQ(DosRunCommand("A:\\SHOWENV > C:\\ENV.TXT"), 0);
    // DEST reaches the program from the DOS environment. PATH does not, although the session has
    // one by now: a host program needs the host's folders to find its tools.
    EXPECT_EQ(ReadBytes(root / "c" / "ENV.TXT"), std::string("C:\\QUILL|") + std::getenv("PATH"))
        << "a program sees the DOS variables but the host's PATH";
    // Three ways to remove a variable: SET with nothing after the equals sign, PATH with a single
    // semicolon and PROMPT with nothing at all. A removed variable gives null and not an empty
    // string.
    EXPECT_EQ(DosRunCommand("SET DEST="), 0);
    EXPECT_EQ(DosRunCommand("PATH ;"), 0);
    EXPECT_EQ(DosRunCommand("PROMPT"), 0);
    EXPECT_EQ(dos::EnvValue("DEST"), nullptr);
    EXPECT_EQ(dos::EnvValue("PATH"), nullptr);
    EXPECT_EQ(dos::EnvValue("PROMPT"), nullptr);
    ASSERT_NE(dos::EnvValue("COMSPEC"), nullptr);
    unsetenv("COMSPEC");
    dos::UseOnlyDrives({});
}

// At the start the drive and folder that hold the host's current folder are
// current, unless DOSCURDRIVE says otherwise; roots are compared canonically.
TEST_F(CommandTest, StartsInTheDriveAndFolderThatHoldTheCurrentFolder) {
    fs::create_directories(root / "a" / "sub");
    fs::create_symlink(root / "a", root / "link");
    // Runs CD in a given host folder and returns the directory it shows. env -u takes away a
    // DOSCURDRIVE the test itself may have been started with, and env's own text comes later, so a
    // case can set it again. The drive roots are passed as the case spells them, relative or
    // through a link.
    auto cdIn = [&](const std::string& folder, const std::string& env) {
        std::string cmd = "cd '" + folder + "' && env -u DOSCURDRIVE DOSDRIVE_C='" + (root / "c").string() + "' " +
                          env + " '" COMMAND_COM "' /c CD 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        char buf[256];
        size_t n = fread(buf, 1, sizeof buf, p);
        pclose(p);
        return std::string(buf, n);
    };
    const std::string sub = (root / "a" / "sub").string();
    EXPECT_EQ(cdIn(sub, "DOSDRIVE_A='" + (root / "a").string() + "'"), "A:\\SUB\n");
    // Both drives lie below this folder, but it is inside neither, so the session falls back to
    // C:\.
    EXPECT_EQ(cdIn(root.string(), "DOSDRIVE_A=a"), "C:\\\n") << "the root folder lies on no drive";
    // Relative roots are taken from the folder the program starts in: from a/sub, ".." is a, which
    // leaves SUB as the DOS directory.
    EXPECT_EQ(cdIn(sub, "DOSDRIVE_A=.."), "A:\\SUB\n") << "a relative root";
    EXPECT_EQ(cdIn(sub, "DOSDRIVE_A='" + (root / "link").string() + "'"), "A:\\SUB\n") << "a root through a link";
    // The link is now in the current folder and not in the root, and the root ends in a slash. A
    // comparison of the spellings as text would fail on both.
    EXPECT_EQ(cdIn((root / "link" / "sub").string(), "DOSDRIVE_A='" + (root / "a").string() + "/'"), "A:\\SUB\n");
    // The host folder still lies on A, but a current drive named outright wins over it.
    EXPECT_EQ(cdIn(sub, "DOSDRIVE_A=.. DOSCURDRIVE=C"), "C:\\\n");
}

// Every entry under the two drives, hidden ones too, a folder as "<dir>".
static Files Everything(const fs::path& root) {
    // Because folders have entries of their own, MD and RD can be checked here even when the
    // folder is empty.
    Files tree;
    for (const char* drive : {"a", "c"})
        for (const auto& e : fs::recursive_directory_iterator(root / drive))
            tree[fs::relative(e.path(), root).string()] = e.is_directory() ? "<dir>" : ReadBytes(e.path());
    return tree;
}

// The folder a line ran in is local to the function that runs it, so results are handed back as
// values: status, text and the bytes of the files.
struct LineRun {
    int status;
    std::string out;
    Files after;
};

// Runs one line on fresh drives a and c holding the files before ("<dir>" a
// folder), C current, standard input from the bytes given, with more
// environment entries; what it printed and every entry afterwards.
static LineRun RunOnFreshDrives(const Files& before, const std::string& line, const std::string& input,
                                const std::string& env = "") {
    ScratchFolder scratch("quill-names");
    fs::path root = scratch.Path();
    fs::create_directories(root / "a");
    fs::create_directories(root / "c");
    // Folders needed by a file are made without being listed in before, but Everything will report
    // them. An expected state must therefore name them, which is why base lists c/SUB.
    for (const auto& [path, bytes] : before) {
        if (bytes == "<dir>") {
            fs::create_directories(root / path);
            continue;
        }
        fs::create_directories((root / path).parent_path());
        WriteBytes(root / path, bytes);
    }
    WriteBytes(root / "input", input);
    std::string cmd = "cd '" + root.string() + "' && timeout 20 env DOSDRIVE_A='" + (root / "a").string() +
                      "' DOSDRIVE_C='" + (root / "c").string() + "' DOSCURDRIVE=C LANG=C.UTF-8 " + env + " '" COMMAND_COM
                      "' /c '" + line + "' < input 2>&1";
    LineRun run;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
    int status = pclose(p);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read after pclose, when the command has ended, so no write of its own can still be on the
    // way.
    run.after = Everything(root);
    return run;
}

// A pid that no process has now: a child that has ended.
static std::string PidGone() {
    pid_t pid = fork();
    // _exit leaves the child at once, without running the exit handlers and buffered output it
    // shares with the test program by the fork.
    if (pid == 0) _exit(0);
    // Until it is waited for, an ended child keeps its pid as a zombie and would still look like a
    // process to anyone who asks. After this call the number is free.
    waitpid(pid, nullptr, 0);
    return std::to_string(pid);
}

// One row per rule of DOS names, devices and the file commands: the files
// before, the line (with its input), and afterwards the status, the message and
// every entry of both drives.
TEST(FileCommandRules, DoWhatDosDidWithNamesAndDevices) {
    // The host file c/nul bears the name of a device. It is in every row's expected state with its
    // bytes unchanged, so a command that wrote to it, copied it along or deleted it instead of
    // treating NUL as a device would be found out.
    const Files base = {{"a/ONE.TXT", "one\r\n"}, {"c/B.TXT", "b\r\n"}, {"c/SUB", "<dir>"}, {"c/nul", "user's\r\n"}};
    // An empty string is a real content here, as for EMPTY.TXT, so a removed entry needs a mark of
    // its own.
    const std::string kGone = "(gone)";
    auto with = [&](Files more) {
        Files f = base;
        // The two branches have different types, a count and a reference to a string. Casting both
        // to void lets them stand in one conditional expression.
        for (auto& [k, v] : more) v == kGone ? (void)f.erase(k) : (void)(f[k] = v);
        return f;
    };
    const std::string k1 = "        1 file(s) copied\n", k0 = "        0 file(s) copied\n";
    // The name has the form of a temporary file of a command for X.TXT, with the number of a
    // process that has ended. That makes it a leftover and not the file of a copy still at work.
    const std::string leftover = "c/SUB/.X.TXT.quill-" + PidGone() + "-0.tmp";
    // Bytes above 0x7F, which must come out of TYPE unchanged when the output is a pipe or a file.
    // At a terminal they are converted, as the last test shows.
    const std::string box = "\xDA\xC4\xBF\r\n\xB3\x82\xB3\r\n";
    // In "\x1a" "after" the string is split because a hexadecimal escape takes in every hex digit
    // that follows, and the a and f of "after" are such digits. "\x1ajunk" needs no split, as j is
    // none. For names, LONGFILENAME.TEXT is cut to eight and three characters, LONGFILE.TEX.
    const struct {
        const char* why;
        Files before;
        std::string line, input;
        int status;
        std::string out;
        Files after;
        // The default lets rows leave this field out. The value goes to the shell without quotes,
        // so the four backslashes of \\\\SUB end as the single one of \SUB.
        std::string env = "";  // more environment entries
    } rows[] = {
        // Names made and found by DOS's rules.
        {"COPY makes a long name in its 8.3 form", base, "COPY A:\\ONE.TXT C:\\LONGFILENAME.TEXT", "", 0, k1,
         with({{"c/LONGFILE.TEX", "one\r\n"}})},
        {"a folder named with a trailing dot is the folder", base, "COPY A:\\ONE.TXT C:\\SUB.", "", 0, k1,
         with({{"c/SUB/ONE.TXT", "one\r\n"}})},
        {"a long host name is found by its 8.3 form", with({{"c/longfilename.text", "long"}}), "TYPE C:\\LONGFILE.TEX",
         "", 0, "long", with({{"c/longfilename.text", "long"}})},
        {"and copied under it", with({{"c/longfilename.text", "long"}}), "COPY C:\\longfilename.text C:\\SUB", "", 0, k1,
         with({{"c/longfilename.text", "long"}, {"c/SUB/longfile.tex", "long"}})},
        {"a wildcard matches a long name by its 8.3 form", with({{"c/longfilename.text", "long"}}),
         "COPY C:\\*.TEX A:\\", "", 0, k1, with({{"c/longfilename.text", "long"}, {"a/longfile.tex", "long"}})},
        {"COPY to a name DOS refuses writes nothing", base, "COPY A:\\ONE.TXT C:\\A;B", "", 1,
         "File creation error\n" + k0, base},
        {"MD of *.*", base, "MD C:\\*.*", "", 1, "Unable to create directory\n", base},
        {"MD of Q?ILL", base, "MD C:\\Q?ILL", "", 1, "Unable to create directory\n", base},
        {"MD of a name with two dots", base, "MD C:\\A.B.C", "", 1, "Unable to create directory\n", base},
        {"MD cuts a long name", base, "MD C:\\LONGFOLDERNAME", "", 0, "", with({{"c/LONGFOLD", "<dir>"}})},
        {"MD with more than one name makes none", base, "MD C:\\X C:\\Y", "", 1, "Too many parameters - C:\\Y\n",
         base},
        {"MD of a device", base, "MD C:\\SUB\\NUL", "", 1, "Unable to create directory\n", base},
        {"REN to a long name", base, "REN C:\\B.TXT BLONGNAME.TEXT", "", 0, "",
         with({{"c/B.TXT", kGone}, {"c/BLONGNAM.TEX", "b\r\n"}})},
        {"REN to a name DOS refuses", base, "REN C:\\B.TXT B=C", "", 1, "Duplicate file name or file not found\n",
         base},
        {"redirection into a long name", base, "ECHO hi > C:\\LONGLOG.TEXT", "", 0, "",
         with({{"c/LONGLOG.TEX", "hi\r\n"}})},
        {"redirection into a name DOS refuses", base, "ECHO hi > C:\\A[1]", "", 1, "File creation error\n", base},
        // Devices, never files.
        {"ECHO into NUL", base, "ECHO done > NUL", "", 0, "", base},
        {"and into NUL.TXT in a folder", base, "ECHO done >> C:\\SUB\\NUL.TXT", "", 0, "", base},
        {"NUL in a folder that is not there", base, "ECHO done > C:\\NONE\\NUL", "", 1, "File creation error\n", base},
        {"ECHO onto CON", base, "ECHO shown >> CON", "", 0, "shown\n", base},
        {"input from NUL is empty", with({{"c/SUB/X.TXT", "x"}}), "DEL C:\\SUB\\*.* < NUL", "y\n", 0,
         "Are you sure (Y/N)?\n", with({{"c/SUB/X.TXT", "x"}})},
        {"output to PRN is refused", base, "ECHO x > PRN", "", 1, "Write fault error writing device PRN\n", base},
        {"COPY to NUL", base, "COPY A:\\ONE.TXT NUL", "", 0, k1, base},
        {"each file a wildcard finds goes to NUL", with({{"a/TWO.TXT", "two\r\n"}}), "COPY A:\\*.TXT NUL", "", 0,
         "        2 file(s) copied\n", with({{"a/TWO.TXT", "two\r\n"}})},
        {"COPY to CON shows the file", base, "COPY A:\\ONE.TXT CON", "", 0, "one\r\n" + k1, base},
        {"COPY from CON takes the input up to its Ctrl-Z", base, "COPY CON C:\\TYPED.TXT", "typed\r\nlines\x1a" "after",
         0, k1, with({{"c/TYPED.TXT", "typed\r\nlines"}})},
        {"COPY from NUL makes an empty file", base, "COPY NUL C:\\EMPTY.TXT", "", 0, k1, with({{"c/EMPTY.TXT", ""}})},
        {"COPY to PRN", base, "COPY A:\\ONE.TXT PRN", "", 1, "Write fault error writing device PRN\n" + k0, base},
        {"COPY to LPT1: with its colon", base, "COPY A:\\ONE.TXT LPT1:", "", 1,
         "Write fault error writing device LPT1\n" + k0, base},
        {"COPY from AUX makes no file", base, "COPY AUX C:\\X.TXT", "", 1,
         "Read fault error reading device AUX\n" + k0, base},
        {"a host file named as a device is not among a wildcard's files", base, "COPY C:\\*.* A:\\", "", 0, k1,
         with({{"a/B.TXT", "b\r\n"}})},
        {"DEL of a device", base, "DEL C:\\NUL", "", 1, "Access denied\n", base},
        {"TYPE NUL", base, "TYPE NUL", "", 0, "", base},
        {"TYPE CON", base, "TYPE CON", "abc\x1a" "def", 0, "abc", base},
        {"TYPE of a device in a folder that is not there", base, "TYPE C:\\NONE\\NUL", "", 1,
         "File not found - C:\\NONE\\NUL\n", base},
        // The file commands as DOS 5 answered.
        {"TYPE into a pipe gives the bytes up to the Ctrl-Z", with({{"c/BOX.TXT", box + "\x1a" "after"}}),
         "TYPE C:\\BOX.TXT", "", 0, box, with({{"c/BOX.TXT", box + "\x1a" "after"}})},
        {"and into a file", with({{"c/BOX.TXT", box + "\x1a" "after"}}), "TYPE C:\\BOX.TXT > C:\\OUT.TXT", "", 0, "",
         with({{"c/BOX.TXT", box + "\x1a" "after"}, {"c/OUT.TXT", box}})},
        {"DEL ????????.??? asks", base, "DEL C:\\????????.???", "n\n", 0, "Are you sure (Y/N)?", base},
        {"so does DEL *.???", base, "DEL C:\\*.???", "n\n", 0, "Are you sure (Y/N)?", base},
        {"and DEL *", base, "DEL C:\\*", "", 0, "Are you sure (Y/N)?\n", base},
        {"and Y deletes every file but the device's host namesake", base, "DEL C:\\????????.???", "y\n", 0,
         "Are you sure (Y/N)?",
         with({{"c/B.TXT", kGone}})},
        {"DEL *.TXT does not ask", base, "DEL C:\\*.TXT", "", 0, "", with({{"c/B.TXT", kGone}})},
        {"RD of the current directory", base, "RD \\SUB", "", 1, "Attempt to remove current directory\n", base,
         "DOSCURDIR_C=\\\\SUB"},
        {"RD of the root", base, "RD C:\\", "", 1, "Attempt to remove current directory\n", base},
        {"RD of a folder that is not empty", with({{"c/SUB/X", "x"}}), "RD C:\\SUB", "", 1,
         "Invalid path, not directory,\nor directory not empty\n", with({{"c/SUB/X", "x"}})},
        {"RD with two names", base, "RD C:\\SUB C:\\X", "", 1, "Too many parameters - C:\\X\n", base},
        {"RD of an empty folder", base, "RD C:\\SUB", "", 0, "", with({{"c/SUB", kGone}})},
        {"CD of a drive that is not ready", base, "CD Q:", "", 1, "Invalid drive specification\n", base},
        {"and of a folder on it", base, "CD Q:\\X", "", 1, "Invalid drive specification\n", base},
        {"CD with two names", base, "CD \\SUB X", "", 1, "Too many parameters - X\n", base},
        // Our leftovers go when their folder is next used.
        {"a killed COPY's file goes with the next copy into its folder", with({{leftover, "part"}}),
         "COPY A:\\ONE.TXT C:\\SUB", "", 0, k1, with({{"c/SUB/ONE.TXT", "one\r\n"}})},
        {"or a copy over a file of that folder", with({{leftover, "part"}, {"c/SUB/ONE.TXT", "old"}}),
         "COPY A:\\ONE.TXT C:\\SUB", "", 0, k1, with({{"c/SUB/ONE.TXT", "one\r\n"}})},
        {"or the next listing of its folder", with({{leftover, "part"}, {"c/SUB/K.BAK", "k"}}), "DEL C:\\SUB\\*.BAK",
         "", 0, "", base},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // Each row has drives of its own, so rows are independent and may be put in any order.
        LineRun run = RunOnFreshDrives(row.before, row.line, row.input, row.env);
        EXPECT_EQ(run.status, row.status);
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(run.after, row.after);
    }
}

// A copy of one file keeps its date and time, as DOS's did; a join is a new
// file of now.
TEST_F(CommandTest, CopiesKeepTheSourcesDateAndTime) {
    // The source is made 400 days old. A copy that got the present time would be far off this
    // value, even if the test ran slowly.
    const fs::file_time_type tOld = fs::last_write_time(root / "a" / "One.txt") - std::chrono::hours(24 * 400);
    fs::last_write_time(root / "a" / "One.txt", tOld);
    ASSERT_EQ(Run("COPY A:\\ONE.TXT C:\\"), 0) << out;
    // The times must be equal to the host's full precision, not rounded to the steps in which DOS
    // kept them.
    EXPECT_EQ(fs::last_write_time(root / "c" / "One.txt"), tOld);
    ASSERT_EQ(Run("COPY A:\\ONE.TXT C:\\B.TXT"), 0) << out;
    EXPECT_EQ(fs::last_write_time(root / "c" / "B.TXT"), tOld) << "written over an older file too";
    ASSERT_EQ(Run("COPY A:\\ONE.TXT+A:\\TWO.TXT C:\\BOTH.TXT"), 0) << out;
    // The join is made now, about 400 days after tOld. Asking for more than 399 leaves a day of
    // slack and still rules out the source's date.
    EXPECT_GT(fs::last_write_time(root / "c" / "BOTH.TXT"), tOld + std::chrono::hours(24 * 399));
}

// At a terminal TYPE shows code page 437 in the terminal's encoding, and CON
// takes typed lines until the one with Ctrl+Z, which stops nothing (the
// interpreter runs as a job of a shell would).
TEST_F(CommandTest, AtATerminalTypeShowsCodePage437AndConTakesTypedLines) {
    Spit("c/BOX.TXT", "\xDA\xC4\xBF\r\n");
    const std::vector<std::string> env = {"DOSDRIVE_A=" + (root / "a").string(), "DOSDRIVE_C=" + (root / "c").string(),
                                          "DOSCURDRIVE=C"};
    {
        PtySession s({COMMAND_COM, "/c", "TYPE C:\\BOX.TXT"}, root.string(), env);
        // The output is looked at after the program has ended, when all of it has been written.
        EXPECT_EQ(s.Wait(), 0);
        EXPECT_NE(s.Output().find("┌─┐"), std::string::npos) << s.Output();
    }
    PtySession s({COMMAND_COM, "/c", "COPY CON C:\\TYPED.TXT"}, root.string(), env, true);
    usleep(300000);  // no prompt shows when the keys are awaited
    // At a terminal the Enter key sends a carriage return, and the terminal driver makes a line
    // end of it.
    s.Type("first\r");
    // The echo shows that the terminal has taken the first line before more keys are sent.
    ASSERT_TRUE(s.WaitFor("first")) << s.Output();
    // Ctrl+Z is the usual key for stopping a job. Here it must arrive as a character, which the
    // echoed ^Z shows.
    s.Type("last\x1a");
    ASSERT_TRUE(s.WaitFor("^Z")) << s.Output();
    // The line with the Ctrl+Z is handed over when Enter is pressed, so the copy cannot end before
    // this key.
    s.Type("\r");
    EXPECT_EQ(s.Wait(), 0) << s.Output();
    EXPECT_NE(s.Output().find("1 file(s) copied"), std::string::npos) << s.Output();
    // The line end typed as Enter is stored as CR LF. The Ctrl+Z and the Enter after it are not
    // stored, so the file ends with "last".
    EXPECT_EQ(ReadBytes(root / "c" / "TYPED.TXT"), "first\r\nlast");
}
