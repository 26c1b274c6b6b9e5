// Several programs of the layer finding each other: the hand-over of a text to a
// running program, stale entries, unsafe folders, malformed requests and many
// programs starting at once. Each test runs real probe processes in a private
// runtime folder of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_files.h"

namespace fs = std::filesystem;

namespace {

std::string ProbePath() {
    const char* bin = std::getenv("QUILL_BINARY_DIR");
    return std::string(bin ? bin : ".") + "/tests/instance_probe";
}

struct Probe {
    pid_t pid = -1;
    int out = -1;   // its standard output
    std::string seen;

    // Reads its output until `text` appears or the time is up.
    bool WaitFor(const std::string& text, int ms = 5000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (seen.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > until) return false;
            char buf[256];
            ssize_t n = read(out, buf, sizeof buf);
            if (n > 0) seen.append(buf, n);
            else if (n == 0) return seen.find(text) != std::string::npos;
            else std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    int Wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        WaitFor("\x01", 50);   // collect what is left
        close(out);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

class InstancesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Under /tmp, not $TMPDIR: the socket paths inside must stay short.
        runtime_ = MakeTempFolder("quill-instances").string();
        ASSERT_FALSE(runtime_.empty());
        chmod(runtime_.c_str(), 0700);
    }
    void TearDown() override {
        for (Probe& p : started_) {
            kill(p.pid, SIGKILL);
            waitpid(p.pid, nullptr, 0);
        }
        fs::remove_all(runtime_);
    }

    Probe Start(const std::string& name, const std::string& text, const std::string& seconds = "20") {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        Probe p;
        p.out = fds[0];
        p.pid = fork();
        if (p.pid == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
            std::string exe = ProbePath();
            execl(exe.c_str(), exe.c_str(), name.c_str(), text.c_str(), seconds.c_str(), (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        started_.push_back(p);
        return p;
    }

    std::string Folder() const { return runtime_ + "/quill"; }
    std::vector<std::string> Sockets() const {
        std::vector<std::string> v;
        if (!fs::exists(Folder())) return v;
        for (auto& e : fs::directory_iterator(Folder()))
            if (e.path().extension() == ".sock") v.push_back(e.path().filename().string());
        return v;
    }

    std::string runtime_;
    std::vector<Probe> started_;
};

TEST_F(InstancesTest, ASecondStartHandsItsTextToTheRunningProgramAndEnds) {
    Probe a = Start("quillhlp.qhl", "unused");
    ASSERT_TRUE(a.WaitFor("serving"));
    Probe b = Start("quillhlp.qhl", "Printing a page");
    EXPECT_EQ(b.Wait(), 0);
    EXPECT_NE(b.seen.find("handed 1"), std::string::npos) << b.seen;
    EXPECT_TRUE(a.WaitFor("got Printing a page"));
    // Another name runs beside it.
    Probe c = Start("other.qhl", "x");
    EXPECT_TRUE(c.WaitFor("serving")) << c.seen;
    EXPECT_EQ(Sockets().size(), 2u);
}

TEST_F(InstancesTest, AKilledProgramsEntryIsNoticedAndRemoved) {
    Probe a = Start("quillhlp.qhl", "unused");
    ASSERT_TRUE(a.WaitFor("serving"));
    ASSERT_EQ(Sockets().size(), 1u);
    kill(a.pid, SIGKILL);
    waitpid(a.pid, nullptr, 0);
    Probe b = Start("quillhlp.qhl", "hello");
    EXPECT_TRUE(b.WaitFor("serving")) << b.seen;   // nobody to hand over to
    auto socks = Sockets();
    ASSERT_EQ(socks.size(), 1u);
    EXPECT_EQ(socks[0], std::to_string(b.pid) + ".sock");
}

TEST_F(InstancesTest, AFolderThatIsNotPrivateIsRefused) {
    struct Case {
        mode_t mode;
        uid_t owner;
        const char* why;
    } cases[] = {{0777, getuid(), "others may write into it"}, {0700, 65534, "it belongs to another user"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(Folder());
        ASSERT_EQ(mkdir(Folder().c_str(), 0700), 0);
        chmod(Folder().c_str(), c.mode);
        if (c.owner != getuid() && chown(Folder().c_str(), c.owner, c.owner) != 0) GTEST_SKIP() << "cannot chown";
        Probe a = Start("quillhlp.qhl", "x", "1");
        ASSERT_TRUE(a.WaitFor("serving"));
        Probe b = Start("quillhlp.qhl", "y", "1");
        ASSERT_TRUE(b.WaitFor("serving")) << b.seen;   // neither finds the other
        EXPECT_TRUE(Sockets().empty());
        a.Wait();
        b.Wait();
        started_.clear();
    }
}

// Writes raw bytes to a program's socket, as a hostile or broken peer would.
void SendRaw(const std::string& path, const std::string& bytes) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    if (connect(fd, (sockaddr*)&addr, sizeof addr) == 0) {
        (void)!write(fd, bytes.data(), bytes.size());
        char buf[64];
        timeval tv{0, 300000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        (void)!read(fd, buf, sizeof buf);
    }
    close(fd);
}

std::string Frame(const std::string& payload) {
    std::string f;
    uint32_t n = static_cast<uint32_t>(payload.size());
    for (int i = 0; i < 4; i++) f += static_cast<char>((n >> (8 * i)) & 0xFF);
    return f + payload;
}

TEST_F(InstancesTest, OversizedAndMalformedRequestsAreIgnored) {
    Probe a = Start("quillhlp.qhl", "unused");
    ASSERT_TRUE(a.WaitFor("serving"));
    std::string sock = Folder() + "/" + std::to_string(a.pid) + ".sock";
    std::string bigText(5000, 'A');
    std::string send(1, '\x04');
    send += std::string(4, '\0') + std::string("\x0a\x04\0\0", 4) + std::string(8, '\0');
    send += std::string("\x88\x13\0\0", 4) + bigText.substr(0, 4000);   // claims 5000 bytes of text
    const std::string requests[] = {
        std::string("\xff\xff\xff\xff", 4),                     // a frame far over the limit
        Frame(std::string("\x02\xff\xff\xff\xff\x10\0\0\0", 9)), // data far outside the program
        Frame(std::string(1, '\x09')),                          // no such request
        Frame(send),                                            // a text longer than allowed
        Frame(std::string("\x04\x01", 2)),                      // cut short
    };
    for (const std::string& r : requests) SendRaw(sock, r);
    EXPECT_EQ(a.seen.find("got"), std::string::npos);
    Probe b = Start("quillhlp.qhl", "still here");
    EXPECT_EQ(b.Wait(), 0);
    EXPECT_TRUE(a.WaitFor("got still here"));
}

TEST_F(InstancesTest, EightProgramsStartingAtOnceLeaveExactlyOne) {
    std::vector<Probe> probes;
    for (int i = 0; i < 8; i++) probes.push_back(Start("same.qhl", "from " + std::to_string(i), "3"));
    int serving = 0, handed = 0;
    for (Probe& p : probes) {
        p.Wait();
        if (p.seen.find("serving") != std::string::npos) serving++;
        if (p.seen.find("handed 1") != std::string::npos) handed++;
    }
    EXPECT_EQ(serving, 1);
    EXPECT_EQ(handed, 7);
    started_.clear();
}

}  // namespace
