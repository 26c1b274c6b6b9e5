// Benchmarks of the help document: loading a full index, rebuilding a large
// help file against copying it, and searching every topic of a 4 MB file
// against a plain scan of its bytes, each with its baseline measured in the
// same run.
#include <benchmark/benchmark.h>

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

#include "goal_line.h"
#include "report_error.h"
#include "topic_search.h"
#include "topic_table.h"

// A benchmark of a failing operation would measure nothing: stop at once.
static int AbortOnError(int idError, void*) {
    std::fprintf(stderr, "viewer_bench: error %d\n", idError);
    std::abort();
}

namespace {

std::filesystem::path binFolder;   // where this benchmark and qhltool were built
double rebuildSeconds, cpSyncSeconds;   // the fastest rebuild and its baseline, once they have run
double searchSeconds, scanSeconds;      // the fastest search of every keystroke and its baseline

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

// The guide's body lines, heading lines left out, to fill topics with.
std::vector<std::string> GuideLines() {
    std::ifstream in(QUILL_KIT_GUIDE, std::ios::binary);
    std::vector<std::string> lines;
    bool fBody = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '<') fBody = true;
        if (fBody && !(line.size() >= 2 && line[0] == '<' && (line[1] == 'P' || line[1] == 'S')))
            lines.push_back(line + "\n");   // getline kept the CR
    }
    if (lines.empty()) {
        std::fprintf(stderr, "viewer_bench: no guide text in %s\n", QUILL_KIT_GUIDE);
        std::abort();
    }
    return lines;
}

// A help file of nTopics topics of the guide's text, cbFile bytes in all, with an exact index.
std::string MakeGuideFile(const std::string& name, int nTopics, size_t cbFile) {
    std::vector<std::string> guide = GuideLines();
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
    std::string path = (BenchFolder() / name).string();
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

}  // namespace

int main(int argc, char** argv) {
    SetErrorReporter(AbortOnError, NULL);
    binFolder = std::filesystem::absolute(argv[0]).parent_path();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    PrintGoal("rebuild-vs-cp-sync", rebuildSeconds, cpSyncSeconds, 1.2);
    PrintGoal("search-4mb-vs-scan", searchSeconds, scanSeconds, 3.0);
    std::filesystem::remove_all(BenchFolder());
    return 0;
}
