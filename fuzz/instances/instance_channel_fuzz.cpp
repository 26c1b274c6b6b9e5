// Any bytes as what a raw client of the same user writes to a program's socket:
// a length, a request, perhaps more. The bytes go through a socket pair to the
// code that serves one connection, with a window manager of stand-ins behind
// it. Checked: nothing is read or written outside a buffer (the sanitizers),
// a refused connection gets no answer, and an accepted one gets exactly one
// frame of at most 4096 bytes whose contents the asking side can take apart.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "instances/instances.h"
#include "instances/instances_testing.h"
#include "little_endian.h"

namespace inst = win::instances;

static const size_t kMaxFrame = 4096;       // the channel's bound on one frame
static const size_t kMaxText = 1024;        // and on a message's text
static const size_t kMaxWrite = 16384;      // more than any frame, well inside a socket's buffer

static void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "instance_channel_fuzz: %s\n", what);
        std::abort();
    }
}

// Enough windows and long enough names that the answers reach their bounds.
static std::vector<std::pair<uint32_t, std::string>> Windows() {
    std::vector<std::pair<uint32_t, std::string>> w;
    w.push_back({1, "QuillHlp"});
    w.push_back({2, std::string(300, 'c')});
    for (uint32_t id = 3; id < 40; id++) w.push_back({id, std::string(id * 3, 'w')});
    return w;
}
static std::vector<inst::SharedClass> Classes() {
    std::vector<inst::SharedClass> c;
    c.push_back({"QuillHlp", 3, 0x1234, 0, 0, "QuillHlp", 32512, 6, "QuillHlp"});
    for (int i = 0; i < 30; i++) c.push_back({std::string(260, 'n'), 0, 0, 0, 0, std::string(200, 'i'), 0, 0, std::string(300, 'm')});
    return c;
}
static bool Raise(uint32_t id) { return id == 1; }
static bool Send(uint32_t id, UINT, WPARAM, const char* text, LRESULT* result) {
    // The text must arrive ended within its bound, never longer than a sender may write.
    if (text) Check(strnlen(text, kMaxText + 1) <= kMaxText, "a message's text is longer than its bound");
    *result = static_cast<LRESULT>(id) * 7;
    return id == 1;
}

// The block a viewer shares: its help file's name in 80 bytes.
static std::string SharedData() {
    std::string b = "C:\\QUILL\\QUILLHLP.QHL";
    b.resize(80, '\0');
    return b;
}
static bool ShowsFile(uint64_t device, uint64_t inode) { return device == 7 && inode == 11; }

static uint64_t Get(const char* p, int bytes) { return common::ReadLittleEndian(p, bytes); }

// A list of `count` records, each taken apart by `record` (false when it runs
// past the end), must fill the answer exactly.
template <typename Record>
static bool ListFills(const std::string& a, Record record) {
    if (a.size() < 4) return false;
    uint64_t count = Get(a.data(), 4);
    size_t at = 4;
    for (uint64_t i = 0; i < count; i++)
        if (!record(at)) return false;
    return at == a.size();
}

static void CheckAnswer(const std::string& request, const std::string& a) {
    Check(!a.empty(), "an empty answer");
    switch (static_cast<uint8_t>(request[0])) {
    case 1:   // the windows: id, a counted class name
        Check(ListFills(a, [&](size_t& at) {
                  if (at + 5 > a.size()) return false;
                  at += 5 + static_cast<uint8_t>(a[at + 4]);
                  return at <= a.size();
              }),
              "a window list the asker cannot take apart");
        break;
    case 2:   // data: refused, or the shared block whole and nothing else
        if (a[0] == '\1') {
            Check(a.substr(1) == SharedData(), "a data answer other than the shared block");
            Check(request.size() == 9 && Get(request.data() + 1, 4) == 0 && Get(request.data() + 5, 4) == 80,
                  "a data answer to another range than the shared block's");
        } else {
            Check(a == std::string(1, '\0'), "a refusal with more than its byte");
        }
        break;
    case 6:   // same file: yes or no
        Check(a.size() == 1 && (a[0] == '\0' || a[0] == '\1'), "a same-file answer other than yes or no");
        if (a[0] == '\1') Check(request.size() == 17 && Get(request.data() + 1, 8) == 7 && Get(request.data() + 9, 8) == 11,
                                 "a same-file answer of yes for another file");
        break;
    case 3:
        Check(a.size() == 1, "a raise answer of more than one byte");
        break;
    case 4:
        Check(a == std::string(1, '\0') || a.size() == 9, "a send answer the asker cannot take apart");
        break;
    case 5: {  // the classes: counted name, 32 bytes of numbers and two counted names
        auto text = [&](size_t& at) {
            if (at >= a.size()) return false;
            at += 1 + static_cast<uint8_t>(a[at]);
            return at <= a.size();
        };
        Check(ListFills(a, [&](size_t& at) {
                  if (!text(at)) return false;
                  at += 20;   // style, procedure, the two extra sizes
                  if (!text(at)) return false;
                  at += 12;   // cursor, brush
                  return text(at);
              }),
              "a class list the asker cannot take apart");
        break;
    }
    default:
        Check(a == std::string(1, '\0'), "an unknown request answered");
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool prepared = [] {
        inst::SetLocalSide(inst::LocalSide{Windows, Raise, Send, nullptr, SharedData, ShowsFile});
        inst::SetLocalClasses(Classes);
        return true;
    }();
    (void)prepared;
    if (size > kMaxWrite) size = kMaxWrite;

    int fds[2];
    Check(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0, "no socket pair");
    int client = fds[0], server = fds[1];
    // The client writes everything and is done, so the serving side never waits.
    Check(size == 0 || send(client, data, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size), "the request was not written whole");
    shutdown(client, SHUT_WR);
    bool answered = inst::AnswerConnection(server);
    shutdown(server, SHUT_WR);

    std::string got;
    char buf[4096];
    for (ssize_t n; (n = recv(client, buf, sizeof buf, 0)) > 0;) got.append(buf, static_cast<size_t>(n));
    close(client);
    close(server);

    if (!answered) {
        // Refused (too short, too long, empty): the client hears nothing but the close.
        Check(got.empty(), "a refused connection got an answer");
        return 0;
    }
    Check(got.size() >= 4, "an answered connection got no frame");
    uint64_t len = Get(got.data(), 4);
    Check(len <= kMaxFrame && len == got.size() - 4, "the answer is not one frame within its bound");
    const char* frame = reinterpret_cast<const char*>(data);
    std::string request(frame + 4, static_cast<size_t>(Get(frame, 4)));
    CheckAnswer(request, got.substr(4));
    return 0;
}
