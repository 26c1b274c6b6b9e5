// A main window and its hotspot window for painting topics outside the viewer.
#include "topic_window.h"

#include "hotspot_window.h"
#include "view_state.h"

// Sets up the two windows a topic paint needs. The classes must be registered before the windows
// are created, and the hotspot window is a child of the main one.
int RegisterTopicClasses(WNDPROC lpfnMainProc) {
    WNDCLASS wc{};
    wc.lpfnWndProc = lpfnMainProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = "QuillHlp";
    if (!RegisterClass(&wc)) return 0;
    wc.lpfnWndProc = SensorWndProc;
    wc.lpszClassName = "sensor";
    return RegisterClass(&wc) ? 1 : 0;
}

void CreateTopicWindows(int cx, int cy) {
    hwndMain = CreateWindow("QuillHlp", "QuillHlp", WS_OVERLAPPED | WS_VSCROLL | WS_VISIBLE, 0, 0, cx, cy, NULL,
                            NULL, NULL, NULL);
    hwndSensor = CreateWindow("sensor", "sensors", WS_CHILD, 0, 0, 0, 0, hwndMain, NULL, NULL, NULL);
    SetScrollRange(hwndMain, SB_VERT, 0, 1, TRUE);
    RECT rcWindow, rcClient;
    GetWindowRect(hwndMain, &rcWindow);
    GetClientRect(hwndMain, &rcClient);
    // The first size included the frame and scroll bar, so what they took is added back: a 400
    // wide window with a 380 wide client becomes 420.
    MoveWindow(hwndMain, 0, 0, cx + (rcWindow.right - rcWindow.left) - rcClient.right,
               cy + (rcWindow.bottom - rcWindow.top) - rcClient.bottom, TRUE);
}
