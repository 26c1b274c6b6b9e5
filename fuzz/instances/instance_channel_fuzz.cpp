// Any bytes as what a raw client of the same user writes to a program's socket:
// a length, a request, perhaps more. They go through a socket pair to the
// listener's own read of a connection (ReadArrived, non-blocking, called
// whenever the socket is readable, as the listener thread calls it), and a
// request it takes whole is answered as the message loop answers it, with a
// window manager of stand-ins behind it. Every input is delivered twice:
// written at once, and in pieces of one to seven bytes, each read as it
// arrives. Checked: nothing is read or written outside a buffer (the
// sanitizers); both deliveries get the same answer; an input that begins with
// a whole frame of 1 to 4096 bytes gets exactly one answer frame of at most 4096
// bytes, to that frame, whatever follows it, and any other gets none; the asking
// side's own decoders take the answer apart; and a request is taken only at
// exactly its kind's length.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "instances.h"
#include "instances_testing.h"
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
    c.push_back({"QuillHlp", 3, 0, 0, 0, "QuillHlp", 32512, 6, "QuillHlp"});
    for (uint32_t i = 1; i <= 30; i++) c.push_back({std::string(260, 'n'), 0, i, 0, 0, std::string(200, 'i'), 0, 0, std::string(300, 'm')});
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

// The one length a request of its kind may have, worked out here from the
// kind's fields on their own; 0 when no length would do.
static size_t LengthOfKind(const std::string& r) {
    switch (static_cast<uint8_t>(r[0])) {
    case 1:
    case 5:
        return 1;
    case 2:
        return 9;
    case 3:
        return 5;
    case 6:
        return 17;
    case 4: {
        if (r.size() < 21) return 21;
        uint32_t text = common::ReadLe32(r.data() + 17);
        if (text == 0xFFFFFFFFu) return 21;
        return text <= kMaxText ? 21 + text : 0;
    }
    }
    return 0;
}

// A list answer names the stand-ins' own, in their order, as far as one frame holds them.
template <typename Got, typename Want, typename Same>
static bool Prefix(const std::vector<Got>& got, const std::vector<Want>& want, Same same) {
    if (got.empty() || got.size() > want.size()) return false;
    for (size_t i = 0; i < got.size(); i++)
        if (!same(got[i], want[i])) return false;
    return true;
}

static void CheckAnswer(const std::string& request, const std::string& a) {
    inst::Asked asked;
    bool taken = inst::DecodeRequest(request, &asked);
    size_t length = request.empty() ? 0 : LengthOfKind(request);
    Check(taken == (length != 0 && request.size() == length), "a request taken at another length than its kind's");
    if (!taken) {
        Check(a == std::string(1, '\0'), "a refused request answered with more than its byte");
        return;
    }
    Check(inst::EncodeRequest(asked) == request, "a request taken apart does not write back to its bytes");
    switch (asked.kind) {
    case inst::kEnum: {
        std::vector<std::pair<uint32_t, std::string>> got;
        Check(inst::DecodeWindows(a, &got), "a window list the asker cannot take apart");
        Check(Prefix(got, Windows(), [](auto& g, auto& w) { return g.first == w.first && g.second == w.second.substr(0, 255); }),
              "a window list other than the stand-ins'");
        break;
    }
    case inst::kRead: {
        // Refused, or the shared block whole and nothing else.
        bool whole = asked.offset == 0 && asked.cb == 80;
        Check(a == (whole ? "\1" + SharedData() : std::string(1, '\0')), "a data answer other than the shared block, whole");
        break;
    }
    case inst::kSameFile:
        Check(a == std::string(1, asked.device == 7 && asked.inode == 11 ? '\1' : '\0'), "a same-file answer for another file");
        break;
    case inst::kRaise:
        Check(a == std::string(1, asked.id == 1 ? '\1' : '\0'), "a raise answered for another window");
        break;
    case inst::kSend: {
        uint64_t result = 0;
        bool sent = inst::DecodeSent(a, &result);
        Check(a.size() == 9 && sent == (asked.id == 1) && (!sent || result == 7), "a send answer the asker cannot take apart");
        break;
    }
    case inst::kClasses: {
        std::vector<inst::SharedClass> got;
        Check(inst::DecodeClasses(a, &got), "a class list the asker cannot take apart");
        Check(Prefix(got, Classes(), [](auto& g, auto& w) { return g.name == w.name.substr(0, 255) && g.procId == w.procId; }),
              "a class list other than the stand-ins'");
        break;
    }
    }
}

// Pieces of one to seven bytes, so that a frame's length is split too.
static size_t Whole(size_t) { return kMaxWrite; }
static size_t Small(size_t k) { return 1 + k % 7; }

// The input delivered to a connection in pieces, read as the listener reads
// it: what the client hears back, and in *request what was taken as the request.
static std::string Serve(const uint8_t* data, size_t size, size_t (*piece)(size_t), std::string* request) {
    int fds[2];
    Check(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0, "no socket pair");
    int client = fds[0], server = fds[1];
    fcntl(server, F_SETFL, fcntl(server, F_GETFL) | O_NONBLOCK);   // as the listener accepts it
    inst::RequestFrame frame;
    inst::Arrival arrival = inst::Arrival::kWaiting;
    auto readWhileReadable = [&] {
        pollfd p{server, POLLIN, 0};
        while (arrival == inst::Arrival::kWaiting && poll(&p, 1, 0) == 1) arrival = inst::ReadArrived(server, &frame);
    };
    // Once the listener has taken a request or dropped the connection it reads
    // no more, so the rest is not sent: it would only fill the socket's buffer.
    size_t at = 0;
    for (size_t k = 0; at < size && arrival == inst::Arrival::kWaiting; k++) {
        size_t n = std::min(piece(k), size - at);
        Check(send(client, data + at, n, MSG_NOSIGNAL) == static_cast<ssize_t>(n), "a piece was not written whole");
        at += n;
        readWhileReadable();
    }
    shutdown(client, SHUT_WR);
    readWhileReadable();   // the end of the input: a connection cut short is dropped
    Check(arrival != inst::Arrival::kWaiting, "a connection whose input has ended still waits");
    request->clear();
    if (arrival == inst::Arrival::kRequest) {
        *request = frame.Payload();
        Check(inst::AnswerRequest(server, *request), "the answer was not written");
    }
    shutdown(server, SHUT_WR);
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = recv(client, buf, sizeof buf, 0)) > 0;) got.append(buf, static_cast<size_t>(n));
    close(client);
    close(server);
    if (arrival != inst::Arrival::kRequest) Check(got.empty(), "a dropped connection got an answer");
    return got;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool prepared = [] {
        inst::SetLocalSide(inst::LocalSide{Windows, Raise, Send, nullptr, SharedData, ShowsFile});
        inst::SetLocalClasses(Classes);
        return true;
    }();
    (void)prepared;
    if (size > kMaxWrite) size = kMaxWrite;

    std::string request, requestInPieces;
    std::string got = Serve(data, size, Whole, &request);
    Check(Serve(data, size, Small, &requestInPieces) == got && requestInPieces == request,
          "the answer depends on the pieces the request came in");
    // Answered exactly when the input begins with a whole frame within its
    // bound, whatever follows it; that frame is the request, and nothing after it.
    size_t announced = size >= 4 ? common::ReadLe32(data) : 0;
    bool whole = announced >= 1 && announced <= kMaxFrame && size >= 4 + announced;
    Check(got.empty() != whole, whole ? "a whole frame went unanswered" : "a broken frame was answered");
    if (!whole) return 0;
    Check(request == std::string(reinterpret_cast<const char*>(data) + 4, announced),
          "the request taken is not the input's first frame");
    Check(got.size() >= 4, "an answered connection got no frame");
    uint64_t len = common::ReadLe32(got.data());
    Check(len <= kMaxFrame && len == got.size() - 4, "the answer is not one frame within its bound");
    CheckAnswer(request, got.substr(4));
    return 0;
}
