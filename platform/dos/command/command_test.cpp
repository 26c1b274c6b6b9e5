// The built command.com, run as install runs it ("/c" and a line) on two drives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "dos.h"
#include "dos_internal.h"
#include "dos_testing.h"
#include "test_files.h"

namespace fs = std::filesystem;

// Every entry under the two drives a and c, by path from root, with its bytes.
static std::map<std::string, std::string> DriveTree(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (const char* drive : {"a", "c"})
        for (const auto& e : fs::recursive_directory_iterator(root / drive))
            if (!e.is_directory()) tree[fs::relative(e.path(), root).string()] = ReadBytes(e.path());
    return tree;
}

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.Made());
        fs::create_directories(root / "a");
        fs::create_directories(root / "c");
        Spit("a/One.txt", "one\r\n");
        Spit("a/TWO.TXT", "two\r\n");
        Spit("a/prog", "#!/bin/sh\n");
        chmod((root / "a" / "prog").c_str(), 0755);
    }
    void Spit(const fs::path& p, const std::string& bytes) { WriteBytes(root / p, bytes); }
    // Runs "command.com /c line"; the output in out, the exit status returned.
    // Standard input is the given bytes (nothing by default).
    int Run(const std::string& line, const std::string& input = "") {
        WriteBytes(root / "input", input);
        std::string cmd = "cd '" + root.string() + "' && timeout 20 env DOSDRIVE_A='" + (root / "a").string() +
                          "' DOSDRIVE_C='" + (root / "c").string() + "' DOSCURDRIVE=C LANG=C.UTF-8 " + extraEnv +
                          " '" COMMAND_COM "' /c '" + line + "' < input 2>&1";
        out.clear();
        FILE* p = popen(cmd.c_str(), "r");
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        int status = pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ScratchFolder scratch{"quill-command"};
    fs::path root{scratch.Path()};
    std::string out, extraEnv;
};

TEST_F(CommandTest, RunsTheInternalCommandsWithDosMessages) {
    const struct { const char* why; const char* line; int status; const char* out; } cases[] = {
        {"copy with wildcards", "COPY A:*.TXT C:\\", 0, "        2 file(s) copied\n"},
        {"copy overwrites", "copy a:two.txt c:one.txt", 0, "        1 file(s) copied\n"},
        {"sources joined with +", "COPY A:ONE.TXT+A:TWO.TXT C:\\BOTH.TXT", 0, "        1 file(s) copied\n"},
        {"copy of nothing", "COPY A:*.DOC C:\\", 1, "File not found - A:*.DOC\n        0 file(s) copied\n"},
        {"copy of a program", "COPY A:PROG C:\\", 0, "        1 file(s) copied\n"},
        {"type", "TYPE C:BOTH.TXT", 0, "one\ntwo\n"},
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
        {"other commands go to the host shell", "printf host", 0, "host"},
        {"and keep their status", "false", 1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.line), c.status) << c.why;
        EXPECT_EQ(out, c.out) << c.why;
    }
    EXPECT_EQ(access((root / "c" / "prog").c_str(), X_OK), 0) << "a copied program can still be run";
    std::string all = ReadBytes(root / "c" / "ALL.TXT");
    EXPECT_TRUE(all == "one\r\ntwo\r\n" || all == "two\r\none\r\n") << all;
    EXPECT_EQ(Run("nosuchcommand"), 127);
    EXPECT_NE(out.find("Bad command or file name\n"), std::string::npos);
}

TEST_F(CommandTest, ExplainsItselfAndRefusesOtherUses) {
    FILE* p = popen("'" COMMAND_COM "' --help", "r");
    char buf[4096];
    size_t n = fread(buf, 1, sizeof buf, p);
    EXPECT_EQ(WEXITSTATUS(pclose(p)), 0);
    EXPECT_NE(std::string(buf, n).find("command.com /c LINE"), std::string::npos);
    EXPECT_EQ(WEXITSTATUS(std::system("'" COMMAND_COM "' 2>/dev/null")), 2);
}

// One row per COPY rule: the files before, the line, and afterwards the message,
// the status and the bytes of every file on both drives (sources untouched, the
// destination exact, no other file made or left behind). Drive C is current.
TEST(CopyRules, KeepEveryByteDosWouldHaveKeptAndMore) {
    using Files = std::map<std::string, std::string>;
    const Files base = {{"a/ONE.TXT", "one\r\n"}, {"c/A.TXT", "aaa\r\n"}, {"c/B.TXT", "bbb\r\n"}};
    auto with = [&](Files more) {
        Files f = base;
        for (auto& [k, v] : more) f[k] = v;
        return f;
    };
    const std::string kU = "        1 file(s) copied\n", k0 = "        0 file(s) copied\n";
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
        ScratchFolder scratch("quill-copy");
        fs::path root = scratch.Path();
        fs::create_directories(root / "a");
        fs::create_directories(root / "c");
        for (const auto& [path, bytes] : row.before) {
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
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, row.status);
        EXPECT_EQ(out, row.out);
        EXPECT_EQ(DriveTree(root), row.after);
    }
}

// Attributes are not carried: a copy of a read-only file can be written, a
// program stays a program; a read-only destination is not written over.
TEST_F(CommandTest, CopiesAreNewFilesWithTheDestinationsDefaultMode) {
    Spit("a/RO.TXT", "kept\r\n");
    chmod((root / "a" / "RO.TXT").c_str(), 0444);
    EXPECT_EQ(Run("COPY A:\\RO.TXT C:\\"), 0) << out;
    EXPECT_EQ(PermissionBits(root / "c" / "RO.TXT") & 0200, 0200);
    EXPECT_EQ(Run("COPY A:PROG C:\\"), 0) << out;
    EXPECT_EQ(access((root / "c" / "prog").c_str(), X_OK), 0);
    chmod((root / "c" / "RO.TXT").c_str(), 0444);
    EXPECT_EQ(Run("COPY A:ONE.TXT C:\\RO.TXT"), 1);
    EXPECT_EQ(out, "Access denied\n        0 file(s) copied\n");
    EXPECT_EQ(ReadBytes(root / "c" / "RO.TXT"), "kept\r\n");
}

// DEL, REN, ECHO, redirection and programs, run in order on the same two drives.
TEST_F(CommandTest, DeletesRenamesEchoesRedirectsAndStartsProgramsAsDosDid) {
    Spit("c/A.TXT", "a\r\n");
    Spit("c/B.TXT", "b\r\n");
    Spit("c/RO.DAT", "ro\r\n");
    chmod((root / "c" / "RO.DAT").c_str(), 0444);
    Spit("a/SHOWARGS", "#!/bin/sh\nfor a; do printf '[%s]' \"$a\"; done; echo; pwd\n");
    chmod((root / "a" / "SHOWARGS").c_str(), 0755);
    const std::string cDir = root.string() + "/c\n", aDir = root.string() + "/a\n";
    const struct { const char* why; const char* line; const char* input; int status; std::string out; } rows[] = {
        {"a read-only file is not deleted", "DEL C:\\RO.DAT", "", 1, "Access denied\n"},
        {"the name must be one", "DEL A.TXT B.TXT", "", 1, "Too many parameters\n"},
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
        {"type from it", "TYPE LOG.TXT", "", 0, "first\nsecond\n"},
        {"a program's input from a file", "A:\\SHOWARGS < C:\\LOG.TXT", "", 0, "\n" + cDir},
        {"a program's output into a file", "A:\\SHOWARGS x >C:\\OUT.TXT", "", 0, ""},
        {"output into a folder that is missing", "ECHO x > C:\\NONE\\X.TXT", "", 1, "File creation error\n"},
        {"output over a read-only file", "ECHO x > C:\\RO.DAT", "", 1, "Access denied\n"},
        {"input from a file that is missing", "TYPE < C:\\NONE.TXT", "", 1, "File not found\n"},
        {"a program by its DOS path, its arguments as written, no shell between", "A:\\SHOWARGS $HOME;x `id` *",
         "", 0, "[$HOME;x][`id`][*]\n" + cDir},
        {"the name found without regard to case", "a:\\showargs", "", 0, "\n" + cDir},
        {"a program in the current directory", "SHOWARGS", "", 127, "Bad command or file name\n"},
        {"an unknown command says only that", "NOSUCHCOMMAND x", "", 127, "Bad command or file name\n"},
        {"a DOS path that names nothing", "A:\\NONE", "", 127, "Bad command or file name\n"},
        {"a command the host shell knows goes to it", "printf %s host", "", 0, "host"},
        {"a shell command starts in the current directory's folder", "command pwd", "", 0, cDir},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Run(row.line, row.input), row.status) << row.why;
        EXPECT_EQ(out, row.out) << row.why;
    }
    EXPECT_EQ(ReadBytes(root / "c" / "RO.DAT"), "ro\r\n");
    EXPECT_EQ(ReadBytes(root / "c" / "A.TXT"), "a\r\n") << "No deleted nothing";
    EXPECT_FALSE(FileExists(root / "c" / "B.BAK")) << "Y deleted the files";
    EXPECT_EQ(ReadBytes(root / "c" / "LOG.TXT"), "first\r\nsecond\r\n") << "redirected output is DOS text";
    EXPECT_EQ(ReadBytes(root / "c" / "OUT.TXT"), "[x]\n" + cDir);
    // From drive A the same bare name is the program in the current directory.
    extraEnv = "DOSCURDRIVE=A";
    EXPECT_EQ(Run("SHOWARGS 1"), 0);
    EXPECT_EQ(out, "[1]\n" + aDir);
}

// One DOS session per run: what one command line changes (drive, directory)
// holds for the next and for the program that runs them, through the runner.
TEST_F(CommandTest, TheCurrentDriveAndDirectoriesCarryFromLineToLine) {
    fs::create_directories(root / "c" / "apps");
    dos::UseOnlyDrives({{'A', (root / "a").string()}, {'C', (root / "c").string()}});
    setenv("COMSPEC", COMMAND_COM, 1);
    EXPECT_EQ(DosRunCommand("CD \\APPS"), 0);
    EXPECT_STREQ(dos::DriveCurrentDir('C'), "\\APPS");
    EXPECT_EQ(DosRunCommand("A:"), 0);
    EXPECT_EQ(DosCurrentDrive(), 0);
    EXPECT_EQ(DosRunCommand("COPY ONE.TXT C:"), 0);
    EXPECT_EQ(ReadBytes(root / "c" / "apps" / "One.txt"), "one\r\n") << "C:'s current directory held";
    EXPECT_EQ(DosRunCommand("C:"), 0);
    EXPECT_EQ(DosRunCommand("printenv DOSSESSIONFD > CHILD.TXT"), 1) << "no program started by a line sees it";
    EXPECT_EQ(ReadBytes(root / "c" / "apps" / "CHILD.TXT"), "");
    EXPECT_EQ(DosRunCommand("CD \\NONE"), 1);
    EXPECT_STREQ(dos::DriveCurrentDir('C'), "\\APPS") << "a failed CD changes nothing";
    unsetenv("COMSPEC");
    dos::UseOnlyDrives({});
}

// At the start the drive and folder that hold the host's current folder are
// current, unless DOSCURDRIVE says otherwise; roots are compared canonically.
TEST_F(CommandTest, StartsInTheDriveAndFolderThatHoldTheCurrentFolder) {
    fs::create_directories(root / "a" / "sub");
    fs::create_symlink(root / "a", root / "link");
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
    EXPECT_EQ(cdIn(root.string(), "DOSDRIVE_A=a"), "C:\\\n") << "the root folder lies on no drive";
    EXPECT_EQ(cdIn(sub, "DOSDRIVE_A=.."), "A:\\SUB\n") << "a relative root";
    EXPECT_EQ(cdIn(sub, "DOSDRIVE_A='" + (root / "link").string() + "'"), "A:\\SUB\n") << "a root through a link";
    EXPECT_EQ(cdIn((root / "link" / "sub").string(), "DOSDRIVE_A='" + (root / "a").string() + "/'"), "A:\\SUB\n");
    EXPECT_EQ(cdIn(sub, "DOSDRIVE_A=.. DOSCURDRIVE=C"), "C:\\\n");
}
