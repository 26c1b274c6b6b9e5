// The WIN.INI merge of a 10 MB file against a durable copy of the same file made
// in this process (copy, fsync, rename, fsync of the folder), in one run; the
// ratio and its GOAL line are printed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "actions.h"
#include "dos_testing.h"
#include "fastest_runs.h"
#include "goal_line.h"
#include "interpreter.h"
#include "script.h"
#include "test_files.h"

namespace fs = std::filesystem;

static fs::path dir;

// About 10 MB of sections of ordinary entries, the extensions section in the middle.
static void MakeWinIni() {
    std::ofstream out(dir / "WINDOWS" / "WIN.INI", std::ios::binary);
    size_t cb = 0;
    for (int iSection = 0; cb < 10u * 1000 * 1000; iSection++) {
        std::string s = "[section" + std::to_string(iSection) + "]\r\n";
        if (iSection == 2000) s = "[extensions]\r\nQVW=old.exe ^.qvw\r\n";
        for (int i = 0; i < 20; i++) s += "key" + std::to_string(i) + "=some value of an ordinary length " + std::to_string(i) + "\r\n";
        s += "\r\n";
        out << s;
        cb += s.size();
    }
}

static void Setup() {
    static ScratchFolder folder("quill-bench-merge");  // removed when the program ends
    if (!folder.Made()) std::abort();
    dir = folder.Path();
    fs::create_directories(dir / "WINDOWS");
    dos::UseOnlyDrives({{'C', dir.string()}});
    MakeWinIni();
    std::ofstream(dir / "install.inf", std::ios::binary)
        << "[MERGE]\r\nC:\\\\WINDOWS\\\\WIN.INI\r\nqvw=C:\\\\QUILL\\\\QUILLHLP ^.qhl\\n\r\n"
           "ERASE:[Quill]\r\nADD:[Quill]\\n\r\nADD:Dir=C:\\\\QUILL\\n\r\n";
}

static void BM_MergeWinIni(benchmark::State& state) {
    std::string out;
    for (auto _ : state) {
        ResetInterpreter();
        ResetActions();
        SetScriptActions(&InstallActions);
        dos::CaptureConsoleOutput(&out);
        if (LoadScript("C:\\") != 1) state.SkipWithError("script not loaded");
        RunScript();
        EndRun();
        if (!out.empty()) state.SkipWithError(out.c_str());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(dir / "WINDOWS" / "WIN.INI")));
}

// Copies a whole file into a new one through a buffer of the merge's size; whether it did.
static bool CopyFile(int fdFrom, int fdTo) {
    static char buf[64 * 1024];
    for (;;) {
        ssize_t n = read(fdFrom, buf, sizeof buf);
        if (n == 0) return true;
        if (n < 0) return false;
        for (ssize_t k = 0; k < n;) {
            ssize_t m = write(fdTo, buf + k, static_cast<size_t>(n - k));
            if (m <= 0) return false;
            k += m;
        }
    }
}

// The baseline: the least a durable rewrite of the file costs, in this process:
// copy it into a new file, write that through, rename it into place and write
// the folder through, so that the rename is on the disk as well. Timed on the
// wall clock, since the waits for the disk are most of it.
static void BM_DurableCopyBaseline(benchmark::State& state) {
    std::string from = (dir / "WINDOWS" / "WIN.INI").string(), tmp = (dir / "copy.tmp").string(),
                to = (dir / "copy.ini").string();
    for (auto _ : state) {
        int fdFrom = open(from.c_str(), O_RDONLY | O_CLOEXEC);
        int fdTo = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        int fdDir = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        bool fOk = fdFrom >= 0 && fdTo >= 0 && fdDir >= 0 && CopyFile(fdFrom, fdTo) && fsync(fdTo) == 0;
        fOk = close(fdTo) == 0 && fOk && rename(tmp.c_str(), to.c_str()) == 0 && fsync(fdDir) == 0;
        if (fdFrom >= 0) close(fdFrom);
        if (fdDir >= 0) close(fdDir);
        if (!fOk) state.SkipWithError("the durable copy failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(from)));
}

BENCHMARK(BM_MergeWinIni)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)
    ->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_DurableCopyBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)
    ->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    Setup();
    benchmark::Initialize(&argc, argv);
    FastestRunsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double merge = reporter.Time("BM_MergeWinIni"), base = reporter.Time("BM_DurableCopyBaseline");
    if (merge > 0 && base > 0)
        std::printf("\nmerge of a 10 MB WIN.INI / a durable copy of it (fastest runs): %.2f\n\n", merge / base);
    PrintGoal("merge-vs-durable-copy", merge, base, 1.2);
    return 0;
}
