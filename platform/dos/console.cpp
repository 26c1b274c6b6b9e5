// The DOS console on a POSIX terminal: code page 437 output, keys without echo in
// raw mode, line input with DOS's own editing (echoed by us), screen clear and
// cursor keep/restore. The terminal is in raw mode only while a key or a line is
// awaited, and every way out (end, error, signal, suspend) gives it back as it was.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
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
static bool fMemTyped;            //   as typed at a terminal (echo, Alt chords), else as piped
static int chPushedBack = -1;     // a byte read ahead and given back, or -1
static bool fSkipLf;              // a CR from a pipe ended a key or line: an LF next is its pair
static bool fNewlinePending;      // a typed line's Enter, not yet echoed (see EmitPendingNewline)
static bool fInputLost;           // a read of the input failed: the input has ended
static std::string* pCapture;     // test output sink (CaptureConsoleOutput), or none
static long cIdleSinceInput;      // DosIdle calls since a key or a line was last read
static long* pcIdleWaits;         // test counter of idle waits (CountIdleWaits), or none
static volatile sig_atomic_t fCtrlZIsKey;  // CON is read at a terminal: Ctrl+Z is a key, not a stop
static std::string strConsoleLine;  // a typed line the CON device has not handed out yet
static size_t iConsoleLine;         //   next byte of it
static bool fConsoleEnded;          // CON's input has reached its Ctrl-Z or its end
static bool fCatchingBreak;         // Ctrl+C is the program's (DosCatchBreak), not the end of it
static volatile sig_atomic_t fBreak;  // Ctrl+C came and DosTakeBreak has not asked since
static struct sigaction saOldInt;     // SIGINT's handling before DosCatchBreak

// How long the rest of an escape sequence may take to arrive after its ESC.
static const int kEscapeWaitMs = 50;
// Idle calls in a row that go at full speed, and the wait of each one after them.
static const long kIdleCallsFree = 100;
static const int kIdleWaitMs = 10;

// ---- Terminal mode ---------------------------------------------------------------

// Keys one at a time, without echo, CR and LF as typed. Safe in a signal handler.
static void ApplyRawMode() {
    struct termios tm = tmSaved;
    tm.c_lflag &= ~(ICANON | ECHO);
    tm.c_iflag &= ~(ICRNL | INLCR);
    tm.c_cc[VMIN] = 1;
    tm.c_cc[VTIME] = 0;
    if (fCtrlZIsKey) tm.c_cc[VSUSP] = _POSIX_VDISABLE;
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

static void Catch(int sig, void (*handler)(int));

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

// Give the terminal back, then die of the signal as if we had no handler (with
// the core dump the signal makes). A fault raised again by its own instruction
// dies the same way.
static void OnFatalSignal(int sig) {
    GiveBackMode();
    RaiseDefault(sig);
}

// Suspend: give the terminal back, stop, and take raw mode again when resumed.
static void OnSuspend(int sig) {
    int nErrno = errno;
    int fWasRaw = fRaw;
    GiveBackMode();
    RaiseDefault(sig);
    // Running again here after SIGCONT (or at once where stopping is not allowed).
    Catch(sig, OnSuspend);
    if (fWasRaw && fHaveSavedMode) ApplyRawMode();
    errno = nErrno;
}

static void RestoreAtExit() {
    DosFlush();
    LeaveRaw();
}

// Every signal whose default is to end the program, the real-time ones besides.
static const int kFatalSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,
    SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// A fault from a stack that has run out still gets its handler: it runs on this one.
static char abSignalStack[64 * 1024];  // bound: the handler only calls tcsetattr and raise

// Takes sig over with handler, unless the program was started with it ignored
// (nohup, a background job) or a run-time of the build already handles it (a
// sanitizer's report is worth more than our restore).
static void Catch(int sig, void (*handler)(int)) {
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) return;
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sa.sa_flags = SA_ONSTACK | SA_RESTART;
    // A second death while the first is being handled waits until its default is back.
    sigemptyset(&sa.sa_mask);
    for (int sigOther : kFatalSignals) sigaddset(&sa.sa_mask, sigOther);
    sigaction(sig, &sa, nullptr);
}

void InitConsole() {
    fInputIsTty = isatty(0);
    if (fInputIsTty && tcgetattr(0, &tmSaved) == 0) fHaveSavedMode = true;
    std::atexit(RestoreAtExit);
    stack_t st = {};
    st.ss_sp = abSignalStack;
    st.ss_size = sizeof abSignalStack;
    sigaltstack(&st, nullptr);
    for (int sig : kFatalSignals) Catch(sig, OnFatalSignal);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++) Catch(sig, OnFatalSignal);
    Catch(SIGTSTP, OnSuspend);
}

void ConsoleInputChanged() {
    fInputIsTty = isatty(0);
    if (fInputIsTty && !fHaveSavedMode && tcgetattr(0, &tmSaved) == 0) fHaveSavedMode = true;
    // What was read ahead or lost belongs to the input that was there before.
    chPushedBack = -1;
    fSkipLf = false;
    fInputLost = false;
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
                if (*p != '-' && *p != '_') cs += common::ToLowerAscii(*p);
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

// The line end echoed for a typed line waits for the next output: a default
// printed at the kept cursor then still stands on the prompt's row, even when
// that row is the last one and the line end would have scrolled the screen.
static void EmitPendingNewline() {
    if (!fNewlinePending) return;
    fNewlinePending = false;
    Emit("\r\n");
}

}  // namespace dos

namespace dos {

// Code page 437 bytes as the terminal shows them.
static std::string Shown(const unsigned char* pb, size_t cb) {
    std::string out;
    bool fUtf8 = OutputIsUtf8();
    for (const unsigned char* p = pb; p < pb + cb; p++) {
        if (*p < 0x80)
            out += static_cast<char>(*p);
        else if (fUtf8)
            common::AppendUtf8(out, Cp437ToUnicode(*p));
        else
            out += Cp437ToAscii(*p);
    }
    return out;
}

}  // namespace dos

void DosPrint(const char* sz) {
    dos::EmitPendingNewline();
    dos::Emit(dos::Shown(reinterpret_cast<const unsigned char*>(sz), std::strlen(sz)));
}

// A program's bytes reach a file or a pipe as they are: only a person at a
// terminal needs code page 437 shown in the terminal's own encoding.
int DosWriteOutput(const char* pb, int cb) {
    if (cb <= 0) return 0;
    dos::EmitPendingNewline();
    size_t n = static_cast<size_t>(cb);
    if (!dos::pCapture && !isatty(1)) return std::fwrite(pb, 1, n, stdout) == n ? 0 : -1;
    dos::Emit(dos::Shown(reinterpret_cast<const unsigned char*>(pb), n));
    return dos::pCapture || !std::ferror(stdout) ? 0 : -1;
}

void DosFlush() {
    dos::EmitPendingNewline();
    std::fflush(stdout);
}

void DosClearScreen() {
    dos::fNewlinePending = false;  // the screen goes: nothing left to move down from
    if (dos::pCapture)
        *dos::pCapture += '\f';
    else if (isatty(1))
        std::fputs("\x1b[H\x1b[2J", stdout);
}

// The terminal keeps the position itself (DEC save and restore cursor).
void BiosSaveCursor() {
    dos::EmitPendingNewline();
    if (!dos::pCapture && isatty(1)) std::fputs("\x1b" "7", stdout);
}

// The Enter of an empty line has not moved the cursor yet (EmitPendingNewline),
// so going back is exact even when the prompt stands on the last row.
void BiosRestoreCursor() {
    dos::fNewlinePending = false;
    if (!dos::pCapture && isatty(1)) std::fputs("\x1b" "8", stdout);
}

// ---- Input -----------------------------------------------------------------------

namespace dos {

// Keys that deliver no character code of their own, as ReadKey gives them.
static const int kKeyLeft = 0x100;   // the cursor key that edits a line like Backspace
static const int kKeyOther = 0x101;  // any other cursor, function or Alt key: nothing to store
static const int kKeyBreak = 0x102;  // Ctrl+C while breaks are caught

// Keys are typed at a terminal (raw mode, echo is ours) rather than piped bytes.
static bool InputIsTyped() {
    return fMemInput ? fMemTyped : fInputIsTty;
}

// The next input byte, or -1 at the end of the input. With msWait >= 0, also -1
// when nothing arrives within that time (a byte that is already there is taken).
// What ReadByte answers when Ctrl+C comes while breaks are caught.
static const int kBreakRead = -2;

static int ReadByte(int msWait) {
    if (fCatchingBreak && fBreak) return kBreakRead;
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
            if (n < 0 && errno == EINTR) {
                if (fCatchingBreak && fBreak) return kBreakRead;
                continue;
            }
            if (n <= 0) return -1;
        }
        unsigned char ch;
        ssize_t n = read(0, &ch, 1);
        if (n == 1) return ch;
        if (n < 0 && errno == EINTR) {
            if (fCatchingBreak && fBreak) return kBreakRead;
            continue;
        }
        // A read that fails ends the input for good: what came after the lost bytes is no answer.
        if (n < 0) fInputLost = true;
        return -1;  // end of file, or the terminal went away
    }
}

// A byte of an escape sequence. A terminal sends a key's bytes together, so one
// late by more than a moment belongs to the next key; a pipe's bytes may come in
// any number of reads, and the next one decides.
static int ReadSequenceByte() {
    int ch = ReadByte(InputIsTyped() ? kEscapeWaitMs : -1);
    return ch == kBreakRead ? -1 : ch;
}

// The rest of a control sequence after ESC [ or ESC O: parameter and
// intermediate bytes up to a final byte. A byte that cannot be part of it (a
// control character) ends it and is given back, so a broken sequence never
// swallows the Enter after it.
static int SwallowControlSequence(int chIntro) {
    int chFinal = -1;
    bool fFirst = true;
    for (;;) {
        int ch = ReadSequenceByte();
        if (ch < 0) break;
        // The Linux console's F1..F5 are ESC [ [ and one letter.
        if (fFirst && chIntro == '[' && ch == '[') {
            chFinal = ReadSequenceByte();
            break;
        }
        fFirst = false;
        if (ch >= 0x20 && ch <= 0x3F) continue;
        if (ch >= 0x40 && ch <= 0x7E) chFinal = ch;
        else chPushedBack = ch;
        break;
    }
    return chFinal == 'D' ? kKeyLeft : kKeyOther;
}

// After an ESC: the key it begins. A terminal's ESC followed at once by another
// byte is an Alt chord; from a pipe only ESC [ and ESC O begin a sequence, and an
// ESC before anything else is the Escape key itself.
static int KeyAfterEscape() {
    int ch = ReadSequenceByte();
    if (ch < 0) return 27;
    if (ch == '[' || ch == 'O') return SwallowControlSequence(ch);
    if (InputIsTyped()) return kKeyOther;
    chPushedBack = ch;
    return 27;
}

// One key: a byte, Enter as 13, or kKeyLeft / kKeyOther; -1 at the end of the input.
// A CR from a pipe or a file may have its LF after it, in the same read or a later
// one: the pair is one Enter. A terminal in raw mode sends CR alone.
static int ReadKey() {
    for (;;) {
        int ch = ReadByte(-1);
        bool fAfterCr = fSkipLf;
        fSkipLf = false;
        if (ch == kBreakRead) return kKeyBreak;
        if (ch < 0) return -1;
        if (ch == '\n' && fAfterCr) continue;
        if (ch == 27) return KeyAfterEscape();
        if (ch == '\n') return 13;
        if (ch == '\r') {
            fSkipLf = !InputIsTyped();
            return 13;
        }
        return ch;
    }
}

// What a typed key shows, at once: the terminal's own echo is off.
static void Echo(const char* sz) {
    if (!InputIsTyped()) return;
    Emit(sz);
    if (!pCapture) std::fflush(stdout);
}

}  // namespace dos

int DosGetKey() {
    dos::cIdleSinceInput = 0;
    // Raw before the prompt shows, so a key typed the moment it appears is not echoed.
    bool fTty = dos::fInputIsTty && !dos::fMemInput;
    if (fTty) dos::EnterRaw();
    DosFlush();
    int ch;
    do ch = dos::ReadKey();
    while (ch == dos::kKeyLeft || ch == dos::kKeyOther);
    if (fTty) dos::LeaveRaw();
    return ch == dos::kKeyBreak ? 3 : ch;
}

namespace dos {

// DOS line input: printable characters are stored and echoed; Backspace and Left
// take back the last one; Escape clears the line; Enter ends it. Every other key
// stores nothing, so no control byte ever reaches a path. With pfEnded (the CON
// device's lines), Ctrl+Z is shown as ^Z and ends the input once Enter ends its
// line; Ctrl+D ends both at once, as at the host's own terminals.
static int ReadLine(char* szLine, int cb, DOSLINEFITS fnFits, bool* pfEnded) {
    cIdleSinceInput = 0;
    bool fTty = fInputIsTty && !fMemInput;
    if (fTty) EnterRaw();
    DosFlush();
    int cch = 0;
    bool fAny = false, fOver = false, fEnd = false;
    for (;;) {
        int ch = ReadKey();
        if (ch < 0 || ch == kKeyBreak) {
            // Half a line cut by a failed read or by Ctrl+C is not the answer.
            fEnd = !fAny || fInputLost || ch == kKeyBreak;
            break;
        }
        fAny = true;
        if (ch == 13) {
            if (InputIsTyped()) fNewlinePending = true;
            break;
        }
        if (pfEnded && ch == 4) {
            *pfEnded = true;
            break;
        }
        if (pfEnded && ch == 26) {
            if (!*pfEnded) Echo("^Z");
            *pfEnded = true;
        } else if (pfEnded && *pfEnded) {
            // Nothing after the ^Z belongs to the text.
        } else if (ch == 8 || ch == 127 || ch == kKeyLeft) {
            if (cch > 0) {
                cch--;
                Echo("\b \b");
            }
        } else if (ch == 27) {
            for (; cch > 0; cch--) Echo("\b \b");
        } else if (ch >= 0x20 && ch <= 0x7E) {
            szLine[cch] = static_cast<char>(ch);
            if (cch < cb - 1 && (!fnFits || fnFits(szLine, cch + 1))) {
                cch++;
                char sz[2] = {static_cast<char>(ch), '\0'};
                Echo(sz);
            } else {
                fOver = true;  // the line is full: DOS beeps and keeps what it has
                Echo("\a");
            }
        }
    }
    if (cb > 0) szLine[cch] = '\0';
    if (fTty) LeaveRaw();
    if (fEnd) return -1;
    return fOver ? -2 : cch;
}

// Input bytes as they come, at most cb: what one read of the input gives, or a
// byte at a time from a test's input or after a byte given back. 0 at the end.
static int ReadRun(char* pb, int cb) {
    if (fMemInput || chPushedBack >= 0 || fInputLost) {
        int ch = ReadByte(-1);
        if (ch < 0) return 0;
        pb[0] = static_cast<char>(ch);
        return 1;
    }
    for (;;) {
        ssize_t n = read(0, pb, static_cast<size_t>(cb));
        if (n >= 0) return static_cast<int>(n);
        // Ctrl+C, caught, ends what is read now, not the input.
        if (errno == EINTR && fCatchingBreak && fBreak) return 0;
        if (errno == EINTR) continue;
        fInputLost = true;
        return 0;
    }
}

// A typed line for CON, with its CR LF unless Ctrl+Z or Ctrl+D ended the input on it.
static void ReadConsoleLine() {
    char szLine[128];  // DOS's own limit for a typed line
    bool fEnded = false;
    bool fTty = fInputIsTty && !fMemInput;
    if (fTty) fCtrlZIsKey = 1;
    int cch = ReadLine(szLine, sizeof szLine, nullptr, &fEnded);
    fCtrlZIsKey = 0;
    if (cch == -1) {
        fConsoleEnded = true;
        return;
    }
    strConsoleLine = szLine;
    if (!fEnded) strConsoleLine += "\r\n";
    iConsoleLine = 0;
    fConsoleEnded = fEnded;
}

}  // namespace dos

int DosGetLine(char* szLine, int cb, DOSLINEFITS fnFits) {
    return dos::ReadLine(szLine, cb, fnFits, nullptr);
}

int DosReadConsole(char* pb, int cb) {
    if (cb <= 0) return 0;
    for (;;) {
        if (dos::iConsoleLine < dos::strConsoleLine.size()) {
            size_t n = std::min(static_cast<size_t>(cb), dos::strConsoleLine.size() - dos::iConsoleLine);
            std::memcpy(pb, dos::strConsoleLine.data() + dos::iConsoleLine, n);
            dos::iConsoleLine += n;
            return static_cast<int>(n);
        }
        if (dos::fConsoleEnded) return 0;
        if (dos::InputIsTyped()) {
            dos::ReadConsoleLine();
            continue;
        }
        int n = dos::ReadRun(pb, cb);
        if (n <= 0) {
            dos::fConsoleEnded = true;
            return 0;
        }
        if (dos::fSkipLf) {
            // The LF of a CR LF that ended a key or a line before belongs to it.
            dos::fSkipLf = false;
            if (pb[0] == '\n' && --n == 0) continue;
            if (pb[0] == '\n') std::memmove(pb, pb + 1, static_cast<size_t>(n));
        }
        if (const void* pz = std::memchr(pb, 26, static_cast<size_t>(n))) {
            n = static_cast<int>(static_cast<const char*>(pz) - pb);
            dos::fConsoleEnded = true;
        }
        return n;
    }
}

// ---- Ctrl+C ------------------------------------------------------------------------

namespace dos {

static void OnBreak(int) {
    fBreak = 1;
}

}  // namespace dos

// No SA_RESTART: a read or a wait that Ctrl+C interrupts comes back at once. A
// program started with Ctrl+C ignored (nohup, a background job) keeps it so.
void DosCatchBreak(int fOn) {
    if (fOn && !dos::fCatchingBreak) {
        struct sigaction sa = {};
        sa.sa_handler = dos::OnBreak;
        sa.sa_flags = SA_ONSTACK;
        sigemptyset(&sa.sa_mask);
        dos::fBreak = 0;
        if (sigaction(SIGINT, nullptr, &dos::saOldInt) != 0 || dos::saOldInt.sa_handler == SIG_IGN) return;
        dos::fCatchingBreak = sigaction(SIGINT, &sa, nullptr) == 0;
    } else if (!fOn && dos::fCatchingBreak) {
        sigaction(SIGINT, &dos::saOldInt, nullptr);
        dos::fCatchingBreak = false;
    }
}

int DosTakeBreak() {
    int fWas = dos::fBreak;
    dos::fBreak = 0;
    return fWas ? 1 : 0;
}

// A program going round without asking anything may be waiting for something
// outside it (a file that appears): past the first calls it gives the processor
// away between its rounds, and a signal still ends it at once.
void DosIdle() {
    if (++dos::cIdleSinceInput <= dos::kIdleCallsFree) return;
    if (dos::pcIdleWaits)
        ++*dos::pcIdleWaits;
    else
        poll(nullptr, 0, dos::kIdleWaitMs);
}

// ---- Test hooks --------------------------------------------------------------------

namespace dos {

void SetConsoleInput(const char* pb, size_t cb, bool fTyped) {
    strInput.assign(pb, cb);
    iInput = 0;
    fMemInput = true;
    fMemTyped = fTyped;
    chPushedBack = -1;
    fSkipLf = false;
    fNewlinePending = false;
    strConsoleLine.clear();
    iConsoleLine = 0;
    fConsoleEnded = false;
}

void CaptureConsoleOutput(std::string* pOut) {
    pCapture = pOut;
}

void CountIdleWaits(long* pc) {
    pcIdleWaits = pc;
    cIdleSinceInput = 0;
}

void ResetConsole() {
    strInput.clear();
    iInput = 0;
    fMemInput = false;
    fMemTyped = false;
    fInputLost = false;
    chPushedBack = -1;
    fSkipLf = false;
    fNewlinePending = false;
    pCapture = nullptr;
    fUtf8 = -1;
    cIdleSinceInput = 0;
    pcIdleWaits = nullptr;
    strConsoleLine.clear();
    iConsoleLine = 0;
    fConsoleEnded = false;
}

}  // namespace dos
