// For the fuzzer of the channel between programs: one connection served on the
// calling thread, as the listener and the message loop together serve it.
#pragma once

namespace win::instances {

// Checks the peer, reads one request frame from `fd` and writes the answer
// frame, as for a client of another program; the caller keeps and closes `fd`.
// False when the connection is refused (peer, framing, empty request) or the
// answer could not be written.
bool AnswerConnection(int fd);

}  // namespace win::instances
