// command.com's COPY: sources joined with "+", wildcards, text and binary modes,
// the result built beside its target and put in place whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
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

}  // namespace command
