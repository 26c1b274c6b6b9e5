// Output that command.com sends into a file by ">" survives every fault: the
// line runs under strace with an error (EIO, ENOSPC, EINTR) injected at the N-th
// call of each kind it makes, or killed there. After each run the file is byte
// for byte the old or the new version (or, for a file with another hard link,
// which is rewritten in place, torn with its complete recovery copy beside it),
// never the output cut short or the fault's message; a run that answers 0 left
// the new version; and the next run without faults gives the new version and
// leaves no file of ours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "test_commands.h"
#include "test_files.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

const char* const kCallKinds[] = {"read", "write", "openat", "fsync", "rename", "pwrite64", "pread64", "ftruncate"};
const char* const kFaults[] = {"error=EIO", "error=ENOSPC", "error=EINTR", "signal=KILL"};
// The N tried of each kind, spread over its calls; QUILL_FAULT_SWEEP_ALL=1 tries every one.
constexpr int kPointsPerKind = 8;

const std::string kOld = "the old bytes\r\n";

std::string NewBytes() {
    std::string text;
    for (int i = 0; i < 4000; i++) text += "Line " + std::to_string(i) + " of the text that TYPE sends into the file\r\n";
    return text;
}

void Make(const fs::path& root, bool fLinked) {
    fs::create_directories(root / "c");
    WriteBytes(root / "c" / "NEW.TXT", NewBytes());
    WriteBytes(root / "c" / "OLD.TXT", kOld);
    if (fLinked) fs::create_hard_link(root / "c" / "OLD.TXT", root / "c" / "OTHER.TXT");
}

std::string Line(const fs::path& root, const std::string& tracer) {
    return "cd " + Quote(root.string()) + " && env DOSDRIVE_C=" + Quote((root / "c").string()) + " " + tracer + " " +
           Quote((BinaryDir() / "bin" / "command.com").string()) + " /c 'TYPE C:\\NEW.TXT > C:\\OLD.TXT'";
}

std::vector<std::string> OurFiles(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find(".quill-") != std::string::npos) found.push_back(e.path().filename());
    return found;
}

std::map<std::string, int> CountCalls(const fs::path& root, bool fLinked) {
    Make(root, fLinked);
    std::string kinds;
    for (const char* k : kCallKinds) kinds += std::string(kinds.empty() ? "" : ",") + k;
    std::string log = (root / "calls.log").string();
    RunCommand(Line(root, "strace -qq -f -o " + Quote(log) + " -e trace=" + kinds));
    std::map<std::string, int> counts;
    std::istringstream in(ReadBytes(log));
    for (std::string line; std::getline(in, line);) {
        size_t iName = line.find_first_not_of("0123456789 ");
        size_t iParen = line.find('(', iName);
        if (iName != std::string::npos && iParen != std::string::npos) counts[line.substr(iName, iParen - iName)]++;
    }
    return counts;
}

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

}  // namespace

TEST(RedirectionFaults, LeaveTheOldFileOrTheWholeOutputAndTheTruth) {
    if (!HaveCommand("strace") || RunCommand("strace -qq -o /dev/null true").status != 0)
        GTEST_SKIP() << "strace is not installed or may not trace here (scripts/setup installs it)";
    const std::string newBytes = NewBytes();
    for (bool fLinked : {false, true}) {
        ScratchFolder scratch{"quill-redirection-faults"};
        ASSERT_TRUE(scratch.Made());
        fs::path base = scratch.Path();
        std::map<std::string, int> counts = CountCalls(base / "count", fLinked);
        ASSERT_GT(counts["write"], 0);
        int iRun = 0, cPoints = 0;
        for (const char* kind : kCallKinds) {
            for (int n : Points(counts[kind])) {
                for (const char* fault : kFaults) {
                    fs::path root = base / std::to_string(iRun++);
                    Make(root, fLinked);
                    std::string what = std::string(fLinked ? "linked: " : "") + kind + " #" + std::to_string(n) + " " +
                                       fault;
                    CommandRun r = RunCommand(Line(root, std::string("strace -qq -o /dev/null -e trace=") + kind +
                                                             " -e inject=" + kind + ":" + fault +
                                                             ":when=" + std::to_string(n)));
                    cPoints++;
                    const std::string now = ReadBytes(root / "c" / "OLD.TXT");
                    bool fSaved = false;
                    for (const std::string& f : OurFiles(root / "c"))
                        if (f.size() > 5 && f.substr(f.size() - 5) == ".save") fSaved = true;
                    EXPECT_TRUE(now == kOld || now == newBytes || (fLinked && fSaved))
                        << what << ": torn file of " << now.size() << " bytes\n" << r.out << r.err;
                    if (r.status == 0) {
                        EXPECT_EQ(now, newBytes) << what << ": answered 0\n" << r.err;
                    }
                    if (fLinked) {
                        EXPECT_EQ(ReadBytes(root / "c" / "OTHER.TXT"), now) << what << ": the link broke";
                    }
                    CommandRun next = RunCommand(Line(root, ""));
                    EXPECT_EQ(next.status, 0) << what << ": " << next.err;
                    EXPECT_EQ(ReadBytes(root / "c" / "OLD.TXT"), newBytes) << what << ": not new after the next run";
                    EXPECT_EQ(OurFiles(root / "c"), std::vector<std::string>()) << what << ": left after the next run";
                    std::error_code ec;
                    fs::remove_all(root, ec);
                }
            }
        }
        std::printf("%s: %d fault points\n", fLinked ? "into a hard-linked file" : "into a file", cPoints);
    }
}
