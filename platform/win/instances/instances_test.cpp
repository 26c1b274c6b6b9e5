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
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "little_endian.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

// The folder comes from the test run's environment; without it the probe is looked for under the
// current directory, as ./tests/instance_probe.
std::string ProbePath() {
    const char* bin = std::getenv("QUILL_BINARY_DIR");
    return std::string(bin ? bin : ".") + "/tests/instance_probe";
}

// A plain record without a destructor: nothing is killed or closed when one goes away. Copies
// share the process and the descriptor but not `seen`, so the copy kept in started_ serves only to
// end the process; output is collected in the copy the test holds.
struct Probe {
    pid_t pid = -1;
    int out = -1;   // its standard output
    std::string seen;

    // Reads its output until `text` appears or the time is up.
    bool WaitFor(const std::string& text, int ms = 5000) {
        // The descriptor does not block, so the deadline is looked at between reads. Output
        // gathers in `seen` and is searched as a whole: a text split over two reads is still
        // found, and one that arrived during an earlier wait is found at once. End of output ends
        // the wait early, since nothing more can come.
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
    // Blocks without a limit until the probe ends, so call it only for one that hands over, runs
    // out its time or has been killed. The pipe still holds what was printed, so reading after
    // waitpid loses nothing. The descriptor is closed here; do not read from this probe or its
    // copies afterwards. Gives -1 when a signal ended the process.
    int Wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        // Searches for a character not expected in the output, so that the loop reads on to the
        // end of the pipe, or for 50 ms at the most.
        WaitFor("\x01", 50);   // collect what is left
        close(out);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// Keeps the runtime folder and the processes of one test. XDG_RUNTIME_DIR is set only in the
// forked child, so the test process's own environment stays as it was.
class InstancesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Under /tmp, not $TMPDIR: the socket paths inside must stay short.
        runtime_ = MakeTempFolder("quill-instances").string();
        ASSERT_FALSE(runtime_.empty());
        chmod(runtime_.c_str(), 0700);
    }
    void TearDown() override {
        // The processes are killed and reaped before the folder goes, so none can create a file in
        // it while it is being removed.
        for (Probe& p : started_) {
            kill(p.pid, SIGKILL);
            waitpid(p.pid, nullptr, 0);
        }
        fs::remove_all(runtime_);
    }

    // The three become the probe's arguments in this order. A test that calls Wait on a probe
    // which serves gives it a small number of seconds, so that it ends by itself.
    Probe Start(const std::string& name, const std::string& text, const std::string& seconds = "20") {
        return StartWith({name, text, seconds});
    }
    Probe StartWith(const std::vector<std::string>& args) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        // Only the reading end is made non-blocking: WaitFor needs read to return at once to keep
        // its deadline, while the probe's own writes go on blocking as usual.
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        Probe p;
        p.out = fds[0];
        p.pid = fork();
        if (p.pid == 0) {
            // Standard error goes into the same pipe, as the line about an unsafe folder is
            // written there and the tests look for it in `seen`.
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
            std::string exe = ProbePath();
            // The pointers lead into `exe` and `args`, which live in the child's copy of memory
            // until execv replaces it. execv does not change the strings, hence the cast, and it
            // needs the null pointer at the end.
            std::vector<char*> argv{exe.data()};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and buffered output
            // copied from the test process; Wait then returns 127, which tells a missing probe
            // from one that failed.
            _exit(127);
        }
        // While the parent held this writing end, read would never report the end of the output,
        // and WaitFor would run to its deadline even for a probe that had ended.
        close(fds[1]);
        started_.push_back(p);
        return p;
    }

    std::string Folder() const { return runtime_ + "/quill"; }
    // File names without their folder; a folder not yet created counts as empty. Files with
    // another extension are passed over. A symbolic link is followed, so for the link case below
    // this lists what was put into the link's target.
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

// The first probe must be serving before the second starts, or there would be nobody to hand over
// to. At the end two sockets remain, those of a and c: b ended without leaving one.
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
    // SIGKILL gives the program no chance to remove its socket. Waiting for it makes sure that it
    // is gone, and no longer answering, before the next one looks.
    kill(a.pid, SIGKILL);
    waitpid(a.pid, nullptr, 0);
    Probe b = Start("quillhlp.qhl", "hello");
    EXPECT_TRUE(b.WaitFor("serving")) << b.seen;   // nobody to hand over to
    auto socks = Sockets();
    ASSERT_EQ(socks.size(), 1u);
    // The socket is named after the process, so this shows that the one left is the new program's
    // and not the stale one.
    EXPECT_EQ(socks[0], std::to_string(b.pid) + ".sock");
}

// How often `text` occurs in `in`.
int Count(const std::string& in, const std::string& text) {
    int n = 0;
    // Moves on by one character, so overlapping places count too: "aa" occurs twice in "aaa".
    for (size_t at = in.find(text); at != std::string::npos; at = in.find(text, at + 1)) n++;
    return n;
}

TEST_F(InstancesTest, AFolderThatIsNotPrivateIsRefusedWithOneLineSayingWhy) {
    struct Case {
        mode_t mode;
        uid_t owner;
        bool link;
        const char* said;
        const char* why;
    } cases[] = {
        {0777, getuid(), false, "has mode 0777, not 0700", "others may write into it"},
        {0750, getuid(), false, "has mode 0750, not 0700", "others may enter it"},
        {0700, getuid(), true, "is a symbolic link", "a link may lead anywhere"},
        {0700, 65534, false, "belongs to another user", "it belongs to another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // For a link this removes the link and not what it leads to, so the target is removed
        // separately; otherwise the next mkdir of it would fail.
        fs::remove_all(Folder());
        fs::remove_all(runtime_ + "/elsewhere");
        if (c.link) {
            ASSERT_EQ(mkdir((runtime_ + "/elsewhere").c_str(), 0700), 0);
            fs::create_directory_symlink(runtime_ + "/elsewhere", Folder());
        } else {
            ASSERT_EQ(mkdir(Folder().c_str(), 0700), 0);
            // mkdir's mode is cut by the umask: with 022, a wanted 0777 would come out as 0755 and
            // the expected message would not match. chmod sets it exactly.
            chmod(Folder().c_str(), c.mode);
            if (c.owner != getuid() && chown(Folder().c_str(), c.owner, c.owner) != 0) continue;   // needs root
        }
        Probe a = Start("quillhlp.qhl", "x", "1");
        ASSERT_TRUE(a.WaitFor("serving"));
        Probe b = Start("quillhlp.qhl", "y", "1");
        ASSERT_TRUE(b.WaitFor("serving")) << b.seen;   // neither finds the other
        // Neither program may fall back to publishing in the refused folder.
        EXPECT_TRUE(Sockets().empty());
        a.Wait();
        b.Wait();
        for (const Probe* p : {&a, &b}) {
            EXPECT_EQ(Count(p->seen, Folder() + " " + c.said), 1) << p->seen;
            // Three line ends in all, one of them the refusal's. Were the refusal repeated at a
            // later look-up, the count would be higher.
            EXPECT_EQ(Count(p->seen, "\n"), 3) << "one line of its own, no more: " << p->seen;
        }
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
        // Waits up to 0.3 s for an answer or the end of the connection, so that the program has
        // time to take the request before this side closes. What comes back is of no interest.
        char buf[64];
        timeval tv{0, 300000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        (void)!read(fd, buf, sizeof buf);
    }
    close(fd);
}

// The length does not count its own four bytes: a payload of the one byte 01 becomes 01 00 00 00
// 01.
std::string Frame(const std::string& payload) {
    std::string f;
    common::AppendLe32(f, static_cast<uint32_t>(payload.size()));
    return f + payload;
}

// One request on a fresh connection: the answer's payload, or "none" when the
// connection ends without one.
std::string AskRaw(const std::string& path, const std::string& frame) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    std::string got;
    if (connect(fd, (sockaddr*)&addr, sizeof addr) == 0 && write(fd, frame.data(), frame.size()) == (ssize_t)frame.size()) {
        timeval tv{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char buf[8192];
        // Reads until the program closes the connection, as an answer may come in pieces; the five
        // seconds only bound a program that never closes.
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) got.append(buf, n);
    }
    close(fd);
    // Drops the answer's length field. Fewer than four bytes are not a frame and give "none",
    // while a frame with an empty payload would give an empty string.
    return got.size() < 4 ? "none" : got.substr(4);
}

std::string Le32(uint32_t v) {
    std::string s;
    common::AppendLe32(s, v);
    return s;
}

std::string Le64(uint64_t v) {
    std::string s;
    common::AppendLe64(s, v);
    return s;
}

TEST_F(InstancesTest, AReadGivesOutOnlyTheSharedNameWhole) {
    Probe a = Start("quillhlp.qhl", "unused");
    ASSERT_TRUE(a.WaitFor("serving"));
    std::string sock = Folder() + "/" + std::to_string(a.pid) + ".sock";
    std::string name = std::string("quillhlp.qhl") + std::string(80 - 12, '\0');
    // One zero byte is the answer to a refused request. The length is given because a literal of a
    // zero alone would make an empty string.
    const std::string refused(1, '\0');
    // Only offset 0 with count 80 may succeed. In the wrapping case 0xFFFFFFF0 + 80 comes to 64 in
    // 32 bits, which is below 80, so a check of the plain sum against the block's size would let
    // it through.
    struct Case {
        uint32_t offset, cb;
        std::string extra;   // bytes after the request's own
        std::string answer;
        const char* why;
    } cases[] = {
        {0, 80, "", "\x01" + name, "the name, whole: all another viewer needs"},
        {0, 79, "", refused, "part of the name"},
        {0, 81, "", refused, "one byte past it"},
        {1, 79, "", refused, "from inside it"},
        {80, 80, "", refused, "what follows it"},
        {0, 4088, "", refused, "as much as one frame holds"},
        {0, 0, "", refused, "nothing"},
        {0x6600, 2, "", refused, "anywhere else in the program"},
        {0xFFFFFFF0u, 80, "", refused, "an offset that wraps"},
        {0, 80, "x", refused, "a request longer than its fields"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string frame = Frame(std::string(1, '\x02') + Le32(c.offset) + Le32(c.cb) + c.extra);
        EXPECT_EQ(AskRaw(sock, frame), c.answer);
    }
    // Cut short, it is refused too.
    EXPECT_EQ(AskRaw(sock, Frame(std::string("\x02\0\0", 3))), refused);
    // The program is unharmed and still hands over.
    Probe b = Start("quillhlp.qhl", "still here");
    EXPECT_EQ(b.Wait(), 0);
    EXPECT_TRUE(a.WaitFor("got still here"));
}

TEST_F(InstancesTest, EveryKindOfRequestIsRefusedAtAnyLengthButItsOwn) {
    Probe a = Start("quillhlp.qhl", "unused");
    ASSERT_TRUE(a.WaitFor("serving"));
    std::string sock = Folder() + "/" + std::to_string(a.pid) + ".sock";
    // The probe's one window, by the id its own list gives.
    std::string windows = AskRaw(sock, Frame("\x01"));
    ASSERT_EQ(windows.size(), 19u) << "one window of class QuillProbe";
    // The list is a 32-bit count, then for the window its id, one byte of name length and the
    // name: 4 + 4 + 1 + 10 = 19 bytes. The id therefore starts at byte 4.
    uint32_t id = common::ReadLe32(windows.data() + 4);
    ASSERT_EQ(windows, Le32(1) + Le32(id) + "\x0aQuillProbe");
    struct stat exe{};
    ASSERT_EQ(stat(ProbePath().c_str(), &exe), 0);   // the file the probe says it shows

    const std::string refused(1, '\0'), yes(1, '\1'), aList = "a list";
    const std::string name = std::string("quillhlp.qhl") + std::string(80 - 12, '\0');
    // The lengths in the table follow from these fields: read 1 + 4 + 4 = 9, raise 1 + 4 = 5, same
    // file 1 + 8 + 8 = 17, send 1 + 4 + 4 + 8 = 17, then 4 for the text's length and the text
    // itself. A text length of 0xFFFFFFFF means no text, so that request is 21 bytes long.
    const std::string read = "\x02" + Le32(0) + Le32(80);
    const std::string raise = "\x03" + Le32(id);
    const std::string sameFile = "\x06" + Le64(exe.st_dev) + Le64(exe.st_ino);
    const std::string send = "\x04" + Le32(id) + Le32(0x40B) + Le64(0);   // WM_USER + 11: the probe answers 0
    const std::string sendText = send + Le32(2) + "hi", sendNoText = send + Le32(0xFFFFFFFFu);
    const std::string sent = yes + Le64(0);
    struct Case {
        std::string request;   // a whole request of its kind
        size_t length;         // how much of it is sent: cut there, or with bytes 'x' after it
        std::string answer;    // the payload, "none" for no frame, or aList for a list of some length
        const char* why;
    } cases[] = {
        {"\x01", 1, windows, "enumerate: its kind alone"},
        {"\x01", 2, refused, "enumerate with a byte after it"},
        {"\x05", 1, aList, "the classes: their kind alone"},
        {"\x05", 2, refused, "the classes with a byte after them"},
        {read, 9, "\x01" + name, "read: an offset and a count"},
        {read, 10, refused, "read with a byte after it"},
        {read, 8, refused, "read cut short"},
        {raise, 5, yes, "raise: a window"},
        {raise, 6, refused, "raise with a byte after it"},
        {raise, 4, refused, "raise cut short"},
        {sameFile, 17, yes, "same file: a device and an inode"},
        {sameFile, 18, refused, "same file with a byte after it"},
        {sameFile, 16, refused, "same file cut short"},
        {sendText, 23, sent, "send: its fields and a text of the length they give"},
        {sendText, 24, refused, "send with a byte after its text"},
        {sendText, 22, refused, "send with its text cut short"},
        {sendNoText, 21, sent, "send without a text"},
        {sendNoText, 22, refused, "send without a text, but a byte after its fields"},
        {sendNoText, 20, refused, "send cut short in its fields"},
        {"\x09", 1, refused, "a kind that does not exist"},
        {std::string(1, '\0'), 1, refused, "kind 0"},
        {"", 0, "none", "nothing at all: the frame itself is refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Cuts first, then pads. For the send with "hi", whole at 23 bytes, length 22 loses the
        // "i" and length 24 gains an "x", while its length field still says 2. The frame's own
        // length fits what is sent, so the request's inner fields are what is tested.
        std::string request = c.request.substr(0, c.length);
        request.resize(c.length, 'x');
        std::string got = AskRaw(sock, Frame(request));
        // A refusal is one byte and "none" is four characters, so more than four can be neither.
        if (c.answer == aList) EXPECT_GT(got.size(), 4u) << "not a list";
        else EXPECT_EQ(got, c.answer);
    }
    EXPECT_EQ(a.seen.find("got"), std::string::npos) << "a message reached the probe's hand-over";
}

TEST_F(InstancesTest, AClassIsTakenOnlyWithAProcedureOfTheTakersOwnTable) {
    // The probes' table holds two procedures, at places 0 and 1.
    struct Case {
        const char* given;   // a class as the running probe gives it out: NAME=PLACE
        const char* taken;   // what the starting probe makes of it
        const char* why;
    } cases[] = {
        {"First=0", "First proc 0", "the table's first procedure"},
        {"Second=1", "Second proc 1", "its last"},
        {"PastTheEnd=2", "PastTheEnd absent", "the place just past the table's end"},
        {"Far=0x10000", "Far absent", "a place far past it"},
        {"Largest=0xFFFFFFFF", "Largest absent", "the largest place there is"},
    };
    std::vector<std::string> share{"--share"}, import{"--import"};
    // One table feeds both sides: the running probe gets "First=0" and the rest after --share, the
    // starting one only the names before the "=" after --import.
    for (const Case& c : cases) {
        share.push_back(c.given);
        import.push_back(std::string(c.given, std::strchr(c.given, '=')));
    }
    Probe peer = StartWith(share);
    ASSERT_TRUE(peer.WaitFor("serving"));
    Probe taker = StartWith(import);
    EXPECT_EQ(taker.Wait(), 0);
    EXPECT_NE(taker.seen.find("previous found"), std::string::npos) << taker.seen;
    // The line end is part of the search, so that "proc 1" would not be taken for found in "proc
    // 10".
    for (const Case& c : cases) EXPECT_NE(taker.seen.find(std::string(c.taken) + "\n"), std::string::npos) << c.why << ": " << taker.seen;
    // This peer must be gone before the second half, or the next importing probe might find it
    // instead of the one meant. Once reaped it is taken off the list, so TearDown does not signal
    // its old process number.
    kill(peer.pid, SIGKILL);
    peer.Wait();
    started_.clear();

    // A probe's own classes: the one whose procedure is in the table is given
    // out by its place; the one whose procedure is not stays its own.
    Probe a = Start("quillhlp.qhl", "unused");
    ASSERT_TRUE(a.WaitFor("serving"));
    Probe b = StartWith({"--import", "QuillProbe", "Unlisted"});
    EXPECT_EQ(b.Wait(), 0);
    EXPECT_NE(b.seen.find("QuillProbe proc 0\n"), std::string::npos) << b.seen;
    EXPECT_NE(b.seen.find("Unlisted absent\n"), std::string::npos) << b.seen;
}

TEST_F(InstancesTest, ClientsThatConnectAndStallNeverBreakAHandOver) {
    Probe a = Start("quillhlp.qhl", "unused");
    ASSERT_TRUE(a.WaitFor("serving"));
    std::string sock = Folder() + "/" + std::to_string(a.pid) + ".sock";
    // Each sends two bytes of a length and nothing more, and keeps the connection open;
    // one after the other they would hold a hand-over up far past the asker's wait.
    std::vector<int> stalled;
    for (int i = 0; i < 4; i++) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
        ASSERT_EQ(connect(fd, (sockaddr*)&addr, sizeof addr), 0);
        ASSERT_EQ(write(fd, "\x05\0", 2), 2);
        stalled.push_back(fd);
    }
    Probe b = Start("quillhlp.qhl", "through");
    EXPECT_EQ(b.Wait(), 0);
    EXPECT_NE(b.seen.find("handed 1"), std::string::npos) << b.seen;
    EXPECT_TRUE(a.WaitFor("got through"));
    EXPECT_EQ(Sockets().size(), 1u) << "the second start opened a window of its own";
    // Closed only after the checks: an earlier close would end the stall and let the reads finish.
    for (int fd : stalled) close(fd);
}

TEST_F(InstancesTest, OversizedAndMalformedRequestsAreIgnored) {
    Probe a = Start("quillhlp.qhl", "unused");
    ASSERT_TRUE(a.WaitFor("serving"));
    std::string sock = Folder() + "/" + std::to_string(a.pid) + ".sock";
    std::string bigText(5000, 'A');
    std::string send(1, '\x04');
    // The fields are window id 0, message 0x40A and a zero wParam. With the 5000 (0x1388) and the
    // 4000 bytes after it the payload is 17 + 4 + 4000 = 4021 bytes, below the frame's 4096, so
    // the frame's limit does not catch it and the text's own length has to.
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
    // Nothing waits for "serving" here, so the look-ups really compete. Three seconds have to be
    // enough for the winner to be still serving when the last one looks, and they let it end by
    // itself so that Wait returns.
    for (int i = 0; i < 8; i++) probes.push_back(Start("same.qhl", "from " + std::to_string(i), "3"));
    int serving = 0, handed = 0;
    for (Probe& p : probes) {
        p.Wait();
        if (p.seen.find("serving") != std::string::npos) serving++;
        if (p.seen.find("handed 1") != std::string::npos) handed++;
    }
    // Two serving would mean that two programs had looked before either published.
    EXPECT_EQ(serving, 1);
    EXPECT_EQ(handed, 7);
    started_.clear();
}

}  // namespace
