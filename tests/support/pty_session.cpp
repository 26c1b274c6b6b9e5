/*
 * Runs a program on a pseudo-terminal so that a test can type at it and read what it prints. The
 * constructor forks and execs the program, and the parent keeps the master side. Output reaches
 * `out` only through Pump, which the waiting methods call in short slices until their condition or
 * deadline is met. Wait reaps the process and clears `pid`, so ProgramPid has to be called before
 * it; the destructor kills and reaps whatever is still running.
 */
#include "pty_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

PtySession::PtySession(const std::vector<std::string>& argv, const std::string& szDir,
                       const std::vector<std::string>& env, bool fJobControl) {
    struct winsize ws = {40, 100, 0, 0};
    pid = forkpty(&master, nullptr, nullptr, &ws);
    // The forkpty child stays behind as session leader, as a shell would, and the program runs one
    // level down in its own foreground group.
    if (pid == 0 && fJobControl) {
        pid_t child = fork();
        if (child > 0) {
            signal(SIGTTOU, SIG_IGN);
            // Parent and child both set the group, so it exists whichever runs first.
            setpgid(child, child);
            tcsetpgrp(0, child);
            int status;
            while (waitpid(child, &status, 0) < 0) {}
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        setpgid(0, 0);
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(0, getpid());
        // An ignored signal stays ignored across exec, so the default is restored for the program.
        signal(SIGTTOU, SIG_DFL);
    }
    // Also true in the job-control grandchild, which inherited the zero.
    if (pid == 0) {
        if (chdir(szDir.c_str()) != 0) _exit(126);
        setenv("LANG", "C.UTF-8", 1);
        setenv("TERM", "xterm", 1);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
}

PtySession::~PtySession() {
    if (pid > 0) {
        kill(-pid, SIGKILL);  // the session's whole group: a shell's children too
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
}

void PtySession::Pump(int msTimeout) {
    struct pollfd pfd = {master, POLLIN, 0};
    if (poll(&pfd, 1, msTimeout) <= 0) return;
    char buf[4096];
    ssize_t n = read(master, buf, sizeof buf);
    if (n > 0) out.append(buf, static_cast<size_t>(n));
}

static int CountOf(const std::string& in, const std::string& text) {
    int n = 0;
    // Advancing by one counts overlapping matches: "aa" occurs twice in "aaa".
    for (size_t i = in.find(text); i != std::string::npos; i = in.find(text, i + 1)) n++;
    return n;
}

bool PtySession::WaitForCount(const std::string& text, int n, int msTimeout) {
    auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(msTimeout);
    // Counts over all output since the start, so n is a running total and earlier text can satisfy
    // it at once.
    while (CountOf(out, text) < n) {
        if (std::chrono::steady_clock::now() >= tEnd) return false;
        Pump(20);
    }
    return true;
}

bool PtySession::WaitFor(const std::string& text, int msTimeout) {
    return WaitForCount(text, 1, msTimeout);
}

void PtySession::Type(const std::string& keys) {
    for (size_t i = 0; i < keys.size();) {
        // A key's escape sequence (ESC [ ... final, ESC O x) goes in one write,
        // as a terminal sends it: byte by byte, a loaded machine could part its
        // ESC from the rest by more than the console waits for it.
        size_t n = 1;
        if (keys[i] == '\x1b' && i + 1 < keys.size() && (keys[i + 1] == '[' || keys[i + 1] == 'O')) {
            n = 2;
            if (keys[i + 1] == '[')
                while (i + n < keys.size() && !(keys[i + n] >= 0x40 && keys[i + n] <= 0x7e)) n++;
            if (i + n < keys.size()) n++;   // the final byte
        }
        if (write(master, keys.data() + i, n) != static_cast<ssize_t>(n)) return;
        i += n;
        usleep(10000);  // as fast as a person at best, so each key arrives on its own
    }
}

int PtySession::Wait(int msTimeout) {
    auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(msTimeout);
    for (;;) {
        int status;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            Pump(50);
            pid = -1;
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            // Death by signal 9 gives 137, the shell convention.
            return 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= tEnd) return -1;
        // Draining while waiting keeps the program from blocking on a full terminal buffer.
        Pump(20);
    }
}

pid_t PtySession::ProgramPid() const {
    // Polls for up to about two seconds, since the second fork may not have happened yet.
    for (int i = 0; i < 100; i++) {
        FILE* pf = fopen(("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children").c_str(), "r");
        int child = -1;
        if (pf) {
            if (fscanf(pf, "%d", &child) != 1) child = -1;
            fclose(pf);
        }
        if (child > 0) return child;
        usleep(20000);
    }
    return -1;
}

struct termios PtySession::Mode() const {
    struct termios tm = {};
    // On Linux the master reports the settings the program made on its side.
    tcgetattr(master, &tm);
    return tm;
}
