// The DOS console on a POSIX terminal: code page 437 output, keys without echo in
// raw mode, line input with the terminal's own editing, screen clear and cursor
// keep/restore. The terminal is in raw mode only while a key is awaited, and every
// way out (end, error, signal, suspend) gives it back as it was.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cp437.h"
#include "dos.h"
#include "dos_testing.h"
#include "text_common.h"

namespace dos {

// ---- Module state --------------------------------------------------------------

static bool fInputIsTty;          // standard input is a terminal: keys need raw mode
static bool fHaveSavedMode;       // tmSaved holds the terminal's own mode
static struct termios tmSaved;    // the mode to give back
static volatile sig_atomic_t fRaw;  // raw mode is on (a key is being awaited)
static int fUtf8 = -1;            // output encoding: 1 UTF-8, 0 ASCII stand-ins, -1 not decided

static std::string strInput;      // test input (SetConsoleInput); used while fMemInput
static size_t iInput;             //   next byte of it
static bool fMemInput;
static int chPushedBack = -1;     // a byte read ahead and given back, or -1
static bool fInputLost;           // a read of the input failed: the input has ended
static std::string* pCapture;     // test output sink (CaptureConsoleOutput), or none

// How long the rest of an escape sequence may take to arrive after its ESC.
static const int kEscapeWaitMs = 50;

// ---- Terminal mode ---------------------------------------------------------------

// Keys one at a time, without echo, CR and LF as typed. Safe in a signal handler.
static void ApplyRawMode() {
    struct termios tm = tmSaved;
    tm.c_lflag &= ~(ICANON | ECHO);
    tm.c_iflag &= ~(ICRNL | INLCR);
    tm.c_cc[VMIN] = 1;
    tm.c_cc[VTIME] = 0;
    tcsetattr(0, TCSANOW, &tm);
}

// The terminal's own mode back, if raw mode is on. Safe in a signal handler.
static void GiveBackMode() {
    if (fRaw && fHaveSavedMode) tcsetattr(0, TCSANOW, &tmSaved);
}

static void LeaveRaw() {
    GiveBackMode();
    fRaw = 0;
}

static void EnterRaw() {
    if (!fHaveSavedMode) return;
    fRaw = 1;
    ApplyRawMode();
}

// The signal's own default action, now: a handler runs with its signal blocked,
// and raising it then would only leave it pending for when the handler returns.
static void RaiseDefault(int sig) {
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
}

// Give the terminal back, then die of the signal as if we had no handler.
static void OnFatalSignal(int sig) {
    GiveBackMode();
    RaiseDefault(sig);
}

// Suspend: give the terminal back, stop, and take raw mode again when resumed.
static void OnSuspend(int sig) {
    int fWasRaw = fRaw;
    GiveBackMode();
    RaiseDefault(sig);
    // Running again here after SIGCONT (or at once where stopping is not allowed).
    signal(sig, OnSuspend);
    if (fWasRaw && fHaveSavedMode) ApplyRawMode();
}

static void RestoreAtExit() {
    DosFlush();
    LeaveRaw();
}

void InitConsole() {
    fInputIsTty = isatty(0);
    if (fInputIsTty && tcgetattr(0, &tmSaved) == 0) fHaveSavedMode = true;
    std::atexit(RestoreAtExit);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, OnFatalSignal);
    signal(SIGTSTP, OnSuspend);
}

// ---- Output ----------------------------------------------------------------------

// UTF-8 unless the locale names another character set; "C" and an unset locale
// count as UTF-8, which is what terminals speak today.
static bool OutputIsUtf8() {
    if (fUtf8 < 0) {
        const char* sz = nullptr;
        for (const char* szVar : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            sz = std::getenv(szVar);
            if (sz && *sz) break;
            sz = nullptr;
        }
        fUtf8 = 1;
        const char* szDot = sz ? std::strchr(sz, '.') : nullptr;
        if (szDot) {
            std::string cs;
            for (const char* p = szDot + 1; *p && *p != '@'; p++)
                if (*p != '-' && *p != '_') cs += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
            fUtf8 = cs == "utf8";
        }
    }
    return fUtf8 == 1;
}

static void Emit(const std::string& s) {
    if (pCapture)
        *pCapture += s;
    else
        std::fwrite(s.data(), 1, s.size(), stdout);
}

}  // namespace dos

void DosPrint(const char* sz) {
    std::string out;
    bool fUtf8 = dos::OutputIsUtf8();
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(sz); *p; p++) {
        if (*p < 0x80)
            out += static_cast<char>(*p);
        else if (fUtf8)
            common::AppendUtf8(out, dos::Cp437ToUnicode(*p));
        else
            out += dos::Cp437ToAscii(*p);
    }
    dos::Emit(out);
}

void DosFlush() {
    std::fflush(stdout);
}

void DosClearScreen() {
    if (dos::pCapture)
        *dos::pCapture += '\f';
    else if (isatty(1))
        std::fputs("\x1b[H\x1b[2J", stdout);
}

// The terminal keeps the position itself (DEC save and restore cursor).
void BiosSaveCursor() {
    if (!dos::pCapture && isatty(1)) std::fputs("\x1b" "7", stdout);
}

void BiosRestoreCursor() {
    if (!dos::pCapture && isatty(1)) std::fputs("\x1b" "8", stdout);
}

// ---- Input -----------------------------------------------------------------------

namespace dos {

// The next input byte, or -1 at the end of the input. With msWait >= 0, also -1
// when nothing arrives within that time (a byte that is already there is taken).
static int ReadByte(int msWait) {
    if (fInputLost) return -1;
    if (chPushedBack >= 0) {
        int ch = chPushedBack;
        chPushedBack = -1;
        return ch;
    }
    if (fMemInput) {
        if (iInput >= strInput.size()) return -1;
        return static_cast<unsigned char>(strInput[iInput++]);
    }
    for (;;) {
        if (msWait >= 0) {
            struct pollfd pfd = {0, POLLIN, 0};
            int n = poll(&pfd, 1, msWait);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return -1;
        }
        unsigned char ch;
        ssize_t n = read(0, &ch, 1);
        if (n == 1) return ch;
        if (n < 0 && errno == EINTR) continue;
        // A read that fails ends the input for good: what came after the lost bytes is no answer.
        if (n < 0) fInputLost = true;
        return -1;  // end of file, or the terminal went away
    }
}

// After an ESC: swallows the rest of a cursor or function key's sequence.
// Returns true when one followed, false for an ESC key pressed alone.
static bool SwallowEscapeSequence() {
    int ch = ReadByte(kEscapeWaitMs);
    if (ch < 0) return false;
    if (ch == '[') {
        // Control sequence: parameters and intermediates up to a final byte 0x40..0x7E.
        for (;;) {
            ch = ReadByte(kEscapeWaitMs);
            if (ch < 0 || (ch >= 0x40 && ch <= 0x7E)) break;
        }
    } else if (ch == 'O') {
        ReadByte(kEscapeWaitMs);  // SS3: one final byte (F1..F4, keypad)
    }
    // Anything else after ESC is an Alt chord: also no character code.
    return true;
}

static int ReadKey() {
    for (;;) {
        int ch = ReadByte(-1);
        if (ch < 0) return -1;
        if (ch == 27) {
            if (SwallowEscapeSequence()) continue;
            return 27;
        }
        if (ch == '\n') return 13;
        if (ch == '\r') {
            // CR LF from a pipe or a file is one Enter; a terminal sends CR alone.
            if (!fInputIsTty || fMemInput) {
                int chNext = ReadByte(0);
                if (chNext >= 0 && chNext != '\n') chPushedBack = chNext;
            }
            return 13;
        }
        return ch;
    }
}

}  // namespace dos

int DosGetKey() {
    // Raw before the prompt shows, so a key typed the moment it appears is not echoed.
    bool fTty = dos::fInputIsTty && !dos::fMemInput;
    if (fTty) dos::EnterRaw();
    DosFlush();
    int ch = dos::ReadKey();
    if (fTty) dos::LeaveRaw();
    return ch;
}

int DosGetLine(char* szLine, int cb) {
    DosFlush();
    int cch = 0;
    bool fAny = false, fOver = false;
    for (;;) {
        int ch = dos::ReadByte(-1);
        if (ch < 0) {
            if (!fAny || dos::fInputLost) return -1;  // half a line cut by a failed read is not the answer
            break;
        }
        fAny = true;
        if (ch == '\n') break;
        if (cch < cb - 1)
            szLine[cch++] = static_cast<char>(ch);
        else
            fOver = true;
    }
    if (cch > 0 && szLine[cch - 1] == '\r') cch--;  // a CR LF line end from a pipe
    szLine[cch] = '\0';
    return fOver ? -2 : cch;
}

// ---- Test hooks --------------------------------------------------------------------

namespace dos {

void SetConsoleInput(const char* pb, size_t cb) {
    strInput.assign(pb, cb);
    iInput = 0;
    fMemInput = true;
    chPushedBack = -1;
}

void CaptureConsoleOutput(std::string* pOut) {
    pCapture = pOut;
}

void ResetConsole() {
    strInput.clear();
    iInput = 0;
    fMemInput = false;
    fInputLost = false;
    chPushedBack = -1;
    pCapture = nullptr;
    fUtf8 = -1;
}

}  // namespace dos
