// The drive table: DOS paths with drive letters mapped to host folders.
//
// DOSDRIVE_A ... DOSDRIVE_Z name a letter's host folder. Without them A is the
// folder of the running program (a distribution disk), C a per-user folder made
// on first use, every other letter a drive that is not ready. DOSCURDRIVE names
// the current drive (C by default); each drive's current directory starts at its
// root. A name that does not exist as written is matched without regard to case,
// so WIN.INI finds win.ini; new names are made as written. ".." stops at the
// drive's root, so a DOS path never leaves its drive.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dos.h"
#include "dos_internal.h"
#include "dos_testing.h"
#include "text_common.h"

namespace dos {

// ---- Module state ------------------------------------------------------------------

static char szProgramHost[4096];     // the running program's host path
static std::string rgRoot[26];       // host folder of each drive; empty: not ready
static bool rgMakeOnUse[26];         // the folder is made when the drive is first used
static std::string rgCurDir[26];     // current directory per drive, DOS form: "\\" or "\\APPS\\SUB"
static char chCurDrive = 'C';
static bool fDrivesRead;

static std::string ProgramFolder() {
    std::string s = szProgramHost;
    size_t i = s.rfind('/');
    return i == std::string::npos ? "." : s.substr(0, i ? i : 1);
}

static std::string DefaultDriveC() {
    const char* szData = std::getenv("XDG_DATA_HOME");
    if (szData && *szData) return std::string(szData) + "/quill/drive_c";
    const char* szHome = std::getenv("HOME");
    return std::string(szHome && *szHome ? szHome : "/tmp") + "/.local/share/quill/drive_c";
}

static void ReadDrives() {
    for (int i = 0; i < 26; i++) {
        char szVar[] = "DOSDRIVE_A";
        szVar[9] = static_cast<char>('A' + i);
        const char* sz = std::getenv(szVar);
        rgRoot[i] = sz ? sz : "";
        rgMakeOnUse[i] = false;
        rgCurDir[i] = "\\";
        while (rgRoot[i].size() > 1 && rgRoot[i].back() == '/') rgRoot[i].pop_back();
    }
    if (!std::getenv("DOSDRIVE_A")) rgRoot[0] = ProgramFolder();
    if (!std::getenv("DOSDRIVE_C")) {
        rgRoot[2] = DefaultDriveC();
        rgMakeOnUse[2] = true;
    }
    const char* szCur = std::getenv("DOSCURDRIVE");
    chCurDrive = 'C';
    if (szCur && std::isalpha(static_cast<unsigned char>(szCur[0])))
        chCurDrive = static_cast<char>(std::toupper(static_cast<unsigned char>(szCur[0])));
    fDrivesRead = true;
}

static void MakeFolders(const std::string& path) {
    for (size_t i = 1; i <= path.size(); i++)
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0777);
}

const char* DriveRoot(char chDrive) {
    if (!fDrivesRead) ReadDrives();
    if (chDrive >= 'a' && chDrive <= 'z') chDrive = static_cast<char>(chDrive - 'a' + 'A');
    if (chDrive < 'A' || chDrive > 'Z') return nullptr;
    int i = chDrive - 'A';
    if (rgRoot[i].empty()) return nullptr;
    if (rgMakeOnUse[i]) {
        MakeFolders(rgRoot[i]);
        rgMakeOnUse[i] = false;
    }
    return rgRoot[i].c_str();
}

const char* DriveCurrentDir(char chDrive) {
    if (!fDrivesRead) ReadDrives();
    return rgCurDir[(chDrive & 0x1F) - 1].c_str();
}

// ---- Mapping -----------------------------------------------------------------------------

// The entry of folder szDir whose name equals szName without regard to case, or
// szName itself when there is none (or it exists as written).
static std::string MatchName(const std::string& dir, const std::string& name) {
    std::string exact = dir + "/" + name;
    struct stat st;
    if (lstat(exact.c_str(), &st) == 0) return name;
    DIR* pd = opendir(dir.c_str());
    if (!pd) return name;
    std::string found = name;
    while (struct dirent* pe = readdir(pd)) {
        if (strcasecmp(pe->d_name, name.c_str()) == 0) {
            found = pe->d_name;
            break;
        }
    }
    closedir(pd);
    return found;
}

// Splits a DOS path into drive and components, ".." and "." resolved against the
// drive's current directory. False for a drive that is not ready.
static bool Resolve(const char* szDosPath, char& chDrive, std::vector<std::string>& parts) {
    if (!fDrivesRead) ReadDrives();
    const char* p = szDosPath;
    chDrive = chCurDrive;
    if (std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
        chDrive = static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
        p += 2;
    }
    if (!DriveRoot(chDrive)) return false;
    std::string path = (*p == '\\' || *p == '/') ? std::string(p) : rgCurDir[chDrive - 'A'] + "\\" + p;
    parts.clear();
    std::string part;
    for (size_t i = 0; i <= path.size(); i++) {
        if (i == path.size() || path[i] == '\\' || path[i] == '/') {
            if (part == "..") {
                if (!parts.empty()) parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part += path[i];
        }
    }
    return true;
}

bool MapPath(const char* szDosPath, char* szHost, size_t cb) {
    char chDrive;
    std::vector<std::string> parts;
    if (!Resolve(szDosPath, chDrive, parts)) return false;
    std::string host = DriveRoot(chDrive);
    for (const std::string& part : parts) host += "/" + MatchName(host, part);
    if (host.size() >= cb) return false;
    std::memcpy(szHost, host.c_str(), host.size() + 1);
    return true;
}

bool SetDriveCurrentDir(char chDrive, const char* szDosPath) {
    std::string full = std::string(1, chDrive) + ":" + szDosPath;
    char chResolved;
    std::vector<std::string> parts;
    if (!Resolve(full.c_str(), chResolved, parts)) return false;
    char szHost[4096];
    struct stat st;
    if (!MapPath(full.c_str(), szHost, sizeof szHost) || stat(szHost, &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    std::string dir;
    for (const std::string& part : parts) {
        std::string upper = part;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        dir += "\\" + upper;
    }
    rgCurDir[chResolved - 'A'] = dir.empty() ? "\\" : dir;
    return true;
}

bool SetCurrentDrive(char chDrive) {
    chDrive = static_cast<char>(std::toupper(static_cast<unsigned char>(chDrive)));
    if (!DriveRoot(chDrive)) return false;
    chCurDrive = chDrive;
    return true;
}

void ExportDrives() {
    if (!fDrivesRead) ReadDrives();
    for (int i = 0; i < 26; i++) {
        char szVar[] = "DOSDRIVE_A";
        szVar[9] = static_cast<char>('A' + i);
        if (!rgRoot[i].empty()) setenv(szVar, rgRoot[i].c_str(), 1);
    }
    char szCur[2] = {chCurDrive, '\0'};
    setenv("DOSCURDRIVE", szCur, 1);
}

void InitDrives(const char* szArgv0) {
    ssize_t n = readlink("/proc/self/exe", szProgramHost, sizeof szProgramHost - 1);
    if (n > 0) {
        szProgramHost[n] = '\0';
    } else {
        common::CopyBounded(szProgramHost, sizeof szProgramHost, szArgv0);
    }
    ReadDrives();
}

void ResetDrives() {
    ReadDrives();
}

void UseOnlyDrives(const std::vector<std::pair<char, std::string>>& drives) {
    for (int i = 0; i < 26; i++) {
        char szVar[] = "DOSDRIVE_A";
        szVar[9] = static_cast<char>('A' + i);
        unsetenv(szVar);
    }
    for (const auto& [chDrive, root] : drives) {
        char szVar[] = "DOSDRIVE_A";
        szVar[9] = chDrive;
        setenv(szVar, root.c_str(), 1);
    }
    setenv("DOSCURDRIVE", "C", 1);
    ReadDrives();
}

}  // namespace dos

int DosProgramPath(char* szPath, int cb) {
    if (!dos::fDrivesRead) dos::ReadDrives();
    std::string host = dos::szProgramHost, result = host;
    for (int i = 0; i < 26; i++) {
        const std::string& root = dos::rgRoot[i];
        if (root.empty() || host.compare(0, root.size(), root) != 0 || host.size() <= root.size() ||
            host[root.size()] != '/')
            continue;
        result = std::string(1, static_cast<char>('A' + i)) + ":";
        for (size_t k = root.size(); k < host.size(); k++)
            result += host[k] == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(host[k])));
        break;
    }
    if (static_cast<int>(result.size()) >= cb) return -1;
    std::memcpy(szPath, result.c_str(), result.size() + 1);
    return static_cast<int>(result.size());
}

int DosCurrentDrive() {
    if (!dos::fDrivesRead) dos::ReadDrives();
    return dos::chCurDrive - 'A';
}

void DosInit(const char* szArgv0) {
    dos::InitDrives(szArgv0);
    dos::InitConsole();
}
