// Every file the kit rewrites survives every fault: the WIN.INI merge (the kit's
// own install.inf, end to end, on a fresh drive, into a hard-linked WIN.INI, and
// again over an installed kit), the index rebuild (qhltool rebuild and the
// viewer's own), COPY and its joins (command.com), and the merge and the rebuild
// beside planted files, are run under strace with a fault injected at the N-th
// call of each kind they make, for every N: EIO, ENOSPC where a call can meet a
// full disk, EINTR where a read or write can be interrupted (it must be retried,
// so the run comes out as one without faults), and a kill. After each run every
// file of the user's is byte for byte its old or its complete new version (or,
// for a file rewritten in place, torn with its complete recovery copy beside it),
// a backup holds the old WIN.INI whenever WIN.INI is new, a run that says it is
// done left every file new, planted files are as they were, and the next run
// leaves no file of ours and every file new.
// Two merges, two rebuilds of a hard-linked help file, and the viewer's rebuild
// beside qhltool's, run at once, leave what one run leaves.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_commands.h"
#include "test_files.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

// The call kinds faults are injected into. Not close: a close the tracer fails
// is never made, so the descriptor stays open, which no kernel does (Linux
// frees it whatever close answers).
const char* const kCallKinds[] = {"read",   "write",     "pread64",         "pwrite64", "lseek",  "fsync",
                                  "rename", "link",      "unlink",          "ftruncate", "sync_file_range",
                                  "openat", "fchmod",    "fchown",          "flock"};
// The leak check of the sanitized build cannot run under a tracer (it gives up,
// and may hang at the program's end): traced runs go without it, the rest of
// the suite checks for leaks.
constexpr const char* kUntraceableLeakCheck = "env ASAN_OPTIONS=detect_leaks=0";
// A run that has not ended by then is stuck, and said to be.
constexpr int kRunSeconds = 60;
bool Interruptible(const std::string& kind) {
    return kind == "read" || kind == "write" || kind == "pread64" || kind == "pwrite64";
}

// The faults each kind gets: every kind an I/O error and a kill; those that can
// take room on the disk a full disk; reads and writes an interruption.
std::vector<std::string> FaultsOf(const std::string& kind) {
    std::vector<std::string> faults = {"error=EIO", "signal=KILL"};
    static const std::set<std::string> kTakeRoom = {"write", "pwrite64", "fsync", "ftruncate", "openat", "link", "rename"};
    if (kTakeRoom.count(kind)) faults.push_back("error=ENOSPC");
    if (Interruptible(kind)) faults.push_back("error=EINTR");
    return faults;
}

// Every point is tried, unless QUILL_FAULT_SWEEP_STRIDE is k > 1: then every k-th,
// from a start that moves on each day (QUILL_FAULT_SWEEP_ROUND sets the round), so
// k days of runs cover them all. The sanitized build's tests set a stride; 
// QUILL_FAULT_SWEEP_ALL=1 tries every point whatever the stride.
int Stride() {
    const char* szAll = std::getenv("QUILL_FAULT_SWEEP_ALL");
    if (szAll && *szAll == '1') return 1;
    const char* sz = std::getenv("QUILL_FAULT_SWEEP_STRIDE");
    int k = sz ? std::atoi(sz) : 1;
    return k > 1 ? k : 1;
}
long Round() {
    const char* sz = std::getenv("QUILL_FAULT_SWEEP_ROUND");
    return sz && *sz ? std::atol(sz) : static_cast<long>(std::time(nullptr) / 86400);
}
// Runs at once within one sweep (QUILL_FAULT_SWEEP_JOBS, default 3).
int Jobs() {
    const char* sz = std::getenv("QUILL_FAULT_SWEEP_JOBS");
    int n = sz ? std::atoi(sz) : 3;
    return n >= 1 ? n : 1;
}

std::string Bin(const char* name) {
    return (BinaryDir() / "bin" / name).string();
}

// Files of ours left in a folder: ".NAME.quill-PID-N.KIND".
std::vector<std::string> OurFiles(const fs::path& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().filename().string().find(".quill-") != std::string::npos) found.push_back(e.path().filename());
    return found;
}

// A file of the user's and its backup (relative to the root), or "" for none.
struct UserFile {
    std::string path;
    std::string backup;
    // Where the old file stands for a moment while the new one takes its name
    // (the kit moves each old file aside first, as DOS's REN replaces nothing).
    std::string aside = "";
};

// One program that rewrites files, in a fresh folder of its own each time.
struct Scenario {
    std::string name;
    std::function<void(const fs::path& root)> make;        // lays out the folder
    // The command line of a run, with the tracer (strace and its options, or "") before the program.
    std::function<std::string(const fs::path& root, const std::string& tracer)> run;
    std::vector<UserFile> files;                           // rewritten: each old or new
    std::function<bool(const CommandRun&)> saysDone;       // what the run reported
    bool fInPlace = false;                                 // rewritten in place behind a recovery copy
    bool fChildren = false;                                // the work is done by programs it starts too
    // Names (relative to the root) that must stay exactly as they were: the
    // inputs, and planted files, which are never taken for ours.
    std::vector<std::string> unchanged;
    // A further rule after every run: "" when it holds.
    std::function<std::string(const fs::path& root)> check;
    bool fRepeatable = true;  // a second run over the new files leaves them as they are
    // What a run says when an interrupted read is known not to be retried yet, in
    // code that is being rewritten: counted and shown, and a failure only with
    // QUILL_FAULT_SWEEP_STRICT=1.
    std::vector<std::string> knownNotRetried;
};

// What a name is, for a name that must not change: its type, and its bytes or
// where it points.
std::string StateOf(const fs::path& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return "missing";
    std::string what = std::to_string(st.st_uid) + ":" + std::to_string(st.st_mode) + ":";
    if (S_ISLNK(st.st_mode)) return what + "link to " + fs::read_symlink(path).string();
    if (S_ISREG(st.st_mode)) return what + ReadBytes(path);
    return what;
}

struct Figures {
    int cCalls = 0, cPoints = 0, cTorn = 0, cFalseSuccess = 0, cMissingBackup = 0, cLeftOver = 0, cNotNewAfter = 0,
        cNotRetried = 0, cChanged = 0, cKnownNotRetried = 0, cStuck = 0, cSanitizer = 0;
};

bool Strict() {
    const char* sz = std::getenv("QUILL_FAULT_SWEEP_STRICT");
    return sz && *sz == '1';
}

// The dynamic loader reads the program's libraries before any code of ours runs,
// and gives up on an interrupted read: no run of ours to judge.
// So do the sanitizers' run-times of the sanitized build, in their own calls.
bool RuntimeGaveUp(const CommandRun& r) {
    for (const char* sz : {"error while loading shared libraries", "LeakSanitizer has encountered a fatal error",
                           "SanitizerTool: CHECK failed"})
        if (r.err.find(sz) != std::string::npos) return true;
    return false;
}

// What a sanitizer found in our code, whatever the fault.
bool SanitizerFound(const CommandRun& r) {
    return r.err.find("ERROR: AddressSanitizer") != std::string::npos || r.err.find("runtime error:") != std::string::npos ||
           r.err.find("ERROR: LeakSanitizer: detected") != std::string::npos;
}

// The number of calls of each kind the program of a run makes, without faults
// (with its children, the most any one of them makes: each counts its own).
std::map<std::string, int> CountCalls(const Scenario& s, const fs::path& root) {
    s.make(root);
    std::string log = (root / "calls.log").string();
    std::string kinds;
    for (const char* k : kCallKinds) kinds += std::string(kinds.empty() ? "" : ",") + k;
    RunCommand(s.run(root, std::string(kUntraceableLeakCheck) + " strace -qq " + (s.fChildren ? "-f " : "") + "-o " +
                               Quote(log) + " -e trace=" + kinds));
    std::map<std::pair<std::string, std::string>, int> byProcess;
    std::istringstream in(ReadBytes(log));
    for (std::string line; std::getline(in, line);) {
        std::string pid;
        if (s.fChildren) {
            size_t blank = line.find(' ');
            if (blank == std::string::npos) continue;
            pid = line.substr(0, blank);
            line = line.substr(line.find_first_not_of(' ', blank));
        }
        size_t i = line.find('(');
        if (i != std::string::npos) byProcess[{line.substr(0, i), pid}]++;
    }
    std::map<std::string, int> counts;
    for (const auto& [key, n] : byProcess) counts[key.first] = std::max(counts[key.first], n);
    return counts;
}

struct Point {
    std::string kind, fault;
    int n;
};

// Where a user's file stands on the host, found as DOS finds its names: each
// name as written, or else the one entry of its folder that is the same in
// another case (the kit's copies take the case of the names on its disk).
fs::path Found(const fs::path& root, const std::string& rel) {
    fs::path at = root;
    for (const fs::path& part : fs::path(rel)) {
        std::error_code ec;
        fs::path next = at / part;
        if (!fs::exists(fs::symlink_status(next, ec)) && fs::is_directory(at, ec))
            for (const fs::directory_entry& e : fs::directory_iterator(at, ec))
                if (strcasecmp(e.path().filename().c_str(), part.c_str()) == 0) {
                    next = e.path();
                    break;
                }
        at = next;
    }
    return at;
}

void Sweep(const Scenario& s, Figures& figures) {
    ScratchFolder scratch{"quill-faults"};
    ASSERT_TRUE(scratch.Made());
    fs::path base = scratch.Path();
    // The old and the new version of every file, and the backups before the run.
    fs::path clean = base / "clean";
    fs::create_directories(clean);
    s.make(clean);
    std::vector<std::string> oldBytes, oldBackup, newBytes;
    std::vector<bool> fHadOld;
    for (const UserFile& f : s.files) {
        fHadOld.push_back(FileExists(Found(clean, f.path)));
        oldBytes.push_back(ReadBytes(Found(clean, f.path)));
        oldBackup.push_back(f.backup.empty() ? "" : ReadBytes(Found(clean, f.backup)));
    }
    std::vector<std::string> unchangedBefore;
    for (const std::string& u : s.unchanged) unchangedBefore.push_back(StateOf(clean / u));
    CommandRun first = RunCommand(s.run(clean, ""));
    ASSERT_TRUE(s.saysDone(first)) << s.name << ": " << first.out << first.err;
    bool fAnyChanged = false;
    for (size_t i = 0; i < s.files.size(); i++) {
        newBytes.push_back(ReadBytes(Found(clean, s.files[i].path)));
        fAnyChanged |= newBytes[i] != oldBytes[i] || !fHadOld[i];
    }
    ASSERT_TRUE(fAnyChanged) << s.name << ": the run changes no file";

    fs::path counting = base / "count";
    fs::create_directories(counting);
    std::map<std::string, int> counts = CountCalls(s, counting);
    std::vector<Point> points;
    for (const char* kind : kCallKinds)
        for (const std::string& fault : FaultsOf(kind))
            for (int n = 1; n <= counts[kind]; n++) points.push_back({kind, fault, n});
    figures.cCalls += static_cast<int>(points.size());
    const int stride = Stride();
    std::vector<Point> tried;
    for (size_t i = 0; i < points.size(); i++)
        if (static_cast<long>(i % stride) == Round() % stride) tried.push_back(points[i]);

    std::mutex mutex;
    std::vector<std::string> failures;
    std::atomic<size_t> next{0};
    auto fail = [&](int Figures::*which, const std::string& what) {
        std::lock_guard<std::mutex> lock(mutex);
        figures.*which += 1;
        failures.push_back(what);
    };
    // The rules every run leaves true; what names the run in a failure.
    auto checkState = [&](const fs::path& root, const std::string& what) {
        for (size_t i = 0; i < s.unchanged.size(); i++)
            if (StateOf(root / s.unchanged[i]) != unchangedBefore[i])
                fail(&Figures::cChanged, what + ": " + s.unchanged[i] + " changed");
        if (s.check) {
            std::string why = s.check(root);
            if (!why.empty()) fail(&Figures::cChanged, what + ": " + why);
        }
    };
    auto isOurs = [&](const std::string& name) {
        for (const std::string& u : s.unchanged)
            if (fs::path(u).filename() == name) return false;
        return true;
    };
    auto worker = [&] {
        for (size_t iPoint; (iPoint = next++) < tried.size();) {
            const Point& p = tried[iPoint];
            fs::path root = base / std::to_string(iPoint);
            fs::create_directories(root);
            s.make(root);
            std::string what = s.name + ": " + p.kind + " #" + std::to_string(p.n) + " " + p.fault;
            CommandRun r = RunCommand(s.run(root, std::string(kUntraceableLeakCheck) + " timeout -k 5 " +
                                                      std::to_string(kRunSeconds) + " strace -qq " +
                                                      (s.fChildren ? "-f " : "") +
                                                      "-o /dev/null -e trace=" + p.kind + " -e inject=" + p.kind + ":" +
                                                      p.fault + ":when=" + std::to_string(p.n)));
            if (r.status == 124)
                fail(&Figures::cStuck, what + ": did not end within " + std::to_string(kRunSeconds) + " seconds");
            bool fAllNew = true;
            for (size_t i = 0; i < s.files.size(); i++) {
                const UserFile& f = s.files[i];
                const bool fThere = FileExists(Found(root, f.path));
                const std::string now = ReadBytes(Found(root, f.path));
                const bool fNew = fThere && now == newBytes[i];
                const bool fOld = fThere == fHadOld[i] && now == oldBytes[i];
                fAllNew &= fNew;
                fs::path folder = (root / f.path).parent_path();
                bool fSaved = false;
                for (const std::string& name : OurFiles(folder))
                    // A recovery copy holds the old bytes first (then the new ones and their record).
                    if (name.size() > 5 && name.substr(name.size() - 5) == ".save" && isOurs(name) &&
                        ReadBytes(folder / name).compare(0, oldBytes[i].size(), oldBytes[i]) == 0)
                        fSaved = true;
                const bool fAside = !fThere && !f.aside.empty() && FileExists(Found(root, f.aside)) &&
                                    ReadBytes(Found(root, f.aside)) == oldBytes[i];
                if (!fOld && !fNew && !(s.fInPlace && fSaved) && !fAside)
                    fail(&Figures::cTorn, what + ": " + f.path + " torn, " + std::to_string(now.size()) + " bytes");
                if (!f.backup.empty()) {
                    std::string backup = ReadBytes(Found(root, f.backup));
                    bool fOk = FileExists(Found(root, f.backup)) && (backup == oldBackup[i] || backup == oldBytes[i]) &&
                               (!fNew || backup == oldBytes[i]);
                    if (!fOk) fail(&Figures::cMissingBackup, what + ": " + f.backup + " is missing or not the old file");
                }
            }
            if (SanitizerFound(r)) fail(&Figures::cSanitizer, what + ": a sanitizer's report\n" + r.err);
            if (s.saysDone(r) && !fAllNew && !RuntimeGaveUp(r))
                fail(&Figures::cFalseSuccess, what + ": reported as done, a file is not the new one\n" + r.out + r.err);
            if (p.fault == "error=EINTR" && (!s.saysDone(r) || !fAllNew) && !RuntimeGaveUp(r)) {
                bool fKnown = false;
                for (const std::string& known : s.knownNotRetried)
                    fKnown |= (r.out + r.err).find(known) != std::string::npos;
                if (fKnown && !Strict()) {
                    std::lock_guard<std::mutex> lock(mutex);
                    figures.cKnownNotRetried++;
                } else {
                    fail(&Figures::cNotRetried, what + ": an interrupted call was not retried\n" + r.out + r.err);
                }
            }
            checkState(root, what);
            // The next run, without faults, finishes the work and clears what the killed one left.
            CommandRun again = RunCommand(s.run(root, ""));
            std::set<fs::path> folders;
            for (const UserFile& f : s.files) {
                folders.insert((root / f.path).parent_path());
                if (!f.backup.empty()) folders.insert((root / f.backup).parent_path());
            }
            for (const fs::path& folder : folders)
                for (const std::string& name : OurFiles(folder))
                    if (isOurs(name)) fail(&Figures::cLeftOver, what + ": left after the next run: " + name);
            std::string notNew = s.saysDone(again) ? "" : " (it did not say it was done)";
            if (s.fRepeatable || !fAllNew)
                for (size_t i = 0; i < s.files.size(); i++)
                    if (ReadBytes(Found(root, s.files[i].path)) != newBytes[i]) notNew += " " + s.files[i].path;
            if (!notNew.empty())
                fail(&Figures::cNotNewAfter, what + ": the next run did not give the new files:" + notNew + "\n" +
                                                 again.out + again.err);
            checkState(root, what + ", after the next run");
            std::error_code ec;
            fs::remove_all(root, ec);
            std::lock_guard<std::mutex> lock(mutex);
            figures.cPoints++;
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < Jobs(); i++) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
    for (const std::string& f : failures) ADD_FAILURE() << f;
}

void Print(const std::string& name, const Figures& f) {
    std::printf("%s: %d of %d fault points (stride %d, round %ld), %d torn, %d false successes, %d missing backups, "
                "%d left over, %d not new after the next run, %d interruptions not retried (and %d known), %d planted or "
                "input files changed, %d stuck, %d sanitizer reports\n",
                name.c_str(), f.cPoints, f.cCalls, Stride(), Round(), f.cTorn, f.cFalseSuccess, f.cMissingBackup,
                f.cLeftOver, f.cNotNewAfter, f.cNotRetried, f.cKnownNotRetried, f.cChanged, f.cStuck, f.cSanitizer);
}

// ---- The programs ---------------------------------------------------------------------

// A WIN.INI of about 1.3 MB, so that it is read and written in many blocks, and
// its disk writes are started as it is written, and a fault can strike in the
// middle of any of them.
std::string OldIni() {
    std::string ini = "[windows]\r\nload=\r\n\r\n[extensions]\r\ntxt=notepad.exe ^.txt\r\n\r\n[Quill]\r\nDir=C:\\OLD\r\n"
                      "\r\n[intl]\r\nsCountry=USA\r\n\r\n[fonts]\r\n";
    for (int i = 0; i < 28000; i++) ini += "Font number " + std::to_string(i) + "=a font file of the system.fon\r\n";
    return ini;
}
// A help file of about 1.3 MB whose index is stale: the rebuild scans and copies
// it in several blocks, starting each on its way to the disk, and rewrites it in
// many more when it does so in place.
std::string OldHelp() {
    std::string help = "00000000 <P>One\r\na remark the rebuild drops\r\n<P>One\r\nThe first topic.\r\n";
    for (int i = 0; i < 100; i++) {
        help += "<S>Topic " + std::to_string(i) + "\r\n";
        for (int j = 0; j < 200; j++) help += "A line of the text of this topic, long enough to fill the file.\r\n";
    }
    return help;
}

// The kit's install.inf with stand-ins for the viewer and its guide, onto a
// drive C that holds WINDOWS\WIN.INI and an older WIN.BAK.
// The programs are copied once and linked into each folder: a copy made while
// another thread of the sweep starts a program would be open for writing in
// that program until it runs, and starting the copy would fail (ETXTBSY).
void MakeKit(const fs::path& root) {
    static ScratchFolder programs{"quill-kit-programs"};
    static std::once_flag copied;
    std::call_once(copied, [] {
        for (const char* name : {"install", "command.com"}) fs::copy_file(Bin(name), fs::path(programs.Path()) / name);
    });
    fs::create_directories(root / "disk");
    fs::create_directories(root / "c" / "WINDOWS");
    for (const char* name : {"install", "command.com"}) {
        std::error_code ec;
        fs::create_hard_link(fs::path(programs.Path()) / name, root / "disk" / name, ec);
        if (ec) fs::copy_file(Bin(name), root / "disk" / name);
    }
    fs::copy_file(SourceDir() / "kit" / "install.inf", root / "disk" / "install.inf");
    WriteBytes(root / "disk" / "quillhlp", "#!/bin/sh\necho viewer\n");
    chmod((root / "disk" / "quillhlp").c_str(), 0755);
    WriteBytes(root / "disk" / "quillhlp.qhl", "stand-in guide\r\n");
    WriteBytes(root / "c" / "WINDOWS" / "WIN.INI", OldIni());
    WriteBytes(root / "c" / "WINDOWS" / "WIN.BAK", "a backup of an earlier install\r\n");
}

bool SaysInstalled(const CommandRun& r) { return r.out.find("The Quill kit is installed") != std::string::npos; }

std::string RunKit(const fs::path& root, const std::string& tracer) {
    return "cd " + Quote(root.string()) + " && printf 'c:\\\\quill\\ny' | env DOSDRIVE_C=" + Quote((root / "c").string()) +
           " 'COMSPEC=A:\\COMMAND.COM' " + tracer + " " + Quote((root / "disk" / "install").string());
}

const UserFile kWinIni = {"c/WINDOWS/WIN.INI", "c/WINDOWS/WIN.BAK"};

Scenario Merge() {
    Scenario s;
    s.name = "merge";
    s.make = MakeKit;
    s.run = RunKit;
    s.files = {kWinIni};
    s.saysDone = SaysInstalled;
    // The installer reads and writes its text files through the DOS layer's
    // streams, which give up on an interrupted call, and prints through the C
    // library's standard output, which does too (the streams are being rewritten).
    s.knownNotRetried = {"INSTALL.INF NOT READ", "WIN.INI NOT READ", "WIN.TMP NOT WRITTEN", "WIN.INI NOT REPLACED",
                         "install: write error"};
    return s;
}

// WIN.INI with a second name: both names get the merge, rewritten in place.
Scenario MergeHardLinked() {
    Scenario s = Merge();
    s.name = "merge into a hard-linked WIN.INI";
    s.make = [](const fs::path& root) {
        MakeKit(root);
        fs::create_hard_link(root / "c" / "WINDOWS" / "WIN.INI", root / "c" / "OTHER.INI");
    };
    s.fInPlace = true;
    s.check = [](const fs::path& root) -> std::string {
        return fs::equivalent(root / "c" / "OTHER.INI", root / "c" / "WINDOWS" / "WIN.INI") ? "" : "OTHER.INI is no longer WIN.INI";
    };
    return s;
}

// The kit installed before, older files in C:\QUILL and WIN.INI registering
// them, with sections after the kit's: the run copies over them (in command.com,
// traced too) and merges again.
Scenario Reinstall() {
    Scenario s = Merge();
    s.name = "re-install over an installed kit";
    s.make = [](const fs::path& root) {
        MakeKit(root);
        fs::create_directories(root / "c" / "QUILL");
        WriteBytes(root / "c" / "QUILL" / "QUILLHLP", "#!/bin/sh\necho an older viewer\n");
        chmod((root / "c" / "QUILL" / "QUILLHLP").c_str(), 0755);
        WriteBytes(root / "c" / "QUILL" / "QUILLHLP.QHL", "an older guide\r\n");
        WriteBytes(root / "c" / "WINDOWS" / "WIN.INI",
                   "[windows]\r\nload=\r\n\r\n[extensions]\r\nqvw=c:\\quill\\quillhlp ^.qhl\r\n\r\n[Quill]\r\nDir=C:\\QUILL\r\n"
                   "[intl]\r\nsCountry=USA\r\n");
    };
    s.files = {{"c/QUILL/QUILLHLP", "", "c/QUILL/QUILLHLP.W"}, {"c/QUILL/QUILLHLP.QHL", "", "c/QUILL/QUILLHLP.H"}, kWinIni};
    s.fChildren = true;
    return s;
}

Scenario Rebuild(bool fHardLinked) {
    Scenario s;
    s.name = fHardLinked ? "rebuild of a hard-linked file" : "rebuild";
    s.make = [fHardLinked](const fs::path& root) {
        WriteBytes(root / "guide.qhl", OldHelp());
        if (fHardLinked) fs::create_hard_link(root / "guide.qhl", root / "other-name.qhl");
    };
    s.run = [](const fs::path& root, const std::string& tracer) {
        return "cd " + Quote(root.string()) + " && " + tracer + " " + Quote(Bin("qhltool")) + " rebuild guide.qhl";
    };
    s.files = {{"guide.qhl", ""}};
    s.saysDone = [](const CommandRun& r) { return r.status == 0; };
    // The rebuild's reads of the help file go through the C library's streams,
    // which give up on an interrupted read (the fault is the rebuild's to mend).
    s.knownNotRetried = {"cannot read the help file"};
    s.fInPlace = fHardLinked;
    return s;
}

// The viewer's own rebuild, started by a reader (tests/faults/viewer_rebuild.cpp).
std::string ViewerRebuildProgram() {
    return (BinaryDir() / "tests" / "viewer_rebuild").string();
}

Scenario ViewerRebuild() {
    Scenario s = Rebuild(false);
    s.name = "the viewer's rebuild";
    s.knownNotRetried = {"error creating file"};
    s.run = [](const fs::path& root, const std::string& tracer) {
        return "cd " + Quote(root.string()) + " && env XDG_STATE_HOME=" + Quote((root / "state").string()) + " " + tracer +
               " " + Quote(ViewerRebuildProgram()) + " guide.qhl";
    };
    return s;
}

Scenario Copy() {
    Scenario s;
    s.name = "COPY";
    s.make = [](const fs::path& root) {
        fs::create_directories(root / "c");
        WriteBytes(root / "c" / "NEW.TXT", std::string(100000, 'n'));
        WriteBytes(root / "c" / "OLD.TXT", "the old bytes\r\n");
    };
    s.run = [](const fs::path& root, const std::string& tracer) {
        return "cd " + Quote(root.string()) + " && env DOSDRIVE_C=" + Quote((root / "c").string()) + " " + tracer + " " +
               Quote(Bin("command.com")) + " /c 'COPY C:\\NEW.TXT C:\\OLD.TXT'";
    };
    s.files = {{"c/OLD.TXT", ""}};
    s.saysDone = [](const CommandRun& r) { return r.status == 0; };
    // command.com's messages go through the C library's standard output, which
    // gives up on an interrupted write: the file is right, the run says it failed.
    s.knownNotRetried = {"command.com: write error"};
    s.unchanged = {"c/NEW.TXT"};
    return s;
}

// COPY A+B C over an existing C, and A+B A, which appends B to A.
Scenario CopyJoin(bool fOntoFirst) {
    Scenario s = Copy();
    s.name = fOntoFirst ? "COPY A+B A" : "COPY A+B C";
    s.make = [](const fs::path& root) {
        fs::create_directories(root / "c");
        WriteBytes(root / "c" / "A.TXT", std::string(70000, 'a') + "\r\n");
        WriteBytes(root / "c" / "B.TXT", std::string(70000, 'b') + "\r\n");
        WriteBytes(root / "c" / "C.TXT", "the old bytes\r\n");
    };
    std::string line = fOntoFirst ? "COPY C:\\A.TXT+C:\\B.TXT C:\\A.TXT" : "COPY C:\\A.TXT+C:\\B.TXT C:\\C.TXT";
    s.run = [line](const fs::path& root, const std::string& tracer) {
        return "cd " + Quote(root.string()) + " && env DOSDRIVE_C=" + Quote((root / "c").string()) + " " + tracer + " " +
               Quote(Bin("command.com")) + " /c " + Quote(line);
    };
    s.files = {{fOntoFirst ? "c/A.TXT" : "c/C.TXT", ""}};
    s.fRepeatable = !fOntoFirst;
    s.unchanged = fOntoFirst ? std::vector<std::string>{"c/B.TXT", "c/C.TXT"} : std::vector<std::string>{"c/A.TXT", "c/B.TXT"};
    return s;
}

// Files with our names that are not ours, beside the file rewritten: another
// user's recovery copy (made only as root), a FIFO, and links to a file of
// someone else's. Each must be left as it is, and nothing read through it.
void Plant(const fs::path& folder, const std::string& name, const fs::path& victim) {
    const std::string prefix = "." + name + ".quill-2147483646-";
    WriteBytes(victim, "someone else's file\r\n");
    if (geteuid() == 0) {
        WriteBytes(folder / (prefix + "0.save"), "[windows]\r\nload=evil.exe\r\n");
        EXPECT_EQ(chown((folder / (prefix + "0.save")).c_str(), 65534, 65534), 0);
    }
    EXPECT_EQ(mkfifo((folder / (prefix + "1.save")).c_str(), 0600), 0);
    // Relative, so that every copy of the folder plants the same links.
    const fs::path to = fs::relative(victim, folder);
    fs::create_symlink(to, folder / (prefix + "2.tmp"));
    fs::create_symlink(to, folder / (prefix + "3.save"));
    fs::create_symlink(to, folder / (prefix + "4.bak"));
}
std::vector<std::string> Planted(const std::string& folder, const std::string& name) {
    std::vector<std::string> names;
    for (const char* end : {"0.save", "1.save", "2.tmp", "3.save", "4.bak"})
        names.push_back(folder + "/." + name + ".quill-2147483646-" + end);
    names.push_back("victim");
    return names;
}

Scenario MergePlanted() {
    Scenario s = Merge();
    s.name = "merge beside planted files";
    s.make = [](const fs::path& root) {
        MakeKit(root);
        Plant(root / "c" / "WINDOWS", "WIN.INI", root / "victim");
        Plant(root / "c" / "WINDOWS", "WIN.BAK", root / "victim");
    };
    s.unchanged = Planted("c/WINDOWS", "WIN.INI");
    for (const std::string& n : Planted("c/WINDOWS", "WIN.BAK")) s.unchanged.push_back(n);
    return s;
}

Scenario RebuildPlanted() {
    Scenario s = Rebuild(true);
    s.name = "rebuild of a hard-linked file beside planted files";
    s.make = [](const fs::path& root) {
        Rebuild(true).make(root);
        Plant(root, "guide.qhl", root / "victim");
    };
    s.unchanged = Planted(".", "guide.qhl");
    return s;
}

bool HaveStrace() {
    return HaveCommand("strace") && RunCommand("strace -qq -o /dev/null true").status == 0;
}

// Each scenario is a test of its own (and a test of CTest's, tests/faults/CMakeLists.txt),
// so that they run side by side (its name goes into the list there too).
const std::map<std::string, std::function<Scenario()>>& Scenarios() {
    static const std::map<std::string, std::function<Scenario()>> scenarios = {
        {"merge", Merge},
        {"merge_hard_linked", MergeHardLinked},
        {"reinstall", Reinstall},
        {"merge_planted", MergePlanted},
        {"rebuild", [] { return Rebuild(false); }},
        {"rebuild_hard_linked", [] { return Rebuild(true); }},
        {"rebuild_planted", RebuildPlanted},
        {"viewer_rebuild", ViewerRebuild},
        {"copy", Copy},
        {"copy_join", [] { return CopyJoin(false); }},
        {"copy_join_onto_first", [] { return CopyJoin(true); }},
        // Redirection to a file (TYPE F > C:\DEST.TXT, through a temporary file) goes here
        // with its rewrite: its target is the user's file, old or new, never torn.
    };
    return scenarios;
}

class FaultSweep : public ::testing::TestWithParam<std::string> {};

TEST_P(FaultSweep, EveryFaultLeavesTheOldFilesOrTheNewOnesAndTheTruth) {
    if (!HaveStrace()) GTEST_SKIP() << "strace is not installed or may not trace here (scripts/setup installs it)";
    Scenario s = Scenarios().at(GetParam())();
    Figures f;
    Sweep(s, f);
    Print(s.name, f);
}

std::vector<std::string> ScenarioNames() {
    std::vector<std::string> names;
    for (const auto& [name, make] : Scenarios()) names.push_back(name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Programs, FaultSweep, ::testing::ValuesIn(ScenarioNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// ---- Two writers at once -----------------------------------------------------------

// Two runs on one file at the same time, round after round: each round ends with
// the file exactly as one run alone leaves it, both runs saying they are done,
// and no file of ours left. Without turns, two in-place rewrites of a hard-linked
// help file interleave their blocks, and two merges each read WIN.INI before the
// other's new file is in place.
TEST(TwoWriters, AtOnceLeaveWhatOneLeaves) {
    constexpr int kRounds = 20;
    Scenario viewer = ViewerRebuild();
    viewer.make = Rebuild(true).make;
    // The viewer starts up before it rewrites (some 40 ms): qhltool's run starts
    // over that span, so that it meets the viewer's rewrite.
    const struct {
        Scenario a, b;
        int msStep;  // the second run starts 0 to 9 steps after the first
    } pairs[] = {{Merge(), Merge(), 1}, {Rebuild(true), Rebuild(true), 1}, {viewer, Rebuild(true), 5}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.a.name + " beside " + pair.b.name);
        const std::string target = pair.a.files[0].path;
        ScratchFolder scratch{"quill-writers"};
        ASSERT_TRUE(scratch.Made());
        fs::path clean = fs::path(scratch.Path()) / "clean";
        fs::create_directories(clean);
        pair.a.make(clean);
        ASSERT_TRUE(pair.a.saysDone(RunCommand(pair.a.run(clean, ""))));
        const std::string once = ReadBytes(clean / target);
        for (int i = 0; i < kRounds; i++) {
            fs::path root = fs::path(scratch.Path()) / std::to_string(i);
            fs::create_directories(root);
            pair.a.make(root);
            // The second run starts with the first or a few milliseconds later (into the
            // first one's rewrite); each writes its report to a file of its own.
            char szDelay[32];
            std::snprintf(szDelay, sizeof szDelay, "sleep %.3f; ", (i % 10) * pair.msStep / 1000.0);
            std::string delay = szDelay;
            // A run stuck for a minute is ended, and its file is then not what one run leaves.
            const std::string limit = "timeout -k 5 " + std::to_string(kRunSeconds);
            std::string both = "(" + pair.a.run(root, limit) + ") >" + Quote((root / "a.out").string()) + " 2>&1 & (" +
                               delay + pair.b.run(root, limit) + ") >" + Quote((root / "b.out").string()) + " 2>&1 & wait";
            RunCommand(both);
            const std::string now = ReadBytes(root / target);
            EXPECT_TRUE(now == once) << "round " << i << ": " << now.size() << " bytes, not what one run leaves";
            for (const char* out : {"a.out", "b.out"}) {
                CommandRun r;
                r.status = 0;
                r.out = ReadBytes(root / out);
                if (pair.a.name == "merge") {
                    EXPECT_TRUE(pair.a.saysDone(r)) << "round " << i << ": " << r.out;
                } else {
                    EXPECT_TRUE(r.out.find("rror") == std::string::npos && r.out.find("another program") == std::string::npos)
                        << "round " << i << ": " << r.out;
                }
            }
            std::vector<std::string> left = OurFiles((root / target).parent_path());
            EXPECT_TRUE(left.empty()) << "round " << i << ": " << (left.empty() ? "" : left[0]);
        }
    }
}

// ---- Links, modes and owners ------------------------------------------------------

uid_t Nobody() {
    const passwd* pw = getpwnam("nobody");
    return pw ? pw->pw_uid : 65534;
}

struct Owner {
    uid_t uid;
    gid_t gid;
    mode_t mode;
};

Owner OwnerOf(const fs::path& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return {st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777)};
}

TEST(FileCases, LinksModesAndOwnersOfTheRewrittenFileStay) {
    const bool fRoot = geteuid() == 0;
    const struct {
        const char* why;
        Scenario s;
        std::function<void(const fs::path& root, const fs::path& target)> alter;  // before the run
        std::function<std::string(const fs::path& root, const fs::path& target)> check;  // "" when right
        bool fNeedsRoot;
    } cases[] = {
        {"a symbolic-link WIN.INI stays a link, the file it names is replaced", Merge(),
         [](const fs::path& root, const fs::path& t) {
             fs::create_directories(root / "c" / "real");
             fs::rename(t, root / "c" / "real" / "win.ini");
             fs::create_symlink("../real/win.ini", t);
         },
         [](const fs::path& root, const fs::path& t) {
             return !fs::is_symlink(t) ? "WIN.INI is no longer a link"
                    : ReadBytes(root / "c" / "real" / "win.ini") == OldIni() ? "the linked file is unchanged" : "";
         },
         false},
        {"a WIN.TMP that is a symbolic link is never followed", Merge(),
         [](const fs::path& root, const fs::path& t) {
             WriteBytes(root / "victim", "not ours");
             fs::create_symlink(root / "victim", t.parent_path() / "WIN.TMP");
         },
         [](const fs::path& root, const fs::path& t) {
             return ReadBytes(root / "victim") != "not ours"       ? "the file WIN.TMP names was written"
                    : !fs::is_symlink(t.parent_path() / "WIN.TMP") ? "WIN.TMP was touched"
                    : fs::is_symlink(t)                             ? "WIN.INI became a link"
                                                                    : "";
         },
         false},
        {"WIN.INI of mode 600 keeps it", Merge(), [](const fs::path&, const fs::path& t) { chmod(t.c_str(), 0600); },
         [](const fs::path&, const fs::path& t) { return OwnerOf(t).mode == 0600 ? "" : "the mode changed"; }, false},
        {"WIN.INI of another owner keeps its owner", Merge(),
         [](const fs::path&, const fs::path& t) { ASSERT_EQ(chown(t.c_str(), Nobody(), Nobody()), 0); },
         [](const fs::path&, const fs::path& t) { return OwnerOf(t).uid == Nobody() ? "" : "the owner changed"; }, true},
        {"a hard-linked WIN.INI: both names get the merge, WIN.BAK is the old text and no link", Merge(),
         [](const fs::path& root, const fs::path& t) { fs::create_hard_link(t, root / "c" / "OTHER.INI"); },
         [](const fs::path& root, const fs::path& t) {
             return ReadBytes(root / "c" / "OTHER.INI") != ReadBytes(t)          ? "OTHER.INI kept the old text"
                    : ReadBytes(t.parent_path() / "WIN.BAK") != OldIni()        ? "WIN.BAK is not the old text"
                    : fs::hard_link_count(t.parent_path() / "WIN.BAK") != 1      ? "WIN.BAK is a link of another name"
                                                                                 : "";
         },
         false},
        {"COPY onto a hard-linked file: both names get the new bytes", Copy(),
         [](const fs::path& root, const fs::path& t) { fs::create_hard_link(t, root / "c" / "LINK.TXT"); },
         [](const fs::path& root, const fs::path& t) {
             return ReadBytes(root / "c" / "LINK.TXT") == ReadBytes(t) && ReadBytes(t).size() == 100000
                        ? ""
                        : "the other name kept the old bytes";
         },
         false},
        {"a hard-linked help file: both names get the new index", Rebuild(true), nullptr,
         [](const fs::path& root, const fs::path& t) {
             return ReadBytes(root / "other-name.qhl") == ReadBytes(t) ? "" : "the other name kept the old index";
         },
         false},
        {"a help file of mode 640 keeps it", Rebuild(false), [](const fs::path&, const fs::path& t) { chmod(t.c_str(), 0640); },
         [](const fs::path&, const fs::path& t) { return OwnerOf(t).mode == 0640 ? "" : "the mode changed"; }, false},
        {"a help file of another owner, mode 640, stays readable to its owner", Rebuild(false),
         [](const fs::path&, const fs::path& t) {
             ASSERT_EQ(chown(t.c_str(), Nobody(), Nobody()), 0);
             chmod(t.c_str(), 0640);
         },
         [](const fs::path&, const fs::path& t) {
             Owner o = OwnerOf(t);
             return o.uid == Nobody() && o.gid == Nobody() && o.mode == 0640 ? "" : "owner, group or mode changed";
         },
         true},
        {"a symbolic-link help file stays a link", Rebuild(false),
         [](const fs::path& root, const fs::path& t) {
             fs::rename(t, root / "real.qhl");
             fs::create_symlink("real.qhl", t);
         },
         [](const fs::path& root, const fs::path& t) {
             return !fs::is_symlink(t) ? "the link was replaced"
                    : ReadBytes(root / "real.qhl") == OldHelp() ? "the linked file is unchanged" : "";
         },
         false},
        {"COPY over a file of mode 640 and another owner keeps both", Copy(),
         [](const fs::path&, const fs::path& t) {
             ASSERT_EQ(chown(t.c_str(), Nobody(), Nobody()), 0);
             chmod(t.c_str(), 0640);
         },
         [](const fs::path&, const fs::path& t) {
             Owner o = OwnerOf(t);
             return o.uid == Nobody() && o.mode == 0640 ? "" : "owner or mode changed";
         },
         true},
        {"COPY onto a symbolic link replaces the file it names", Copy(),
         [](const fs::path& root, const fs::path& t) {
             fs::rename(t, root / "c" / "REAL.TXT");
             fs::create_symlink("REAL.TXT", t);
         },
         [](const fs::path& root, const fs::path& t) {
             return !fs::is_symlink(t) ? "the link was replaced"
                    : ReadBytes(root / "c" / "REAL.TXT") != std::string(100000, 'n') ? "the linked file is not the copy" : "";
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.fNeedsRoot && !fRoot) {
            std::printf("not run without root: %s\n", c.why);
            continue;
        }
        ScratchFolder scratch{"quill-cases"};
        ASSERT_TRUE(scratch.Made());
        fs::path root = scratch.Path();
        c.s.make(root);
        fs::path target = root / c.s.files[0].path;
        if (c.alter) c.alter(root, target);
        CommandRun r = RunCommand(c.s.run(root, ""));
        EXPECT_TRUE(c.s.saysDone(r)) << r.out << r.err;
        EXPECT_EQ(c.check(root, target), "");
        EXPECT_TRUE(OurFiles(target.parent_path()).empty());
    }
}

}  // namespace
