// Benchmarks of the help document, each against a baseline measured in the
// same run on the wall clock: loading an index of 10,000 topics against
// reading its lines with the C library; searching every topic of a 4 MB file
// against a plain scan of its bytes; the rebuild of a 50 MB help file of
// the kit guide's kind of text (tags in the text, a heading every 20 KB)
// against a durable copy of it in one process (copy, flush, rename, flush of
// the folder) on the disk, and qhltool rebuild against cp on a memory file
// system, where the disk no longer hides the work of the processor. Ends with
// the GOAL lines; exits 1 when one is over.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fastest_runs.h"
#include "goal_line.h"
#include "guide_text.h"
#include "rebuild_index.h"
#include "report_error.h"
#include "topic_search.h"
#include "topic_table.h"

extern char** environ;

namespace fs = std::filesystem;

// A benchmark of a failing operation would measure nothing: stop at once.
static int AbortOnError(int idError, void*) {
    std::fprintf(stderr, "viewer_bench: error %d\n", idError);
    std::abort();
}

namespace {

const size_t kRebuildBytes = 50u << 20;
fs::path binFolder;    // where this benchmark and qhltool were built
fs::path diskFolder;   // scratch files on the disk the build is on
fs::path memoryFolder; // scratch files on a memory file system (empty when there is none)

double searchSeconds, scanSeconds;   // the fastest search of every keystroke and its baseline

// A help file of about cb bytes in topics of the guide's text, a heading every
// 20 KB, with an index whose offsets are all 0 (the rebuild makes them exact).
void MakeGuideLikeFile(const fs::path& path, size_t cb) {
    std::vector<std::string> guide = GuideLines(QUILL_KIT_GUIDE);
    std::string index, body;
    size_t iLine = 0;
    for (int iTopic = 0; body.size() < cb; iTopic++) {
        char heading[48];
        std::snprintf(heading, sizeof heading, "<%c>Topic %05d of the guide's kind", iTopic % 4 ? 'S' : 'P', iTopic);
        index += "00000000 " + std::string(heading) + "\r\n";
        body += std::string(heading) + "\r\n";
        size_t cbEnd = body.size() + (20u << 10);
        while (body.size() < cbEnd) body += guide[iLine++ % guide.size()];
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << index << body;
}

// An index of n topics and one line of body each, with exact offsets.
std::string MakeIndexFile(int n) {
    fs::path path = diskFolder / ("index" + std::to_string(n) + ".qhl");
    const size_t cbIndexLine = std::string("00000000 <P>Topic 00000\r\n").size();
    std::string index, body;
    for (int i = 0; i < n; i++) {
        char heading[32], line[64];
        std::snprintf(heading, sizeof heading, "<%c>Topic %05d", i % 4 ? 'S' : 'P', i);
        std::snprintf(line, sizeof line, "%08zu %s\r\n", cbIndexLine * n + body.size(), heading);
        index += line;
        body += std::string(heading) + "\r\ntext\r\n";
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << index << body;
    return path.string();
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

// LoadIndex of 10,000 topics; the counter gives its time over reading the
// same lines with fopen and fgets.
void BM_LoadIndex10000Topics(benchmark::State& state) {
    std::string path = MakeIndexFile(10000);
    OpenFile(path.c_str(), &ofHelp, OF_EXIST);
    double load = 0, baseline = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        LoadIndex(&ofHelp);
        double seconds = Seconds(start);
        auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReadIndexLines(path));
        baseline += Seconds(middle);
        load += seconds;
        state.SetIterationTime(seconds);
    }
    if (nTopics != 10000) state.SkipWithError("the index was not read");
    state.counters["vs_fgets"] = baseline > 0 ? load / baseline : 0;
    ResetTopicTable();
}
BENCHMARK(BM_LoadIndex10000Topics)->UseManualTime()->Unit(benchmark::kMillisecond);

// The rebuild of the guide-like file on the disk, as the viewer and qhltool run it.
void BM_Rebuild(benchmark::State& state) {
    fs::path path = diskFolder / "large.qhl";
    MakeGuideLikeFile(path, kRebuildBytes);
    OFSTRUCT of{};
    OpenFile(path.c_str(), &of, OF_EXIST);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        RebuildFault fault{};
        if (!RebuildHelpFile(&of, &fault)) {
            state.SkipWithError(fault.lpszFault);
            break;
        }
        state.SetIterationTime(Seconds(start));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(path)));
}

// Baseline: a durable copy of the same file in one process, as any careful
// program replaces a file: the bytes copied into a new file beside it, that
// file flushed to the disk, renamed over the copy, the folder flushed.
void BM_DurableCopy(benchmark::State& state) {
    fs::path from = diskFolder / "large.qhl", tmp = diskFolder / "copy.tmp", to = diskFolder / "copy.qhl";
    std::vector<char> block(1 << 20);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int in = open(from.c_str(), O_RDONLY);
        int out = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        bool fOk = in >= 0 && out >= 0;
        for (ssize_t n; fOk && (n = read(in, block.data(), block.size())) != 0;)
            fOk = n > 0 && write(out, block.data(), static_cast<size_t>(n)) == n;
        fOk = fOk && fsync(out) == 0;
        if (in >= 0) close(in);
        if (out >= 0) fOk = close(out) == 0 && fOk;
        fOk = fOk && rename(tmp.c_str(), to.c_str()) == 0;
        int dir = open(diskFolder.c_str(), O_RDONLY | O_DIRECTORY);
        fOk = fOk && dir >= 0 && fsync(dir) == 0;
        if (dir >= 0) close(dir);
        if (!fOk) {
            state.SkipWithError("the durable copy failed");
            break;
        }
        state.SetIterationTime(Seconds(start));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(from)));
}

// A program run to its end with its arguments (no shell); its wall-clock
// seconds, -1 when it failed.
double SecondsOfProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return Seconds(start);
}

void TimeProgram(benchmark::State& state, const std::vector<std::string>& args) {
    if (memoryFolder.empty()) {
        state.SkipWithError("no memory file system (/dev/shm)");
        return;
    }
    for (auto _ : state) {
        double s = SecondsOfProgram(args);
        if (s < 0) {
            state.SkipWithError("the program failed");
            break;
        }
        state.SetIterationTime(s);
    }
}

// qhltool rebuild of the guide-like file on a memory file system.
void BM_QhltoolRebuildInMemory(benchmark::State& state) {
    if (!memoryFolder.empty()) MakeGuideLikeFile(memoryFolder / "large.qhl", kRebuildBytes);
    TimeProgram(state, {(binFolder / "qhltool").string(), "rebuild", (memoryFolder / "large.qhl").string()});
}

// Baseline: cp of the same file there.
void BM_CpInMemory(benchmark::State& state) {
    TimeProgram(state, {"cp", (memoryFolder / "large.qhl").string(), (memoryFolder / "copy.qhl").string()});
}

// A help file of nTopics topics of the guide's text, cbFile bytes in all, with an exact index.
std::string MakeGuideFile(const std::string& name, int nTopics, size_t cbFile) {
    std::vector<std::string> guide = GuideLines(QUILL_KIT_GUIDE);
    std::vector<std::string> headings, bodies;
    size_t iLine = 0;
    for (int i = 0; i < nTopics; i++) {
        headings.push_back("<P>Topic " + std::to_string(i) + " of the guide's text");
        std::string body;
        while (body.size() < cbFile / nTopics) body += guide[iLine++ % guide.size()];
        bodies.push_back(body);
    }
    size_t cbIndex = 0;
    for (const std::string& h : headings) cbIndex += 9 + h.size() + 2;
    std::string index, text;
    for (int i = 0; i < nTopics; i++) {
        char offset[16];
        std::snprintf(offset, sizeof offset, "%08zu ", cbIndex + text.size());
        index += offset + headings[i] + "\r\n";
        text += headings[i] + "\r\n" + bodies[i];
    }
    std::string path = (diskFolder / name).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << index << text;
    return path;
}

// The floor under a search: the file's bytes read in large blocks, folded as
// the search folds them, and every occurrence of each word counted.
long PlainScan(const std::string& path, const SEARCHWORDS& words) {
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) return -1;
    static char folded[256];
    for (int c = 0; c < 256; c++) folded[c] = FoldSearchChar(static_cast<char>(c));
    const size_t cbBlock = 1u << 20, cbKeep = CCHSEARCH;   // a word that straddles two blocks is kept whole
    std::vector<char> block(cbKeep + cbBlock);
    size_t cbHeld = 0;
    long cFound = 0;
    for (;;) {
        size_t cbRead = std::fread(block.data() + cbHeld, 1, cbBlock, fp);
        if (cbRead == 0) break;
        for (size_t i = cbHeld; i < cbHeld + cbRead; i++) block[i] = folded[static_cast<unsigned char>(block[i])];
        size_t cbAll = cbHeld + cbRead;
        for (int w = 0; w < words.cWords; w++) {
            size_t n = static_cast<size_t>(words.rgcch[w]);
            // Each occurrence that ends in the bytes read this time is counted once.
            size_t iFrom = cbHeld >= n ? cbHeld - n + 1 : 0;
            for (const char* p = block.data() + iFrom;
                 (p = static_cast<const char*>(memmem(p, block.data() + cbAll - p, words.rgszWord[w], n))); p++)
                cFound++;
        }
        cbHeld = std::min(cbKeep, cbAll);
        std::memmove(block.data(), block.data() + cbAll - cbHeld, cbHeld);
    }
    std::fclose(fp);
    return cFound;
}

// A reader types "hotspot label" into a new search line of a 4 MB file of 200
// topics: each keystroke's search of every topic (the first reads the topics'
// text, the others search what it kept), against the plain scan of the file
// for the same words. The fastest of each, summed over the keystrokes; the
// first keystroke's own ratio is a counter.
void BM_Search4MBAgainstScan(benchmark::State& state) {
    std::string path = MakeGuideFile("search.qhl", 200, 4u << 20);
    OpenFile(path.c_str(), &ofHelp, OF_EXIST);
    LoadIndex(&ofHelp);
    const std::string typed = "hotspot label";
    std::vector<SEARCHWORDS> keystrokes;
    for (size_t n = 1; n <= typed.size(); n++) {
        SEARCHWORDS words;
        if (ParseSearchWords(typed.substr(0, n).c_str(), &words) > 0) keystrokes.push_back(words);
    }
    std::vector<double> search(keystrokes.size(), 1e9), scan(keystrokes.size(), 1e9);
    size_t cHits = 0;
    for (auto _ : state) {
        double total = 0;
        ForgetTopicSearch();   // a search line just opened
        for (size_t k = 0; k < keystrokes.size(); k++) {
            std::vector<SEARCHHIT> hits;
            int idError;
            auto start = std::chrono::steady_clock::now();
            SearchTopics(&ofHelp, &keystrokes[k], &hits, &idError);
            auto middle = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(PlainScan(path, keystrokes[k]));
            auto end = std::chrono::steady_clock::now();
            double s = std::chrono::duration<double>(middle - start).count();
            search[k] = std::min(search[k], s);
            scan[k] = std::min(scan[k], std::chrono::duration<double>(end - middle).count());
            total += s;
            cHits = hits.size();
        }
        state.SetIterationTime(total);
    }
    if (cHits == 0) state.SkipWithError("the last search found nothing");
    searchSeconds = scanSeconds = 0;
    for (size_t k = 0; k < keystrokes.size(); k++) {
        searchSeconds += search[k];
        scanSeconds += scan[k];
    }
    state.counters["vs_scan"] = scanSeconds > 0 ? searchSeconds / scanSeconds : 0;
    state.counters["keystrokes"] = static_cast<double>(keystrokes.size());
    state.counters["first_vs_scan"] = scan[0] > 0 ? search[0] / scan[0] : 0;
    ForgetTopicSearch();
    ResetTopicTable();
}
BENCHMARK(BM_Search4MBAgainstScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

#define FILE_BENCHMARK(fn)                                                                                    \
    BENCHMARK(fn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ComputeStatistics( \
        "min", Fastest)->ReportAggregatesOnly(true)
FILE_BENCHMARK(BM_Rebuild);
FILE_BENCHMARK(BM_DurableCopy);
FILE_BENCHMARK(BM_QhltoolRebuildInMemory);
FILE_BENCHMARK(BM_CpInMemory);

}  // namespace

int main(int argc, char** argv) {
    SetErrorReporter(AbortOnError, NULL);
    binFolder = fs::absolute(argv[0]).parent_path();
    // Beside the build, which lies on a disk; the temporary folder may be in memory.
    diskFolder = binFolder.parent_path() / ("bench-files-" + std::to_string(getpid()));
    fs::create_directories(diskFolder);
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec)) {
        memoryFolder = fs::path("/dev/shm") / ("quill-bench-" + std::to_string(getpid()));
        if (!fs::create_directories(memoryFolder, ec)) memoryFolder.clear();
    }
    benchmark::Initialize(&argc, argv);
    FastestRunsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(diskFolder, ec);
    if (!memoryFolder.empty()) fs::remove_all(memoryFolder, ec);
    std::printf("\n");
    bool fOver = false;
    fOver |= !PrintGoal("rebuild-vs-durable-copy", reporter.Time("BM_Rebuild"), reporter.Time("BM_DurableCopy"), 1.1);
    fOver |= !PrintGoal("search-4mb-vs-scan", searchSeconds, scanSeconds, 3.0);
    fOver |= !PrintGoal("rebuild-tmpfs-vs-cp", reporter.Time("BM_QhltoolRebuildInMemory"), reporter.Time("BM_CpInMemory"),
                        1.5);
    return fOver ? 1 : 0;
}
