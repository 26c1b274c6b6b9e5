// A small program of the window layer for the two-program tests: it looks for a
// running probe of the same name as a viewer looks for a running viewer, hands
// it a text and ends, or else opens its window and serves until told "quit".
// Two more ways to start it try the sharing of classes between instances:
//   instance_probe --share NAME=PLACE...   serves as above, but gives out these
//                                          classes, each naming its procedure by
//                                          that place, as a broken peer could
//   instance_probe --import NAME...        takes the classes of a running probe
//                                          and prints, for each NAME, "NAME proc
//                                          N" (its procedure's place in this
//                                          probe's table) or "NAME absent"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "headless_screen.h"
#include "host_input.h"
#include "instances.h"
#include "windows.h"

namespace hl = win::headless;

static char g_name[80];   // read by other probes through GetInstanceData
static char g_saved[80];
static HWND g_found = nullptr;

static const UINT kHandOver = WM_USER + 10;

static BOOL CALLBACK FindProbe(HWND hwnd, LPARAM) {
    char cls[40];
    GetClassName(hwnd, cls, sizeof cls);
    if (lstrcmp(cls, "QuillProbe") != 0) return TRUE;
    char theirs[80] = {0};
    if (GetInstanceData((HINSTANCE)GetWindowWord(hwnd, GWW_HINSTANCE), (BYTE*)g_name, sizeof g_name) != sizeof g_name)
        return TRUE;
    std::memcpy(theirs, g_name, sizeof theirs);
    std::memcpy(g_name, g_saved, sizeof g_name);
    if (lstrcmp(theirs, g_saved) != 0) return TRUE;
    g_found = hwnd;
    return FALSE;
}

static LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kHandOver) {
        const char* text = (const char*)lParam;
        std::printf("got %s\n", text ? text : "(none)");
        std::fflush(stdout);
        if (text && lstrcmp(text, "quit") == 0) PostQuitMessage(0);
        return 1;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A class of the probe's own whose procedure is not in its table: never given out.
static LRESULT CALLBACK UnlistedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
static LRESULT CALLBACK SecondProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
static const WNDPROC kProbeProcs[] = {ProbeProc, SecondProc, nullptr};

static std::vector<win::instances::SharedClass> g_shared;   // --share: the classes given out
static std::vector<win::instances::SharedClass> SharedClasses() { return g_shared; }

static int ImportClasses(int argc, char** argv) {
    HINSTANCE previous = win::ImportPreviousInstance();
    std::printf("previous %s\n", previous ? "found" : "none");
    for (int i = 2; i < argc; i++) {
        WNDCLASS wc{};
        int place = -1;
        if (GetClassInfo(nullptr, argv[i], &wc))
            for (int k = 0; kProbeProcs[k]; k++)
                if (kProbeProcs[k] == wc.lpfnWndProc) place = k;
        if (place >= 0) std::printf("%s proc %d\n", argv[i], place);
        else std::printf("%s %s\n", argv[i], wc.lpfnWndProc ? "with a procedure not in the table" : "absent");
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: instance_probe NAME TEXT [SECONDS]\n");
        return 2;
    }
    win::EnableInstances(true);
    hl::Install();
    win::ExportWindowProcs(kProbeProcs);
    if (std::strcmp(argv[1], "--import") == 0) return ImportClasses(argc, argv);
    bool share = std::strcmp(argv[1], "--share") == 0;
    for (int i = 2; share && i < argc; i++) {
        const char* eq = std::strchr(argv[i], '=');
        if (!eq) continue;
        g_shared.push_back({std::string(argv[i], static_cast<size_t>(eq - argv[i])), 0, static_cast<uint32_t>(std::strtoul(eq + 1, nullptr, 0)), 0,
                            0, "", 0, 0, ""});
    }
    std::snprintf(g_name, sizeof g_name, "%s", argv[1]);
    ShareInstanceData((const BYTE*)g_name, sizeof g_name);
    SetInstanceFile(argv[0]);   // the file it "shows" is its own program, which the tests can name
    std::memcpy(g_saved, g_name, sizeof g_saved);
    EnumWindows(FindProbe, 0);
    if (g_found) {
        BringWindowToTop(g_found);
        LRESULT r = SendMessage(g_found, kHandOver, 0, (LPARAM)argv[2]);
        std::printf("handed %ld\n", (long)r);
        return 0;
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.lpszClassName = "QuillProbe";
    RegisterClass(&wc);
    wc.lpfnWndProc = UnlistedProc;
    wc.lpszClassName = "Unlisted";
    RegisterClass(&wc);
    CreateWindow("QuillProbe", argv[1], WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                 win::ProgramInstance(), nullptr);
    if (share) win::instances::SetLocalClasses(SharedClasses);
    std::printf("serving\n");
    std::fflush(stdout);
    double seconds = !share && argc > 3 ? std::atof(argv[3]) : 20;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds((long)(seconds * 1000));
    hl::SetIdleHandler([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return std::chrono::steady_clock::now() < until;
    });
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    std::printf("ended\n");
    return 0;
}
