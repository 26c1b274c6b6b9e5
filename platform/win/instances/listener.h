// The listener's side, for publishing: the thread that reads requests from a
// listening socket and hands them to the message loop (ServeRequests).
#pragma once

namespace win::instances {

// Starts reading connections on listenFd (bound and listening, non-blocking);
// false when the thread's stop channel cannot be made.
bool StartListener(int listenFd);
// Ends the thread and drops the requests it read that have had no answer; the
// caller closes listenFd afterwards.
void StopListener();

}  // namespace win::instances
