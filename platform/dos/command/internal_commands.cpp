// The internal commands that are not file commands, and the table of every
// internal command by its word.
#include <cstdio>
#include <ctime>
#include <string>

#include "command_internal.h"
#include "dos.h"
#include "dos_internal.h"

namespace command {

namespace {

// ---- Module state ----------------------------------------------------------------

// What BREAK and VERIFY were set to, for the rest of the line or batch file.
// Ctrl+C is looked for between a batch file's lines and at every key whatever
// BREAK says, and every copy is written through to the disk whatever VERIFY says.
bool fBreakOn, fVerifyOn;

// ECHO as DOS users write it: "ECHO." a blank line (or the text after the dot),
// "ECHO OFF" and "ECHO ON" set whether batch lines are shown, "ECHO" alone
// tells it, anything else is the text after the blank that ends the word.
int Echo(const std::string& tail) {
    if (!tail.empty() && tail[0] == '.') {
        Say(tail.substr(1) + "\n");
        return 0;
    }
    std::string text = !tail.empty() && (tail[0] == ' ' || tail[0] == '\t') ? tail.substr(1) : tail;
    std::vector<std::string> words = Words(text);
    if (words.empty()) {
        Say(fEchoOn ? "ECHO is on\n" : "ECHO is off\n");
    } else if (words.size() == 1 && (Upper(words[0]) == "ON" || Upper(words[0]) == "OFF")) {
        fEchoOn = Upper(words[0]) == "ON";
    } else {
        Say(text + "\n");
    }
    return 0;
}

// EXIT ends the interpreter, from a batch file too, with ERRORLEVEL as its status.
int Exit(const std::string&) {
    StopBatchFiles(nErrorLevel);
    return nErrorLevel;
}

// CLS clears a terminal's screen; output into a file or a pipe gets nothing.
int Cls(const std::string&) {
    if (!fOutToFile) DosClearScreen();
    return 0;
}

int Ver(const std::string&) {
    Say("\n" + VersionText() + "\n");
    return 0;
}

// DATE and TIME show the host's date and time; they are the host's to set.
int DateOrTime(const std::string& tail, bool fDate) {
    Say(fDate ? "Current date is " + DateText() + "\n" : "Current time is " + TimeText() + "\n");
    if (Words(tail).empty()) return 0;
    Say(fDate ? "The date is kept by the host system and is not changed here\n"
              : "The time is kept by the host system and is not changed here\n");
    return 1;
}

int Date(const std::string& tail) {
    return DateOrTime(tail, true);
}

int Time(const std::string& tail) {
    return DateOrTime(tail, false);
}

// BREAK and VERIFY: the state, or ON and OFF.
int OnOff(const std::string& tail, const char* szName, bool& fOn) {
    std::vector<std::string> words = Words(tail);
    if (words.empty()) {
        Say(std::string(szName) + (fOn ? " is on\n" : " is off\n"));
        return 0;
    }
    if (words.size() != 1 || (Upper(words[0]) != "ON" && Upper(words[0]) != "OFF")) {
        Say("Must specify ON or OFF\n");
        return 1;
    }
    fOn = Upper(words[0]) == "ON";
    return 0;
}

int Break(const std::string& tail) {
    return OnOff(tail, "BREAK", fBreakOn);
}

int Verify(const std::string& tail) {
    return OnOff(tail, "VERIFY", fVerifyOn);
}

// A remark: RunLine has not even looked for pipes in it.
int Rem(const std::string&) {
    return 0;
}

// The tail without the blanks (and, for PATH= and PROMPT=, the "=") before it.
std::string Argument(const std::string& tail, const char* szSkip = " \t") {
    size_t i = tail.find_first_not_of(szSkip);
    return i == std::string::npos ? "" : tail.substr(i);
}

// A name holds no control character and a value no line end (a DOS line
// cannot type them); past that, a SET fails only for want of space.
int SetOrSay(const std::string& name, const std::string& value) {
    bool fGood = value.find_first_of("\r\n") == std::string::npos;
    for (unsigned char ch : name) fGood = fGood && ch >= 0x20;
    if (fGood && dos::SetEnvValue(name, value)) return 0;
    Say(fGood ? "Out of environment space\n" : "Syntax error\n");
    return 1;
}

// SET alone lists the environment; SET NAME=value sets a name (upper case,
// blanks around it dropped) to the value as written; SET NAME= removes it.
int Set(const std::string& tail) {
    std::string text = Argument(tail);
    if (text.empty()) {
        for (const auto& [name, value] : dos::EnvEntries()) Say(name + "=" + value + "\n");
        return 0;
    }
    size_t iEq = text.find('=');
    std::string name = Upper(iEq == std::string::npos ? text : text.substr(0, iEq));
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    if (iEq == std::string::npos || name.empty()) {
        Say("Syntax error\n");
        return 1;
    }
    return SetOrSay(name, text.substr(iEq + 1));
}

// PATH alone shows the DOS path; PATH ; clears it; PATH dirs sets it, in upper
// case as DOS kept it. Its folders are DOS paths, searched for programs.
int Path(const std::string& tail) {
    std::string text = Argument(tail, " \t=");
    if (text.empty()) {
        const char* szPath = dos::EnvValue("PATH");
        Say(szPath ? std::string("PATH=") + szPath + "\n" : "No Path\n");
        return 0;
    }
    return SetOrSay("PATH", text == ";" ? "" : Upper(text));
}

// PROMPT text sets the prompt a batch file shows before the lines it echoes;
// PROMPT alone takes the default back.
int Prompt(const std::string& tail) {
    return SetOrSay("PROMPT", Argument(tail, " \t="));
}

// Every internal command by its word, the long spellings beside the short.
const struct {
    const char* szWord;
    COMMANDPROC pfn;
} kInternalCommands[] = {
    {"BREAK", Break}, {"CALL", Call},   {"CD", Cd},         {"CHDIR", Cd},   {"CLS", Cls},
    {"COPY", Copy},   {"DATE", Date},   {"DEL", Del},       {"DIR", Dir},    {"ECHO", Echo},
    {"ERASE", Del},   {"EXIT", Exit},   {"FOR", For},       {"GOTO", Goto},  {"IF", If},
    {"MD", Md},       {"MKDIR", Md},    {"PATH", Path},     {"PAUSE", Pause}, {"PROMPT", Prompt},
    {"RD", Rd},       {"REM", Rem},     {"REN", Ren},       {"RENAME", Ren}, {"RMDIR", Rd},
    {"SET", Set},     {"SHIFT", Shift}, {"TIME", Time},     {"TYPE", Type},  {"VER", Ver},
    {"VERIFY", Verify}, {"VOL", Vol},
};

}  // namespace

std::string VersionText() {
    return "Quill DOS Version 5.00";
}

// As DOS showed them for the United States: Thu 12-31-1992, 2:05:09.12p.
std::string DateText() {
    time_t t = time(nullptr);
    struct tm tmNow;
    localtime_r(&t, &tmNow);
    char sz[32];
    std::strftime(sz, sizeof sz, "%a %m-%d-%Y", &tmNow);
    return sz;
}

std::string TimeText() {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm tmNow;
    localtime_r(&ts.tv_sec, &tmNow);
    int nHour = tmNow.tm_hour % 12 == 0 ? 12 : tmNow.tm_hour % 12;
    char sz[32];
    std::snprintf(sz, sizeof sz, "%2d:%02d:%02d.%02d%c", nHour, tmNow.tm_min, tmNow.tm_sec,
                  static_cast<int>(ts.tv_nsec / 10000000), tmNow.tm_hour < 12 ? 'a' : 'p');
    return sz;
}

COMMANDPROC FindInternal(const std::string& word) {
    for (const auto& c : kInternalCommands)
        if (word == c.szWord) return c.pfn;
    return nullptr;
}

}  // namespace command
