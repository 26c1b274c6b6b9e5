// Benchmarks of the help document: loading a full index, and rebuilding a large
// help file against copying it, each with its baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "goal_line.h"
#include "report_error.h"
#include "topic_table.h"

// A benchmark of a failing operation would measure nothing: stop at once.
static int AbortOnError(int idError, void*) {
    std::fprintf(stderr, "viewer_bench: error %d\n", idError);
    std::abort();
}

namespace {

std::filesystem::path binFolder;   // where this benchmark and qhltool were built
double rebuildSeconds, cpSyncSeconds;   // the fastest rebuild and its baseline, once they have run

std::filesystem::path BenchFolder() {
    static std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("quill-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// A help file of nTopics topics with 79-character headings, whose bodies fill cbBody bytes.
std::string MakeHelpFile(const std::string& name, int nTopics, size_t cbBody) {
    std::string index, body;
    for (int i = 0; i < nTopics; i++) {
        char heading[80];
        std::snprintf(heading, sizeof heading, "<%c>Topic %03d of the benchmark, with a title that is long enough...",
                      i % 3 ? 'S' : 'P', i);
        index += "00000000 " + std::string(heading) + "\r\n";
        body += std::string(heading) + "\r\n";
        while (body.size() < cbBody * (i + 1) / nTopics)
            body += "A line of body text, as long as the lines of a real topic are.\r\n";
    }
    std::string path = (BenchFolder() / name).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << index << body;
    return path;
}

// Reads the index section's lines with the C library alone: the floor under LoadIndex.
int ReadIndexLines(const std::string& path) {
    FILE* fp = std::fopen(path.c_str(), "rb");
    char line[256];
    int n = 0;
    while (std::fgets(line, sizeof line, fp) && line[0] != '<') n++;
    std::fclose(fp);
    return n;
}

// LoadIndex of a 240-topic file; the counter gives its time over reading the
// same lines with fopen and fgets.
void BM_LoadIndex240Topics(benchmark::State& state) {
    std::string path = MakeHelpFile("index.qhl", MAXTOPICS, 64 * 1024);
    OpenFile(path.c_str(), &ofHelp, OF_EXIST);
    double load = 0, baseline = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        LoadIndex(&ofHelp);
        auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReadIndexLines(path));
        auto end = std::chrono::steady_clock::now();
        double seconds = std::chrono::duration<double>(middle - start).count();
        load += seconds;
        baseline += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(seconds);
    }
    if (nTopics != MAXTOPICS) state.SkipWithError("the index was not read");
    state.counters["vs_fgets"] = baseline > 0 ? load / baseline : 0;
    ResetTopicTable();
}
BENCHMARK(BM_LoadIndex240Topics)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Wall-clock time of a shell command line, which other processes do; -1 when it failed.
double SecondsOf(const std::string& command) {
    auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// qhltool rebuild of a 50 MB help file; the counters give its time over cp of
// the same file, and over cp followed by sync of the copy (the rebuild forces
// its new file to the disk before it takes the old one's place).
void BM_Rebuild50MBAgainstCp(benchmark::State& state) {
    std::string path = MakeHelpFile("large.qhl", MAXTOPICS, 50u << 20);
    std::string copy = (BenchFolder() / "copy.qhl").string();
    std::string qhltool = (binFolder / "qhltool").string();
    // The fastest run of each: on a shared machine the slower ones measure the neighbours.
    double rebuild = 1e9, cp = 1e9, cpSync = 1e9;
    for (auto _ : state) {
        double r = SecondsOf(qhltool + " rebuild " + path);
        double c = SecondsOf("cp " + path + " " + copy);
        double s = SecondsOf("cp " + path + " " + copy + " && sync " + copy);
        if (r < 0 || c < 0 || s < 0) {
            state.SkipWithError("a command failed");
            break;
        }
        rebuild = std::min(rebuild, r);
        cp = std::min(cp, c);
        cpSync = std::min(cpSync, s);
        state.SetIterationTime(r);
    }
    state.counters["vs_cp"] = cp < 1e9 ? rebuild / cp : 0;
    state.counters["vs_cp_sync"] = cpSync < 1e9 ? rebuild / cpSync : 0;
    rebuildSeconds = rebuild < 1e9 ? rebuild : 0;
    cpSyncSeconds = cpSync < 1e9 ? cpSync : 0;
    std::filesystem::remove(copy);
}
BENCHMARK(BM_Rebuild50MBAgainstCp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    SetErrorReporter(AbortOnError, NULL);
    binFolder = std::filesystem::absolute(argv[0]).parent_path();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    PrintGoal("rebuild-vs-cp-sync", rebuildSeconds, cpSyncSeconds, 1.2);
    std::filesystem::remove_all(BenchFolder());
    return 0;
}
