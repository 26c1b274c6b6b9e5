// command.com's file commands but COPY: DEL, REN, MD, RD, CD and TYPE, and the
// files a DOS path names, which COPY shares.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command_internal.h"
#include "dos.h"
#include "dos_internal.h"
#include "text_common.h"
#include "wildcards.h"

namespace command {

// A read-only file is not written over, as DOS refused to.
bool IsReadOnly(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & 0222);
}

// ---- Files a DOS path names -----------------------------------------------------------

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
std::vector<Found> Expand(const std::string& dosPath, bool fFolderMeansFiles) {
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

// ---- DEL, REN, MD, RD, CD, TYPE ------------------------------------------------------

// Asks before every file of a folder goes, from the keyboard or the pipe that
// feeds us; the end of the input is a No.
static bool SureToDeleteAll() {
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

}  // namespace command
