// The signals that ask a program to end (SIGINT from the terminal, SIGTERM
// from kill or timeout, SIGHUP at the session's end) become a request its
// message loop takes, so that it ends the way its own Quit does.
#pragma once

namespace win::sdl {

// Installs the handlers; `wake` is called from a watcher thread, never from a
// handler, to make a waiting message loop look at the request.
void CatchEndSignals(void (*wake)());
// Puts the default actions back and stops the watcher.
void ReleaseEndSignals();
// Whether an end was asked for since the last call.
bool TakeEndRequest();

}  // namespace win::sdl
