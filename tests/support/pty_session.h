// Runs a program on a pseudo-terminal as a user would: typed keys in, the screen's
// bytes out, the exit status and the terminal's mode observable from outside.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

class PtySession {
public:
    // Starts argv in folder szDir with the extra environment entries ("NAME=value").
    // With fJobControl the program runs in its own foreground process group under a
    // session leader that waits for it, as a shell with job control runs it, so
    // that it can be stopped (a lone session leader's stop signals are discarded).
    PtySession(const std::vector<std::string>& argv, const std::string& szDir,
               const std::vector<std::string>& env = {}, bool fJobControl = false);
    ~PtySession();
    // Reads until the output holds text or msTimeout passes; true when it does.
    bool WaitFor(const std::string& text, int msTimeout = 5000);
    // Reads until text has appeared n times.
    bool WaitForCount(const std::string& text, int n, int msTimeout = 5000);
    // Types keys a byte at a time, 10 ms apart, but each escape sequence at once.
    void Type(const std::string& keys);
    // Waits for the program to end and returns its exit status (128 + n for signal n, -1 on timeout).
    int Wait(int msTimeout = 5000);
    // The terminal's mode as the program has set it.
    struct termios Mode() const;
    pid_t Pid() const { return pid; }
    // The program's own process: the leader's child under job control.
    pid_t ProgramPid() const;
    const std::string& Output() const { return out; }

private:
    void Pump(int msTimeout);
    int master = -1;
    pid_t pid = -1;
    std::string out;
};
