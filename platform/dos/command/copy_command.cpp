// command.com's COPY: sources joined with "+", wildcards, text and binary modes,
// the result built beside its target and put in place whole, or sent to a device.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "command_internal.h"
#include "dos.h"
#include "dos_internal.h"
#include "text_common.h"
#include "wildcards.h"

namespace command {

namespace {

// ---- COPY ----------------------------------------------------------------------------------

const char kCtrlZ = 26;

// One name of a COPY line, with the mode its switches gave it.
struct CopyName {
    std::string text;
    int nMode;  // 'A' text (up to the first Ctrl-Z), 'B' every byte, 0 not said
};

// Where one file COPY makes goes: a new file built beside its target, or a device.
struct CopyTarget {
    std::string host;  // the target's host path; empty for a device
    int nDevice = DOSDEV_NONE;
};

// The inputs of one file COPY makes, and where it goes.
struct CopyJob {
    std::vector<std::pair<Found, bool>> inputs;  // each input, and whether it is read as text
    CopyTarget target;
};

// What a device that is never ready answers, as DOS's critical error began.
void SayDeviceFault(int nDevice, bool fWrite) {
    Say(std::string(fWrite ? "Write fault error writing device " : "Read fault error reading device ") +
        DosDeviceName(nDevice) + "\n");
}

// Hands an input's bytes to put, block by block: all of them, or in text mode
// those before its first Ctrl-Z. False when a read or a put failed; a device's
// read fault is said here.
bool ReadInput(const Found& from, bool fText, const std::function<bool(const char*, size_t)>& put) {
    int fdIn = -1;
    if (from.nDevice == DOSDEV_NONE) {
        fdIn = open(from.host.c_str(), O_RDONLY | O_CLOEXEC);
        if (fdIn < 0) return false;
    }
    char buf[65536];
    bool fOk = true, fEnd = false;
    while (fOk && !fEnd) {
        int nErr = 0;
        ssize_t n = fdIn >= 0 ? read(fdIn, buf, sizeof buf) : DosDeviceRead(from.nDevice, buf, sizeof buf, &nErr);
        if (n < 0 && fdIn >= 0 && errno == EINTR) continue;
        if (n <= 0) {
            fOk = n == 0;
            if (!fOk && nErr == 30) SayDeviceFault(from.nDevice, false);
            break;
        }
        if (fText) {
            if (const void* pz = std::memchr(buf, kCtrlZ, static_cast<size_t>(n))) {
                n = static_cast<const char*>(pz) - buf;
                fEnd = true;
            }
        }
        fOk = put(buf, static_cast<size_t>(n));
    }
    if (fdIn >= 0) close(fdIn);
    return fOk;
}

// A copy of one file keeps its date and time, as DOS's did; a join is new.
void KeepTime(const CopyJob& job, int fd) {
    struct stat st;
    if (job.inputs.size() != 1 || job.inputs[0].first.nDevice != DOSDEV_NONE ||
        stat(job.inputs[0].first.host.c_str(), &st) != 0)
        return;
    struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    futimens(fd, times);
}

// Writes the inputs to a device; false after a message.
bool CopyToDevice(const CopyJob& job) {
    int nDevice = job.target.nDevice;
    if (DosDeviceWrite(nDevice, "", 0) != 0) {
        SayDeviceFault(nDevice, true);
        return false;
    }
    for (const auto& [from, fText] : job.inputs) {
        bool fWriteFault = false;
        auto put = [&](const char* pb, size_t cb) {
            fWriteFault = DosDeviceWrite(nDevice, pb, static_cast<int>(cb)) < 0;
            return !fWriteFault;
        };
        if (!ReadInput(from, fText, put)) {
            if (fWriteFault) SayDeviceFault(nDevice, true);
            return false;
        }
    }
    return true;
}

// Builds the target from its inputs in a new file beside it and puts it in place;
// false after a message. Every input is read as it was before the COPY, the
// target among them, so a destination named as a source keeps its old bytes and
// a join always ends. A file written over keeps its mode, owner and group; a new
// one takes the host's default mode, and only a program stays one: no other
// attribute is carried.
bool RunCopyJob(const CopyJob& job) {
    if (job.target.nDevice != DOSDEV_NONE) return CopyToDevice(job);
    const Found& first = job.inputs[0].first;
    struct stat st;
    bool fProgram = first.nDevice == DOSDEV_NONE && stat(first.host.c_str(), &st) == 0 && (st.st_mode & S_IXUSR);
    // Another writer of the target's folder (an install's merge, a second COPY
    // joining onto it) finishes first: the inputs are read after it.
    common::FolderLock turn;
    if (!turn.Take(job.target.host.c_str()) && errno == EWOULDBLOCK) {
        Say(job.target.host + " is being changed by another program\n");
        Say("File creation error\n");
        return false;
    }
    common::Replacement r;
    bool fOk = dos::CreateReplacement(job.target.host.c_str(), fProgram, r);
    auto put = [&](const char* pb, size_t cb) { return common::WriteAll(r.fd, pb, cb); };
    for (size_t i = 0; fOk && i < job.inputs.size(); i++) {
        if (!ReadInput(job.inputs[i].first, job.inputs[i].second, put)) {
            dos::DropReplacement(r);
            // A device has said its fault; a file that could not be read or written is the target's failure.
            if (job.inputs[i].first.nDevice != DOSDEV_NONE) return false;
            fOk = false;
        }
    }
    if (fOk) {
        KeepTime(job, r.fd);
        common::ReplaceResult result = dos::CommitReplacement(r);
        if (result == common::kReplacedOwnerLost) Say("Owner and group of " + job.target.host + " not kept\n");
        if (result == common::kReplacedGroupKept) Say("Owner of " + job.target.host + " not kept, its group kept\n");
        fOk = result != common::kReplaceFailed;
    }
    if (!fOk) Say("File creation error\n");
    return fOk;
}

int CopyResult(int cCopied, int status) {
    Say("        " + std::to_string(cCopied) + " file(s) copied\n");
    return status;
}

}  // namespace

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
    int nDestDevice = DOSDEV_NONE;
    bool fIntoDir = false, fDestWild = false;
    if (dest.empty()) {
        // A join without a destination goes to its first source; a copy to the current directory.
        if (fJoin) {
            hostDest = sources[0].file.host;
            nDestDevice = sources[0].file.nDevice;
        } else {
            if (!Host(".", hostDest)) return 1;
            fIntoDir = true;
        }
    } else if ((nDestDevice = DosDevice(dest.c_str())) != DOSDEV_NONE) {
        if (nDestDevice < 0) {
            Say("Invalid directory\n");
            return CopyResult(0, 1);
        }
    } else {
        SplitDosPath(dest, destDir, destName);
        fDestWild = HasWildcards(destName);
        int nError = 0;
        if (fDestWild) {
            if (!Host(destDir.empty() ? "." : destDir, hostDest, &nError)) nError = nError ? nError : 3;
        } else if (!Host(dest, hostDest, &nError) || !IsDir(hostDest)) {
            // Not a folder that is there: the name of the file to make, by DOS's rules.
            nError = 0;
            bool fFolder = dest.back() == '\\' || dest.back() == ':';
            if (!fFolder && !HostToMake(dest, hostDest, &nError)) nError = nError ? nError : 3;
        }
        if (nError == 15) {
            Say("Invalid drive specification\n");
            return 1;
        }
        if (nError) {
            Say("File creation error\n");
            return CopyResult(0, 1);
        }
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
    // The file each source makes: in a folder, its name (or the template's) made by DOS's rules.
    auto targetFor = [&](const Found& f, CopyTarget& t) {
        t.nDevice = nDestDevice;
        if (!fIntoDir) {
            t.host = hostDest;
            return true;
        }
        std::string name = fDestWild ? ApplyTemplate(destName, f.name) : f.name;
        return f.nDevice == DOSDEV_NONE && HostToMake(destFolder + name, t.host);
    };

    std::vector<CopyJob> jobs;
    if (fJoin) {
        // Joins are text unless a switch says otherwise.
        CopyJob job;
        if (!targetFor(sources[0].file, job.target)) {
            Say("File creation error\n");
            return CopyResult(0, 1);
        }
        for (const Source& src : sources) {
            // A file a wildcard also finds is not read into itself, as DOS skipped it.
            if (src.fWild && SameFile(src.file.host, job.target.host)) continue;
            job.inputs.push_back({src.file, src.nMode != 'B'});
        }
        if (!job.inputs.empty()) jobs.push_back(job);
    } else {
        for (const Source& src : sources) {
            CopyJob job;
            if (!targetFor(src.file, job.target)) {
                Say("File creation error\n");
                return CopyResult(0, 1);
            }
            job.inputs.push_back({src.file, src.nMode == 'A'});
            jobs.push_back(job);
        }
    }

    int cCopied = 0, status = 0;
    for (const CopyJob& job : jobs) {
        if (!fJoin && job.target.nDevice == DOSDEV_NONE && SameFile(job.inputs[0].first.host, job.target.host)) {
            Say("File cannot be copied onto itself\n");
            status = 1;
            continue;
        }
        if (job.target.nDevice == DOSDEV_NONE && IsReadOnly(job.target.host)) {
            Say("Access denied\n");
            status = 1;
            continue;
        }
        if (!RunCopyJob(job)) return CopyResult(cCopied, 1);
        cCopied++;
    }
    return CopyResult(cCopied, status);
}

}  // namespace command
