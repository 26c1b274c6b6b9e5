// The topic display as the main window sees it: the painting of a topic and
// the hidden hotspot window's procedure.
#pragma once

#include "windows.h"

// Paints topic iCurTopic into the client area of hwnd (WM_PAINT while a topic is shown).
void PaintTopic(HWND hwnd);
// The window procedure of the class "sensor", the hidden hotspot window.
LRESULT SensorWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
