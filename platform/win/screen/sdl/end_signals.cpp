#include "end_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace win::sdl {

namespace {

// ---- Module state -------------------------------------------------------------
// The handler only sets the flag and writes one byte to the pipe, both safe in
// a handler; the watcher thread turns the byte into a wake-up of the loop.
std::atomic<bool> g_endAsked{false};
int g_pipe[2] = {-1, -1};
std::atomic<bool> g_watching{false};   // the watcher may still call wake
const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
const char kStop = 0, kEnd = 1;

void OnEndSignal(int) {
    int saved = errno;
    g_endAsked.store(true);
    ssize_t ignored = write(g_pipe[1], &kEnd, 1);   // a full pipe already holds a wake-up
    (void)ignored;
    errno = saved;
}

// Detached, so that a program ending by exit() from anywhere does not wait for
// it; it closes its end of the pipe when told to stop.
void Watch(int readFd, void (*wake)()) {
    for (;;) {
        char c;
        ssize_t n = read(readFd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || c == kStop) break;
        wake();
    }
    close(readFd);
    g_watching.store(false);
}

}  // namespace

void CatchEndSignals(void (*wake)()) {
    if (g_pipe[0] >= 0) return;
    if (pipe2(g_pipe, O_CLOEXEC) != 0) return;
    fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    g_watching.store(true);
    std::thread(Watch, g_pipe[0], wake).detach();
    struct sigaction sa {};
    sa.sa_handler = OnEndSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : kSignals) sigaction(sig, &sa, nullptr);
}

void ReleaseEndSignals() {
    if (g_pipe[0] < 0) return;
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals) sigaction(sig, &sa, nullptr);
    // Blocking, so that the stop byte gets through even behind pending wake-ups.
    fcntl(g_pipe[1], F_SETFL, 0);
    ssize_t ignored = write(g_pipe[1], &kStop, 1);
    (void)ignored;
    close(g_pipe[1]);
    // What wake reaches is about to go: the watcher must be done with it.
    for (int i = 0; i < 1000 && g_watching.load(); i++) usleep(1000);
    g_pipe[0] = g_pipe[1] = -1;
}

bool TakeEndRequest() { return g_endAsked.exchange(false); }

}  // namespace win::sdl
