// The drive table: DOS paths with drive letters mapped to host folders.
//
// DOSDRIVE_A ... DOSDRIVE_Z name a letter's host folder (a relative one taken
// from the current folder, roots compared as canonical paths). Without them A is
// the folder of the running program (a distribution disk), C a per-user folder
// made on first use, every other letter a drive that is not ready. DOSCURDRIVE
// names the current drive and DOSCURDIR_A ... DOSCURDIR_Z the drives' current
// directories; without them the drive and folder that hold the host's current
// folder are current, else C:\. ".." stops at the drive's root, so a DOS path
// never leaves its drive.
//
// DOS names (dos.h tells the rules): a name is looked up as written, then without
// regard to case (WIN.INI finds win.ini), then by its 8.3 form; a name to be made
// is made by DOS's rules, in the case it is written in. A device name is no file
// in any folder.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
static int fdSession = -1;           // where a program started for a command line reports the session back
static std::vector<std::string> rgSwept;  // host folders this run has cleared of leftovers (SweepFolder)

// One DOS session per run: the runner hands the current drive and directories
// down in the environment and gives the command interpreter an anonymous file
// of its own (named kSessionName, reachable only through the descriptor, gone
// with the last one) to write them back into when it ends.
static const char kSessionName[] = "quill-dos-session";

// The canonical form of a host folder, or the path itself when it does not exist.
static std::string Canonical(const std::string& path) {
    char sz[PATH_MAX];
    return realpath(path.c_str(), sz) ? std::string(sz) : path;
}

// A drive root as an absolute path, so that it means the same from any folder.
static std::string AbsoluteRoot(const std::string& root) {
    if (root.empty() || root[0] == '/') return Canonical(root);
    char szCwd[PATH_MAX];
    if (!getcwd(szCwd, sizeof szCwd)) return root;
    return Canonical(std::string(szCwd) + "/" + root);
}

std::string ProgramFolder() {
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
    rgSwept.clear();
    for (int i = 0; i < 26; i++) {
        char szVar[] = "DOSDRIVE_A";
        szVar[9] = static_cast<char>('A' + i);
        const char* sz = std::getenv(szVar);
        rgRoot[i] = sz ? sz : "";
        rgMakeOnUse[i] = false;
        rgCurDir[i] = "\\";
        rgRoot[i] = AbsoluteRoot(rgRoot[i]);
        while (rgRoot[i].size() > 1 && rgRoot[i].back() == '/') rgRoot[i].pop_back();
    }
    if (!std::getenv("DOSDRIVE_A")) rgRoot[0] = ProgramFolder();
    if (!std::getenv("DOSDRIVE_C")) {
        rgRoot[2] = DefaultDriveC();
        rgMakeOnUse[2] = true;
    }
    fDrivesRead = true;
    // The drive whose folder holds the host's current folder (the deepest, where
    // one drive lies inside another), and that folder as its current directory.
    char szCwd[PATH_MAX];
    int iCwdDrive = -1;
    std::string cwdDir;
    if (getcwd(szCwd, sizeof szCwd)) {
        std::string cwd = Canonical(szCwd);
        size_t cchBest = 0;
        for (int i = 0; i < 26; i++) {
            if (rgRoot[i].empty()) continue;
            std::string root = Canonical(rgRoot[i]);
            bool fInside = cwd == root || (cwd.compare(0, root.size(), root) == 0 &&
                                           (root == "/" || cwd[root.size()] == '/'));
            if (!fInside || root.size() < cchBest) continue;
            cchBest = root.size();
            iCwdDrive = i;
            cwdDir = cwd.substr(root == "/" ? 0 : root.size());
            for (char& ch : cwdDir) ch = ch == '/' ? '\\' : ch;
        }
    }
    const char* szCur = std::getenv("DOSCURDRIVE");
    chCurDrive = iCwdDrive >= 0 ? static_cast<char>('A' + iCwdDrive) : 'C';
    if (szCur && std::isalpha(static_cast<unsigned char>(szCur[0])))
        chCurDrive = common::ToUpperAscii(szCur[0]);
    for (int i = 0; i < 26; i++) {
        char szVar[] = "DOSCURDIR_A";
        szVar[10] = static_cast<char>('A' + i);
        const char* szDir = std::getenv(szVar);
        if (szDir && szDir[0] == '\\')
            SetDriveCurrentDir(static_cast<char>('A' + i), szDir);
        else if (i == iCwdDrive && !cwdDir.empty())
            SetDriveCurrentDir(static_cast<char>('A' + i), cwdDir.c_str());
    }
    ReadEnvironment();
}

static void MakeFolders(const std::string& path) {
    for (size_t i = 1; i <= path.size(); i++)
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0777);
}

const char* DriveRoot(char chDrive) {
    if (!fDrivesRead) ReadDrives();
    chDrive = common::ToUpperAscii(chDrive);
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

// ---- Leftovers ------------------------------------------------------------------------

// Our files that a killed run left in a folder go when a name is next made or
// listed there; once per folder and run, since a listing costs a read of the folder.
void SweepFolder(const std::string& hostFolder) {
    for (const std::string& done : rgSwept)
        if (done == hostFolder) return;
    rgSwept.push_back(hostFolder);
    common::RemoveStaleIn(hostFolder);
}

// ---- DOS names ------------------------------------------------------------------------

// Besides "*", "?" and control characters, what DOS refused in a name it made.
static const char kForbidden[] = " \"+,/:;<=>[\\]|";

// The devices, by number (DOSDEV_NUL ... DOSDEV_CLOCK).
static const char* const kDevices[] = {"", "NUL", "CON", "PRN", "AUX", "LPT1", "LPT2", "LPT3",
                                       "COM1", "COM2", "COM3", "COM4", "CLOCK$"};

static std::string DropTrailing(const std::string& name) {
    size_t n = name.size();
    while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '.')) n--;
    return name.substr(0, n);
}

bool MakeDosName(const std::string& name, std::string& made) {
    std::string s = DropTrailing(name);
    size_t iDot = s.find('.');
    std::string base = s.substr(0, iDot), ext = iDot == std::string::npos ? "" : s.substr(iDot + 1);
    if (base.empty() || ext.find('.') != std::string::npos) return false;
    for (unsigned char ch : s)
        if (ch < 0x20 || ch == 0x7F || ch == '*' || ch == '?' || std::strchr(kForbidden, ch)) return false;
    made = base.substr(0, 8) + (ext.empty() ? "" : "." + ext.substr(0, 3));
    return true;
}

int DeviceOfName(const std::string& name) {
    std::string s = DropTrailing(name);
    if (!s.empty() && s.back() == ':') s.pop_back();
    std::string base = DropTrailing(s.substr(0, s.find('.')));
    for (int i = DOSDEV_NUL; i <= DOSDEV_CLOCK; i++)
        if (strcasecmp(base.c_str(), kDevices[i]) == 0) return i;
    return DOSDEV_NONE;
}

const char* DeviceName(int nDevice) {
    return nDevice >= DOSDEV_NUL && nDevice <= DOSDEV_CLOCK ? kDevices[nDevice] : "";
}

// The entry of a host folder that a DOS name finds: the name itself, the same
// in another case, its 8.3 form, or else the one longer name whose 8.3 form it
// is: 1; 0 when none does (or several longer names share that form); -1 when
// the folder could not be read through (a read fault, no descriptor left), which
// must not pass for a name that is not there: a file made then would stand
// beside the one of the same DOS name. A folder we may search but not list
// (EACCES) finds only the name as written, as before.
static int FindEntry(const std::string& dir, const std::string& name, std::string& found) {
    struct stat st;
    if (lstat((dir + "/" + name).c_str(), &st) == 0) {
        found = name;
        return 1;
    }
    DIR* pd = opendir(dir.c_str());
    if (!pd) return errno == ENOENT || errno == ENOTDIR || errno == EACCES ? 0 : -1;
    std::string made, its, sameCase, shortForm, longForm;
    bool fCut = MakeDosName(name, made);
    int cLong = 0;
    for (;;) {
        errno = 0;
        struct dirent* pe = readdir(pd);
        if (!pe) break;
        const char* szEntry = pe->d_name;
        if (szEntry[0] == '.' && (!szEntry[1] || (szEntry[1] == '.' && !szEntry[2]))) continue;
        if (strcasecmp(szEntry, name.c_str()) == 0) {
            sameCase = szEntry;
            break;
        }
        if (!fCut) continue;
        if (strcasecmp(szEntry, made.c_str()) == 0) {
            shortForm = szEntry;
        } else if (szEntry[0] != '.' && MakeDosName(szEntry, its) && strcasecmp(its.c_str(), made.c_str()) == 0) {
            longForm = szEntry;
            cLong++;
        }
    }
    const int nReadError = sameCase.empty() ? errno : 0;   // readdir's end, or its fault
    closedir(pd);
    if (nReadError != 0) return -1;
    found = !sameCase.empty() ? sameCase : !shortForm.empty() ? shortForm : cLong == 1 ? longForm : "";
    return found.empty() ? 0 : 1;
}

bool ListFolder(const char* szHostFolder, std::vector<FolderEntry>& entries) {
    entries.clear();
    DIR* pd = opendir(szHostFolder);
    if (!pd) return false;
    SweepFolder(szHostFolder);
    while (struct dirent* pe = readdir(pd)) {
        if (pe->d_name[0] == '.' || DeviceOfName(pe->d_name) != DOSDEV_NONE) continue;
        FolderEntry e;
        e.name = pe->d_name;
        if (!MakeDosName(e.name, e.dosName)) e.dosName = e.name;
        struct stat st;
        e.fDir = stat((std::string(szHostFolder) + "/" + e.name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        entries.push_back(e);
    }
    closedir(pd);
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return true;
}

// ---- Mapping -----------------------------------------------------------------------------

// Splits a DOS path into drive and names, ".." and "." resolved against the
// drive's current directory, each name without its trailing blanks and dots.
// False (error 15) for a drive that is not ready, or (error 3) for a name of
// nothing but blanks and dots.
static bool Resolve(const char* szDosPath, char& chDrive, std::vector<std::string>& parts, int* pnError = nullptr) {
    if (!fDrivesRead) ReadDrives();
    const char* p = szDosPath;
    chDrive = chCurDrive;
    if (std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
        chDrive = common::ToUpperAscii(p[0]);
        p += 2;
    }
    if (!DriveRoot(chDrive)) {
        if (pnError) *pnError = 15;
        return false;
    }
    std::string path = (*p == '\\' || *p == '/') ? std::string(p) : rgCurDir[chDrive - 'A'] + "\\" + p;
    parts.clear();
    std::string part;
    for (size_t i = 0; i <= path.size(); i++) {
        if (i == path.size() || path[i] == '\\' || path[i] == '/') {
            if (part == "..") {
                if (!parts.empty()) parts.pop_back();
            } else if (!part.empty() && part != ".") {
                part = DropTrailing(part);
                if (part.empty()) {
                    if (pnError) *pnError = 3;
                    return false;
                }
                parts.push_back(part);
            }
            part.clear();
        } else {
            part += path[i];
        }
    }
    return true;
}

// Where a DOS path leads on the host, by the rules above: every name but the
// last must lead to a folder's entry or stays as written (a path that is not
// there); the last, with fMake, becomes the name DOS makes of it when no entry
// answers it. nDevice is the device the last name is (host is then its folder).
static bool Walk(const char* szDosPath, bool fMake, std::string& host, int& nDevice, int* pnError) {
    char chDrive;
    std::vector<std::string> parts;
    nDevice = DOSDEV_NONE;
    if (!Resolve(szDosPath, chDrive, parts, pnError)) return false;
    host = DriveRoot(chDrive);
    for (size_t i = 0; i < parts.size(); i++) {
        bool fLast = i + 1 == parts.size();
        if (int n = DeviceOfName(parts[i])) {
            // A device stands in any folder that is there, but is no folder itself.
            struct stat st;
            if (fLast) nDevice = n;
            if (!fLast || stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                if (pnError) *pnError = 3;
                return false;
            }
            return true;
        }
        std::string found;
        int nFound = FindEntry(host, parts[i], found);
        if (nFound < 0) {
            if (pnError) *pnError = 5;   // the folder could not be read: nothing is looked up or made in it
            return false;
        }
        if (nFound == 0) {
            found = parts[i];
            if (fLast && fMake && !MakeDosName(parts[i], found)) {
                if (pnError) *pnError = 3;
                return false;
            }
        }
        if (fLast && fMake) SweepFolder(host);
        host += "/" + found;
    }
    return true;
}

// The host path, or false: error 5 for a device, which has none.
static bool MapTo(const char* szDosPath, bool fMake, char* szHost, size_t cb, int* pnError) {
    std::string host;
    int nDevice;
    if (!Walk(szDosPath, fMake, host, nDevice, pnError)) return false;
    if (nDevice != DOSDEV_NONE || host.size() >= cb) {
        if (pnError) *pnError = nDevice != DOSDEV_NONE ? 5 : 3;
        return false;
    }
    std::memcpy(szHost, host.c_str(), host.size() + 1);
    return true;
}

bool MapPath(const char* szDosPath, char* szHost, size_t cb, int* pnError) {
    return MapTo(szDosPath, false, szHost, cb, pnError);
}

bool MapNewPath(const char* szDosPath, char* szHost, size_t cb, int* pnError) {
    return MapTo(szDosPath, true, szHost, cb, pnError);
}

int DeviceAt(const char* szDosPath, int* pnError) {
    std::string host;
    int nDevice;
    // A device in a folder that is not there fails with its device named.
    if (!Walk(szDosPath, false, host, nDevice, pnError)) return nDevice != DOSDEV_NONE ? -1 : DOSDEV_NONE;
    return nDevice;
}

bool FullDosPath(const char* szDosPath, std::string& full) {
    char chDrive;
    std::vector<std::string> parts;
    if (!Resolve(szDosPath, chDrive, parts)) return false;
    full = std::string(1, chDrive) + ":";
    for (const std::string& part : parts) {
        full += "\\";
        for (char ch : part) full += common::ToUpperAscii(ch);
    }
    if (parts.empty()) full += "\\";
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
        for (char& ch : upper) ch = common::ToUpperAscii(ch);
        dir += "\\" + upper;
    }
    rgCurDir[chResolved - 'A'] = dir.empty() ? "\\" : dir;
    return true;
}

bool SetCurrentDrive(char chDrive) {
    chDrive = common::ToUpperAscii(chDrive);
    if (!DriveRoot(chDrive)) return false;
    chCurDrive = chDrive;
    return true;
}

void ExportDrives() {
    if (!fDrivesRead) ReadDrives();
    for (int i = 0; i < 26; i++) {
        char szVar[] = "DOSDRIVE_A", szDirVar[] = "DOSCURDIR_A";
        szVar[9] = szDirVar[10] = static_cast<char>('A' + i);
        if (!rgRoot[i].empty()) {
            setenv(szVar, rgRoot[i].c_str(), 1);
            setenv(szDirVar, rgCurDir[i].c_str(), 1);
        } else {
            unsetenv(szDirVar);
        }
    }
    char szCur[2] = {chCurDrive, '\0'};
    setenv("DOSCURDRIVE", szCur, 1);
    ExportEnvironment();
}

// The session as lines of the environment's form: DOSCURDRIVE=C, DOSCURDIR_C=\APPS,
// then the DOS environment, DOSENV_PATH=C:\DOS.
static std::string SessionText() {
    std::string text = std::string("DOSCURDRIVE=") + chCurDrive + "\n";
    for (int i = 0; i < 26; i++)
        if (!rgRoot[i].empty()) text += std::string("DOSCURDIR_") + static_cast<char>('A' + i) + "=" + rgCurDir[i] + "\n";
    return text + EnvironmentSessionText();
}

int NewSessionFile() {
    return memfd_create(kSessionName, MFD_CLOEXEC);
}

// A report is the whole session: its environment replaces ours, so a variable
// the command removed is gone here too. Bound: far more than a session holds (26
// directories and a full environment), so a report is never read in part.
static const size_t cbSessionMax = 1 << 20;

void ReadSessionBack(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size <= 0 || static_cast<size_t>(st.st_size) > cbSessionMax) return;
    std::string buf(static_cast<size_t>(st.st_size), '\0');
    ssize_t cb;
    while ((cb = pread(fd, buf.data(), buf.size(), 0)) < 0 && errno == EINTR) {}
    if (cb != st.st_size) return;
    ClearEnvironment();
    for (char* p = buf.data(); *p;) {
        char* pEnd = std::strchr(p, '\n');
        if (!pEnd) break;  // a line cut short is no state
        *pEnd = '\0';
        if (std::strncmp(p, "DOSCURDRIVE=", 12) == 0 && p[12] && !p[13]) {
            SetCurrentDrive(p[12]);
        } else if (std::strncmp(p, "DOSCURDIR_", 10) == 0 && p[10] >= 'A' && p[10] <= 'Z' && p[11] == '=' &&
                   p[12] == '\\') {
            SetDriveCurrentDir(p[10], p + 12);
        } else {
            TakeEnvironmentSessionLine(p);
        }
        p = pEnd + 1;
    }
}

// Written when the program ends, into the runner's session file.
static void ReportSession() {
    std::string text = SessionText();
    ssize_t cb;
    while ((cb = pwrite(fdSession, text.data(), text.size(), 0)) < 0 && errno == EINTR) {}
    if (cb == static_cast<ssize_t>(text.size()))
        if (ftruncate(fdSession, static_cast<off_t>(text.size())) != 0) {}
}

// Takes the session file the runner handed down, if it is really ours: the
// variable goes at once, so that no program started from here writes into
// whatever that descriptor number is by then.
static void TakeSessionFile() {
    const char* sz = std::getenv("DOSSESSIONFD");
    if (!sz) return;
    char* pEnd;
    long fd = std::strtol(sz, &pEnd, 10);
    unsetenv("DOSSESSIONFD");
    if (*pEnd || fd < 3 || fd > 1024) return;
    char szLink[64], szTarget[256];
    std::snprintf(szLink, sizeof szLink, "/proc/self/fd/%ld", fd);
    ssize_t n = readlink(szLink, szTarget, sizeof szTarget - 1);
    if (n <= 0) return;
    szTarget[n] = '\0';
    if (std::strncmp(szTarget, "/memfd:", 7) != 0 || std::strncmp(szTarget + 7, kSessionName, sizeof kSessionName - 1) != 0)
        return;
    fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    fdSession = static_cast<int>(fd);
    std::atexit(ReportSession);
}

void InitDrives(const char* szArgv0) {
    ssize_t n = readlink("/proc/self/exe", szProgramHost, sizeof szProgramHost - 1);
    if (n > 0) {
        szProgramHost[n] = '\0';
    } else {
        common::CopyBounded(szProgramHost, sizeof szProgramHost, szArgv0);
    }
    ReadDrives();
    TakeSessionFile();
}

void ResetDrives() {
    ReadDrives();
}

void UseOnlyDrives(const std::vector<std::pair<char, std::string>>& drives) {
    ClearEnvironment();
    ExportEnvironment();
    for (int i = 0; i < 26; i++) {
        char szVar[] = "DOSDRIVE_A", szDirVar[] = "DOSCURDIR_A";
        szVar[9] = szDirVar[10] = static_cast<char>('A' + i);
        unsetenv(szVar);
        unsetenv(szDirVar);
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
        const std::string root = dos::rgRoot[i].empty() ? "" : dos::Canonical(dos::rgRoot[i]);
        if (root.empty() || host.compare(0, root.size(), root) != 0 || host.size() <= root.size() ||
            host[root.size()] != '/')
            continue;
        result = std::string(1, static_cast<char>('A' + i)) + ":";
        for (size_t k = root.size(); k < host.size(); k++)
            result += host[k] == '/' ? '\\' : common::ToUpperAscii(host[k]);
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
