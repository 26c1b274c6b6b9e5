// The WIN.INI merge of a 10 MB file against a durable copy of the same file
// (cp, sync, mv), in one run; the ratio and its GOAL line are printed at the end.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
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

// Runs a shell command line to its end; whether it succeeded.
static bool RunCommand(const std::string& command) {
    pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The baseline: a durable copy of the same file, as the merge makes its new
// WIN.INI: cp, sync of the copy, mv into place. Timed on the wall clock, since
// the work is done by other processes.
static void BM_CpSyncMvBaseline(benchmark::State& state) {
    std::string from = (dir / "WINDOWS" / "WIN.INI").string(), tmp = (dir / "copy.tmp").string(),
                to = (dir / "copy.ini").string();
    std::string command = "cp '" + from + "' '" + tmp + "' && sync '" + tmp + "' && mv '" + tmp + "' '" + to + "'";
    for (auto _ : state)
        if (!RunCommand(command)) state.SkipWithError("cp, sync or mv failed");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(from)));
}

BENCHMARK(BM_MergeWinIni)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)
    ->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_CpSyncMvBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)
    ->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    Setup();
    benchmark::Initialize(&argc, argv);
    FastestRunsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double merge = reporter.Time("BM_MergeWinIni"), base = reporter.Time("BM_CpSyncMvBaseline");
    if (merge > 0 && base > 0)
        std::printf("\nmerge of a 10 MB WIN.INI / cp + sync + mv of it (fastest runs): %.2f\n\n", merge / base);
    PrintGoal("merge-vs-cp-sync-mv", merge, base, 1.5);
    return 0;
}
