// The WIN.INI merge of a 10 MB file against cp of the same file, in one run; the
// ratio merge / cp is printed at the end.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "actions.h"
#include "dos_testing.h"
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
BENCHMARK(BM_MergeWinIni)->Unit(benchmark::kMillisecond);

static void BM_CpBaseline(benchmark::State& state) {
    std::string from = (dir / "WINDOWS" / "WIN.INI").string(), to = (dir / "copy.ini").string();
    for (auto _ : state) {
        pid_t pid = fork();
        if (pid == 0) {
            execlp("cp", "cp", from.c_str(), to.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(from)));
}
BENCHMARK(BM_CpBaseline)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration so that the ratio can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

int main(int argc, char** argv) {
    Setup();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double merge = reporter.times["BM_MergeWinIni"], cp = reporter.times["BM_CpBaseline"];
    if (merge > 0 && cp > 0) std::printf("merge of a 10 MB WIN.INI / cp of it: %.2f\n", merge / cp);
    return 0;
}
