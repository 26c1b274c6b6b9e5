// Benchmarks of the topic display on a 1024 x 768 client area, with topics of
// 64 KB, 1 MB and 4 MB made of the kit guide's own text (styles, hotspots and
// pictures): a full paint, a one-line scroll and one wheel notch (three lines),
// each printed against its baseline from the same run: one fill of the client
// area, and the floor of a paint (measuring and breaking the visible page's
// words plus one page of TextOut). Ends with the display's GOAL lines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fastest_runs.h"
#include "goal_line.h"
#include "headless_screen.h"
#include "hotspot_window.h"
#include "report_error.h"
#include "topic_paint.h"
#include "topic_table.h"
#include "topic_window.h"
#include "view_state.h"

namespace hl = win::headless;

// A benchmark of a failing operation would measure nothing: stop at once.
static int AbortOnError(int idError, void*) {
    std::fprintf(stderr, "display_bench: error %d\n", idError);
    std::abort();
}

namespace {

const int kCx = 1024, kCy = 768;
const char* const kHeadings[] = {"<P>Sixty-four kilobytes", "<P>One megabyte", "<P>Four megabytes"};
const size_t kSizes[] = {64u << 10, 1u << 20, 4u << 20};
const char* const kSizeNames[] = {"64kb", "1mb", "4mb"};

// The guide's body lines: everything after its index section but the heading
// lines, so that repeating them makes one long topic.
std::vector<std::string> GuideLines() {
    std::ifstream in(QUILL_KIT_GUIDE, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    bool fBody = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '<') fBody = true;
        if (!fBody) continue;
        if (line.size() >= 2 && line[0] == '<' && (line[1] == 'P' || line[1] == 'S')) continue;
        lines.push_back(line + "\n");   // getline kept the CR
    }
    if (lines.empty()) {
        std::fprintf(stderr, "display_bench: no guide text in %s\n", QUILL_KIT_GUIDE);
        std::abort();
    }
    return lines;
}

std::string TopicBody(const std::vector<std::string>& guide, size_t cb) {
    std::string body;
    for (size_t i = 0; body.size() < cb; i++) body += guide[i % guide.size()];
    return body;
}

std::string BenchFilePath() {
    return (std::filesystem::temp_directory_path() / ("quill-display-bench-" + std::to_string(getpid()) + ".qhl"))
        .string();
}

std::string topicText[3];   // each topic's body, for the floor's words

LRESULT CALLBACK BenchWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT && iCurTopic >= 0) {
        PaintTopic(hwnd);
        return 1;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The three topics in one help file, with an exact index; sets up the windows.
void OpenBenchFile() {
    static bool fOpen = false;
    if (fOpen) return;
    fOpen = true;
    std::vector<std::string> guide = GuideLines();
    std::string bodies[3];
    size_t cbIndex = 0;
    for (int i = 0; i < 3; i++) {
        topicText[i] = TopicBody(guide, kSizes[i]);
        bodies[i] = std::string(kHeadings[i]) + "\r\n" + topicText[i];
        cbIndex += 9 + std::strlen(kHeadings[i]) + 2;
    }
    std::string file;
    size_t offset = cbIndex;
    for (int i = 0; i < 3; i++) {
        char line[64];
        std::snprintf(line, sizeof line, "%08zu %s\r\n", offset, kHeadings[i]);
        file += line;
        offset += bodies[i].size();
    }
    for (const std::string& body : bodies) file += body;
    std::string path = BenchFilePath();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;

    hl::Install();
    RegisterTopicClasses(BenchWndProc);
    CreateTopicWindows(kCx, kCy);
    OpenFile(path.c_str(), &ofHelp, OF_EXIST);
    LoadIndex(&ofHelp);
    iCurTopic = -1;
    hl::Pump();
}

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Shows topic n at the top, painted once, as ShowTopic leaves it.
void ShowForBench(int16_t n) {
    OpenBenchFile();
    iCurTopic = n;
    iTopLine = 0;
    InvalidateRect(hwndMain, NULL, TRUE);
    UpdateWindow(hwndMain);
}

// Baseline: one fill of the whole client area.
void BM_FillClient(benchmark::State& state) {
    OpenBenchFile();
    HDC hdc = GetDC(hwndMain);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        PatBlt(hdc, 0, 0, kCx, kCy, WHITENESS);
        state.SetIterationTime(Since(start));
    }
    ReleaseDC(hwndMain, hdc);
}

// The words of a topic's text, markup and all, as the floor lays them out.
std::vector<std::string> WordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Lays words out from the top of the client area as the topic layout breaks
// them, drawing them when asked, until the page is full.
int LayOutPage(HDC hdc, const std::vector<std::string>& words, bool fDraw, int cxSpace, int cyText) {
    int x = 10, y = 10;
    for (const std::string& w : words) {
        int cx = LOWORD(GetTextExtent(hdc, w.data(), static_cast<int>(w.size())));
        if (x + cx > kCx - 10) {
            x = 10;
            y += cyText;
            if (y >= kCy) break;
        }
        if (fDraw) TextOut(hdc, x, y, w.data(), static_cast<int>(w.size()));
        x += cx + cxSpace;
    }
    return y;
}

// Baseline: the work a full paint cannot avoid, measuring and breaking the
// visible page's words and drawing one page of them.
void BM_PaintFloor(benchmark::State& state) {
    OpenBenchFile();
    std::vector<std::string> words = WordsOf(topicText[1].substr(0, 16 << 10));
    HDC hdc = GetDC(hwndMain);
    SetBkMode(hdc, TRANSPARENT);
    SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    int cxSpace = tm.tmAveCharWidth, cyText = tm.tmHeight + tm.tmExternalLeading;
    LayOutPage(hdc, words, true, cxSpace, cyText);   // warms the glyph cache
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(LayOutPage(hdc, words, false, cxSpace, cyText));
        benchmark::DoNotOptimize(LayOutPage(hdc, words, true, cxSpace, cyText));
        state.SetIterationTime(Since(start));
    }
    ReleaseDC(hwndMain, hdc);
}

// One full paint of topic n: the whole client area repainted.
void BM_Paint(benchmark::State& state) {
    int16_t n = static_cast<int16_t>(state.range(0));
    ShowForBench(n);
    for (auto _ : state) {
        InvalidateRect(hwndMain, NULL, TRUE);
        auto start = std::chrono::steady_clock::now();
        UpdateWindow(hwndMain);
        state.SetIterationTime(Since(start));
    }
    state.counters["lines"] = cTotalLines;
}

// Scrolling topic n by `lines` lines at a time as the main window does for each
// line code (a wheel notch sends three), then the one paint of the exposed band;
// up and down in turn, from the middle of the topic.
void Scroll(benchmark::State& state, int lines) {
    int16_t n = static_cast<int16_t>(state.range(0));
    ShowForBench(n);
    int middle = std::max(0, cTotalLines / 2);
    ScrollWindow(hwndMain, 0, -cyLine * (middle - iTopLine), NULL, NULL);
    iTopLine = middle;
    UpdateWindow(hwndMain);
    int dir = 1;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < lines; i++) {
            ScrollWindow(hwndMain, 0, -dir * cyLine, NULL, NULL);
            iTopLine += dir;
        }
        UpdateWindow(hwndMain);
        state.SetIterationTime(Since(start));
        dir = -dir;
    }
    state.counters["lines"] = cTotalLines;
}
void BM_ScrollLine(benchmark::State& state) { Scroll(state, 1); }
void BM_WheelNotch(benchmark::State& state) { Scroll(state, 3); }

#define DISPLAY_BENCHMARK(fn)                                                                            \
    BENCHMARK(fn)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics( \
        "min", Fastest)->ReportAggregatesOnly(true)
DISPLAY_BENCHMARK(BM_FillClient);
DISPLAY_BENCHMARK(BM_PaintFloor);
DISPLAY_BENCHMARK(BM_Paint)->Arg(0)->Arg(1)->Arg(2);
DISPLAY_BENCHMARK(BM_ScrollLine)->Arg(0)->Arg(1)->Arg(2);
DISPLAY_BENCHMARK(BM_WheelNotch)->Arg(0)->Arg(1)->Arg(2);

// Prints every benchmark's fastest run against its baseline of the same run,
// then one GOAL line per display goal.
class RatioReporter : public FastestRunsReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        double fill = Time("BM_FillClient"), floor = Time("BM_PaintFloor");
        std::printf("\nfastest run against its baseline (fill: one fill of the %dx%d client area; floor:\n"
                    "measuring and breaking the visible page's words and one page of TextOut):\n",
                    kCx, kCy);
        for (auto& [name, t] : times) {
            bool fPaint = name.rfind("BM_Paint/", 0) == 0;
            double base = fPaint ? floor : fill;
            if (base > 0) std::printf("  %-20s %9.2f x %s\n", Label(name).c_str(), t / base, fPaint ? "floor" : "fill");
        }
        // A scroll costs what its slower kind (one line or one notch) costs.
        auto scroll = [&](int i) {
            return std::max(Time("BM_ScrollLine/" + std::to_string(i)), Time("BM_WheelNotch/" + std::to_string(i)));
        };
        std::printf("\n");
        PrintGoal("scroll-4mb-vs-64kb", scroll(2), scroll(0), 1.25);
        PrintGoal("scroll-1mb-vs-fill", scroll(1), fill, 3.0);
        PrintGoal("paint-1mb-vs-floor", Time("BM_Paint/1"), floor, 2.0);
        PrintGoal("paint-4mb-vs-64kb", Time("BM_Paint/2"), Time("BM_Paint/0"), 1.25);
    }

private:
    static std::string Label(const std::string& name) {
        size_t slash = name.find('/');
        if (slash == std::string::npos) return name.substr(3);
        return name.substr(3, slash - 3) + " " + kSizeNames[std::atoi(name.c_str() + slash + 1)];
    }
};

}  // namespace

int main(int argc, char** argv) {
    SetErrorReporter(AbortOnError, NULL);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::filesystem::remove(BenchFilePath());
    return 0;
}
