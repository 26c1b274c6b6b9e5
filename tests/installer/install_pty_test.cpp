// The real install program on a pseudo-terminal, driven by typed keys.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pty_session.h"
#include "test_files.h"
#include "test_paths.h"

namespace fs = std::filesystem;

class InstallPty : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempFolder("quill-install");
        ASSERT_FALSE(dir.empty());
        // The installer lies beside its script, as on a distribution disk: drive A.
        fs::copy_file(BinaryDir() / "bin" / "install", dir / "install");
        install = dir / "install";
        sample = SourceDir() / "tests" / "installer" / "scripts" / "sample.inf";
    }
    void TearDown() override {
        session.reset();  // the program and its shell are gone before their folder goes
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void UseSample() { fs::copy_file(sample, dir / "install.inf", fs::copy_options::overwrite_existing); }
    // The installer under a shell that notes the terminal mode before and after it.
    // szRun is how the shell starts it, "$0" being the program.
    PtySession* Start(const std::string& szRun = "\"$0\"", const fs::path& program = {}) {
        session = std::make_unique<PtySession>(
            std::vector<std::string>{"/bin/sh", "-c",
                                     "stty -g >mode.before; " + szRun + "; echo \"[exit $?]\"; stty -g >mode.after",
                                     program.empty() ? install.string() : program.string()},
            dir.string());
        return session.get();
    }
    pid_t InstallPid() { return session->ProgramPid(); }
    void ExpectModeRestored() {
        session->Wait();
        std::string before = ReadBytes(dir / "mode.before"), after = ReadBytes(dir / "mode.after");
        EXPECT_FALSE(before.empty());
        EXPECT_EQ(before, after);
    }
    fs::path dir, install, sample;
    std::unique_ptr<PtySession> session;
};

TEST_F(InstallPty, RunsTheSampleThroughJumpsBothWaysToTheEnd) {
    UseSample();
    PtySession* s = Start();
    ASSERT_TRUE(s->WaitFor("Install the kit? (Y/N) "));
    EXPECT_NE(s->Output().find("\x1b[2J"), std::string::npos) << "a QUESTIONS section clears the screen";
    EXPECT_EQ(s->Mode().c_lflag & ECHO, 0u) << "no echo while a key is awaited";
    s->Type("\r");  // the default, Y
    ASSERT_TRUE(s->WaitFor("D done: "));
    s->Type("a");
    ASSERT_TRUE(s->WaitForCount("D done: ", 2)) << "A jumps back to the same section";
    s->Type("b");
    ASSERT_TRUE(s->WaitFor("Back at the start of the options"));
    s->Type("xd");  // x is no answer: ignored
    ASSERT_TRUE(s->WaitFor("[exit 0]"));
    EXPECT_NE(s->Output().find("Done.\r\n"), std::string::npos) << s->Output();
    EXPECT_EQ(s->Output().find("The installation failed"), std::string::npos);
    EXPECT_EQ(s->Wait(), 0);
    ExpectModeRestored();
}

struct BoxRun {
    const char* why;
    const char* keys;
    const char* expected;
};

TEST_F(InstallPty, EndsEveryBranchWithStatusZero) {
    const BoxRun runs[] = {
        {"N quits", "n", "Install the kit? (Y/N) [exit 0]"},
        {"the FATALERROR branch runs only when jumped to",
         "yf", "The installation failed.\r\n\tCall your dealer.\r\n[exit 0]"},
        {"keys box", "yk", "\t\t│  We have a serious problem in the main case of Keys  │\r\n"},
        {"what to do box", "ywz", "\t\t│  We have a serious problem in the what to do section.  │\r\n"},
        {"fatal error box", "ye", "Broken fatal section\r\n\r\n\r\n\t\t┌"},
    };
    for (const BoxRun& r : runs) {
        SCOPED_TRACE(r.why);
        fs::remove(dir / "install.inf");
        UseSample();
        PtySession* s = Start();
        ASSERT_TRUE(s->WaitFor("(Y/N) "));
        s->Type(r.keys);
        EXPECT_TRUE(s->WaitFor("[exit 0]")) << s->Output();
        EXPECT_NE(s->Output().find(r.expected), std::string::npos) << s->Output();
        EXPECT_EQ(s->Wait(), 0);
        ExpectModeRestored();
    }
}

// A path typed past what the prompt can hold with its drive in front: the keys
// past it beep and show nothing, and the run goes on with what was taken.
TEST_F(InstallPty, APathPromptStopsTakingKeysAtItsLimit) {
    WriteBytes(dir / "install.inf", "[QUESTIONS]\r\n%D: \"Folder: \r\nC:\\\\QUILL\r\n\"&D\r\n\"\\nEnd? \r\n?\r\n");
    PtySession* s = Start("DOSDRIVE_C=. \"$0\"");
    ASSERT_TRUE(s->WaitFor("Folder: "));
    s->Type("d:" + std::string(100, 'p'));
    // 79 characters in all: the drive, its colon and 77 letters.
    ASSERT_TRUE(s->WaitFor("d:" + std::string(77, 'p') + "\a")) << s->Output();
    s->Type("\r");
    ASSERT_TRUE(s->WaitFor("End? ")) << s->Output();
    EXPECT_EQ(s->Output().find(std::string(78, 'p')), std::string::npos) << "a key past the limit was shown";
    EXPECT_NE(s->Output().find("\r\nD:" + std::string(77, 'P') + "\r\n"), std::string::npos) << s->Output();
    EXPECT_EQ(s->Output().find("Error in function"), std::string::npos) << s->Output();
    s->Type("x");
    EXPECT_EQ(s->Wait(), 0);
    ExpectModeRestored();
}

TEST_F(InstallPty, MissingScriptEndsWith255) {
    for (bool fFolder : {false, true}) {
        SCOPED_TRACE(fFolder ? "install.inf is a folder" : "no install.inf");
        if (fFolder) fs::create_directory(dir / "install.inf");
        PtySession* s = Start();
        ASSERT_TRUE(s->WaitFor("[exit 255]")) << s->Output();
        EXPECT_NE(s->Output().find("ERROR: INSTALL.INF NOT FOUND\r\n"), std::string::npos);
        ExpectModeRestored();
    }
}

TEST_F(InstallPty, ReadsKeysFromAPipeAndEndsCleanlyAtItsEnd) {
    UseSample();
    PtySession* s = Start("printf 'ya' | \"$0\"");
    ASSERT_TRUE(s->WaitFor("[exit 0]")) << s->Output();
    EXPECT_NE(s->Output().find("D done: \r\nERROR: NO MORE INPUT, THE INSTALLATION STOPS HERE\r\n"),
              std::string::npos)
        << s->Output();
    ExpectModeRestored();
}

TEST_F(InstallPty, ARunWhoseTextsCannotBeWrittenFailsAndSaysSo) {
    UseSample();
    PtySession* s = Start("printf 'ya' | \"$0\" >/dev/full");
    ASSERT_TRUE(s->WaitFor("[exit 1]")) << s->Output();
    // The console flushed, and saw the failure, before the end: the reason is gone by then.
    EXPECT_NE(s->Output().find("install: write error\r\n"), std::string::npos) << s->Output();
    ExpectModeRestored();
}

TEST_F(InstallPty, TakesAPipedCrLfAsOneEnterEvenWhenItsLfComesInALaterRead) {
    // Were the late LF an Enter of its own, the options question would take it
    // (an empty answer, which runs on to Done) and never see the A that asks again.
    UseSample();
    PtySession* s = Start("(printf '\\r'; sleep 0.3; printf '\\nad') | \"$0\"");
    ASSERT_TRUE(s->WaitFor("[exit 0]")) << s->Output();
    EXPECT_NE(s->Output().find("D done: "), std::string::npos) << s->Output();
    EXPECT_NE(s->Output().find("D done: ", s->Output().find("D done: ") + 1), std::string::npos)
        << "A asked again" << s->Output();
    EXPECT_NE(s->Output().find("Done.\r\n"), std::string::npos) << s->Output();
    ExpectModeRestored();
}

struct SignalCase {
    const char* why;
    int sig;
};

// Every signal that ends a program by default, each a way a user or the system
// may end it: the terminal must come back with echo whichever one it is.
static const SignalCase kDeaths[] = {
    {"interrupt", SIGINT},         {"terminate", SIGTERM},        {"hang-up", SIGHUP},
    {"quit", SIGQUIT},             {"abort", SIGABRT},            {"segmentation fault", SIGSEGV},
    {"bus error", SIGBUS},         {"arithmetic fault", SIGFPE},  {"illegal instruction", SIGILL},
    {"trace trap", SIGTRAP},       {"bad system call", SIGSYS},   {"user signal 1", SIGUSR1},
    {"user signal 2", SIGUSR2},    {"alarm", SIGALRM},            {"CPU time limit", SIGXCPU},
    {"file size limit", SIGXFSZ},  {"virtual alarm", SIGVTALRM},  {"profiling alarm", SIGPROF},
    {"broken pipe", SIGPIPE},      {"I/O possible", SIGIO},       {"a real-time signal", SIGRTMIN + 2},
};

// No core files in the test folder; a sanitizer build's own fault handlers left
// out, so that the program's handlers are the ones under test.
static const char kDieQuietly[] =
    "ulimit -c 0; export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0:handle_sigbus=0:"
    "handle_sigfpe=0:handle_sigill=0:handle_abort=0\"; ";

TEST_F(InstallPty, GivesTheTerminalBackWhenKilled) {
    for (const SignalCase& c : kDeaths) {
        SCOPED_TRACE(c.why);
        fs::remove(dir / "install.inf");
        UseSample();
        PtySession* s = Start(std::string(kDieQuietly) + "\"$0\"");
        ASSERT_TRUE(s->WaitFor("(Y/N) "));
        pid_t pid = InstallPid();
        ASSERT_GT(pid, 0);
        EXPECT_EQ(s->Mode().c_lflag & ECHO, 0u);
        kill(pid, c.sig);
        ASSERT_TRUE(s->WaitFor("[exit " + std::to_string(128 + c.sig) + "]")) << s->Output();
        s->Wait();
        ExpectModeRestored();
    }
}

// command.com asks before DEL *.* with the same console: the same deaths there.
TEST_F(InstallPty, CommandComGivesTheTerminalBackWhenKilled) {
    for (const SignalCase& c : kDeaths) {
        SCOPED_TRACE(c.why);
        WriteBytes(dir / "OLD.TXT", "x");
        PtySession* s = Start(std::string(kDieQuietly) + "DOSDRIVE_C=\"$PWD\" \"$0\" /c \"DEL C:\\\\*.*\"",
                              BinaryDir() / "bin" / "command.com");
        ASSERT_TRUE(s->WaitFor("(Y/N)?")) << s->Output();
        pid_t pid = InstallPid();
        ASSERT_GT(pid, 0);
        // The question is printed before the line is awaited in raw mode.
        for (int i = 0; i < 250 && (s->Mode().c_lflag & ECHO); i++) usleep(20000);
        EXPECT_EQ(s->Mode().c_lflag & ECHO, 0u);
        kill(pid, c.sig);
        ASSERT_TRUE(s->WaitFor("[exit " + std::to_string(128 + c.sig) + "]")) << s->Output();
        s->Wait();
        ExpectModeRestored();
        EXPECT_TRUE(fs::exists(dir / "OLD.TXT"));
    }
}

TEST_F(InstallPty, GivesTheTerminalBackWhileSuspended) {
    UseSample();
    PtySession s({install.string()}, dir.string(), {}, true);
    ASSERT_TRUE(s.WaitFor("(Y/N) "));
    pid_t pid = s.ProgramPid();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(s.Mode().c_lflag & ECHO, 0u);
    kill(pid, SIGTSTP);
    usleep(200000);
    EXPECT_NE(s.Mode().c_lflag & ECHO, 0u) << "echo back while stopped";
    EXPECT_NE(s.Mode().c_lflag & ICANON, 0u);
    kill(pid, SIGCONT);
    usleep(200000);
    EXPECT_EQ(s.Mode().c_lflag & ECHO, 0u) << "raw again after resuming";
    s.Type("n");
    EXPECT_EQ(s.Wait(), 0) << s.Output();
    EXPECT_NE(s.Mode().c_lflag & ECHO, 0u) << "echo back at the end";
}

// Processor time (user and system, in clock ticks) a process has used so far.
static long CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t i = stat.rfind(')');
    if (i == std::string::npos) return -1;
    std::istringstream fields(stat.substr(i + 2));
    std::string field;
    long utime = -1, stime = -1;
    for (int k = 3; k <= 15 && fields >> field; k++) {
        if (k == 14) utime = std::stol(field);
        if (k == 15) stime = std::stol(field);
    }
    return utime < 0 || stime < 0 ? -1 : utime + stime;
}

// A script that goes round until a file appears, asking nothing on the way.
static const char kWaitForFlag[] =
    "[QUESTIONS]\r\n%F: \"Flag file: \r\nC:\\\\FLAG.TXT\r\n"
    "[CONFIRM]:WAIT\r\n&F\r\nN :G WAIT\r\n"
    "[DOS]\r\n\"\\nThe flag is there.\\n\r\n";

TEST_F(InstallPty, WaitsForAFileInALoopWithoutHoldingAProcessor) {
    WriteBytes(dir / "install.inf", kWaitForFlag);
    PtySession* s = Start("DOSDRIVE_C=\"$PWD\" \"$0\"");
    ASSERT_TRUE(s->WaitFor("Flag file: "));
    pid_t pid = InstallPid();
    ASSERT_GT(pid, 0);
    s->Type("\r");
    // Well past the jumps that go at full speed; then a wall interval in which a
    // spinning loop would use the processor all along, and a waiting one hardly.
    // The screen is read all the while, so the loop never waits for the terminal.
    const char kNeverShown[] = "\x01never shown";
    s->WaitFor(kNeverShown, 500);
    long cBefore = CpuTicks(pid);
    const long kWallTicks = 2 * sysconf(_SC_CLK_TCK);
    s->WaitFor(kNeverShown, 2000);
    long cAfter = CpuTicks(pid);
    ASSERT_GE(cBefore, 0);
    ASSERT_GE(cAfter, cBefore);
    EXPECT_LT(cAfter - cBefore, kWallTicks / 4) << "processor time in a 2 s interval";
    WriteBytes(dir / "FLAG.TXT", "here\r\n");
    ASSERT_TRUE(s->WaitFor("[exit 0]")) << s->Output();
    EXPECT_NE(s->Output().find("The flag is there."), std::string::npos) << s->Output();
    ExpectModeRestored();
}

TEST_F(InstallPty, CtrlCEndsALoopThatAsksNothing) {
    WriteBytes(dir / "install.inf", kWaitForFlag);
    // The shell keeps running to note the mode after: it catches the interrupt
    // itself, and the installer starts with the default action as always.
    PtySession* s = Start("trap 'echo' INT; DOSDRIVE_C=\"$PWD\" \"$0\"");
    ASSERT_TRUE(s->WaitFor("Flag file: "));
    s->Type("\r");
    s->WaitFor("\x01never shown", 500);  // going round, the screen read meanwhile
    s->Type("\x03");
    ASSERT_TRUE(s->WaitFor("[exit " + std::to_string(128 + SIGINT) + "]")) << s->Output();
    ExpectModeRestored();
}
