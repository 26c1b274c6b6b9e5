// The built command.com, run as install runs it ("/c" and a line) on two drives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_files.h"

namespace fs = std::filesystem;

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
    int Run(const std::string& line) {
        std::string cmd = "cd '" + root.string() + "' && DOSDRIVE_A='" + (root / "a").string() + "' DOSDRIVE_C='" +
                          (root / "c").string() + "' DOSCURDRIVE=C LANG=C.UTF-8 '" COMMAND_COM "' /c '" + line +
                          "' 2>&1";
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
    std::string out;
};

TEST_F(CommandTest, RunsTheInternalCommandsWithDosMessages) {
    const struct { const char* why; const char* line; int status; const char* out; } cases[] = {
        {"copy with wildcards", "COPY A:*.TXT C:\\", 0, "        2 file(s) copied\n"},
        {"copy overwrites", "copy a:two.txt c:one.txt", 0, "        1 file(s) copied\n"},
        {"sources joined with +", "COPY A:ONE.TXT+A:TWO.TXT C:\\BOTH.TXT", 0, "        1 file(s) copied\n"},
        {"copy of nothing", "COPY A:*.DOC C:\\", 1, "File not found\n        0 file(s) copied\n"},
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
