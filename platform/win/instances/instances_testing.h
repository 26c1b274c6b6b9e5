// For the fuzzer of the channel between programs: one connection served on the
// calling thread by the very code the listener thread reads it with and the
// message loop answers it with.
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

}  // namespace win::instances
