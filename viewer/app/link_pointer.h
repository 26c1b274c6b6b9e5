// The pointer tells a link from the text around it: the hand over a hotspot
// of the topic shown, the class's arrow elsewhere.
#pragma once

#include "windows.h"

// WM_SETCURSOR of the main window: 1 when it set the hand, 0 to leave the
// choice to DefWindowProc.
int SetLinkPointer(HWND hwnd, WPARAM wParam, LPARAM lParam);
// Whether a client point of the main window lies in a hotspot of the topic shown.
bool IsOverHotspot(POINT pt);
