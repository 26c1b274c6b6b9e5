// Benchmarks of the topic display: one full paint of topics of 1 KB, 64 KB and
// 1 MB of text, and one line of scrolling of the 1 MB topic, each reported
// against the time to fill the same 1024 x 768 client area once (the floor).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "hotspot_window.h"
#include "report_error.h"
#include "screen/headless/headless_screen.h"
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

LRESULT CALLBACK BenchWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT && iCurTopic >= 0) {
        PaintTopic(hwnd);
        return 1;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Prose with a bold word, an italic one, a literal "<" and a hotspot now and
// then, as a real topic has them.
std::string TopicBody(size_t cb) {
    static const char* const kLines[] = {
        "The viewer lays out every word of a topic on each paint, and <B>clipping<D> keeps it cheap.",
        "A hotspot such as <$>Small<> is recorded while the layout runs, <I>wherever<D> it lies.",
        "\tA tab before the first word indents the paragraph, and a literal <<> sign is drawn too.",
        "",
    };
    std::string body;
    for (size_t i = 0; body.size() < cb; i++) body += std::string(kLines[i % 4]) + "\r\n";
    return body;
}

std::string BenchFilePath() {
    return (std::filesystem::temp_directory_path() / ("quill-display-bench-" + std::to_string(getpid()) + ".qhl"))
        .string();
}

// The three topics in one help file, with an exact index; sets up the windows.
void OpenBenchFile() {
    static bool fOpen = false;
    if (fOpen) return;
    fOpen = true;
    const char* const kHeadings[] = {"<P>Small", "<P>Medium", "<P>Large"};
    const size_t kSizes[] = {1 << 10, 64 << 10, 1 << 20};
    std::string bodies[3];
    size_t cbIndex = 0;
    for (int i = 0; i < 3; i++) {
        bodies[i] = std::string(kHeadings[i]) + "\r\n" + TopicBody(kSizes[i]);
        cbIndex += 9 + std::string(kHeadings[i]).size() + 2;
    }
    std::string file;
    size_t offset = cbIndex;
    for (int i = 0; i < 3; i++) {
        char line[32];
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

// The floor: one fill of the whole client area.
double FillSeconds() {
    HDC hdc = GetDC(hwndMain);
    auto start = std::chrono::steady_clock::now();
    PatBlt(hdc, 0, 0, kCx, kCy, WHITENESS);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ReleaseDC(hwndMain, hdc);
    return seconds;
}

void ShowForBench(int16_t n) {
    OpenBenchFile();
    iCurTopic = n;
    iTopLine = 0;
    InvalidateRect(hwndMain, NULL, TRUE);
    UpdateWindow(hwndMain);
}

// One full paint of topic n: the whole client area repainted.
void BM_PaintTopic(benchmark::State& state) {
    int16_t n = static_cast<int16_t>(state.range(0));
    ShowForBench(n);
    double paint = 0, fill = 0;
    for (auto _ : state) {
        InvalidateRect(hwndMain, NULL, TRUE);
        auto start = std::chrono::steady_clock::now();
        UpdateWindow(hwndMain);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        paint += seconds;
        fill += FillSeconds();
        state.SetIterationTime(seconds);
    }
    state.counters["lines"] = cTotalLines;
    state.counters["vs_fill"] = fill > 0 ? paint / fill : 0;
}
BENCHMARK(BM_PaintTopic)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One line of scrolling of the 1 MB topic: the pixels move and the uncovered
// band is painted, which lays out the whole topic again, clipped to the band.
void BM_ScrollLine1MB(benchmark::State& state) {
    ShowForBench(2);
    double scroll = 0, fill = 0;
    int dir = 1;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        ScrollWindow(hwndMain, 0, -dir * cyLine, NULL, NULL);
        iTopLine = static_cast<int16_t>(iTopLine + dir);
        UpdateWindow(hwndMain);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        dir = -dir;
        scroll += seconds;
        fill += FillSeconds();
        state.SetIterationTime(seconds);
    }
    state.counters["lines"] = cTotalLines;
    state.counters["vs_fill"] = fill > 0 ? scroll / fill : 0;
}
BENCHMARK(BM_ScrollLine1MB)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    SetErrorReporter(AbortOnError, NULL);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(BenchFilePath());
    return 0;
}
