// DIR and VOL: a disk's listing and its volume, in DOS's own layout.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cinttypes>
#include <utility>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "command_internal.h"
#include "dos.h"
#include "dos_internal.h"
#include "text_common.h"
#include "wildcards.h"

namespace command {

namespace {

// Lines on a page of DIR /P: DOS's 25-line screen, less the line the question
// takes and the one it leaves free.
const int kPageLines = 23;

// One entry of a listing.
struct DirEntry {
    std::string name;     // the host's name
    std::string dosName;  // its 8.3 form, or the host name when DOS could not make one
    bool fDir;
    uint64_t cb;
    time_t tModified;
};

// A volume's serial number, made of the identity of the drive's folder: the
// host keeps none, and the same drive always shows the same one.
std::string SerialNumber(const char* szRoot) {
    struct stat st;
    uint32_t n = 0;
    if (stat(szRoot, &st) == 0)
        n = static_cast<uint32_t>(st.st_dev * 2654435761u) ^ static_cast<uint32_t>(st.st_ino * 40503u);
    char sz[16];
    std::snprintf(sz, sizeof sz, "%04X-%04X", static_cast<unsigned>(n >> 16), static_cast<unsigned>(n & 0xFFFF));
    return sz;
}

// The two lines DIR and VOL begin with; the host gives its folders no label.
std::string VolumeLines(char chDrive) {
    return std::string(" Volume in drive ") + chDrive + " has no label\n Volume Serial Number is " +
           SerialNumber(dos::DriveRoot(chDrive)) + "\n";
}

// The drive a DOS path names: its own letter, else the current drive.
char DriveOf(const std::string& dosPath) {
    if (dosPath.size() >= 2 && dosPath[1] == ':') return common::ToUpperAscii(dosPath[0]);
    return static_cast<char>('A' + DosCurrentDrive());
}

// The name in DIR's columns: the 8.3 form as its name and extension apart, in
// upper case; a host name DOS could not have made as it is.
std::string NameColumns(const DirEntry& e) {
    const std::string& name = e.dosName;
    if (name == "." || name == "..") return name + std::string(12 - name.size(), ' ');
    if (!IsDosName(name)) return name.size() < 12 ? name + std::string(12 - name.size(), ' ') : name + " ";
    size_t iDot = name.find('.');
    std::string base = Upper(name.substr(0, iDot)), ext = iDot == std::string::npos ? "" : Upper(name.substr(iDot + 1));
    return base + std::string(9 - base.size(), ' ') + ext + std::string(3 - ext.size(), ' ');
}

// A host name longer than its 8.3 form is shown after the line too: that exact
// name always reaches it, the 8.3 form only while no other name shares it.
std::string LongName(const DirEntry& e) {
    return IsDosName(e.name) || e.dosName == e.name ? "" : "  " + e.name;
}

// The name in DIR /W's columns: NAME.EXT (or the host name that is no DOS name,
// which is how it is reached), and a folder in brackets.
std::string WideName(const DirEntry& e) {
    std::string name = IsDosName(e.name) ? Upper(e.name) : e.name;
    return e.fDir ? "[" + name + "]" : name;
}

// One line of the listing: name, size or <DIR>, date and time (12-31-92  2:05p).
std::string EntryLine(const DirEntry& e) {
    struct tm tmFile;
    localtime_r(&e.tModified, &tmFile);
    int nHour = tmFile.tm_hour % 12 == 0 ? 12 : tmFile.tm_hour % 12;
    char szSize[32], szWhen[32];
    if (e.fDir)
        std::snprintf(szSize, sizeof szSize, " <DIR>    ");
    else
        std::snprintf(szSize, sizeof szSize, "%10" PRIu64, e.cb);
    std::snprintf(szWhen, sizeof szWhen, "%02d-%02d-%02d  %2d:%02d%c", tmFile.tm_mon + 1, tmFile.tm_mday,
                  tmFile.tm_year % 100, nHour, tmFile.tm_min, tmFile.tm_hour < 12 ? 'a' : 'p');
    return NameColumns(e) + szSize + " " + szWhen + LongName(e) + "\n";
}

// The entries of a host folder that a DOS pattern matches, by their names or
// their 8.3 forms as DOS's wildcards match them: "." and ".." first (outside a
// drive's root, for a pattern of every name), then in name order. The layer
// shows no hidden host name (a leading dot) and no device's name.
std::vector<DirEntry> DirEntries(const std::string& hostDir, const std::string& pattern, bool fRoot) {
    std::vector<DirEntry> entries;
    std::vector<dos::FolderEntry> found;
    if (!dos::ListFolder(hostDir.c_str(), found)) return entries;
    std::vector<std::pair<std::string, std::string>> names;  // host name, 8.3 form
    if (!fRoot && pattern == "*.*") names = {{".", "."}, {"..", ".."}};
    for (const dos::FolderEntry& e : found)
        if (MatchesPattern(pattern, e.name) || MatchesPattern(pattern, e.dosName)) names.emplace_back(e.name, e.dosName);
    for (const auto& [name, dosName] : names) {
        struct stat st;
        if (stat((hostDir + "/" + name).c_str(), &st) != 0) continue;
        entries.push_back({name, dosName, S_ISDIR(st.st_mode), static_cast<uint64_t>(st.st_size), st.st_mtime});
    }
    std::stable_sort(entries.begin() + (!fRoot && pattern == "*.*" ? std::min<size_t>(2, entries.size()) : 0),
                     entries.end(), [](const DirEntry& a, const DirEntry& b) { return Upper(a.name) < Upper(b.name); });
    return entries;
}

// Says the listing's lines, and with /P stops after each page for a key.
class Pager {
public:
    Pager(bool fPause, const std::string& folder) : fPause_(fPause), folder_(folder) {}
    // Says text (whole lines); false when Ctrl+C answered the question of a page's end.
    bool Lines(const std::string& text) {
        Say(text);
        if (!fPause_) return true;
        cLines_ += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        if (cLines_ < kPageLines) return true;
        Say("Press any key to continue . . . ");
        if (DosGetKey() == 3) return false;
        Say("\n\n(continuing " + folder_ + ")\n");
        cLines_ = 2;
        return true;
    }

private:
    bool fPause_;
    std::string folder_;
    int cLines_ = 0;
};

}  // namespace

bool IsDosName(const std::string& name) {
    std::string made;
    return dos::MakeDosName(name, made) && made == name;
}

// DIR [path] [/W] [/P]: a folder named alone is listed whole; a name without an
// extension stands for every extension, as DOS took it ("DIR Q" is Q.*).
int Dir(const std::string& tail) {
    bool fWide = false, fPause = false;
    std::vector<std::string> names;
    for (const std::string& word : Words(tail)) {
        std::string rest = word;
        size_t iSlash = rest.find('/');
        if (iSlash != 0 && iSlash != std::string::npos) {
            names.push_back(rest.substr(0, iSlash));
            rest = rest.substr(iSlash);
        } else if (iSlash == std::string::npos) {
            names.push_back(rest);
            continue;
        }
        // Switches, one after another ("/W/P").
        for (size_t i = 0; i < rest.size(); i += 2) {
            char chSwitch = i + 1 < rest.size() ? common::ToUpperAscii(rest[i + 1]) : '\0';
            if (rest[i] != '/' || (chSwitch != 'W' && chSwitch != 'P') || (i + 2 < rest.size() && rest[i + 2] != '/')) {
                Say("Invalid switch - " + rest.substr(i, rest.find('/', i + 1) - i) + "\n");
                return 1;
            }
            (chSwitch == 'W' ? fWide : fPause) = true;
        }
    }
    if (names.size() > 1) {
        Say("Too many parameters - " + names[1] + "\n");
        return 1;
    }
    std::string target = names.empty() ? "" : names[0], folder = target, pattern = "*.*", host;
    if (!target.empty() && (HasWildcards(target) || !Host(target, host) || !IsDir(host))) {
        SplitDosPath(target, folder, pattern);
        if (pattern.empty()) pattern = "*.*";
        if (pattern.find('.') == std::string::npos) pattern += ".*";
    }
    char chDrive = DriveOf(target);
    if (folder.empty()) folder = std::string(1, chDrive) + ":";
    std::string full, hostDir;
    if (!dos::DriveRoot(chDrive) || !dos::FullDosPath(folder.c_str(), full) || !Host(folder, hostDir)) {
        Say("Invalid drive specification\n");
        return 1;
    }
    Pager pager(fPause, full);
    if (!pager.Lines("\n" + VolumeLines(chDrive) + " Directory of " + full + "\n\n")) return 0;
    std::vector<DirEntry> entries = DirEntries(hostDir, pattern, full.size() == 3);
    if (entries.empty()) {
        Say("File not found\n");
        return 1;
    }
    uint64_t cbFiles = 0;
    std::string row;
    for (size_t i = 0; i < entries.size(); i++) {
        const DirEntry& e = entries[i];
        if (!e.fDir) cbFiles += e.cb;
        if (!fWide) {
            if (!pager.Lines(EntryLine(e))) return 0;
            continue;
        }
        // Five names a row, each in 16 columns but the last.
        std::string name = WideName(e);
        bool fRowEnds = i % 5 == 4 || i + 1 == entries.size();
        row += fRowEnds ? name : name + std::string(name.size() < 16 ? 16 - name.size() : 1, ' ');
        if (fRowEnds) {
            if (!pager.Lines(row + "\n")) return 0;
            row.clear();
        }
    }
    uint64_t cbFree = 0;
    DosFreeSpace(chDrive - 'A' + 1, &cbFree);
    char sz[96];
    std::snprintf(sz, sizeof sz, "%9zu file(s) %10" PRIu64 " bytes\n", entries.size(), cbFiles);
    if (!pager.Lines(sz)) return 0;
    std::snprintf(sz, sizeof sz, "%28" PRIu64 " bytes free\n", cbFree);
    pager.Lines(sz);
    return 0;
}

// VOL [d:]: the volume lines of a drive.
int Vol(const std::string& tail) {
    std::vector<std::string> words = Words(tail);
    char chDrive = words.empty() ? static_cast<char>('A' + DosCurrentDrive()) : DriveOf(words[0]);
    if (words.size() > 1 || (!words.empty() && (words[0].size() != 2 || words[0][1] != ':')) ||
        !dos::DriveRoot(chDrive)) {
        Say("Invalid drive specification\n");
        return 1;
    }
    Say("\n" + VolumeLines(chDrive));
    return 0;
}

}  // namespace command
