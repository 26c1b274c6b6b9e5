// Stand-ins until the topic display is built: a topic paints nothing yet, and
// the hotspot window takes its messages without doing anything with them.
#include "topic_display.h"

void PaintTopic(HWND hwnd) {
    // Nothing is drawn yet; the paint only validates, so that it is not asked again.
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
}

LRESULT SensorWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
