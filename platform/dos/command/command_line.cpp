// The command line: its redirections, then the command its first word names.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>

#include "command_internal.h"
#include "dos.h"
#include "dos_internal.h"

namespace command {

namespace {

// Takes ">", ">>" and "<" with their file names out of the line, DOS paths
// through the drive table, and points standard output and input at them.
// False after a message when a file cannot be used; the line is then not run.
bool Redirect(std::string& line) {
    std::string rest, outName, inName;
    bool fAppend = false;
    for (size_t i = 0; i < line.size();) {
        char ch = line[i];
        if (ch != '>' && ch != '<') {
            rest += ch;
            i++;
            continue;
        }
        bool fOut = ch == '>';
        i++;
        if (fOut) {
            fAppend = i < line.size() && line[i] == '>';
            if (fAppend) i++;
        }
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
        std::string name;
        while (i < line.size() && !std::strchr(" \t<>", line[i])) name += line[i++];
        if (name.empty()) {
            Say("Syntax error\n");
            return false;
        }
        (fOut ? outName : inName) = name;
        rest += ' ';
    }
    line = rest;
    if (!inName.empty()) {
        int fd = OpenRedirection(inName, false, false, nullptr);
        if (fd == -1) return false;
        if (fd >= 0) {
            dup2(fd, 0);
            close(fd);
        }
    }
    if (!outName.empty()) {
        bool fFile = false;
        int fd = OpenRedirection(outName, true, fAppend, &fFile);
        if (fd == -1) return false;
        if (fd >= 0) {
            DosFlush();
            dup2(fd, 1);
            close(fd);
            fOutToFile = fFile;
        }
    }
    return true;
}

}  // namespace

int RunLine(std::string line) {
    if (!Redirect(line)) return 1;
    size_t iStart = line.find_first_not_of(" \t");
    if (iStart == std::string::npos) return 0;
    std::string rest = line.substr(iStart);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
    // The command word is its letters: DOS read "CD\", "CD.." and "COPY/B" as commands too.
    size_t iEnd = 0;
    while (iEnd < rest.size() && std::isalpha(static_cast<unsigned char>(rest[iEnd]))) iEnd++;
    std::string word = Upper(rest.substr(0, iEnd));
    char chAfter = iEnd < rest.size() ? rest[iEnd] : '\0';
    if (word.size() == 1 && chAfter == ':' && rest.size() == 2) {
        if (!dos::SetCurrentDrive(word[0])) {
            Say("Invalid drive specification\n");
            return 1;
        }
        return 0;
    }
    if (chAfter && !std::strchr(" \t\\/.+;,=", chAfter)) word.clear();
    // A dot after the word is part of a program's name, but for "CD.." and "ECHO.".
    if (chAfter == '.' && word != "CD" && word != "CHDIR" && word != "ECHO") word.clear();
    if (COMMANDPROC pfnCommand = FindInternal(word)) return pfnCommand(rest.substr(iEnd));
    return RunExternal(rest);
}

}  // namespace command
