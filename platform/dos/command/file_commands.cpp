// command.com's file commands but COPY: DEL, REN, MD, RD, CD and TYPE; the files
// a DOS path names, which COPY shares; and what a redirection's name opens.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// The files a DOS path names, in name order: its last part may hold wildcards,
// which a name matches as it is or as its 8.3 form; a folder named alone stands
// for every file in it, as DOS took it. Hidden host names (a leading dot, our
// temporaries among them) are never matched. A device is itself.
std::vector<Found> Expand(const std::string& dosPath, bool fFolderMeansFiles) {
    std::vector<Found> files;
    int nDevice = DosDevice(dosPath.c_str());
    if (nDevice != DOSDEV_NONE) {
        if (nDevice > 0) files.push_back({"", DosDeviceName(nDevice), nDevice});
        return files;
    }
    std::string dir, pattern, hostDir;
    SplitDosPath(dosPath, dir, pattern);
    if (!HasWildcards(pattern)) {
        std::string host;
        if (!Host(dosPath, host)) return files;
        if (IsDir(host)) return pattern.empty() || !fFolderMeansFiles ? files : Expand(dosPath + "\\*.*");
        if (access(host.c_str(), F_OK) == 0) files.push_back({host, host.substr(host.rfind('/') + 1)});
        return files;
    }
    std::vector<dos::FolderEntry> entries;
    if (!Host(dir.empty() ? "." : dir, hostDir) || !dos::ListFolder(hostDir.c_str(), entries)) return files;
    for (const dos::FolderEntry& e : entries)
        if (!e.fDir && (MatchesPattern(pattern, e.name) || MatchesPattern(pattern, e.dosName)))
            files.push_back({hostDir + "/" + e.name, e.name});
    return files;
}

// ---- Redirection targets -------------------------------------------------------------

int OpenRedirection(const std::string& name, bool fOut, bool fAppend, bool* pfFile, OutputFile* pNew) {
    if (pfFile) *pfFile = false;
    int nDevice = DosDevice(name.c_str());
    if (nDevice == DOSDEV_CON) return kKeepStream;
    if (nDevice != DOSDEV_NONE) {
        int fd = nDevice > 0 ? dos::OpenDeviceDescriptor(nDevice, fOut) : -1;
        if (fd < 0 && nDevice > 0) {
            Say(std::string(fOut ? "Write fault error writing device " : "Read fault error reading device ") +
                DosDeviceName(nDevice) + "\n");
        } else if (fd < 0) {
            Say(fOut ? "File creation error\n" : "File not found\n");
        }
        return fd;
    }
    std::string host;
    if (!fOut) {
        int fd = Host(name, host) && !IsDir(host) ? open(host.c_str(), O_RDONLY | O_CLOEXEC) : -1;
        if (fd < 0) Say("File not found\n");
        return fd;
    }
    if (!HostToMake(name, host) || IsDir(host) || IsReadOnly(host)) {
        Say(!host.empty() && IsReadOnly(host) ? "Access denied\n" : "File creation error\n");
        return -1;
    }
    struct stat st;
    bool fExists = stat(host.c_str(), &st) == 0;
    if (pNew && !fAppend && (!fExists || S_ISREG(st.st_mode))) {
        // Made empty now, as DOS made it; never through a link that leads nowhere.
        int fdMade = fExists ? -1 : open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if ((!fExists && fdMade < 0) || !dos::CreateReplacement(host.c_str(), false, pNew->r)) {
            if (fdMade >= 0) {
                close(fdMade);
                unlink(host.c_str());
            }
            Say("File creation error\n");
            return -1;
        }
        if (fdMade >= 0) close(fdMade);
        pNew->dosName = name;
        pNew->fActive = true;
        if (pfFile) *pfFile = true;
        return pNew->r.fd;
    }
    int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (fAppend ? O_APPEND : O_TRUNC), 0666);
    if (fd < 0) {
        Say("File creation error\n");
        return -1;
    }
    if (pfFile) *pfFile = true;
    return fd;
}

bool FinishOutputFile(OutputFile& f, bool fKeepOld) {
    if (!f.fActive) return true;
    f.fActive = false;
    DosFlush();
    if (fKeepOld) {
        dos::DropReplacement(f.r);
        std::fprintf(stderr, "%s left as it was\n", f.dosName.c_str());
        return false;
    }
    // An install merging into the folder, or a COPY onto the file, finishes first.
    common::FolderLock turn;
    if (!turn.Take(f.r.target.c_str()) && errno == EWOULDBLOCK) {
        dos::DropReplacement(f.r);
        std::fprintf(stderr, "%s is being changed by another program\n%s left as it was\n", f.r.target.c_str(),
                     f.dosName.c_str());
        return false;
    }
    common::ReplaceResult result = dos::CommitReplacement(f.r);
    if (result == common::kReplacedOwnerLost) std::fprintf(stderr, "Owner and group of %s not kept\n", f.r.target.c_str());
    if (result == common::kReplacedGroupKept)
        std::fprintf(stderr, "Owner of %s not kept, its group kept\n", f.r.target.c_str());
    if (result == common::kReplaceFailed) {
        std::fprintf(stderr, "Write fault\n%s left as it was\n", f.dosName.c_str());
        return false;
    }
    return true;
}

// ---- DEL, REN, MD, RD, CD, TYPE ------------------------------------------------------

// A command that takes at most cMax names, as DOS's parser answered one with more.
static bool TooMany(const std::vector<std::string>& words, size_t cMax) {
    if (words.size() <= cMax) return false;
    Say("Too many parameters - " + words[cMax] + "\n");
    return true;
}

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

// A part of a pattern that takes every part of up to cchMax characters:
// question marks to at least that length, with or without a star after them.
static bool TakesEveryPart(const std::string& part, size_t cchMax) {
    size_t cch = 0;
    for (char ch : part) {
        if (ch == '*') return true;
        if (ch != '?') return false;
        cch++;
    }
    return cch >= cchMax;
}

// A pattern that names every file of its folder: *.*, ????????.???, *.??? and the
// like; a name part alone (*, ????????) asks too, as deleting by it is as broad.
static bool NamesEveryFile(const std::string& pattern) {
    size_t iDot = pattern.rfind('.');
    if (iDot == std::string::npos) return TakesEveryPart(pattern, 8);
    return TakesEveryPart(pattern.substr(0, iDot), 8) && TakesEveryPart(pattern.substr(iDot + 1), 3);
}

// DEL or ERASE name: wildcards, a folder meaning every file in it. A file that
// cannot go (read-only, or refused by the host) is reported and the status fails.
int Del(const std::string& args) {
    std::vector<std::string> words = Words(args);
    if (words.empty()) {
        Say("Required parameter missing\n");
        return 1;
    }
    if (TooMany(words, 1)) return 1;
    std::string target = words[0], dir, pattern, host;
    if (int nDevice = DosDevice(target.c_str())) {
        Say(nDevice > 0 ? "Access denied\n" : "File not found\n");
        return 1;
    }
    if (Host(target, host) && IsDir(host)) target += (target.back() == '\\' || target.back() == ':') ? "*.*" : "\\*.*";
    SplitDosPath(target, dir, pattern);
    std::vector<Found> files = Expand(target);
    if (NamesEveryFile(pattern) && !SureToDeleteAll()) return 0;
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
// template for each; the new name is a name only, in the old one's folder, and
// is made by DOS's rules.
int Ren(const std::string& args) {
    std::vector<std::string> words = Words(args);
    if (words.size() < 2) {
        Say("Required parameter missing\n");
        return 1;
    }
    if (TooMany(words, 2)) return 1;
    const std::string& to = words[1];
    if (to.find_first_of("\\:/") != std::string::npos) {
        Say("Invalid parameter\n");
        return 1;
    }
    std::string dir, pattern;
    SplitDosPath(words[0], dir, pattern);
    std::vector<Found> files = Expand(words[0], false);
    if (files.empty() || files[0].nDevice != DOSDEV_NONE) {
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

// MD or MKDIR name: one folder, its name made by DOS's rules.
int Md(const std::string& args) {
    std::vector<std::string> words = Words(args);
    if (words.empty()) {
        Say("Required parameter missing\n");
        return 1;
    }
    if (TooMany(words, 1)) return 1;
    if (DosMakeDir(words[0].c_str()) != 0) {
        Say("Unable to create directory\n");
        return 1;
    }
    return 0;
}

// RD or RMDIR name: one empty folder, never the current directory.
int Rd(const std::string& args) {
    std::vector<std::string> words = Words(args);
    if (words.empty()) {
        Say("Required parameter missing\n");
        return 1;
    }
    if (TooMany(words, 1)) return 1;
    int nError = 0;
    if (DosRemoveDir(words[0].c_str(), &nError) != 0) {
        Say(nError == 16 ? "Attempt to remove current directory\n"
                         : "Invalid path, not directory,\nor directory not empty\n");
        return 1;
    }
    return 0;
}

// CD or CHDIR: alone (or with a drive alone) tells the current directory, else sets it.
int Cd(const std::string& args) {
    std::vector<std::string> words = Words(args);
    char chDrive = static_cast<char>('A' + DosCurrentDrive());
    if (words.empty()) {
        Say(std::string(1, chDrive) + ":" + dos::DriveCurrentDir(chDrive) + "\n");
        return 0;
    }
    if (TooMany(words, 1)) return 1;
    std::string path = words[0];
    if (path.size() >= 2 && path[1] == ':') {
        chDrive = common::ToUpperAscii(path[0]);
        path = path.substr(2);
        if (!dos::DriveRoot(chDrive)) {
            Say("Invalid drive specification\n");
            return 1;
        }
        // "CD D:" tells that drive's current directory.
        if (path.empty()) {
            Say(std::string(1, chDrive) + ":" + dos::DriveCurrentDir(chDrive) + "\n");
            return 0;
        }
    }
    if (!dos::SetDriveCurrentDir(chDrive, path.c_str())) {
        Say("Invalid directory\n");
        return 1;
    }
    return 0;
}

// TYPE name: the file's bytes up to its first Ctrl-Z, unchanged into a file or a
// pipe (CR LF and code page 437 as they are), shown in the terminal's encoding
// on a terminal. CON is read to its end; NUL holds nothing.
int Type(const std::string& args) {
    std::vector<std::string> words = Words(args);
    if (words.empty()) {
        Say("Required parameter missing\n");
        return 1;
    }
    if (TooMany(words, 1)) return 1;
    const std::string& name = words[0];
    int nDevice = DosDevice(name.c_str());
    std::string host;
    int fd = -1;
    int nOpenError = ENOENT;
    if (nDevice == DOSDEV_NONE && Host(name, host) && !IsDir(host)) {
        while ((fd = open(host.c_str(), O_RDONLY | O_CLOEXEC)) < 0 && errno == EINTR) {}
        if (fd < 0) nOpenError = errno;
    }
    if (nDevice < 0 || (nDevice == DOSDEV_NONE && fd < 0)) {
        // A file that is there but cannot be opened now (the disk failing, no
        // descriptors left) is a fault, not a name that finds nothing.
        bool fNameFault = nOpenError == ENOENT || nOpenError == ENOTDIR || nOpenError == EACCES ||
                          nOpenError == EPERM || nOpenError == ELOOP || nOpenError == ENAMETOOLONG;
        if (fNameFault)
            Say("File not found - " + name + "\n");
        else
            SayFault("Read fault - " + name + "\n");
        return 1;
    }
    char buf[65536];
    for (;;) {
        int nError = 0;
        ssize_t n = fd >= 0 ? read(fd, buf, sizeof buf) : DosDeviceRead(nDevice, buf, sizeof buf, &nError);
        if (n < 0 && fd >= 0 && errno == EINTR) continue;
        if (n < 0) {
            if (fd >= 0) close(fd);
            SayFault(fd >= 0 ? "Read fault - " + name + "\n"
                             : std::string("Read fault error reading device ") + DosDeviceName(nDevice) + "\n");
            return 1;
        }
        const void* pz = std::memchr(buf, 26, static_cast<size_t>(n));
        if (pz) n = static_cast<const char*>(pz) - buf;
        if (n > 0 && DosWriteOutput(buf, static_cast<int>(n)) != 0) break;
        if (n == 0 || pz) break;
    }
    if (fd >= 0) close(fd);
    return 0;
}

}  // namespace command
