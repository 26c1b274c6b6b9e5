// command.com: runs one command line ("/c" and the line) with the internal
// commands of DOS on mapped paths; anything else goes to the host shell as written.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dos.h"
#include "dos_internal.h"
#include "text_common.h"
#include "wildcards.h"

namespace {

using command::ApplyTemplate;
using command::HasWildcards;
using command::MatchesPattern;

// ---- Module state ----------------------------------------------------------------

static bool fOutToFile;  // standard output was sent to a file by ">" or ">>": DOS text goes there

std::string Upper(std::string s) {
    for (char& ch : s) ch = common::ToUpperAscii(ch);
    return s;
}

// What a command prints: to the screen through the console; into a file sent
// there by ">" as DOS text, the bytes as they are and each line ended by CR LF.
void Say(const std::string& s) {
    if (!fOutToFile) {
        DosPrint(s.c_str());
        return;
    }
    std::string out;
    for (char ch : s) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

// Words of a command's arguments, split at blanks.
std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> v;
    std::string w;
    for (char ch : s) {
        if (ch == ' ' || ch == '\t') {
            if (!w.empty()) v.push_back(w);
            w.clear();
        } else {
            w += ch;
        }
    }
    if (!w.empty()) v.push_back(w);
    return v;
}

bool Host(const std::string& dosPath, std::string& host) {
    char sz[4096];
    if (!dos::MapPath(dosPath.c_str(), sz, sizeof sz)) return false;
    host = sz;
    return true;
}

bool IsDir(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ---- Files a DOS path names -----------------------------------------------------------

struct Found {
    std::string host;  // its host path
    std::string name;  // its name in its folder
};

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The folder part of a DOS path ("C:\APPS\", "C:", "") and the name after it.
void SplitDosPath(const std::string& dosPath, std::string& dir, std::string& name) {
    size_t iCut = dosPath.find_last_of("\\:/");
    dir = iCut == std::string::npos ? "" : dosPath.substr(0, iCut + 1);
    name = iCut == std::string::npos ? dosPath : dosPath.substr(iCut + 1);
}

// The files a DOS path names, in name order: its last part may hold wildcards; a
// folder named alone stands for every file in it, as DOS took it. Hidden host
// names (a leading dot, our temporaries among them) are never matched.
std::vector<Found> Expand(const std::string& dosPath, bool fFolderMeansFiles = true) {
    std::vector<Found> files;
    std::string dir, pattern, hostDir;
    SplitDosPath(dosPath, dir, pattern);
    if (!HasWildcards(pattern)) {
        std::string host;
        if (!Host(dosPath, host)) return files;
        if (IsDir(host)) return pattern.empty() || !fFolderMeansFiles ? files : Expand(dosPath + "\\*.*");
        if (access(host.c_str(), F_OK) == 0) files.push_back({host, host.substr(host.rfind('/') + 1)});
        return files;
    }
    if (!Host(dir.empty() ? "." : dir, hostDir)) return files;
    DIR* pd = opendir(hostDir.c_str());
    if (!pd) return files;
    while (struct dirent* pe = readdir(pd)) {
        std::string full = hostDir + "/" + pe->d_name;
        if (pe->d_name[0] != '.' && MatchesPattern(pattern, pe->d_name) && !IsDir(full))
            files.push_back({full, pe->d_name});
    }
    closedir(pd);
    std::sort(files.begin(), files.end(), [](const Found& a, const Found& b) { return a.name < b.name; });
    return files;
}

// ---- COPY ----------------------------------------------------------------------------------

const char kCtrlZ = 26;

// One name of a COPY line, with the mode its switches gave it.
struct CopyName {
    std::string text;
    int nMode;  // 'A' text (up to the first Ctrl-Z), 'B' every byte, 0 not said
};

// Appends a file's bytes to fdOut: all of them, or in text mode those before its first Ctrl-Z.
bool AppendFile(const std::string& from, bool fText, int fdOut) {
    int fdIn = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (fdIn < 0) return false;
    char buf[65536];
    ssize_t n;
    bool fOk = true, fEnd = false;
    while (fOk && !fEnd && (n = read(fdIn, buf, sizeof buf)) > 0) {
        if (fText) {
            if (const void* pz = std::memchr(buf, kCtrlZ, static_cast<size_t>(n))) {
                n = static_cast<const char*>(pz) - buf;
                fEnd = true;
            }
        }
        fOk = common::WriteAll(fdOut, buf, static_cast<size_t>(n));
    }
    if (!fEnd && n < 0) fOk = false;
    close(fdIn);
    return fOk;
}

// The inputs of one file COPY makes, and where it goes.
struct CopyJob {
    std::vector<std::pair<std::string, bool>> inputs;  // host path, text mode
    std::string target;                                // host path
};

// Builds the target from its inputs in a new file beside it and puts it in place.
// Every input is read as it was before the COPY, the target among them, so a
// destination named as a source keeps its old bytes and a join always ends.
// A file written over keeps its mode, owner and group; a new one takes the host's
// default mode, and only a program stays one: no other attribute is carried.
bool RunCopyJob(const CopyJob& job) {
    struct stat st;
    bool fProgram = stat(job.inputs[0].first.c_str(), &st) == 0 && (st.st_mode & S_IXUSR);
    common::Replacement r;
    if (!dos::CreateReplacement(job.target.c_str(), fProgram, r)) return false;
    for (const auto& [from, fText] : job.inputs) {
        if (!AppendFile(from, fText, r.fd)) {
            dos::DropReplacement(r);
            return false;
        }
    }
    common::ReplaceResult result = dos::CommitReplacement(r);
    if (result == common::kReplacedOwnerLost) Say("Owner and group of " + job.target + " not kept\n");
    return result != common::kReplaceFailed;
}

// A read-only file is not written over, as DOS refused to.
bool IsReadOnly(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & 0222);
}

int CopyResult(int cCopied, int status) {
    Say("        " + std::to_string(cCopied) + " file(s) copied\n");
    return status;
}

// COPY source[+source...] [destination], switches /A /B /V anywhere. The
// sources are joined only with "+"; a blank ends the sources, a second one the
// destination, and anything after that is refused before a byte is written.
int Copy(const std::string& args) {
    std::vector<std::vector<CopyName>> groups;
    bool fJoinNext = false;
    int nMode = 0;
    std::string word;
    auto endWord = [&]() {
        if (word.empty()) return;
        if (groups.empty() || !fJoinNext) groups.push_back({});
        groups.back().push_back({word, nMode});
        word.clear();
        fJoinNext = false;
    };
    for (size_t i = 0; i < args.size(); i++) {
        char ch = args[i];
        // A switch is a slash and one letter; a longer run after a slash is part of a name.
        if (ch == '/' && i + 1 < args.size() && std::isalpha(static_cast<unsigned char>(args[i + 1])) &&
            (i + 2 == args.size() || std::strchr(" \t+/", args[i + 2]))) {
            endWord();
            char chSwitch = common::ToUpperAscii(args[i + 1]);
            if (!std::strchr("ABV", chSwitch)) {
                Say(std::string("Invalid switch - /") + args[i + 1] + "\n");
                return 1;
            }
            if (chSwitch != 'V') {
                nMode = chSwitch;
                // The mode holds for the name just before it too.
                if (!groups.empty() && !fJoinNext) groups.back().back().nMode = nMode;
            }
            i++;
        } else if (ch == '+') {
            endWord();
            fJoinNext = !groups.empty();
        } else if (ch == ' ' || ch == '\t') {
            endWord();
        } else {
            word += ch;
        }
    }
    endWord();
    if (groups.empty()) {
        Say("Required parameter missing\n");
        return 1;
    }
    if (groups.size() > 2 || (groups.size() == 2 && groups[1].size() > 1)) {
        Say("Too many parameters\n");
        return 1;
    }
    const std::vector<CopyName>& names = groups[0];
    std::string dest = groups.size() == 2 ? groups[1][0].text : "";

    // Every source, in order; a name that finds nothing is reported before anything is written.
    struct Source {
        Found file;
        bool fWild;
        int nMode;
    };
    std::vector<Source> sources;
    bool fAnyWild = false;
    for (const CopyName& n : names) {
        std::vector<Found> found = Expand(n.text);
        if (found.empty()) {
            Say("File not found - " + n.text + "\n");
            return CopyResult(0, 1);
        }
        std::string hostName;
        bool fWild = HasWildcards(n.text) || (Host(n.text, hostName) && IsDir(hostName));
        fAnyWild = fAnyWild || HasWildcards(n.text);
        for (Found& f : found) sources.push_back({f, fWild, n.nMode});
    }

    bool fJoin = names.size() > 1;
    std::string hostDest, destDir, destName;
    bool fIntoDir, fDestWild = false;
    if (dest.empty()) {
        // A join without a destination goes to its first source; a copy to the current directory.
        if (fJoin) {
            hostDest = sources[0].file.host;
            fIntoDir = false;
        } else {
            if (!Host(".", hostDest)) return 1;
            fIntoDir = true;
        }
    } else {
        SplitDosPath(dest, destDir, destName);
        fDestWild = HasWildcards(destName);
        std::string hostDestDir;
        if (!Host(fDestWild ? (destDir.empty() ? "." : destDir) : dest, fDestWild ? hostDestDir : hostDest)) {
            Say("Invalid drive specification\n");
            return 1;
        }
        if (fDestWild) hostDest = hostDestDir;
        fIntoDir = fDestWild || IsDir(hostDest) || dest.back() == '\\' || dest.back() == ':';
        if (fIntoDir && !IsDir(hostDest)) {
            Say("Invalid directory\n");
            return 1;
        }
        // Several files into one file that is not a folder are joined, as DOS did.
        if (fAnyWild && !fIntoDir) fJoin = true;
    }
    // The DOS folder the copies go into, for the names' lookup through the drive table.
    std::string destFolder;
    if (fIntoDir && !dest.empty())
        destFolder = fDestWild ? destDir : (dest.back() == '\\' || dest.back() == ':') ? dest : dest + "\\";
    auto targetFor = [&](const Found& f) {
        if (!fIntoDir) return hostDest;
        std::string name = fDestWild ? ApplyTemplate(destName, f.name) : f.name, host;
        return Host(destFolder + name, host) ? host : hostDest + "/" + name;
    };

    std::vector<CopyJob> jobs;
    if (fJoin) {
        // Joins are text unless a switch says otherwise.
        CopyJob job;
        job.target = targetFor(sources[0].file);
        for (const Source& src : sources) {
            // A file a wildcard also finds is not read into itself, as DOS skipped it.
            if (src.fWild && SameFile(src.file.host, job.target)) continue;
            job.inputs.push_back({src.file.host, src.nMode != 'B'});
        }
        if (!job.inputs.empty()) jobs.push_back(job);
    } else {
        for (const Source& src : sources) {
            CopyJob job;
            job.target = targetFor(src.file);
            job.inputs.push_back({src.file.host, src.nMode == 'A'});
            jobs.push_back(job);
        }
    }

    int cCopied = 0, status = 0;
    for (const CopyJob& job : jobs) {
        if (!fJoin && SameFile(job.inputs[0].first, job.target)) {
            Say("File cannot be copied onto itself\n");
            status = 1;
            continue;
        }
        if (IsReadOnly(job.target)) {
            Say("Access denied\n");
            status = 1;
            continue;
        }
        if (!RunCopyJob(job)) {
            Say("File creation error\n");
            return CopyResult(cCopied, 1);
        }
        cCopied++;
    }
    return CopyResult(cCopied, status);
}

// Asks before every file of a folder goes, from the keyboard or the pipe that
// feeds us; the end of the input is a No.
bool SureToDeleteAll() {
    for (;;) {
        Say("Are you sure (Y/N)?");
        DosFlush();
        char szAnswer[80];
        if (DosGetLine(szAnswer, sizeof szAnswer) == -1) {
            Say("\n");
            return false;
        }
        const char* p = szAnswer;
        while (*p == ' ' || *p == '\t') p++;
        char ch = common::ToUpperAscii(*p);
        if (ch == 'Y' || ch == 'N') return ch == 'Y';
    }
}

// DEL or ERASE name: wildcards, a folder meaning every file in it. A file that
// cannot go (read-only, or refused by the host) is reported and the status fails.
int Del(const std::string& args) {
    std::vector<std::string> words = Words(args);
    if (words.empty()) {
        Say("Required parameter missing\n");
        return 1;
    }
    if (words.size() > 1) {
        Say("Too many parameters\n");
        return 1;
    }
    std::string target = words[0], dir, pattern, host;
    if (Host(target, host) && IsDir(host)) target += (target.back() == '\\' || target.back() == ':') ? "*.*" : "\\*.*";
    SplitDosPath(target, dir, pattern);
    std::vector<Found> files = Expand(target);
    if (Upper(pattern) == "*.*" && !SureToDeleteAll()) return 0;
    if (files.empty()) {
        Say("File not found\n");
        return 1;
    }
    int status = 0;
    for (const Found& f : files) {
        if (IsReadOnly(f.host) || unlink(f.host.c_str()) != 0) {
            Say("Access denied\n");
            status = 1;
        }
    }
    return status;
}

// REN or RENAME old new: the old name may hold wildcards and the new one is a
// template for each; the new name is a name only, in the old one's folder.
int Ren(const std::string& args) {
    std::vector<std::string> words = Words(args);
    if (words.size() < 2) {
        Say("Required parameter missing\n");
        return 1;
    }
    if (words.size() > 2) {
        Say("Too many parameters\n");
        return 1;
    }
    const std::string& to = words[1];
    if (to.find_first_of("\\:/") != std::string::npos) {
        Say("Invalid parameter\n");
        return 1;
    }
    std::string dir, pattern;
    SplitDosPath(words[0], dir, pattern);
    std::vector<Found> files = Expand(words[0], false);
    if (files.empty()) {
        Say("Duplicate file name or file not found\n");
        return 1;
    }
    int status = 0;
    for (const Found& f : files) {
        std::string newName = ApplyTemplate(to, f.name);
        if (newName.empty() || DosRename((dir + f.name).c_str(), (dir + newName).c_str()) != 0) {
            Say("Duplicate file name or file not found\n");
            status = 1;
        }
    }
    return status;
}

int Md(const std::string& args) {
    std::vector<std::string> words = Words(args);
    if (words.empty() || DosMakeDir(words[0].c_str()) != 0) {
        Say("Unable to create directory\n");
        return 1;
    }
    return 0;
}

int Rd(const std::string& args) {
    std::vector<std::string> words = Words(args);
    std::string host;
    if (words.empty() || !Host(words[0], host) || rmdir(host.c_str()) != 0) {
        Say("Invalid path, not directory,\nor directory not empty\n");
        return 1;
    }
    return 0;
}

int Cd(const std::string& args) {
    std::vector<std::string> words = Words(args);
    char chDrive = static_cast<char>('A' + DosCurrentDrive());
    if (words.empty()) {
        Say(std::string(1, chDrive) + ":" + dos::DriveCurrentDir(chDrive) + "\n");
        return 0;
    }
    std::string path = words[0];
    if (path.size() >= 2 && path[1] == ':') {
        chDrive = common::ToUpperAscii(path[0]);
        path = path.substr(2);
        // "CD D:" tells that drive's current directory.
        if (path.empty() && dos::DriveRoot(chDrive)) {
            Say(std::string(1, chDrive) + ":" + dos::DriveCurrentDir(chDrive) + "\n");
            return 0;
        }
    }
    if (path.empty() || !dos::SetDriveCurrentDir(chDrive, path.c_str())) {
        Say("Invalid directory\n");
        return 1;
    }
    return 0;
}

int Type(const std::string& args) {
    std::vector<std::string> words = Words(args);
    if (words.empty()) {
        Say("Required parameter missing\n");
        return 1;
    }
    DOSFILE* pf = DosOpen(words[0].c_str(), "r");
    if (!pf) {
        Say("File not found - " + words[0] + "\n");
        return 1;
    }
    char sz[256];
    while (DosGets(sz, sizeof sz, pf)) DosPrint(sz);
    if (DosClose(pf) != 0) {
        Say("Read fault - " + words[0] + "\n");
        return 1;
    }
    return 0;
}

// ECHO as DOS users write it: "ECHO." a blank line (or the text after the dot),
// "ECHO OFF" and "ECHO ON" nothing, "ECHO" alone the state, anything else the text.
int Echo(const std::string& args, bool fDot) {
    std::string word = Upper(Words(args).empty() ? "" : Words(args)[0]);
    if (fDot) {
        Say(args + "\n");
    } else if (Words(args).empty()) {
        Say("ECHO is on\n");
    } else if (Words(args).size() == 1 && (word == "ON" || word == "OFF")) {
        // A single command line has no echo to turn off.
    } else {
        Say(args + "\n");
    }
    return 0;
}

// ---- Programs and the host shell ------------------------------------------------------

bool IsProgram(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(host.c_str(), X_OK) == 0;
}

// The program a first word names: a DOS path through the drive table; a bare
// name in the current directory, then in the folders of PATH (the host's).
std::string FindProgram(const std::string& word) {
    std::string host;
    if (Host(word, host) && IsProgram(host)) return host;
    if (word.find_first_of("\\:/") != std::string::npos) return "";
    const char* szPath = std::getenv("PATH");
    std::string path = szPath ? szPath : "";
    std::string lower = word;
    for (char& ch : lower) ch = common::ToLowerAscii(ch);
    for (size_t i = 0; i <= path.size();) {
        size_t j = path.find(':', i);
        if (j == std::string::npos) j = path.size();
        std::string dir = path.substr(i, j - i);
        if (!dir.empty()) {
            if (IsProgram(dir + "/" + word)) return dir + "/" + word;
            if (IsProgram(dir + "/" + lower)) return dir + "/" + lower;
        }
        i = j + 1;
    }
    return "";
}

// Starts argv[0] (a host path) with these arguments in the host folder of the
// current directory, and waits for it. No shell sees the arguments.
int StartProgram(const std::vector<std::string>& args, bool fShell) {
    std::string folder;
    Host(".", folder);
    DosFlush();
    pid_t pid = fork();
    if (pid == 0) {
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(fShell ? "/bin/sh" : args[0].c_str(), argv.data());
        _exit(127);
    }
    int status;
    if (pid < 0) return 1;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return 1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

// Whether the host shell knows the word as a command of its own or a program, asked quietly.
bool ShellKnows(const std::string& word) {
    pid_t pid = fork();
    if (pid == 0) {
        int fdNull = open("/dev/null", O_RDWR);
        if (fdNull >= 0) {
            dup2(fdNull, 1);
            dup2(fdNull, 2);
        }
        execl("/bin/sh", "sh", "-c", "command -v -- \"$1\"", "sh", word.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status;
    if (pid < 0) return false;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A line that is no internal command: a program we find is run by us with the
// line's words as its arguments; a line the host shell knows how to start goes
// to it as written; anything else is a bad command.
int RunExternal(const std::string& line) {
    std::vector<std::string> words = Words(line);
    std::string program = FindProgram(words[0]);
    if (!program.empty()) {
        words[0] = program;
        return StartProgram(words, false);
    }
    if (ShellKnows(words[0])) return StartProgram({"sh", "-c", line}, true);
    Say("Bad command or file name\n");
    return 127;
}

// ---- Redirection ----------------------------------------------------------------------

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
    std::string host;
    if (!inName.empty()) {
        int fd = Host(inName, host) && !IsDir(host) ? open(host.c_str(), O_RDONLY | O_CLOEXEC) : -1;
        if (fd < 0) {
            Say("File not found\n");
            return false;
        }
        dup2(fd, 0);
        close(fd);
    }
    if (!outName.empty()) {
        if (!Host(outName, host) || IsDir(host) || IsReadOnly(host)) {
            Say(IsReadOnly(host) ? "Access denied\n" : "File creation error\n");
            return false;
        }
        int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (fAppend ? O_APPEND : O_TRUNC), 0666);
        if (fd < 0) {
            Say("File creation error\n");
            return false;
        }
        DosFlush();
        dup2(fd, 1);
        close(fd);
        fOutToFile = true;
    }
    return true;
}

// ---- The line -----------------------------------------------------------------------------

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
    std::string args = rest.substr(iEnd + (chAfter == ' ' || chAfter == '\t' ? 1 : 0));
    if (word == "ECHO") return Echo(chAfter == '.' ? args.substr(1) : args, chAfter == '.');
    if (chAfter == '.' && word != "CD" && word != "CHDIR") word.clear();
    if (word == "COPY") return Copy(args);
    if (word == "DEL" || word == "ERASE") return Del(args);
    if (word == "REN" || word == "RENAME") return Ren(args);
    if (word == "MD" || word == "MKDIR") return Md(args);
    if (word == "RD" || word == "RMDIR") return Rd(args);
    if (word == "CD" || word == "CHDIR") return Cd(args);
    if (word == "TYPE") return Type(args);
    if (word == "EXIT") return 0;
    return RunExternal(rest);
}

const char kHelp[] =
    "Usage: command.com /c LINE\n"
    "Runs one command line as the DOS command interpreter did, on drive letters\n"
    "mapped to host folders. install runs every command line of its scripts here.\n"
    "\n"
    "Internal commands:\n"
    "  COPY src[+src...] [dest] [/A] [/B] [/V]\n"
    "                  copies, or joins the sources named with +; wildcards; without\n"
    "                  a destination a join goes to its first source and a copy to\n"
    "                  the current directory; more names than that are refused\n"
    "                  (\"Too many parameters\") and nothing is written. Joins are text:\n"
    "                  each source up to its first Ctrl-Z, and none is added (/B joins\n"
    "                  every byte). A destination that is also a source keeps its old\n"
    "                  bytes: the result is built beside it and renamed over it. (DOS\n"
    "                  lost a destination named as a later source; this one keeps it.)\n"
    "                  A copy is a new file: read-only is not carried.\n"
    "  DEL, ERASE name deletes (wildcards); *.* asks first; failures say Access denied\n"
    "  REN, RENAME old new   renames (wildcards in both); the new name has no path\n"
    "  MD, MKDIR  RD, RMDIR  CD, CHDIR  TYPE  EXIT  and a drive change such as C:\n"
    "  ECHO text, ECHO. (blank line), ECHO ON and ECHO OFF (print nothing), ECHO\n"
    "Redirection for every command: > file, >> file, < file, with DOS paths.\n"
    "Wildcards: a name splits at its last dot; * fills the rest of its part, ? one\n"
    "character (or none at a part's end); * alone is *. and *.* is every file.\n"
    "\n"
    "Other first words: a program named by a DOS path (A:\\SETUP), in the current\n"
    "directory or along PATH runs with the line's words as its arguments, no shell\n"
    "between; a command the host shell knows goes to it as written; both start in\n"
    "the host folder of the current directory. Anything else: Bad command or file name.\n"
    "\n"
    "Drives: DOSDRIVE_A ... DOSDRIVE_Z name each drive's host folder (A defaults to\n"
    "this program's folder, C to a per-user folder); DOSCURDRIVE the current drive,\n"
    "DOSCURDIR_A ... DOSCURDIR_Z each drive's current directory. Without them the\n"
    "drive and folder holding the host's current folder are current, else C:\\.\n"
    "Under install the current drive and directories carry from one line to the next.\n"
    "\n"
    "Exit status: 0, or 1 when the command failed (127 for a bad command).\n";

}  // namespace

int main(int argc, char** argv) {
    DosInit(argv[0]);
    if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (argc < 3 || strcasecmp(argv[1], "/c") != 0) {
        std::fputs("usage: command.com /c LINE (see --help)\n", stderr);
        return 2;
    }
    std::string line;
    for (int i = 2; i < argc; i++) line += (i > 2 ? " " : "") + std::string(argv[i]);
    int r = RunLine(line);
    DosFlush();
    // Output sent to a file that could not take it (a full disk) is no success.
    if (fOutToFile && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
        std::fputs("Write fault\n", stderr);
        return r ? r : 1;
    }
    return r;
}
