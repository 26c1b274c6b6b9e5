// Every file the kit rewrites survives every fault: the WIN.INI merge (the kit's
// own install.inf, end to end), the index rebuild (qhltool rebuild) and COPY
// (command.com) are run under strace with an error injected at the N-th call of
// each kind they make, and killed at the N-th call. After each run the file is
// byte for byte the old or the complete new version (or, for a file rewritten in
// place, torn with its complete recovery copy beside it), a backup exists, what
// the run reported matches what it left, and the next run leaves no file of ours.
// Two merges, and two rebuilds of a hard-linked help file, run at once leave what
// one run leaves.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "test_commands.h"
#include "test_files.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

// The call kinds faults are injected into, each with the error it gets.
const char* const kCallKinds[] = {"read",   "write", "pread64",   "pwrite64", "lseek",          "fsync",
                                  "rename", "link",  "unlink",    "ftruncate", "sync_file_range", "openat"};
// At most this many N of one kind are tried, spread over its calls, so the sweep
// stays within a minute or two; QUILL_FAULT_SWEEP_ALL=1 tries every N.
constexpr int kPointsPerKind = 20;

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

// One program that rewrites one file, in a fresh folder of its own each time.
struct Scenario {
    std::string name;
    std::function<void(const fs::path& root)> make;        // lays out the folder
    // The command line of a run, with the tracer (strace and its options, or "") before the program.
    std::function<std::string(const fs::path& root, const std::string& tracer)> run;
    std::string target;                                    // the file rewritten, relative to root
    std::string backup;                                    // its backup, relative to root, or ""
    std::function<bool(const CommandRun&)> saysDone;       // what the run reported
    bool fInPlace = false;                                 // rewritten in place behind a recovery copy
};

struct Figures {
    int cCalls = 0, cPoints = 0, cTorn = 0, cFalseSuccess = 0, cMissingBackup = 0, cLeftOver = 0, cNotNewAfter = 0;
};

// The number of calls of each kind the program of a run makes, without faults.
std::map<std::string, int> CountCalls(const Scenario& s, const fs::path& root) {
    s.make(root);
    std::string log = (root / "calls.log").string();
    std::string kinds;
    for (const char* k : kCallKinds) kinds += std::string(kinds.empty() ? "" : ",") + k;
    RunCommand(s.run(root, "strace -qq -o " + Quote(log) + " -e trace=" + kinds));
    std::map<std::string, int> counts;
    std::istringstream in(ReadBytes(log));
    for (std::string line; std::getline(in, line);) {
        size_t i = line.find('(');
        if (i != std::string::npos) counts[line.substr(0, i)]++;
    }
    return counts;
}

// The N of a kind that are tried: all of them, or kPointsPerKind spread evenly, first and last included.
std::vector<int> Points(int cCalls) {
    std::vector<int> points;
    const char* szAll = std::getenv("QUILL_FAULT_SWEEP_ALL");
    if (cCalls <= kPointsPerKind || (szAll && *szAll == '1')) {
        for (int n = 1; n <= cCalls; n++) points.push_back(n);
        return points;
    }
    for (int i = 0; i < kPointsPerKind; i++) points.push_back(1 + i * (cCalls - 1) / (kPointsPerKind - 1));
    return points;
}

void Sweep(const Scenario& s, Figures& figures) {
    ScratchFolder scratch{"quill-faults"};
    ASSERT_TRUE(scratch.Made());
    fs::path base = scratch.Path();
    // The old and the new version, and the backup before the run.
    fs::path clean = base / "clean";
    fs::create_directories(clean);
    s.make(clean);
    const std::string oldBytes = ReadBytes(clean / s.target);
    const std::string oldBackup = s.backup.empty() ? "" : ReadBytes(clean / s.backup);
    CommandRun first = RunCommand(s.run(clean, ""));
    ASSERT_TRUE(s.saysDone(first)) << s.name << ": " << first.out << first.err;
    const std::string newBytes = ReadBytes(clean / s.target);
    ASSERT_NE(newBytes, oldBytes) << s.name << ": the run changes the file";

    fs::path counting = base / "count";
    fs::create_directories(counting);
    std::map<std::string, int> counts = CountCalls(s, counting);
    int iRun = 0;
    for (const char* kind : kCallKinds) figures.cCalls += 2 * counts[kind];
    for (const char* kind : kCallKinds) {
        for (int n : Points(counts[kind])) {
            for (const char* fault : {"error=EIO", "signal=KILL"}) {
                fs::path root = base / std::to_string(iRun++);
                fs::create_directories(root);
                s.make(root);
                std::string what = s.name + ": " + kind + " #" + std::to_string(n) + " " + fault;
                CommandRun r = RunCommand(s.run(root, std::string("strace -qq -o /dev/null -e trace=") + kind +
                                                       " -e inject=" + kind + ":" + fault + ":when=" + std::to_string(n)));
                figures.cPoints++;
                const std::string now = ReadBytes(root / s.target);
                fs::path folder = (root / s.target).parent_path();
                bool fSaved = false;
                for (const std::string& f : OurFiles(folder))
                    // A recovery copy holds the old bytes first (then the new ones and their record).
                    if (f.size() > 5 && f.substr(f.size() - 5) == ".save" &&
                        ReadBytes(folder / f).compare(0, oldBytes.size(), oldBytes) == 0)
                        fSaved = true;
                if (now != oldBytes && now != newBytes && !(s.fInPlace && fSaved)) {
                    figures.cTorn++;
                    ADD_FAILURE() << what << ": torn file of " << now.size() << " bytes";
                }
                if (s.saysDone(r) && now != newBytes) {
                    figures.cFalseSuccess++;
                    ADD_FAILURE() << what << ": reported as done, the file is not the new one\n" << r.out << r.err;
                }
                if (!s.backup.empty()) {
                    std::string backup = ReadBytes(root / s.backup);
                    bool fOk = FileExists(root / s.backup) && (backup == oldBackup || backup == oldBytes) &&
                               (now != newBytes || backup == oldBytes);
                    if (!fOk) {
                        figures.cMissingBackup++;
                        ADD_FAILURE() << what << ": the backup is missing or not the old file";
                    }
                }
                // The next run, without faults, finishes the work and clears what the killed one left.
                CommandRun next = RunCommand(s.run(root, ""));
                std::vector<std::string> left = OurFiles(folder);
                if (!s.backup.empty()) {
                    std::vector<std::string> more = OurFiles((root / s.backup).parent_path());
                    left.insert(left.end(), more.begin(), more.end());
                }
                if (!left.empty()) {
                    figures.cLeftOver++;
                    ADD_FAILURE() << what << ": left after the next run: " << left[0];
                }
                if (!s.saysDone(next) || ReadBytes(root / s.target) != newBytes) {
                    figures.cNotNewAfter++;
                    ADD_FAILURE() << what << ": the next run did not give the new file\n" << next.out << next.err;
                }
                std::error_code ec;
                fs::remove_all(root, ec);
            }
        }
    }
}

void Print(const char* name, const Figures& f) {
    std::printf("%s: %d of %d fault points, %d torn, %d false successes, %d missing backups, %d left over, %d not new after the next run\n",
                name, f.cPoints, f.cCalls, f.cTorn, f.cFalseSuccess, f.cMissingBackup, f.cLeftOver, f.cNotNewAfter);
}

// ---- The three programs ---------------------------------------------------------------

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
void MakeKit(const fs::path& root) {
    fs::create_directories(root / "disk");
    fs::create_directories(root / "c" / "WINDOWS");
    for (const char* name : {"install", "command.com"}) fs::copy_file(Bin(name), root / "disk" / name);
    fs::copy_file(SourceDir() / "kit" / "install.inf", root / "disk" / "install.inf");
    WriteBytes(root / "disk" / "quillhlp", "#!/bin/sh\necho viewer\n");
    chmod((root / "disk" / "quillhlp").c_str(), 0755);
    WriteBytes(root / "disk" / "quillhlp.qhl", "stand-in guide\r\n");
    WriteBytes(root / "c" / "WINDOWS" / "WIN.INI", OldIni());
    WriteBytes(root / "c" / "WINDOWS" / "WIN.BAK", "a backup of an earlier install\r\n");
}

Scenario Merge() {
    return {"merge", MakeKit,
            [](const fs::path& root, const std::string& tracer) {
                return "cd " + Quote(root.string()) + " && printf 'c:\\\\quill\\ny' | env DOSDRIVE_C=" +
                       Quote((root / "c").string()) + " 'COMSPEC=A:\\COMMAND.COM' " + tracer + " " +
                       Quote((root / "disk" / "install").string());
            },
            "c/WINDOWS/WIN.INI", "c/WINDOWS/WIN.BAK",
            [](const CommandRun& r) { return r.out.find("The Quill kit is installed") != std::string::npos; }};
}

Scenario Rebuild(bool fHardLinked) {
    Scenario s{fHardLinked ? "rebuild of a hard-linked file" : "rebuild",
               [fHardLinked](const fs::path& root) {
                   WriteBytes(root / "guide.qhl", OldHelp());
                   if (fHardLinked) fs::create_hard_link(root / "guide.qhl", root / "other-name.qhl");
               },
               [](const fs::path& root, const std::string& tracer) {
                   return "cd " + Quote(root.string()) + " && " + tracer + " " + Quote(Bin("qhltool")) + " rebuild guide.qhl";
               },
               "guide.qhl", "", [](const CommandRun& r) { return r.status == 0; }};
    s.fInPlace = fHardLinked;
    return s;
}

Scenario Copy() {
    return {"COPY",
            [](const fs::path& root) {
                fs::create_directories(root / "c");
                WriteBytes(root / "c" / "NEW.TXT", std::string(100000, 'n'));
                WriteBytes(root / "c" / "OLD.TXT", "the old bytes\r\n");
            },
            [](const fs::path& root, const std::string& tracer) {
                return "cd " + Quote(root.string()) + " && env DOSDRIVE_C=" + Quote((root / "c").string()) + " " +
                       tracer + " " + Quote(Bin("command.com")) + " /c 'COPY C:\\NEW.TXT C:\\OLD.TXT'";
            },
            "c/OLD.TXT", "", [](const CommandRun& r) { return r.status == 0; }};
}

bool HaveStrace() {
    return HaveCommand("strace") && RunCommand("strace -qq -o /dev/null true").status == 0;
}

TEST(FaultSweep, EveryFaultLeavesTheOldFileOrTheNewOneAndTheTruth) {
    if (!HaveStrace()) GTEST_SKIP() << "strace is not installed or may not trace here (scripts/setup installs it)";
    Figures all;
    for (const Scenario& s : {Merge(), Rebuild(false), Rebuild(true), Copy()}) {
        Figures f;
        Sweep(s, f);
        Print(s.name.c_str(), f);
        all.cPoints += f.cPoints;
        all.cCalls += f.cCalls;
        all.cTorn += f.cTorn;
        all.cFalseSuccess += f.cFalseSuccess;
        all.cMissingBackup += f.cMissingBackup;
        all.cLeftOver += f.cLeftOver;
        all.cNotNewAfter += f.cNotNewAfter;
    }
    Print("all", all);
}

// ---- Two writers at once -----------------------------------------------------------

// Two runs of the same program on one file at the same time, round after round:
// each round ends with the file exactly as one run alone leaves it, both runs
// saying they are done, and no file of ours left. Without turns, two in-place
// rewrites of a hard-linked help file interleave their blocks, and two merges
// each read WIN.INI before the other's new file is in place.
TEST(TwoWriters, AtOnceLeaveWhatOneLeaves) {
    constexpr int kRounds = 20;
    for (const Scenario& s : {Merge(), Rebuild(true)}) {
        SCOPED_TRACE(s.name);
        ScratchFolder scratch{"quill-writers"};
        ASSERT_TRUE(scratch.Made());
        fs::path clean = fs::path(scratch.Path()) / "clean";
        fs::create_directories(clean);
        s.make(clean);
        ASSERT_TRUE(s.saysDone(RunCommand(s.run(clean, ""))));
        const std::string once = ReadBytes(clean / s.target);
        for (int i = 0; i < kRounds; i++) {
            fs::path root = fs::path(scratch.Path()) / std::to_string(i);
            fs::create_directories(root);
            s.make(root);
            // The second run starts with the first or a few milliseconds later (into the
            // first one's rewrite); each writes its report to a file of its own.
            std::string delay = "sleep 0.00" + std::to_string(i % 10) + "; ";
            std::string both = "(" + s.run(root, "") + ") >" + Quote((root / "a.out").string()) + " 2>&1 & (" + delay +
                               s.run(root, "") + ") >" + Quote((root / "b.out").string()) + " 2>&1 & wait";
            RunCommand(both);
            const std::string now = ReadBytes(root / s.target);
            EXPECT_TRUE(now == once) << "round " << i << ": " << now.size() << " bytes, not what one run leaves";
            for (const char* out : {"a.out", "b.out"}) {
                CommandRun r;
                r.out = ReadBytes(root / out);
                if (s.name == "merge") {
                    EXPECT_TRUE(s.saysDone(r)) << "round " << i << ": " << r.out;
                }
            }
            std::vector<std::string> left = OurFiles((root / s.target).parent_path());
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
        fs::path target = root / c.s.target;
        if (c.alter) c.alter(root, target);
        CommandRun r = RunCommand(c.s.run(root, ""));
        EXPECT_TRUE(c.s.saysDone(r)) << r.out << r.err;
        EXPECT_EQ(c.check(root, target), "");
        EXPECT_TRUE(OurFiles(target.parent_path()).empty());
    }
}

}  // namespace
