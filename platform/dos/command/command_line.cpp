// The command line: its pipes, each command's redirections, then the command
// its first word names. Standard input and output are pointed at files only for
// the command that asked, and put back after it, so that the next line of a
// batch file finds them as they were.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "command_internal.h"
#include "dos.h"
#include "dos_internal.h"

namespace command {

bool fInPipe;

namespace {

// ---- Redirection ----------------------------------------------------------------------

struct Redirection {
    std::string outName, inName;  // DOS paths, empty when not redirected
    bool fAppend = false;         // ">>": the output goes on at the file's end
};

// Takes ">", ">>" and "<" with their file names out of the text, leaving a
// blank in their place. False after a message when a name is missing.
bool TakeRedirections(std::string& text, Redirection& r) {
    std::string rest;
    for (size_t i = 0; i < text.size();) {
        char ch = text[i];
        if (ch != '>' && ch != '<') {
            rest += ch;
            i++;
            continue;
        }
        bool fOut = ch == '>';
        i++;
        if (fOut) {
            r.fAppend = i < text.size() && text[i] == '>';
            if (r.fAppend) i++;
        }
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) i++;
        std::string name;
        while (i < text.size() && !std::strchr(" \t<>", text[i])) name += text[i++];
        if (name.empty()) {
            Say("Syntax error\n");
            return false;
        }
        (fOut ? r.outName : r.inName) = name;
        rest += ' ';
    }
    text = rest;
    return true;
}

// Standard input and output as they were before a command took them, to be put back.
struct SavedStreams {
    bool fInMoved = false, fOutMoved = false;
    int fdIn = -1, fdOut = -1;  // copies of the old descriptors (-1: there was none)
    bool fWasToFile = false;    // fOutToFile before
};

// Points standard input (0) or output (1) at fd, keeping the old one first;
// fToFile: what is said there is DOS text in a file (or a pipe's file).
void MoveStream(int fdStd, int fd, SavedStreams& saved, bool fToFile = true) {
    bool& fMoved = fdStd == 0 ? saved.fInMoved : saved.fOutMoved;
    if (fdStd == 1) {
        DosFlush();
        std::fflush(stdout);
    }
    if (!fMoved) {
        (fdStd == 0 ? saved.fdIn : saved.fdOut) = fcntl(fdStd, F_DUPFD_CLOEXEC, 3);
        if (fdStd == 1) saved.fWasToFile = fOutToFile;
        fMoved = true;
    }
    dup2(fd, fdStd);
    if (fdStd == 0)
        dos::ConsoleInputChanged();
    else
        fOutToFile = fToFile;
}

// Puts one stream back as it was: its old descriptor, or closed.
void PutBackStream(int fdStd, int fdSaved) {
    if (fdSaved >= 0) {
        dup2(fdSaved, fdStd);
        close(fdSaved);
    } else {
        close(fdStd);
    }
}

// Puts both streams back. False when what was written to a file could not all
// be written (a full disk): that is no success, as DOS's "Write fault" said.
bool PutBack(SavedStreams& saved) {
    bool fWritten = true;
    if (saved.fOutMoved) {
        fWritten = std::fflush(stdout) == 0 && !std::ferror(stdout);
        std::clearerr(stdout);
        PutBackStream(1, saved.fdOut);
        fOutToFile = saved.fWasToFile;
        if (!fWritten) {
            DosFlush();
            std::fputs("Write fault\n", stderr);
        }
    }
    if (saved.fInMoved) {
        PutBackStream(0, saved.fdIn);
        dos::ConsoleInputChanged();
    }
    saved = SavedStreams();
    return fWritten;
}

// ---- Pipes ---------------------------------------------------------------------------

// The file between two commands of a pipe, as DOS made one: in the host's
// temporary folder, and nameless from the start, so nothing is left of it
// whatever ends the run.
int NewPipeFile() {
    const char* szTmp = std::getenv("TMPDIR");
    std::string name = std::string(szTmp && *szTmp ? szTmp : "/tmp") + "/quill-pipe-XXXXXX";
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) unlink(name.c_str());
    return fd;
}

// The line cut at each "|".
std::vector<std::string> PipeParts(const std::string& line) {
    std::vector<std::string> parts(1);
    for (char ch : line) {
        if (ch == '|')
            parts.emplace_back();
        else
            parts.back() += ch;
    }
    return parts;
}

bool IsBlank(const std::string& s) {
    return s.find_first_not_of(" \t") == std::string::npos;
}

// ---- The command word ----------------------------------------------------------------------

// The command word is its letters: DOS read "CD\", "CD.." and "COPY/B" as
// commands too. Its end (iEnd) and the character after it.
std::string CommandWord(const std::string& text, size_t& iEnd) {
    iEnd = 0;
    while (iEnd < text.size() && std::isalpha(static_cast<unsigned char>(text[iEnd]))) iEnd++;
    std::string word = Upper(text.substr(0, iEnd));
    char chAfter = iEnd < text.size() ? text[iEnd] : '\0';
    if (chAfter && !std::strchr(" \t\\/.+;,=<>|", chAfter)) word.clear();
    // A dot after the word is part of a program's name, but for "CD.." and "ECHO.".
    if (chAfter == '.' && word != "CD" && word != "CHDIR" && word != "ECHO") word.clear();
    return word;
}

// The text without its blanks before and after, and without the "@" that
// keeps a batch file's line from being shown.
std::string Trimmed(const std::string& text) {
    size_t iStart = text.find_first_not_of(" \t@");
    if (iStart == std::string::npos) return "";
    std::string rest = text.substr(iStart);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
    return rest;
}

// One command of a line with its own redirections; fdIn and fdOut are the pipe
// files around it (-1 for none), which its redirections override. lineStart:
// the faults before the line, whose pipe carries the earlier commands' faults
// into the output of the last.
int RunPipePart(std::string text, int fdIn, int fdOut, const FaultMark& lineStart) {
    SavedStreams saved;
    if (fdIn >= 0) MoveStream(0, fdIn, saved);
    if (fdOut >= 0) MoveStream(1, fdOut, saved);
    Redirection r;
    int status = 1;
    bool fReady = TakeRedirections(text, r);
    // CON is the console that is there already (kKeepStream); NUL a host null device.
    if (fReady && !r.inName.empty()) {
        int fd = OpenRedirection(r.inName, false, false, nullptr);
        fReady = fd != -1;
        if (fd >= 0) {
            MoveStream(0, fd, saved);
            close(fd);
        }
    }
    OutputFile newFile;
    if (fReady && !r.outName.empty()) {
        bool fFile = false;
        int fd = OpenRedirection(r.outName, true, r.fAppend, &fFile, &newFile);
        fReady = fd != -1;
        if (fd >= 0) {
            MoveStream(1, fd, saved, fFile);
            if (!newFile.fActive) close(fd);
        }
    }
    if (fReady) status = RunCommand(text);
    bool fWritten = PutBack(saved);
    if (newFile.fActive) {
        // Whatever the command's status, what it wrote takes the file's place, as
        // DOS left it; but short output (a write fault, a read fault, a kill) leaves
        // the old file whole, and the messages that went into the new one are shown.
        bool fShort = !fWritten || FaultsSince(lineStart);
        std::string said = fShort ? TakeFaultsSince(lineStart) : "";
        if (!said.empty()) {
            DosFlush();
            std::fputs(said.c_str(), stderr);
        }
        if (!FinishOutputFile(newFile, fShort)) fWritten = false;
    } else if (!r.outName.empty()) {
        // Appended to a file or sent to a device: the messages are there, and a
        // file the whole line goes into is not this command's.
        TakeFaultsSince(lineStart);
    }
    if (!fWritten && status == 0) status = 1;
    return status;
}

}  // namespace

int RunCommand(const std::string& text) {
    std::string rest = Trimmed(text);
    if (rest.empty()) return 0;
    if (rest.size() == 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') {
        if (!dos::SetCurrentDrive(rest[0])) {
            Say("Invalid drive specification\n");
            return 1;
        }
        return 0;
    }
    size_t iEnd;
    std::string word = CommandWord(rest, iEnd);
    if (COMMANDPROC pfnCommand = FindInternal(word)) return pfnCommand(rest.substr(iEnd));
    return RunExternal(rest);
}

int RunLine(std::string line) {
    // A remark is not read at all: no pipe or redirection in it is made.
    size_t iEnd;
    if (CommandWord(Trimmed(line), iEnd) == "REM") return 0;
    std::vector<std::string> parts = PipeParts(line);
    FaultMark lineStart = MarkFaults();
    if (parts.size() == 1) return RunPipePart(parts[0], -1, -1, lineStart);
    for (const std::string& part : parts) {
        if (IsBlank(part)) {
            Say("Syntax error\n");
            return 1;
        }
    }
    // Each command's output goes into a file that the next one reads from its start.
    int status = 0, fdIn = -1;
    bool fWasInPipe = fInPipe;
    fInPipe = true;
    for (size_t i = 0; i < parts.size(); i++) {
        int fdOut = -1;
        if (i + 1 < parts.size() && (fdOut = NewPipeFile()) < 0) {
            Say("Intermediate file error during pipe\n");
            status = 1;
            break;
        }
        status = RunPipePart(parts[i], fdIn, fdOut, lineStart);
        if (fdIn >= 0) close(fdIn);
        fdIn = fdOut;
        if (fdIn >= 0) lseek(fdIn, 0, SEEK_SET);
    }
    if (fdIn >= 0) close(fdIn);
    fInPipe = fWasInPipe;
    return status;
}

}  // namespace command
