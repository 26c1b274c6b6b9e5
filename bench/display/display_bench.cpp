// Benchmarks of the topic display as a reader waits for it: the viewer itself
// (its WinMain, windows and message loop) on the SDL screen, each figure timed
// on the wall clock from the input to the end of the present that shows its
// result. Topics of 64 KB, 1 MB and 4 MB are made of the kit guide's own text
// (styles, hotspots, pictures), each ending in a word found nowhere else.
//
// The benchmarks run inside the viewer's own message loop, from a timer set
// before its start: each one hands the window manager its input as the SDL
// screen does, then dispatches what follows until the queue is empty and
// presents, as GetMessage does before it waits again. A topic opened or
// painted "first" has no layout kept for it: the help file's time is moved on
// before each such run, so that nothing laid out before fits it.
//
// Baselines from the same process, on the same screen: one plain fill of the
// client area with its present, and the floor of a paint (measuring and
// breaking the visible page's words, one page of TextOut and its present);
// reading and scanning the 4 MB topic's bytes for its last word. Memory is the
// resident size of a viewer started afresh on one topic, opened, zoomed and
// resized (this program again, one run per topic). Ends with the display's
// GOAL lines; exits 1 when one is over.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../screen.h"
#include "fastest_runs.h"
#include "goal_line.h"
#include "guide_text.h"
#include "host_input.h"
#include "main_window.h"
#include "report_error.h"
#include "sdl_screen.h"
#include "startup.h"
#include "topic_paint.h"
#include "topic_table.h"
#include "view_state.h"
#include "window_internal.h"

namespace fs = std::filesystem;

namespace {

const int kCx = 1024, kCy = 768;   // the client area of every benchmark
const char* const kHeadings[] = {"<P>Sixty-four kilobytes", "<P>One megabyte", "<P>Four megabytes"};
const size_t kSizes[] = {64u << 10, 1u << 20, 4u << 20};
const char* const kSizeNames[] = {"64kb", "1mb", "4mb"};
const char kLastWord[] = "Quillfinis";   // the last word of every topic, and found nowhere else

std::string helpFile;          // the three topics with an exact index
std::string topicText[3];      // each topic's body
long topicOffset[3];           // where each heading line begins

// ---- The help file ---------------------------------------------------------------------------

std::string TopicBody(const std::vector<std::string>& guide, size_t cb) {
    std::string body;
    for (size_t i = 0; body.size() < cb; i++) body += guide[i % guide.size()];
    return body + "The end: " + kLastWord + "\r\n";
}

void WriteHelpFile(const std::string& path) {
    std::vector<std::string> guide = GuideLines(QUILL_KIT_GUIDE);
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
        topicOffset[i] = static_cast<long>(offset);
        offset += bodies[i].size();
    }
    for (const std::string& body : bodies) file += body;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
}

// Drops the layout the viewer keeps of the topic shown, so that the next paint
// measures the topic as a new one does. (Moving the file's time on would do it
// too, but the viewer follows its file: it would read the index again.)
void ForgetLayouts() { SetLayoutRecordUse(true); }

// ---- The viewer's loop ---------------------------------------------------------------------

// The steps the viewer runs where its loop first takes a timer: a timer of
// the thread's own, set before WinMain, due as soon as the loop runs.
std::function<void()> steps;

void CALLBACK RunSteps(HWND, UINT, UINT idTimer, DWORD) {
    KillTimer(NULL, idTimer);
    steps();
    PostQuitMessage(0);   // the viewer's loop ends
}

// Takes what the host has sent (exposures, the desktop's answers), untimed.
void TakeHostEvents() { win::CurrentScreen()->WaitForInput(0); }

void CALLBACK StopLoop(HWND, UINT, UINT, DWORD) {}

// Runs the viewer's own loop (GetMessage, which waits for input and timers)
// for ms milliseconds.
void RunLoopFor(UINT ms) {
    UINT idStop = SetTimer(NULL, 0, ms, StopLoop);
    MSG msg;
    while (GetMessage(&msg, NULL, 0, 0)) {
        if (msg.message == WM_TIMER && msg.hwnd == NULL && msg.wParam == idStop) break;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    KillTimer(NULL, idStop);
}

// What the message loop does before it waits: every message, paint and due
// timer dispatched, then the present.
void Dispatch() {
    MSG msg;
    while (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    win::CurrentScreen()->Present();
}

void Settle() {
    TakeHostEvents();
    Dispatch();
}

// The wall-clock time from an input to the end of the present after it.
double Timed(const std::function<void()>& input) {
    Settle();
    auto start = std::chrono::steady_clock::now();
    input();
    Dispatch();
    return Seconds(start);
}

void Key(int vk) {
    win::InjectKey(vk, true);
    win::InjectKey(vk, false);
}

// The window size whose client area is kCx x kCy (or cx x cy).
void SizeClient(int cx, int cy) {
    RECT rcWindow, rcClient;
    GetWindowRect(hwndMain, &rcWindow);
    GetClientRect(hwndMain, &rcClient);
    win::InjectResize(hwndMain, cx + (rcWindow.right - rcWindow.left) - rcClient.right,
                      cy + (rcWindow.bottom - rcWindow.top) - rcClient.bottom);
}

// Opens topic n from the index as a reader does: Enter on its entry. Untimed
// unless asked.
double OpenFromIndex(int16_t n, bool fTimed) {
    if (iCurTopic != -1) {
        SendMessage(hwndMain, WM_COMMAND, 36, 0);   // Index
        Settle();
    }
    SendMessage(hwndList, LB_SETCURSEL, static_cast<WPARAM>(n), 0);
    SendMessage(hwndMain, WM_COMMAND, IDLIST, MAKELONG(0, LBN_SELCHANGE));
    SetFocus(hwndList);
    ForgetLayouts();
    if (fTimed) return Timed([] { Key(VK_RETURN); });
    Key(VK_RETURN);
    Settle();
    return 0;
}

// Shows topic n at its top, laid out, at scale 1 with the benchmarks' client area.
void ShowAtTop(int16_t n) {
    if (win::CurrentScreen()->Scale() != 1) {
        win::CurrentScreen()->SetScale(1);
        Settle();
    }
    SizeClient(kCx, kCy);
    Settle();
    if (iCurTopic != n) OpenFromIndex(n, false);
    ScrollTopicTo(0);
    Settle();
}

// ---- Benchmarks ------------------------------------------------------------------------------

#define DISPLAY_BENCHMARK(fn)                                                                                \
    BENCHMARK(fn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ComputeStatistics( \
        "min", Fastest)->ReportAggregatesOnly(true)

// Baseline: a plain fill of the client area's pixels, and its present.
void BM_FillClient(benchmark::State& state) {
    ShowAtTop(0);
    win::Window* w = win::FindWindowRecord(hwndMain);
    POINT origin{0, 0};
    ClientToScreen(hwndMain, &origin);
    uint32_t color = 0xFFFFFF;
    for (auto _ : state) {
        color ^= 0x000101;
        state.SetIterationTime(Timed([&] {
            for (int y = origin.y; y < origin.y + kCy && y < w->surface->cy; y++) {
                uint32_t* row = w->surface->pixels.data() + static_cast<size_t>(y) * w->surface->cx;
                std::fill(row + origin.x, row + std::min(origin.x + kCx, w->surface->cx), color);
            }
            w->surface->MarkChanged(RECT{origin.x, origin.y, origin.x + kCx, origin.y + kCy});
        }));
    }
    InvalidateRect(hwndMain, NULL, TRUE);
}
DISPLAY_BENCHMARK(BM_FillClient)->Iterations(50);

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

// Baseline: the work a first paint cannot avoid, measuring and breaking the
// visible page's words, drawing one page of them, and its present.
void BM_PaintFloor(benchmark::State& state) {
    ShowAtTop(1);
    std::vector<std::string> words = WordsOf(topicText[1].substr(0, 16 << 10));
    HDC hdc = GetDC(hwndMain);
    SetBkMode(hdc, TRANSPARENT);
    SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    int cxSpace = tm.tmAveCharWidth, cyText = tm.tmHeight + tm.tmExternalLeading;
    LayOutPage(hdc, words, true, cxSpace, cyText);   // the glyphs are made once, as by any earlier paint
    for (auto _ : state) {
        state.SetIterationTime(Timed([&] {
            benchmark::DoNotOptimize(LayOutPage(hdc, words, false, cxSpace, cyText));
            benchmark::DoNotOptimize(LayOutPage(hdc, words, true, cxSpace, cyText));
        }));
    }
    ReleaseDC(hwndMain, hdc);
    InvalidateRect(hwndMain, NULL, TRUE);
}
DISPLAY_BENCHMARK(BM_PaintFloor)->Iterations(50);

// Opening topic n from the index: Enter to the present of its first page.
void BM_Open(benchmark::State& state) {
    int16_t n = static_cast<int16_t>(state.range(0));
    ShowAtTop(0);
    for (auto _ : state) state.SetIterationTime(OpenFromIndex(n, true));
    state.counters["lines"] = cTotalLines;
}
DISPLAY_BENCHMARK(BM_Open)->Arg(0)->Arg(1)->Arg(2);

// The first paint of topic n, shown at its top: the whole client area to
// paint with no layout kept for the file.
void BM_FirstPaint(benchmark::State& state) {
    int16_t n = static_cast<int16_t>(state.range(0));
    ShowAtTop(n);
    for (auto _ : state) {
        ForgetLayouts();
        state.SetIterationTime(Timed([] { InvalidateRect(hwndMain, NULL, TRUE); }));
    }
}
DISPLAY_BENCHMARK(BM_FirstPaint)->Arg(0)->Arg(1)->Arg(2);

// Ctrl+plus and Ctrl+minus in turn on topic n: the whole window at the next
// scale, the topic reflowed.
void BM_Zoom(benchmark::State& state) {
    int16_t n = static_cast<int16_t>(state.range(0));
    ShowAtTop(n);
    win::InjectKey(VK_CONTROL, true);
    bool fIn = true;
    for (auto _ : state) {
        state.SetIterationTime(Timed([&] { Key(fIn ? VK_OEM_PLUS : VK_OEM_MINUS); }));
        fIn = !fIn;
    }
    win::InjectKey(VK_CONTROL, false);
    Settle();
}
DISPLAY_BENCHMARK(BM_Zoom)->Arg(0)->Arg(1)->Arg(2);

// The host window made smaller and larger in turn with topic n shown.
void BM_Resize(benchmark::State& state) {
    int16_t n = static_cast<int16_t>(state.range(0));
    ShowAtTop(n);
    bool fSmaller = true;
    for (auto _ : state) {
        state.SetIterationTime(Timed([&] { SizeClient(fSmaller ? 800 : kCx, fSmaller ? 600 : kCy); }));
        fSmaller = !fSmaller;
    }
}
DISPLAY_BENCHMARK(BM_Resize)->Arg(0)->Arg(1)->Arg(2);

// Scrolling topic n from its middle, down and up in turn: a line (Down, Up)
// or a wheel notch (three lines).
void Scroll(benchmark::State& state, bool fWheel) {
    int16_t n = static_cast<int16_t>(state.range(0));
    ShowAtTop(n);
    ScrollTopicTo(cTotalLines / 2);
    Settle();
    int dir = 1;
    for (auto _ : state) {
        state.SetIterationTime(Timed([&] {
            if (fWheel)
                win::InjectWheel(hwndMain, kCx / 2, kCy / 2, -dir);
            else
                Key(dir > 0 ? VK_DOWN : VK_UP);
        }));
        dir = -dir;
    }
    state.counters["lines"] = cTotalLines;
}
void BM_ScrollLine(benchmark::State& state) { Scroll(state, false); }
void BM_WheelNotch(benchmark::State& state) { Scroll(state, true); }
// A scroll is well under a millisecond: more repetitions, so that the fastest
// is one the neighbours on a shared machine left alone.
DISPLAY_BENCHMARK(BM_ScrollLine)->Arg(0)->Arg(1)->Arg(2)->Iterations(30)->Repetitions(7);
DISPLAY_BENCHMARK(BM_WheelNotch)->Arg(0)->Arg(1)->Arg(2)->Iterations(30)->Repetitions(7);

bool fLastWordMissed;   // a find of the last word did not show it

// F3 on the 4 MB topic from its top, to the present of its last word found,
// after the word was typed into the find line once. With fNew, no layout is
// kept, so the find measures the topic first; without it, the topic is
// measured to its end, as the viewer's measuring between messages leaves it
// long before a reader has typed a word.
void FindLastWord(benchmark::State& state, bool fNew) {
    ShowAtTop(2);
    static bool fTyped;   // the find line keeps its text from one run to the next
    if (!fTyped) {
        win::InjectKey(VK_CONTROL, true);
        Key('F');
        win::InjectKey(VK_CONTROL, false);
        Settle();
        for (const char* p = kLastWord; *p; p++) {
            SendMessage(GetFocus(), WM_CHAR, static_cast<WPARAM>(*p), 0);
            Settle();
        }
        Key(VK_ESCAPE);
        Settle();
        fTyped = true;
    }
    for (auto _ : state) {
        ScrollTopicTo(0);
        if (fNew) ForgetLayouts();
        InvalidateRect(hwndMain, NULL, TRUE);
        Settle();
        if (!fNew) MeasureShownTopicToEnd();
        state.SetIterationTime(Timed([] { Key(VK_F3); }));
        // The word is the topic's last: a find that leaves the top shown did not reach it.
        if (iTopLine == 0) fLastWordMissed = true;
    }
    state.counters["top_line"] = iTopLine;
}
void BM_FindLastWord(benchmark::State& state) { FindLastWord(state, false); }
void BM_FindLastWordNew(benchmark::State& state) { FindLastWord(state, true); }
DISPLAY_BENCHMARK(BM_FindLastWord);
DISPLAY_BENCHMARK(BM_FindLastWordNew);

// Baseline: reading the 4 MB topic's bytes from the file and scanning them
// for its last word.
void BM_ScanTopic(benchmark::State& state) {
    const size_t cb = topicText[2].size() + std::strlen(kHeadings[2]) + 2;
    std::vector<char> block(64 << 10);
    const size_t cchWord = std::strlen(kLastWord);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        FILE* fp = std::fopen(helpFile.c_str(), "rb");
        std::fseek(fp, topicOffset[2], SEEK_SET);
        size_t done = 0, kept = 0;   // kept: the last bytes of the block before, where a word may begin
        bool found = false;
        while (done < cb && !found) {
            size_t n = std::fread(block.data() + kept, 1, std::min(block.size() - kept, cb - done), fp);
            if (n == 0) break;
            found = memmem(block.data(), kept + n, kLastWord, cchWord) != nullptr;
            done += n;
            size_t keep = std::min(kept + n, cchWord - 1);
            std::memmove(block.data(), block.data() + kept + n - keep, keep);
            kept = keep;
        }
        std::fclose(fp);
        if (!found) state.SkipWithError("the last word is not in the topic");
        state.SetIterationTime(Seconds(start));
    }
}
DISPLAY_BENCHMARK(BM_ScanTopic)->Iterations(20);

// Prints every benchmark's fastest run against its baseline of the same run.
class RatioReporter : public FastestRunsReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        double fill = Time("BM_FillClient"), floor = Time("BM_PaintFloor");
        std::printf("\nfastest run against its baseline (fill: a plain fill of the %dx%d client area; floor:\n"
                    "measuring and breaking the visible page's words and one page of TextOut; each with its present):\n",
                    kCx, kCy);
        for (auto& [name, t] : times) {
            bool fPaint = name.rfind("BM_FirstPaint/", 0) == 0 || name.rfind("BM_Open/", 0) == 0;
            double base = fPaint ? floor : fill;
            if (base > 0 && name.rfind("BM_Scan", 0) != 0 && name.rfind("BM_Find", 0) != 0)
                std::printf("  %-20s %9.2f x %s\n", Label(name).c_str(), t / base, fPaint ? "floor" : "fill");
        }
        double scan = Time("BM_ScanTopic");
        if (scan > 0 && floor > 0)
            for (const char* name : {"BM_FindLastWord", "BM_FindLastWordNew"})
                if (double t = Time(name))
                    std::printf("  %-20s %9.2f x scan and floor (%s)\n", name + 3, t / (scan + floor),
                                std::strcmp(name, "BM_FindLastWord") == 0 ? "the topic measured" : "no layout kept");
    }

private:
    static std::string Label(const std::string& name) {
        size_t slash = name.find('/');
        if (slash == std::string::npos) return name.substr(3);
        return name.substr(3, slash - 3) + " " + kSizeNames[std::atoi(name.c_str() + slash + 1)];
    }
};

// ---- Idle and memory ---------------------------------------------------------------------------

double ProcessCpuSeconds() {
    struct timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// The share of one processor the viewer takes while it shows the guide's text
// (hotspots framed and moving) and nobody touches it: its own message loop,
// waiting, over three seconds after one to settle.
double IdleCpuPercent() {
    ShowAtTop(0);
    RunLoopFor(1000);
    double cpu = ProcessCpuSeconds();
    auto start = std::chrono::steady_clock::now();
    RunLoopFor(3000);
    return 100.0 * (ProcessCpuSeconds() - cpu) / Seconds(start);
}

long ResidentKilobytes() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// A viewer started on the file with topic n opened, zoomed in and out and
// resized: what it then keeps.
void MeasureMemory(int16_t n) {
    ShowAtTop(n);
    OpenFromIndex(n, false);
    win::InjectKey(VK_CONTROL, true);
    Key(VK_OEM_PLUS);
    Settle();
    Key(VK_OEM_MINUS);
    win::InjectKey(VK_CONTROL, false);
    Settle();
    SizeClient(800, 600);
    Settle();
    SizeClient(kCx, kCy);
    Settle();
    ScrollTopicTo(cTotalLines / 2);
    Settle();
    std::printf("RSS %ld\n", ResidentKilobytes());
}

// The resident size of a fresh viewer that has shown topic n (this program
// run with --memory=n), in kilobytes; the smallest of three runs.
long MemoryOfTopic(const char* argv0, int n) {
    long best = 0;
    for (int run = 0; run < 3; run++) {
        std::string command = std::string("'") + argv0 + "' --memory=" + std::to_string(n) + " --file='" + helpFile + "'";
        FILE* p = popen(command.c_str(), "r");
        if (!p) return 0;
        char line[128];
        long kb = 0;
        while (std::fgets(line, sizeof line, p))
            if (std::strncmp(line, "RSS ", 4) == 0) kb = std::atol(line + 4);
        if (pclose(p) != 0 || kb <= 0) return 0;
        best = best == 0 ? kb : std::min(best, kb);
    }
    return best;
}

// Stops the run: a benchmark of a failing viewer would measure nothing.
int AbortOnError(int idError, void*) {
    std::fprintf(stderr, "display_bench: the viewer reported error %d\n", idError);
    std::exit(2);
}

// Runs the viewer on the SDL screen with the steps run where its loop first
// takes a timer; a failure it reports ends the run.
int RunViewer(const std::function<void()>& fnSteps) {
    std::string error;
    if (!win::sdl::Install(&error)) {
        std::fprintf(stderr, "display_bench: no screen: %s\n", error.c_str());
        return 2;
    }
    steps = [&] {
        SetErrorReporter(AbortOnError, NULL);
        fnSteps();
    };
    SetTimer(NULL, 0, 1, RunSteps);
    std::string commandLine = helpFile;
    int result = WinMain(win::ProgramInstance(), nullptr, commandLine.data(), SW_SHOWNORMAL);
    win::sdl::Uninstall();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    // The viewer's remembered window goes to a folder of this run's own.
    fs::path scratch = fs::temp_directory_path() / ("quill-display-bench-" + std::to_string(getpid()));
    fs::create_directories(scratch / "state");
    setenv("XDG_STATE_HOME", (scratch / "state").c_str(), 1);
    unsetenv("QUILL_SCALE");
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);   // no display: SDL's own memory, still presented

    if (argc == 3 && std::strncmp(argv[1], "--memory=", 9) == 0 && std::strncmp(argv[2], "--file=", 7) == 0) {
        helpFile = argv[2] + 7;
        int16_t n = static_cast<int16_t>(std::atoi(argv[1] + 9));
        int result = RunViewer([n] { MeasureMemory(n); });
        fs::remove_all(scratch);
        return result;
    }

    helpFile = (scratch / "display.qhl").string();
    WriteHelpFile(helpFile);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    double idle = -1;
    int result = RunViewer([&] {
        benchmark::RunSpecifiedBenchmarks(&reporter);
        idle = IdleCpuPercent();
    });
    benchmark::Shutdown();
    if (result != 0) return 2;

    long rssSmall = MemoryOfTopic(argv[0], 0), rssLarge = MemoryOfTopic(argv[0], 2);
    std::printf("\nidle: %.2f %% of one processor; resident after open, zoom and resize: %ld KB (64 KB topic), "
                "%ld KB (4 MB topic)\n\n",
                idle, rssSmall, rssLarge);

    auto t = [&](const std::string& name) { return reporter.Time(name); };
    // A scroll costs what its slower kind (one line or one notch) costs.
    auto scroll = [&](int i) {
        return std::max(t("BM_ScrollLine/" + std::to_string(i)), t("BM_WheelNotch/" + std::to_string(i)));
    };
    bool fOver = false;
    fOver |= !PrintGoal("open-4mb-vs-64kb", t("BM_Open/2"), t("BM_Open/0"), 1.5);
    fOver |= !PrintGoal("first-paint-1mb-vs-floor", t("BM_FirstPaint/1"), t("BM_PaintFloor"), 2.0);
    fOver |= !PrintGoal("zoom-4mb-vs-64kb", t("BM_Zoom/2"), t("BM_Zoom/0"), 1.5);
    fOver |= !PrintGoal("resize-4mb-vs-64kb", t("BM_Resize/2"), t("BM_Resize/0"), 1.5);
    fOver |= !PrintGoal("scroll-4mb-vs-64kb", scroll(2), scroll(0), 1.25);
    fOver |= !PrintGoal("scroll-1mb-vs-fill", t("BM_ScrollLine/1"), t("BM_FillClient"), 2.0);
    if (fLastWordMissed)
        fOver |= !PrintGoalMissed("find-end-4mb-vs-scan", 3.0, "the find did not reach the 4 MB topic's last word");
    else
        // A reader waits for the find and for the page it shows: the baseline
        // is the least a program could do for both, a plain scan of the
        // topic's bytes and the floor of a paint with its present.
        fOver |= !PrintGoal("find-end-4mb-vs-scan", t("BM_FindLastWord"), t("BM_ScanTopic") + t("BM_PaintFloor"), 3.0);
    fOver |= !PrintGoal("rss-4mb-vs-64kb", static_cast<double>(rssLarge), static_cast<double>(rssSmall), 1.05);
    fOver |= !PrintGoalValue("idle-cpu-percent", idle, 0.5);
    fs::remove_all(scratch);
    return fOver ? 1 : 0;
}
