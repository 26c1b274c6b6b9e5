// command.com: runs one command line ("/c" and the line) with the internal
// commands of DOS on mapped paths; anything else goes to the host shell as written.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dos.h"
#include "dos_internal.h"

namespace {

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

// DOS wildcards, case ignored: "*" any run, "?" one character; "*.*" matches every name.
bool Matches(const char* pat, const char* name) {
    if (std::strcmp(pat, "*.*") == 0) return true;
    for (; *pat; pat++, name++) {
        if (*pat == '*') {
            for (const char* p = name;; p++) {
                if (Matches(pat + 1, p)) return true;
                if (!*p) return false;
            }
        }
        if (!*name || (*pat != '?' && std::toupper(static_cast<unsigned char>(*pat)) !=
                                         std::toupper(static_cast<unsigned char>(*name))))
            return false;
    }
    return *name == '\0';
}

// The files a DOS path names (its last part may hold wildcards): {host path, name}.
std::vector<std::pair<std::string, std::string>> Expand(const std::string& dosPath) {
    std::vector<std::pair<std::string, std::string>> files;
    size_t iCut = dosPath.find_last_of("\\:/");
    std::string dir = iCut == std::string::npos ? "" : dosPath.substr(0, iCut + 1);
    std::string pattern = iCut == std::string::npos ? dosPath : dosPath.substr(iCut + 1);
    std::string hostDir;
    if (!Host(dir.empty() ? "." : dir, hostDir)) return files;
    if (pattern.find_first_of("*?") == std::string::npos) {
        std::string host;
        if (Host(dosPath, host) && !IsDir(host) && access(host.c_str(), F_OK) == 0)
            files.push_back({host, host.substr(host.rfind('/') + 1)});
        return files;
    }
    DIR* pd = opendir(hostDir.c_str());
    if (!pd) return files;
    while (struct dirent* pe = readdir(pd)) {
        std::string full = hostDir + "/" + pe->d_name;
        if (pe->d_name[0] != '.' && Matches(pattern.c_str(), pe->d_name) && !IsDir(full))
            files.push_back({full, pe->d_name});
    }
    closedir(pd);
    return files;
}

bool AppendFile(const std::string& from, int fdOut) {
    int fdIn = open(from.c_str(), O_RDONLY);
    if (fdIn < 0) return false;
    char buf[65536];
    ssize_t n;
    bool fOk = true;
    while (fOk && (n = read(fdIn, buf, sizeof buf)) > 0) fOk = write(fdOut, buf, static_cast<size_t>(n)) == n;
    if (n < 0) fOk = false;
    close(fdIn);
    return fOk;
}

// COPY source[+source...] [destination]
int Copy(const std::string& args) {
    std::string joined;
    for (char ch : args) joined += ch == '+' ? ' ' : ch;
    std::vector<std::string> words = Words(joined);
    if (words.empty()) {
        Say("Required parameter missing\n");
        return 1;
    }
    std::string dest = words.size() > 1 ? words.back() : ".";
    if (words.size() > 1) words.pop_back();
    std::vector<std::pair<std::string, std::string>> sources;
    for (const std::string& w : words)
        for (auto& f : Expand(w)) sources.push_back(f);
    if (sources.empty()) {
        Say("File not found\n");
        Say("        0 file(s) copied\n");
        return 1;
    }
    std::string hostDest;
    if (!Host(dest, hostDest)) {
        Say("Invalid drive specification\n");
        return 1;
    }
    bool fIntoDir = IsDir(hostDest) || dest.back() == '\\' || dest.back() == ':';
    int cCopied = 0;
    // Several sources (named with or without "+", or by a wildcard) into one file are joined.
    if (sources.size() > 1 && !fIntoDir) {
        int fd = open(hostDest.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        bool fOk = fd >= 0;
        for (auto& f : sources) fOk = fOk && AppendFile(f.first, fd);
        if (fd >= 0 && close(fd) != 0) fOk = false;
        if (!fOk) {
            Say("File creation error\n");
            return 1;
        }
        cCopied = 1;
    } else {
        for (auto& f : sources) {
            std::string target = fIntoDir ? hostDest + "/" + f.second : hostDest;
            if (target == f.first) {
                Say("File cannot be copied onto itself\n");
                return 1;
            }
            // A copied program stays a program: the host keeps that in the mode bits.
            struct stat st;
            mode_t mode = stat(f.first.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0666;
            int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
            bool fOk = fd >= 0 && AppendFile(f.first, fd);
            if (fd >= 0 && close(fd) != 0) fOk = false;
            if (!fOk) {
                Say("File creation error\n");
                Say("        " + std::to_string(cCopied) + " file(s) copied\n");
                return 1;
            }
            cCopied++;
        }
    }
    Say("        " + std::to_string(cCopied) + " file(s) copied\n");
    return 0;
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
    for (auto& f : files) unlink(f.first.c_str());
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
