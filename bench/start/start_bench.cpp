// A start as the reader waits for it: from the moment the program is started
// to the end of its first present, timed on the wall clock (the program is
// preloaded with first_present.c, which tells that moment and ends it). The
// viewer on the kit guide against bare_sdl, a window of the same size opened
// and presented once; and the viewer on help files of 10,000 and of 100
// topics, opened on the index and on the last topic named by its title. Every
// start has a fresh state folder (no remembered window: the usual size)
// holding only the fonts that an earlier start of the viewer remembered there,
// as every start after a reader's first has them (kept once by a start left
// to run until it wrote them), and a fresh runtime folder (no other viewer) on
// a memory file system where there is one, as a desktop session's is; and it
// waits a moment after the start before it: the display server is still
// tearing the last client down right after it exits, which would slow both
// sides of a ratio alike and flatter it.
// The viewer on the guide and bare_sdl take turns, so that the neighbours'
// load falls on both, and each side's figure is the median of its starts.
// Ends with the GOAL lines; exits 1 when one is over.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "fastest_runs.h"
#include "goal_line.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

fs::path scratch;   // this run's own folder
// Where the starts' runtime folders go: on a memory file system, as a desktop
// session's runtime folder is (/run/user/ID), where there is one; a folder
// made and removed at every start costs a disk's file system far more.
fs::path runScratch;
int nStarts;        // numbers each start's folders
fs::path rememberedFonts;   // what a viewer's start kept of the fonts; empty when none

// Long enough for the display server to have let the last client go.
constexpr auto kPauseBetweenStarts = std::chrono::milliseconds(50);
// A program that has not presented by then is taken for hung.
constexpr int kPresentTimeoutMs = 20000;

int64_t MonotonicNs() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Starts the program with its arguments and returns the seconds to the end of
// its first present; -1 when it ended without one.
double SecondsToFirstPresent(const std::vector<std::string>& args) {
    std::this_thread::sleep_for(kPauseBetweenStarts);
    ++nStarts;
    fs::path state = scratch / ("state" + std::to_string(nStarts)), run = runScratch / ("run" + std::to_string(nStarts));
    fs::create_directories(state);
    if (!rememberedFonts.empty()) {
        std::error_code ec;
        fs::create_directories(state / "quill", ec);
        fs::copy_file(rememberedFonts, state / "quill" / "fonts", ec);
    }
    fs::create_directories(run);
    fs::permissions(run, fs::perms::owner_all);
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) {
        const char* kept[] = {"LD_PRELOAD=", "XDG_STATE_HOME=", "XDG_RUNTIME_DIR=", "QUILL_", nullptr};
        bool fOurs = false;
        for (const char** k = kept; *k; k++) fOurs |= std::strncmp(*e, *k, std::strlen(*k)) == 0;
        if (!fOurs) env.push_back(*e);
    }
    env.push_back(std::string("LD_PRELOAD=") + QUILL_FIRST_PRESENT);
    env.push_back("QUILL_FIRST_PRESENT_FD=" + std::to_string(fds[1]));
    env.push_back("XDG_STATE_HOME=" + state.string());
    env.push_back("XDG_RUNTIME_DIR=" + run.string());
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int64_t start = MonotonicNs();
    pid_t pid;
    int err = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data());
    close(fds[1]);
    int64_t presented = 0;
    struct pollfd p = {fds[0], POLLIN, 0};
    bool fPresented = err == 0 && poll(&p, 1, kPresentTimeoutMs) == 1 &&
                      read(fds[0], &presented, sizeof presented) == static_cast<ssize_t>(sizeof presented);
    close(fds[0]);
    int status = 0;
    if (err == 0) {
        if (!fPresented) kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    std::error_code ec;
    fs::remove_all(state, ec);
    fs::remove_all(run, ec);
    if (!fPresented) return -1;
    return static_cast<double>(presented - start) / 1e9;
}

void TimeStarts(benchmark::State& state, const std::vector<std::string>& args) {
    for (auto _ : state) {
        double s = SecondsToFirstPresent(args);
        if (s < 0) {
            state.SkipWithError("the program ended before its first present");
            break;
        }
        state.SetIterationTime(s);
    }
}

std::string Viewer() { return QUILL_VIEWER; }

// A help file of n topics "Topic 00000" ... with an exact index, each topic a
// paragraph of the guide's kind of text.
std::string ManyTopics(int n) {
    fs::path path = scratch / ("topics" + std::to_string(n) + ".qhl");
    if (fs::exists(path)) return path.string();
    const std::string text =
        "A topic of its own, with <B>bold<D> and <I>italic<D> words and a <$>Topic 00000<> hotspot, as the\r\n"
        "topics of a large help file have them.\r\n";
    const size_t cbIndexLine = std::string("00000000 <P>Topic 00000\r\n").size();
    std::string index, body;
    for (int i = 0; i < n; i++) {
        char heading[32], line[64];
        std::snprintf(heading, sizeof heading, "<%c>Topic %05d", i % 4 ? 'S' : 'P', i);
        std::snprintf(line, sizeof line, "%08zu %s\r\n", cbIndexLine * n + body.size(), heading);
        index += line;
        body += std::string(heading) + "\r\n" + text;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << index << body;
    return path.string();
}

std::string LastTitle(int n) {
    char title[32];
    std::snprintf(title, sizeof title, "Topic %05d", n - 1);
    return title;
}

// Starts the viewer on the guide and lets it run until it has remembered its
// fonts in its state folder, then ends it; that file, or nothing after 10 s.
fs::path KeepRememberedFonts() {
    fs::path state = scratch / "first-state", run = scratch / "first-run", fonts = state / "quill" / "fonts";
    fs::create_directories(state);
    fs::create_directories(run);
    fs::permissions(run, fs::perms::owner_all);
    std::vector<std::string> env;
    for (char** e = environ; *e; e++)
        if (std::strncmp(*e, "XDG_STATE_HOME=", 15) && std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) &&
            std::strncmp(*e, "LD_PRELOAD=", 11))
            env.push_back(*e);
    env.push_back("XDG_STATE_HOME=" + state.string());
    env.push_back("XDG_RUNTIME_DIR=" + run.string());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string viewer = Viewer(), guide = QUILL_KIT_GUIDE;
    char* argv[] = {viewer.data(), guide.data(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, envp.data()) != 0) return {};
    std::error_code ec;
    for (int i = 0; i < 1000 && !fs::exists(fonts, ec); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(pid, SIGTERM);
    int status;
    waitpid(pid, &status, 0);
    return fs::exists(fonts, ec) ? fonts : fs::path();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The viewer on the guide and bare_sdl, started in turns; each side's median
// and fastest start, in seconds. Zero medians when a start failed.
struct GuideAgainstBare {
    double viewer = 0, bare = 0, viewerFastest = 0, bareFastest = 0;
};

GuideAgainstBare TimeGuideAgainstBare(int rounds) {
    std::vector<double> viewer, bare;
    for (int i = 0; i < rounds; i++) {
        // Who goes first changes each round, so neither always follows the other.
        for (int turn = 0; turn < 2; turn++) {
            bool fViewer = (turn + i) % 2 == 0;
            double s = fViewer ? SecondsToFirstPresent({Viewer(), QUILL_KIT_GUIDE})
                               : SecondsToFirstPresent({QUILL_BARE_SDL, "640", "480"});
            if (s < 0) return {};
            (fViewer ? viewer : bare).push_back(s);
        }
    }
    return {Median(viewer), Median(bare), *std::min_element(viewer.begin(), viewer.end()),
            *std::min_element(bare.begin(), bare.end())};
}

// Whether a --benchmark_filter argument leaves the guide's starts in (a plain
// substring test: the pair is timed outside the benchmark library's runs).
bool FilterKeepsGuide(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i], key = "--benchmark_filter=";
        if (a.compare(0, key.size(), key) == 0) {
            std::string f = a.substr(key.size());
            return f.empty() || f == "all" || f == "." || f == ".*" || f.find("Guide") != std::string::npos ||
                   f.find("Bare") != std::string::npos;
        }
    }
    return true;
}
void BM_ViewerOnTheIndex(benchmark::State& state) {
    TimeStarts(state, {Viewer(), ManyTopics(static_cast<int>(state.range(0)))});
}
void BM_ViewerOnTheLastTopic(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    TimeStarts(state, {Viewer(), ManyTopics(n), LastTitle(n)});
}

#define START_BENCHMARK(fn)                                                                                   \
    BENCHMARK(fn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ComputeStatistics( \
        "min", Fastest)->ReportAggregatesOnly(true)
START_BENCHMARK(BM_ViewerOnTheIndex)->Arg(100)->Arg(10000);
START_BENCHMARK(BM_ViewerOnTheLastTopic)->Arg(100)->Arg(10000);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);   // no display: both programs on SDL's own memory
    scratch = fs::temp_directory_path() / ("quill-start-bench-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    std::error_code ec;
    runScratch = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") / scratch.filename() : scratch;
    fs::create_directories(runScratch, ec);
    if (ec) runScratch = scratch;
    bool fGuide = FilterKeepsGuide(argc, argv);
    benchmark::Initialize(&argc, argv);
    GuideAgainstBare guide;
    rememberedFonts = KeepRememberedFonts();
    if (rememberedFonts.empty()) std::printf("(the viewer remembered no fonts: its starts look them up)\n");
    if (fGuide) {
        constexpr int kRounds = 31;
        guide = TimeGuideAgainstBare(kRounds);
        if (guide.bare > 0)
            std::printf("Start to the first present, %d of each in turns: bare SDL median %.2f ms (fastest %.2f), "
                        "viewer on the guide median %.2f ms (fastest %.2f)\n\n",
                        kRounds, guide.bare * 1e3, guide.bareFastest * 1e3, guide.viewer * 1e3,
                        guide.viewerFastest * 1e3);
        else
            std::printf("Start to the first present: a start of the guide or of bare SDL ended without a present\n\n");
    }
    FastestRunsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(scratch);
    fs::remove_all(runScratch, ec);
    auto t = [&](const char* name) { return reporter.Time(name); };
    double onIndex = t("BM_ViewerOnTheIndex/100") > 0 ? t("BM_ViewerOnTheIndex/10000") / t("BM_ViewerOnTheIndex/100") : 0;
    double onLast = t("BM_ViewerOnTheLastTopic/100") > 0
                        ? t("BM_ViewerOnTheLastTopic/10000") / t("BM_ViewerOnTheLastTopic/100") : 0;
    std::printf("\n10,000 topics against 100: %.2f on the index, %.2f on the last topic by its title\n\n", onIndex,
                onLast);
    bool fOver = false;
    if (fGuide && guide.bare <= 0)
        fOver |= !PrintGoalMissed("start-guide-vs-bare-sdl", 1.15, "a start ended without its first present");
    else
        fOver |= !PrintGoal("start-guide-vs-bare-sdl", guide.viewer, guide.bare, 1.15);
    // The slower of the two starts.
    bool fLast = onLast > onIndex;
    fOver |= !PrintGoal("index-10000-vs-100", t(fLast ? "BM_ViewerOnTheLastTopic/10000" : "BM_ViewerOnTheIndex/10000"),
                        t(fLast ? "BM_ViewerOnTheLastTopic/100" : "BM_ViewerOnTheIndex/100"), 1.5);
    return fOver ? 1 : 0;
}
