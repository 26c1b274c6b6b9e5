// The internal commands that are not file commands, and the table of every
// internal command by its word.
#include <string>

#include "command_internal.h"

namespace command {

namespace {

// ECHO as DOS users write it: "ECHO." a blank line (or the text after the dot),
// "ECHO OFF" and "ECHO ON" nothing, "ECHO" alone the state, anything else the
// text after the blank that ends the word.
int Echo(const std::string& tail) {
    if (!tail.empty() && tail[0] == '.') {
        Say(tail.substr(1) + "\n");
        return 0;
    }
    std::string text = !tail.empty() && (tail[0] == ' ' || tail[0] == '\t') ? tail.substr(1) : tail;
    std::vector<std::string> words = Words(text);
    if (words.empty()) {
        Say("ECHO is on\n");
    } else if (words.size() == 1 && (Upper(words[0]) == "ON" || Upper(words[0]) == "OFF")) {
        // A single command line has no echo to turn off.
    } else {
        Say(text + "\n");
    }
    return 0;
}

int Exit(const std::string&) {
    return 0;
}

// Every internal command by its word, the long spellings beside the short.
const struct {
    const char* szWord;
    COMMANDPROC pfn;
} kInternalCommands[] = {
    {"CD", Cd},       {"CHDIR", Cd},  {"COPY", Copy}, {"DEL", Del},   {"ECHO", Echo},     {"ERASE", Del},
    {"EXIT", Exit},   {"MD", Md},     {"MKDIR", Md},  {"RD", Rd},     {"REN", Ren},       {"RENAME", Ren},
    {"RMDIR", Rd},    {"TYPE", Type},
};

}  // namespace

COMMANDPROC FindInternal(const std::string& word) {
    for (const auto& c : kInternalCommands)
        if (word == c.szWord) return c.pfn;
    return nullptr;
}

}  // namespace command
