// Answering the user's other programs. A thread accepts connections and reads
// their requests side by side, each within its own deadline, without blocking
// on any one of them; every complete request waits for the message loop
// (ServeRequests), which answers it through the window manager's side.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include "connection.h"
#include "instances.h"
#include "instances_testing.h"
#include "listener.h"
#include "wire.h"

namespace win::instances {

namespace {

// ---- Module state -------------------------------------------------------------
const int kRequestDeadlineMs = 500;       // how long a connection may take to send its request
const int kAnswerWriteMs = 500;           // how long the message loop may wait to write an answer
const size_t kMaxConnections = 32;        // read at once; beyond it the oldest is dropped

struct Pending {
    int fd;
    std::string payload;
};

std::mutex g_mutex;                       // guards g_pending
std::deque<Pending> g_pending;            // requests waiting for the main thread
LocalSide g_local{};
std::vector<SharedClass> (*g_localClasses)() = nullptr;
int g_stopFds[2] = {-1, -1};              // a pipe: a byte written ends the listener
std::thread g_listener;

// A connection whose request is still coming in.
struct Incoming {
    int fd;
    RequestFrame frame;
    std::chrono::steady_clock::time_point deadline;
};

void AcceptWaiting(int listenFd, std::vector<Incoming>* conns) {
    for (;;) {
        int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;   // none waiting (or the socket is gone)
        }
        if (!PeerIsOurs(fd, 0)) {
            close(fd);
            continue;
        }
        if (conns->size() >= kMaxConnections) {
            close(conns->front().fd);
            conns->erase(conns->begin());
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestDeadlineMs);
        conns->push_back(Incoming{fd, RequestFrame(), deadline});
    }
}

// Hands a complete request to the message loop.
void QueueRequest(int fd, std::string payload) {
    // The answer is written by the message loop, which must not wait long for it.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    SetTimeouts(fd, kAnswerWriteMs);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_pending.push_back(Pending{fd, std::move(payload)});
    }
    if (g_local.wake) g_local.wake();
}

void ListenLoop(int listenFd, int stopFd) {
    std::vector<Incoming> conns;
    for (;;) {
        auto now = std::chrono::steady_clock::now();
        std::vector<Incoming> live;
        for (Incoming& c : conns) {
            if (c.deadline <= now) close(c.fd);   // too slow: it may not hold up the others
            else live.push_back(std::move(c));
        }
        conns = std::move(live);
        int timeout = -1;
        for (const Incoming& c : conns) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(c.deadline - now).count() + 1;
            if (timeout < 0 || left < timeout) timeout = static_cast<int>(left);
        }
        std::vector<pollfd> fds{{listenFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        for (const Incoming& c : conns) fds.push_back(pollfd{c.fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
        if (fds[1].revents != 0) break;
        std::vector<Incoming> still;
        for (size_t i = 0; i < conns.size(); i++) {
            Incoming& c = conns[i];
            Arrival arrival = fds[i + 2].revents == 0 ? Arrival::kWaiting : ReadArrived(c.fd, &c.frame);
            if (arrival == Arrival::kWaiting) still.push_back(std::move(c));
            else if (arrival == Arrival::kRequest) QueueRequest(c.fd, c.frame.Payload());
            else close(c.fd);
        }
        conns = std::move(still);
        if (fds[0].revents & POLLIN) AcceptWaiting(listenFd, &conns);
        else if (fds[0].revents != 0) break;   // the socket is gone
    }
    for (Incoming& c : conns) close(c.fd);
}

// The answer to one request, through the window manager's side.
std::string Answer(const std::string& payload) {
    Asked a;
    if (!DecodeRequest(payload, &a)) return Verdict(false);
    switch (a.kind) {
    case kEnum:
        return EncodeWindows(g_local.topLevelWindows ? g_local.topLevelWindows()
                                                     : std::vector<std::pair<uint32_t, std::string>>());
    case kRead: {
        // Only the shared block, whole: nothing else of the program is given out.
        std::string block = g_local.sharedData ? g_local.sharedData() : std::string();
        if (block.empty() || block.size() > kMaxFrame - 8 || a.offset != 0 || a.cb != block.size()) return Verdict(false);
        return EncodeData(block);
    }
    case kSameFile:
        return Verdict(g_local.showsFile && g_local.showsFile(a.device, a.inode));
    case kClasses:
        return EncodeClasses(g_localClasses ? g_localClasses() : std::vector<SharedClass>());
    case kRaise:
        return Verdict(g_local.raise && g_local.raise(a.id));
    case kSend: {
        // The text is the sender's; a zero inside it ends it here as it would there.
        LRESULT result = 0;
        bool sent = g_local.send && g_local.send(a.id, a.msg, static_cast<WPARAM>(a.wParam),
                                                 a.hasText ? a.text.c_str() : nullptr, &result);
        return EncodeSent(sent, static_cast<uint64_t>(result));
    }
    }
    return Verdict(false);
}

}  // namespace

Arrival ReadArrived(int fd, RequestFrame* frame) {
    char buf[kMaxFrame + 4];
    ssize_t n = recv(fd, buf, std::min(frame->Wanted(), sizeof buf), 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return Arrival::kWaiting;
    if (n <= 0) return Arrival::kDropped;
    switch (frame->Take(buf, static_cast<size_t>(n))) {
    case RequestFrame::kIncomplete:
        return Arrival::kWaiting;
    case RequestFrame::kComplete:
        return Arrival::kRequest;
    case RequestFrame::kBad:
        break;
    }
    return Arrival::kDropped;
}

bool AnswerRequest(int fd, const std::string& payload) { return SendFrame(fd, Answer(payload)); }

bool StartListener(int listenFd) {
    if (pipe2(g_stopFds, O_CLOEXEC) != 0) return false;
    g_listener = std::thread(ListenLoop, listenFd, g_stopFds[0]);
    return true;
}

void StopListener() {
    (void)!write(g_stopFds[1], "", 1);
    if (g_listener.joinable()) g_listener.join();
    close(g_stopFds[0]);
    close(g_stopFds[1]);
    g_stopFds[0] = g_stopFds[1] = -1;
    std::lock_guard<std::mutex> lock(g_mutex);
    for (Pending& p : g_pending) close(p.fd);
    g_pending.clear();
}

void ServeRequests() {
    for (;;) {
        Pending p;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            if (g_pending.empty()) return;
            p = std::move(g_pending.front());
            g_pending.pop_front();
        }
        AnswerRequest(p.fd, p.payload);
        close(p.fd);
    }
}

void SetLocalSide(const LocalSide& side) { g_local = side; }

void SetLocalClasses(std::vector<SharedClass> (*classes)()) { g_localClasses = classes; }

}  // namespace win::instances
