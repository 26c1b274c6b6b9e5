// A small program of the window layer for the two-program tests: it looks for a
// running probe of the same name as a viewer looks for a running viewer, hands
// it a text and ends, or else opens its window and serves until told "quit".
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "screen/headless/headless_screen.h"
#include "user/host_input.h"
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

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: instance_probe NAME TEXT [SECONDS]\n");
        return 2;
    }
    win::EnableInstances(true);
    hl::Install();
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
    CreateWindow("QuillProbe", argv[1], WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                 win::ProgramInstance(), nullptr);
    std::printf("serving\n");
    std::fflush(stdout);
    double seconds = argc > 3 ? std::atof(argv[3]) : 20;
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
