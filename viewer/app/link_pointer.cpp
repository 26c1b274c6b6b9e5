// The hand over a hotspot: see link_pointer.h.
#include "link_pointer.h"

#include <algorithm>

#include "hotspot_window.h"
#include "topic_table.h"
#include "view_state.h"

bool IsOverHotspot(POINT pt) {
    // The table keeps the last topic's hotspots while the index is shown; nothing of them is visible then.
    if (iCurTopic < 0) return false;
    int n = std::min<int>(nSpots, MAXSPOTS);
    for (int i = 0; i < n; i++) {
        const SPOTRECT& r = rcSpot[i];
        if (r.left <= pt.x && pt.x < r.right && r.top <= pt.y && pt.y < r.bottom) return true;
    }
    return false;
}

int SetLinkPointer(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    if (reinterpret_cast<HWND>(wParam) != hwnd || LOWORD(lParam) != HTCLIENT) return 0;
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(hwnd, &pt);
    if (!IsOverHotspot(pt)) return 0;
    SetCursor(LoadCursor(NULL, IDC_HAND));
    return 1;
}
