// The commands batch files are written with that work on a command line too:
// IF, FOR and PAUSE.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "command_internal.h"
#include "dos.h"
#include "text_common.h"
#include "wildcards.h"

namespace command {

namespace {

bool fInFor;  // a FOR goes round: DOS allowed no FOR in it

// The first word of text from i on (blanks before it skipped), and i after it.
std::string NextWord(const std::string& text, size_t& i, const char* szEnds = " \t") {
    i = text.find_first_not_of(" \t", i);
    if (i == std::string::npos) {
        i = text.size();
        return "";
    }
    size_t iEnd = text.find_first_of(szEnds, i);
    if (iEnd == std::string::npos) iEnd = text.size();
    std::string word = text.substr(i, iEnd - i);
    i = iEnd;
    return word;
}

// IF EXIST's question: a file (wildcards allowed) and not a folder, as DOS
// answered; a device, such as the NUL of "IF EXIST C:\QUILL\NUL", exists in
// every folder that is there.
bool Exists(const std::string& dosPath) {
    return !Expand(dosPath, false).empty();
}

int SyntaxError() {
    Say("Syntax error\n");
    return 1;
}

// A name a wildcard of FOR found, as DOS showed it: in upper case when it is a
// DOS name, else the host's own spelling, which is how such a name is reached.
std::string ShownName(const std::string& name) {
    return IsDosName(name) ? Upper(name) : name;
}

// The set of a FOR: its words, each with wildcards standing for the files they
// find (in name order, with the folder as written before them).
std::vector<std::string> ForItems(const std::string& set) {
    std::vector<std::string> items;
    std::string word;
    for (size_t i = 0; i <= set.size(); i++) {
        if (i < set.size() && !std::strchr(" \t,;=", set[i])) {
            word += set[i];
            continue;
        }
        if (word.empty()) continue;
        if (HasWildcards(word)) {
            std::string dir, pattern;
            SplitDosPath(word, dir, pattern);
            for (const Found& f : Expand(word, false)) items.push_back(dir + ShownName(f.name));
        } else {
            items.push_back(word);
        }
        word.clear();
    }
    return items;
}

// The command with every %V (the letter in any case) given the item.
std::string WithItem(const std::string& command, char chVar, const std::string& item) {
    std::string out;
    for (size_t i = 0; i < command.size(); i++) {
        if (command[i] == '%' && i + 1 < command.size() &&
            common::ToUpperAscii(command[i + 1]) == common::ToUpperAscii(chVar)) {
            out += item;
            i++;
        } else {
            out += command[i];
        }
    }
    return out;
}

// A level, as DOS read one: its digits, and nothing past 255 counts.
int LevelOf(const std::string& number) {
    int n = 0;
    for (char ch : number) n = std::min(n * 10 + (ch - '0'), 256);
    return n;
}

}  // namespace

// IF [NOT] ERRORLEVEL n command, IF [NOT] EXIST file command, IF [NOT]
// text==text command (compared as written, case and all). The command runs
// when the condition holds (or, with NOT, when it does not).
int If(const std::string& tail) {
    size_t i = 0, iCondition = tail.find_first_not_of(" \t");
    std::string word = NextWord(tail, i, " \t=");
    bool fNot = Upper(word) == "NOT";
    if (fNot) {
        iCondition = tail.find_first_not_of(" \t", i);
        word = NextWord(tail, i, " \t=");
    }
    if (word.empty()) return SyntaxError();
    bool fHolds;
    if (Upper(word) == "ERRORLEVEL" && i < tail.size() && tail[i] != '=') {
        std::string number = NextWord(tail, i);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return SyntaxError();
        fHolds = nErrorLevel >= LevelOf(number);
    } else if (Upper(word) == "EXIST" && i < tail.size() && tail[i] != '=') {
        std::string name = NextWord(tail, i);
        if (name.empty()) return SyntaxError();
        fHolds = Exists(name);
    } else {
        // text==text: blanks may stand around the "==", none inside a text.
        size_t iEq = tail.find("==", iCondition);
        if (iEq == std::string::npos) return SyntaxError();
        std::string left = tail.substr(iCondition, iEq - iCondition);
        while (!left.empty() && (left.back() == ' ' || left.back() == '\t')) left.pop_back();
        i = iEq + 2;
        std::string right = NextWord(tail, i);
        if (left.empty() || right.empty() || left.find_first_of(" \t") != std::string::npos) return SyntaxError();
        fHolds = left == right;
    }
    std::string command = tail.substr(i);
    if (command.find_first_not_of(" \t") == std::string::npos) return SyntaxError();
    return fHolds != fNot ? RunCommand(command) : 0;
}

// FOR %V IN (set) DO command: the command once for each item of the set.
int For(const std::string& tail) {
    size_t i = 0;
    std::string var = NextWord(tail, i);
    if (var.size() != 2 || var[0] != '%' || Upper(NextWord(tail, i)) != "IN") return SyntaxError();
    size_t iOpen = tail.find_first_not_of(" \t", i);
    if (iOpen == std::string::npos || tail[iOpen] != '(') return SyntaxError();
    size_t iClose = tail.find(')', iOpen);
    if (iClose == std::string::npos) return SyntaxError();
    std::string set = tail.substr(iOpen + 1, iClose - iOpen - 1);
    i = iClose + 1;
    if (Upper(NextWord(tail, i)) != "DO") return SyntaxError();
    std::string command = tail.substr(i);
    if (command.find_first_not_of(" \t") == std::string::npos) return SyntaxError();
    size_t iWord = 0;
    if (fInFor || Upper(NextWord(command, iWord)) == "FOR") {
        Say("FOR cannot be nested\n");
        return 1;
    }
    fInFor = true;
    int status = 0;
    for (const std::string& item : ForItems(set)) {
        status = RunCommand(WithItem(command, var[1], item));
        if (FlowChanged()) break;
    }
    fInFor = false;
    return status;
}

// PAUSE: waits for a key, from the keyboard or the input given. Ctrl+C shows
// as DOS showed it, and the question whether to stop comes on the next line.
int Pause(const std::string&) {
    Say("Press any key to continue . . . ");
    Say(DosGetKey() == 3 ? "^C" : "\n");
    return 0;
}

}  // namespace command
