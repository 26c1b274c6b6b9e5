// Benchmarks of what a reader waits for when a topic is new to the layout, on
// a 1024 x 768 client area, with topics of 64 KB, 1 MB and 4 MB made of the
// kit guide's own text (each ending with a word of its own): opening a topic,
// zooming and resizing (every one a first paint of a layout not measured yet),
// finding the topic's last word and copying the whole topic. Each is printed
// against its baseline from the same run: the same on the 64 KB topic, the
// floor of a paint (measuring and breaking the visible page's words and one
// page of TextOut), and a plain scan of the topic's bytes. Ends with the
// bytes the layout's record keeps with each topic open, zoomed and resized.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fastest_runs.h"
#include "guide_text.h"
#include "laid_text.h"
#include "layout_record.h"
#include "report_error.h"
#include "headless_screen.h"
#include "topic_paint.h"
#include "topic_table.h"
#include "topic_window.h"
#include "view_state.h"

namespace hl = win::headless;

static int AbortOnError(int idError, void*) {
    std::fprintf(stderr, "first_paint_bench: error %d\n", idError);
    std::abort();
}

namespace {

const int kCx = 1024, kCy = 768;
const char* const kHeadings[] = {"<P>Sixty-four kilobytes", "<P>One megabyte", "<P>Four megabytes", "<P>Small"};
const size_t kSizes[] = {64u << 10, 1u << 20, 4u << 20, 200};
const char* const kSizeNames[] = {"64kb", "1mb", "4mb"};
const char* const kLastWords[] = {"lastofsixtyfour", "lastofone", "lastoffour", "small"};
const int16_t kSmall = 3;   // a topic to stand between two openings of another

std::string BenchFilePath() {
    return (std::filesystem::temp_directory_path() / ("quill-first-paint-" + std::to_string(getpid()) + ".qhl"))
        .string();
}

std::string topicText[4];
long lTopicBody[4];   // where each topic's text begins in the file

LRESULT CALLBACK BenchWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT && iCurTopic >= 0) {
        PaintTopic(hwnd);
        return 1;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void OpenBenchFile() {
    static bool fOpen = false;
    if (fOpen) return;
    fOpen = true;
    std::vector<std::string> guide = GuideLines(QUILL_KIT_GUIDE);
    std::string bodies[4];
    size_t cbIndex = 0;
    for (int i = 0; i < 4; i++) {
        std::string& body = topicText[i];
        for (size_t k = 0; body.size() < kSizes[i]; k++) body += guide[k % guide.size()];
        body += "\r\n" + std::string(kLastWords[i]) + "\r\n\r\n";
        bodies[i] = std::string(kHeadings[i]) + "\r\n" + body;
        cbIndex += 9 + std::strlen(kHeadings[i]) + 2;
    }
    std::string file;
    size_t offset = cbIndex;
    for (int i = 0; i < 4; i++) {
        char line[64];
        std::snprintf(line, sizeof line, "%08zu %s\r\n", offset, kHeadings[i]);
        file += line;
        lTopicBody[i] = static_cast<long>(offset + std::strlen(kHeadings[i]) + 2);
        offset += bodies[i].size();
    }
    for (const std::string& body : bodies) file += body;
    std::ofstream(BenchFilePath(), std::ios::binary | std::ios::trunc) << file;

    hl::Install();
    RegisterTopicClasses(BenchWndProc);
    CreateTopicWindows(kCx, kCy);
    OpenFile(BenchFilePath().c_str(), &ofHelp, OF_EXIST);
    LoadIndex(&ofHelp);
    iCurTopic = -1;
    hl::Pump();
}

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Shows topic n at the top as ShowTopic leaves it, painted.
void Show(int16_t n) {
    iCurTopic = n;
    iTopLine = 0;
    InvalidateRect(hwndMain, NULL, TRUE);
    UpdateWindow(hwndMain);
}

// The rest of the topic shown measured, as the idle time between messages does.
void MeasureAll() {
    while (layoutRecord.fValid && !layoutRecord.fComplete) hl::RunFor(5, 1);
}

void BM_PaintFloor(benchmark::State& state) {
    OpenBenchFile();
    std::istringstream in(topicText[1].substr(0, 16 << 10));
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    HDC hdc = GetDC(hwndMain);
    SetBkMode(hdc, TRANSPARENT);
    SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    auto page = [&](bool fDraw) {
        int x = 10, y = 10;
        for (const std::string& w : words) {
            int cx = LOWORD(GetTextExtent(hdc, w.data(), static_cast<int>(w.size())));
            if (x + cx > kCx - 10) {
                x = 10;
                y += tm.tmHeight + tm.tmExternalLeading;
                if (y >= kCy) break;
            }
            if (fDraw) TextOut(hdc, x, y, w.data(), static_cast<int>(w.size()));
            x += cx + tm.tmAveCharWidth;
        }
        return y;
    };
    page(true);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(page(false));
        benchmark::DoNotOptimize(page(true));
        state.SetIterationTime(Since(start));
    }
    ReleaseDC(hwndMain, hdc);
}

// Opening topic n: its first paint, another topic shown before it.
void BM_Open(benchmark::State& state) {
    int16_t n = static_cast<int16_t>(state.range(0));
    OpenBenchFile();
    for (auto _ : state) {
        Show(kSmall);
        auto start = std::chrono::steady_clock::now();
        Show(n);
        state.SetIterationTime(Since(start));
    }
}

// Zooming topic n in and out: each a new font, a new layout and its first paint.
void BM_Zoom(benchmark::State& state) {
    int16_t n = static_cast<int16_t>(state.range(0));
    OpenBenchFile();
    Show(n);
    int nScale = 1;
    for (auto _ : state) {
        nScale = 3 - nScale;
        auto start = std::chrono::steady_clock::now();
        SetScreenScale(nScale);
        hl::Pump();
        state.SetIterationTime(Since(start));
    }
    SetScreenScale(1);
    hl::Pump();
}

// Resizing topic n's window narrower and back: each a new width and its first paint.
void BM_Resize(benchmark::State& state) {
    int16_t n = static_cast<int16_t>(state.range(0));
    OpenBenchFile();
    Show(n);
    RECT rc;
    GetWindowRect(hwndMain, &rc);
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top, d = 0;
    for (auto _ : state) {
        d = 40 - d;
        auto start = std::chrono::steady_clock::now();
        hl::Resize(hwndMain, cx - d, cy);
        hl::Pump();
        state.SetIterationTime(Since(start));
    }
    hl::Resize(hwndMain, cx, cy);
    hl::Pump();
}

char Fold(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch; }

// Finding topic n's last word from its top, the topic measured.
void BM_FindEnd(benchmark::State& state) {
    int16_t n = static_cast<int16_t>(state.range(0));
    OpenBenchFile();
    Show(n);
    MeasureAll();
    for (auto _ : state) {
        SEARCHPOS at;
        TEXTPOS a, b;
        auto start = std::chrono::steady_clock::now();
        int fFound = SearchLaidText(kLastWords[n], Fold, SEARCHPOS{0, 0}, 1, &at, &a, &b);
        benchmark::DoNotOptimize(LaidWordLine(a.iWord));
        state.SetIterationTime(Since(start));
        if (!fFound) state.SkipWithError("the last word was not found");
    }
}

// The same right after opening: the topic measured only as far as its first page.
void BM_FindEndNew(benchmark::State& state) {
    int16_t n = static_cast<int16_t>(state.range(0));
    OpenBenchFile();
    for (auto _ : state) {
        Show(kSmall);
        Show(n);
        SEARCHPOS at;
        TEXTPOS a, b;
        auto start = std::chrono::steady_clock::now();
        SearchLaidText(kLastWords[n], Fold, SEARCHPOS{0, 0}, 1, &at, &a, &b);
        benchmark::DoNotOptimize(LaidWordLine(a.iWord));
        state.SetIterationTime(Since(start));
    }
}

// Baseline: a plain scan of topic n's bytes, read from the file and looked through for its last word.
void BM_ScanBytes(benchmark::State& state) {
    int16_t n = static_cast<int16_t>(state.range(0));
    OpenBenchFile();
    std::vector<char> block(1 << 16);
    size_t cbTopic = topicText[n].size();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        FILE* fp = std::fopen(BenchFilePath().c_str(), "rb");
        std::fseek(fp, lTopicBody[n], SEEK_SET);
        size_t cbLeft = cbTopic, cFound = 0;
        while (cbLeft > 0) {
            size_t cb = std::fread(block.data(), 1, std::min(cbLeft, block.size()), fp);
            if (cb == 0) break;
            cFound += memmem(block.data(), cb, kLastWords[n], std::strlen(kLastWords[n])) != nullptr;
            cbLeft -= cb;
        }
        std::fclose(fp);
        benchmark::DoNotOptimize(cFound);
        state.SetIterationTime(Since(start));
    }
}

// Copying the whole of topic n, as Ctrl+C with nothing selected.
void BM_CopyAll(benchmark::State& state) {
    int16_t n = static_cast<int16_t>(state.range(0));
    OpenBenchFile();
    Show(n);
    size_t cb = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        cb = LaidTextBetween(TEXTPOS{0, 0}, TEXTPOS{INT_MAX, 0}).size();
        state.SetIterationTime(Since(start));
    }
    state.counters["bytes"] = static_cast<double>(cb);
}

#define FIRST_PAINT_BENCHMARK(fn)                                                                        \
    BENCHMARK(fn)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics( \
        "min", Fastest)->ReportAggregatesOnly(true)
FIRST_PAINT_BENCHMARK(BM_PaintFloor);
FIRST_PAINT_BENCHMARK(BM_Open)->Arg(0)->Arg(1)->Arg(2);
FIRST_PAINT_BENCHMARK(BM_Zoom)->Arg(0)->Arg(1)->Arg(2);
FIRST_PAINT_BENCHMARK(BM_Resize)->Arg(0)->Arg(1)->Arg(2);
FIRST_PAINT_BENCHMARK(BM_FindEnd)->Arg(0)->Arg(1)->Arg(2);
FIRST_PAINT_BENCHMARK(BM_FindEndNew)->Arg(2);
FIRST_PAINT_BENCHMARK(BM_ScanBytes)->Arg(0)->Arg(1)->Arg(2);
FIRST_PAINT_BENCHMARK(BM_CopyAll)->Arg(0)->Arg(1)->Arg(2);

// The bytes the record keeps with topic n opened, zoomed in and out and resized.
size_t RecordBytesAfterAll(int16_t n) {
    Show(kSmall);
    Show(n);
    MeasureAll();
    SetScreenScale(2);
    hl::Pump();
    MeasureAll();
    SetScreenScale(1);
    hl::Pump();
    RECT rc;
    GetWindowRect(hwndMain, &rc);
    hl::Resize(hwndMain, rc.right - rc.left - 40, rc.bottom - rc.top);
    hl::Pump();
    MeasureAll();
    return RecordBytes(layoutRecord);
}

class RatioReporter : public FastestRunsReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto line = [&](const char* what, const std::string& measured, const std::string& base) {
            double t = Time(measured), b = Time(base);
            if (t > 0 && b > 0) std::printf("  %-30s %8.1f us  %6.2f x %s\n", what, t, t / b, base.c_str());
        };
        std::printf("\nfastest run against its baseline:\n");
        for (int i = 0; i < 3; i++) {
            std::string a = "/" + std::to_string(i);
            std::string size = kSizeNames[i];
            line(("open " + size).c_str(), "BM_Open" + a, "BM_Open/0");
            line(("open " + size + " (floor)").c_str(), "BM_Open" + a, "BM_PaintFloor");
            line(("zoom " + size).c_str(), "BM_Zoom" + a, "BM_Zoom/0");
            line(("resize " + size).c_str(), "BM_Resize" + a, "BM_Resize/0");
            line(("find the end of " + size).c_str(), "BM_FindEnd" + a, "BM_ScanBytes" + a);
            line(("copy " + size).c_str(), "BM_CopyAll" + a, "BM_ScanBytes" + a);
        }
        line("find the end of 4mb, new", "BM_FindEndNew/2", "BM_ScanBytes/2");
        size_t small = RecordBytesAfterAll(0), large = RecordBytesAfterAll(2);
        std::printf("  record kept, 64kb %zu bytes, 4mb %zu bytes\n", small, large);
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
