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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dos.h"
#include "dos_internal.h"
#include "wildcards.h"

namespace {

using command::ApplyTemplate;
using command::HasWildcards;
using command::MatchesPattern;

std::string Upper(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

void Say(const std::string& s) {
    DosPrint(s.c_str());
}

// Words of a command's arguments, split at blanks; "+" also separates COPY sources.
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
std::vector<Found> Expand(const std::string& dosPath) {
    std::vector<Found> files;
    std::string dir, pattern, hostDir;
    SplitDosPath(dosPath, dir, pattern);
    if (!HasWildcards(pattern)) {
        std::string host;
        if (!Host(dosPath, host)) return files;
        if (IsDir(host)) return pattern.empty() ? files : Expand(dosPath + "\\*.*");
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
        fOk = write(fdOut, buf, static_cast<size_t>(n)) == n;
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
// The copy is a new file: attributes are not carried, only a program stays one.
bool RunCopyJob(const CopyJob& job) {
    struct stat st;
    bool fProgram = stat(job.inputs[0].first.c_str(), &st) == 0 && (st.st_mode & S_IXUSR);
    std::string temp;
    int fd = dos::CreateReplacement(job.target.c_str(), fProgram, temp);
    if (fd < 0) return false;
    for (const auto& [from, fText] : job.inputs) {
        if (!AppendFile(from, fText, fd)) {
            dos::DropReplacement(fd, temp);
            return false;
        }
    }
    return dos::CommitReplacement(fd, temp, job.target.c_str());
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
            char chSwitch = static_cast<char>(std::toupper(static_cast<unsigned char>(args[i + 1])));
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

int Del(const std::string& args) {
    std::vector<std::string> words = Words(args);
    if (words.empty()) {
        Say("Required parameter missing\n");
        return 1;
    }
    auto files = Expand(words[0]);
    if (files.empty()) {
        Say("File not found\n");
        return 1;
    }
    for (auto& f : files) unlink(f.host.c_str());
    return 0;
}

int Ren(const std::string& args) {
    std::vector<std::string> words = Words(args);
    if (words.size() < 2) {
        Say("Required parameter missing\n");
        return 1;
    }
    std::string from = words[0];
    size_t iCut = from.find_last_of("\\:");
    std::string to = (iCut == std::string::npos ? "" : from.substr(0, iCut + 1)) + words[1];
    if (DosRename(from.c_str(), to.c_str()) != 0) {
        Say("Duplicate file name or file not found\n");
        return 1;
    }
    return 0;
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
        chDrive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
        path = path.substr(2);
    }
    if (!dos::SetDriveCurrentDir(chDrive, path.c_str())) {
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
    DosClose(pf);
    return 0;
}

int HostShell(const std::string& line) {
    DosFlush();
    pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return 1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) Say("Bad command or file name\n");
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

int RunLine(const std::string& line) {
    size_t iStart = line.find_first_not_of(" \t");
    if (iStart == std::string::npos) return 0;
    std::string rest = line.substr(iStart);
    size_t iEnd = rest.find_first_of(" \t");
    std::string word = Upper(rest.substr(0, iEnd));
    std::string args = iEnd == std::string::npos ? "" : rest.substr(iEnd + 1);
    if (word.size() == 2 && word[1] == ':' && std::isalpha(static_cast<unsigned char>(word[0]))) {
        if (!dos::SetCurrentDrive(word[0])) {
            Say("Invalid drive specification\n");
            return 1;
        }
        return 0;
    }
    if (word == "COPY") return Copy(args);
    if (word == "DEL" || word == "ERASE") return Del(args);
    if (word == "REN" || word == "RENAME") return Ren(args);
    if (word == "MD" || word == "MKDIR") return Md(args);
    if (word == "RD" || word == "RMDIR") return Rd(args);
    if (word == "CD" || word == "CHDIR") return Cd(args);
    if (word == "TYPE") return Type(args);
    if (word == "ECHO") {
        Say(args.empty() ? "ECHO is on\n" : args + "\n");
        return 0;
    }
    if (word == "EXIT") return 0;
    return HostShell(rest);
}

const char kHelp[] =
    "Runs one command line with drive letters, as the DOS command interpreter did.\n"
    "\n"
    "  command.com /c LINE\n"
    "\n"
    "Internal commands: COPY (wildcards, sources joined with +), DEL or ERASE,\n"
    "REN or RENAME, MD or MKDIR, RD or RMDIR, CD or CHDIR, TYPE, ECHO, EXIT, and a\n"
    "drive change such as C:. Anything else is run by the host shell as written.\n"
    "\n"
    "Drives: DOSDRIVE_A ... DOSDRIVE_Z name each drive's host folder (A defaults to\n"
    "this program's folder, C to a per-user folder); DOSCURDRIVE the current drive.\n";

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
    return r;
}
