// One connection between two programs, on a socket that blocks within its
// timeouts: whose it is, and whole frames written and read.
#pragma once

#include <string>

namespace win::instances {

// The peer of a connected socket is this user (and, when expectPid > 0, that process).
bool PeerIsOurs(int fd, int expectPid);
// Bounds every read and write on fd to ms milliseconds.
void SetTimeouts(int fd, int ms);
bool SendFrame(int fd, const std::string& payload);
// An answer's frame, read whole; false when it is cut short or over kMaxFrame.
bool ReceiveFrame(int fd, std::string* payload);

}  // namespace win::instances
