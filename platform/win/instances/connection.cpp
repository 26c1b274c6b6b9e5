/*
 * Moves whole length-prefixed frames over a stream socket and identifies the process at the other
 * end. Sending and receiving loop until the full count has passed, because one call may move only
 * part of it. A timeout, an error or a closed connection makes the transfer return false, and the
 * descriptor stays the caller's to close.
 */
#include "connection.h"

#include <sys/socket.h>
#include <unistd.h>

#include "wire.h"

namespace win::instances {

namespace {

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, char* buf, size_t len) {
    size_t done = 0;
    while (done < len) {
        ssize_t n = recv(fd, buf + done, len - done, 0);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool PeerIsOurs(int fd, int expectPid) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    if (cred.uid != geteuid()) return false;
    return expectPid <= 0 || cred.pid == expectPid;
}

void SetTimeouts(int fd, int ms) {
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool SendFrame(int fd, const std::string& payload) { return WriteAll(fd, Frame(payload)); }

bool ReceiveFrame(int fd, std::string* payload) {
    char head[4];
    if (!ReadAll(fd, head, 4)) return false;
    uint32_t n = FrameLength(head);
    // The announced length is checked before the resize, so a peer's number cannot demand more
    // memory than kMaxFrame.
    if (n > kMaxFrame) return false;
    payload->resize(n);
    return n == 0 || ReadAll(fd, payload->data(), n);
}

}  // namespace win::instances
