// For the fuzzer of the channel between programs: one connection served on the
// calling thread, as the listener and the message loop together serve it.
#pragma once

#include <string>

#include "wire.h"

namespace win::instances {

// What one read of a connection came to.
enum class Arrival {
    kWaiting,   // the request is not complete yet (or nothing was there to read)
    kRequest,   // the request is complete: frame->Payload() holds it
    kDropped,   // the peer closed, failed, or sent a frame that cannot be one
};
// The listener's read of a connection (non-blocking) whenever poll finds it
// readable: takes what has arrived, never past the request's frame.
Arrival ReadArrived(int fd, RequestFrame* frame);
// The message loop's answer to a complete request: the answer's frame written to fd.
bool AnswerRequest(int fd, const std::string& payload);

// Checks the peer, reads one request frame from `fd` and writes the answer
// frame, as for a client of another program; the caller keeps and closes `fd`.
// False when the connection is refused (peer, framing, empty request) or the
// answer could not be written.
bool AnswerConnection(int fd);

}  // namespace win::instances
