// The costs a topic paint pays, against filling the same page once: measuring
// and breaking 1 MB of words, drawing a full page of text, and handing TextOut
// a page of words that all lie outside the clip.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fastest_runs.h"
#include "gdi.h"
#include "surface.h"

namespace {

constexpr int kPageCx = 1024, kPageCy = 768, kMargin = 10;

// Words of 1 to 10 letters from a fixed generator, so every run measures the same text.
std::vector<std::string> MakeWords(size_t totalBytes) {
    std::vector<std::string> words;
    uint32_t state = 12345;
    size_t bytes = 0;
    while (bytes < totalBytes) {
        state = state * 1103515245u + 12345u;
        int len = 1 + static_cast<int>((state >> 16) % 10);
        std::string w;
        for (int i = 0; i < len; i++) {
            state = state * 1103515245u + 12345u;
            w += static_cast<char>('a' + (state >> 16) % 26);
        }
        bytes += w.size() + 1;
        words.push_back(std::move(w));
    }
    return words;
}

struct Page {
    win::Surface surface;
    HDC hdc = nullptr;
    int cxSpace = 0, cyLine = 0;
    explicit Page(const win::Region& clip) {
        surface.Resize(kPageCx, kPageCy, 0xFFFFFF);
        hdc = win::CreateSurfaceDC(&surface, POINT{0, 0}, clip);
        SetBkMode(hdc, TRANSPARENT);
        SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
        TEXTMETRIC tm{};
        GetTextMetrics(hdc, &tm);
        cxSpace = tm.tmAveCharWidth;
        cyLine = tm.tmHeight + tm.tmExternalLeading;
    }
    ~Page() { DeleteDC(hdc); }

    // Lays the words out as the topic layout does; draws them when asked.
    // Returns the number of lines laid out.
    int Layout(const std::vector<std::string>& words, bool draw, int maxLines) {
        int x = kMargin, y = kMargin, lines = 0;
        for (const std::string& w : words) {
            int cx = LOWORD(GetTextExtent(hdc, w.data(), static_cast<int>(w.size())));
            if (x + cx > kPageCx - kMargin) {
                x = kMargin;
                y += cyLine;
                if (++lines >= maxLines) break;
            }
            if (draw) TextOut(hdc, x, y, w.data(), static_cast<int>(w.size()));
            x += cx + cxSpace;
        }
        return lines;
    }
};

const std::vector<std::string>& Megabyte() {
    static const std::vector<std::string> words = MakeWords(1 << 20);
    return words;
}

int PageLines() { return (kPageCy - 2 * kMargin) / 16; }

void BM_FillPage(benchmark::State& state) {
    Page page(win::Region(RECT{0, 0, kPageCx, kPageCy}));
    uint32_t value = 0;
    for (auto _ : state) {
        std::fill(page.surface.pixels.begin(), page.surface.pixels.end(), value++ & 0xFFFFFF);
        benchmark::DoNotOptimize(page.surface.pixels.data());
    }
}

void BM_MeasureAndBreakMegabyte(benchmark::State& state) {
    Page page(win::Region(RECT{0, 0, kPageCx, kPageCy}));
    for (auto _ : state) benchmark::DoNotOptimize(page.Layout(Megabyte(), false, 1 << 30));
}

void BM_TextOutPage(benchmark::State& state) {
    Page page(win::Region(RECT{0, 0, kPageCx, kPageCy}));
    page.Layout(Megabyte(), true, PageLines());  // warms the glyph cache
    for (auto _ : state) benchmark::DoNotOptimize(page.Layout(Megabyte(), true, PageLines()));
}

// A thin strip at the bottom is all that needs repainting; the page's words all miss it.
void BM_TextOutPageOutsideClip(benchmark::State& state) {
    Page page(win::Region(RECT{0, kPageCy - 4, kPageCx, kPageCy}));
    page.Layout(Megabyte(), true, PageLines());
    for (auto _ : state) benchmark::DoNotOptimize(page.Layout(Megabyte(), true, PageLines()));
}

#define GDI_BENCHMARK(fn)                                                                          \
    BENCHMARK(fn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest) \
        ->ReportAggregatesOnly(true)
GDI_BENCHMARK(BM_FillPage);
GDI_BENCHMARK(BM_MeasureAndBreakMegabyte);
GDI_BENCHMARK(BM_TextOutPage);
GDI_BENCHMARK(BM_TextOutPageOutsideClip);

// Prints each benchmark's time as a multiple of the page fill's, measured in
// the same run, so figures compare across machines.
class RatioReporter : public FastestRunsReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        double base = Time("BM_FillPage");
        if (base <= 0) return;
        std::printf("\nfastest run as a multiple of BM_FillPage (one fill of a %dx%d page):\n", kPageCx, kPageCy);
        for (auto& [name, t] : times) std::printf("  %-32s %8.2f\n", name.c_str(), t / base);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
