// The list box control (class "listbox"): unsorted text items, one selection
// shown in inverse video, a focus frame, its own scroll bar, keyboard and mouse
// selection, LBN_ notifications to the parent.
#include <algorithm>
#include <cstring>

#include "text_common.h"
#include "window_internal.h"

namespace win {

namespace {

// Keeps a vector of strings, a selected index and the first shown row for each list box window,
// and changes them in answer to window messages. The state is attached to the window record at
// WM_NCCREATE, and the messages after that reach it through State. Handlers that change the items
// or the selection then go through UpdateScroll and Redraw, which both do nothing while redrawing
// is off, so turning it on again has to catch up. Key and mouse choices run through Select, which
// clamps the index, scrolls the item into view and can tell the parent.
struct ListBox : ControlState {
    std::vector<std::string> items;
    int sel = -1;         // selected item, -1 when none
    int top = 0;          // first item shown
    bool redraw = true;   // WM_SETREDRAW
    bool focused = false;
};

// Null when the window has no control state yet or a state of another type; ListBoxProc then hands
// the message to DefWindowProc.
ListBox* State(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    return w ? dynamic_cast<ListBox*>(w->control.get()) : nullptr;
}

// Measures with the same font that Paint selects, so hit testing, scrolling and drawing agree on
// the row height. The minimum of 1 matters because callers divide by the result.
int ItemHeight(HWND hwnd) {
    HDC hdc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, old);
    ReleaseDC(hwnd, hdc);
    return std::max(1, tm.tmHeight + tm.tmExternalLeading);
}

// Counts whole rows only: a client height of 100 with 16-pixel items gives 6, and the 4 pixels
// left over do not count. A box lower than one item still reports 1.
int RowsShown(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return std::max(1, rc.bottom / ItemHeight(hwnd));
}

int Count(const ListBox* lb) { return static_cast<int>(lb->items.size()); }

// The scroll bar shows only while the items overflow the box.
void UpdateScroll(HWND hwnd, ListBox* lb) {
    if (!lb->redraw) return;
    // The largest top that still fills the box: 20 items with 6 rows shown give 14, and 0 when
    // everything fits.
    int maxTop = std::max(0, Count(lb) - RowsShown(hwnd));
    // Pulls top back when items were deleted or the box grew, so the list does not end in empty
    // rows.
    lb->top = std::clamp(lb->top, 0, maxTop);
    SetScrollRange(hwnd, SB_VERT, 0, maxTop, FALSE);
    if (maxTop > 0) SetScrollPos(hwnd, SB_VERT, lb->top, TRUE);
    // The bar may have changed the client height; the range follows it once.
    int maxTop2 = std::max(0, Count(lb) - RowsShown(hwnd));
    if (maxTop2 != maxTop) {
        lb->top = std::clamp(lb->top, 0, maxTop2);
        SetScrollRange(hwnd, SB_VERT, 0, maxTop2, FALSE);
        if (maxTop2 > 0) SetScrollPos(hwnd, SB_VERT, lb->top, TRUE);
    }
}

void Redraw(HWND hwnd, ListBox* lb) {
    if (lb->redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls as little as possible. With top 3 and 5 rows, item 9 moves top to 5 so that it becomes
// the last row, while item 1 moves top to 1 so that it becomes the first.
void EnsureVisible(HWND hwnd, ListBox* lb, int i) {
    int rows = RowsShown(hwnd);
    if (i < lb->top) lb->top = i;
    else if (i >= lb->top + rows) lb->top = i - rows + 1;
    UpdateScroll(hwnd, lb);
}

// The message is sent, not posted, so the parent runs before this returns and may change the list
// or destroy the window. Callers therefore notify as their last step and do not touch the state
// afterwards.
void Notify(HWND hwnd, int code) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !(w->style & LBS_NOTIFY) || !w->parent) return;
    SendMessage(w->parent, WM_COMMAND, static_cast<WPARAM>(w->id), MAKELONG(LOWORD(HandleValue(hwnd)), code));
}

void Select(HWND hwnd, ListBox* lb, int i, bool notify) {
    if (Count(lb) == 0) return;
    // Callers may pass an index past either end, as KeyDown does when it steps by a page; it lands
    // on the first or last item.
    i = std::clamp(i, 0, Count(lb) - 1);
    // Must be worked out before sel is overwritten. A key that leaves the selection where it was
    // sends no LBN_SELCHANGE.
    bool changed = i != lb->sel;
    lb->sel = i;
    EnsureVisible(hwnd, lb, i);
    Redraw(hwnd, lb);
    if (notify && changed) Notify(hwnd, LBN_SELCHANGE);
}

void Paint(HWND hwnd, ListBox* lb) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(hdc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
    SetBkMode(hdc, TRANSPARENT);
    int h = ItemHeight(hwnd);
    // One row more than fits whole, so that a partly visible item at the bottom is drawn too: 100
    // / 16 + 1 is 7 rows.
    int rows = rc.bottom / h + 1;
    for (int i = lb->top; i < Count(lb) && i < lb->top + rows; i++) {
        RECT item{0, (i - lb->top) * h, rc.right, (i - lb->top + 1) * h};
        RECT shown;
        // Skips rows outside the area that needs painting; the item index still advances with its
        // position.
        if (!IntersectRect(&shown, &item, &ps.rcPaint)) continue;
        bool selected = i == lb->sel;
        if (selected) FillRect(hdc, &item, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SetTextColor(hdc, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
        const std::string& t = lb->items[i];
        TextOut(hdc, item.left + 2, item.top, t.c_str(), static_cast<int>(t.size()));
    }
    if (lb->focused) {
        // With nothing selected the focus frame goes to item 0, which is also where the arrow and
        // paging keys start.
        int i = lb->sel >= 0 ? lb->sel : 0;
        if (i >= lb->top && i < lb->top + rows) {
            RECT f{0, (i - lb->top) * h, rc.right, (i - lb->top + 1) * h};
            DrawFocusFrame(hdc, f);
        }
    }
    SelectObject(hdc, oldFont);
    SetTextColor(hdc, RGB(0, 0, 0));
    EndPaint(hwnd, &ps);
}

void KeyDown(HWND hwnd, ListBox* lb, int vk) {
    int n = Count(lb);
    if (n == 0) return;
    // A page is one row less than the box shows, so one item stays in view as a landmark: 6 rows
    // move by 5.
    int page = std::max(1, RowsShown(hwnd) - 1);
    int cur = lb->sel;
    int next;
    switch (vk) {
    case VK_UP: next = cur < 0 ? 0 : cur - 1; break;
    case VK_DOWN: next = cur < 0 ? 0 : cur + 1; break;
    case VK_PRIOR: next = cur < 0 ? 0 : cur - page; break;
    case VK_NEXT: next = cur < 0 ? 0 : cur + page; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = n - 1; break;
    default: return;
    }
    Select(hwnd, lb, next, true);
}

// A typed character selects the next item that starts with it, wrapping around.
void TypeChar(HWND hwnd, ListBox* lb, int ch) {
    int n = Count(lb);
    // Control characters such as Enter and Tab also arrive as WM_CHAR and must not search.
    if (n == 0 || ch < ' ') return;
    int want = common::ToLowerAscii(ch & 0xFF);
    for (int k = 1; k <= n; k++) {
        // Starts after the selection and tries the selected item last. With 5 items and item 3
        // selected the order is 4, 0, 1, 2, 3; with no selection it starts at 0.
        int i = ((lb->sel < 0 ? -1 : lb->sel) + k) % n;
        const std::string& t = lb->items[i];
        if (!t.empty() && common::ToLowerAscii(static_cast<unsigned char>(t[0])) == want) {
            Select(hwnd, lb, i, true);
            return;
        }
    }
}

int ItemAt(HWND hwnd, ListBox* lb, int y) {
    // Needed because integer division rounds toward zero: y of -3 would otherwise give row 0 and
    // hit the top item.
    if (y < 0) return -1;
    int i = lb->top + y / ItemHeight(hwnd);
    return i < Count(lb) ? i : -1;
}

void Scroll(HWND hwnd, ListBox* lb, int code, int thumb) {
    int rows = RowsShown(hwnd);
    int t = lb->top;
    switch (code) {
    case SB_LINEUP: t--; break;
    case SB_LINEDOWN: t++; break;
    case SB_PAGEUP: t -= std::max(1, rows - 1); break;
    case SB_PAGEDOWN: t += std::max(1, rows - 1); break;
    case SB_TOP: t = 0; break;
    // Overshoots on purpose; the clamp below turns it into the last valid top.
    case SB_BOTTOM: t = Count(lb); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: t = thumb; break;
    default: return;
    }
    t = std::clamp(t, 0, std::max(0, Count(lb) - rows));
    if (t == lb->top) return;
    lb->top = t;
    SetScrollPos(hwnd, SB_VERT, t, TRUE);
    Redraw(hwnd, lb);
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return 0;
    // Has to come before the State lookup, since this message is what creates the state.
    if (msg == WM_NCCREATE) {
        w->control = std::make_unique<ListBox>();
        return TRUE;
    }
    ListBox* lb = State(hwnd);
    if (!lb) return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE:
        SetScrollRange(hwnd, SB_VERT, 0, 0, FALSE);
        return 0;
    case WM_SIZE:
        UpdateScroll(hwnd, lb);
        return 0;
    case WM_PAINT:
        Paint(hwnd, lb);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, because Paint fills the whole client area itself.
        return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        lb->focused = msg == WM_SETFOCUS;
        Redraw(hwnd, lb);
        return 0;
    case WM_SETREDRAW:
        lb->redraw = wParam != FALSE;
        if (lb->redraw) {
            // Catches up on the range and position changes that were skipped while redrawing was
            // off.
            UpdateScroll(hwnd, lb);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_KEYDOWN:
        KeyDown(hwnd, lb, static_cast<int>(wParam));
        return 0;
    case WM_CHAR:
        TypeChar(hwnd, lb, static_cast<int>(wParam));
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        int i = ItemAt(hwnd, lb, GET_Y_LPARAM(lParam));
        if (i >= 0) {
            // Select is told not to notify because a click reports LBN_SELCHANGE even on the item
            // already selected, unlike the keys.
            Select(hwnd, lb, i, false);
            Notify(hwnd, LBN_SELCHANGE);
        }
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        if (ItemAt(hwnd, lb, GET_Y_LPARAM(lParam)) >= 0) Notify(hwnd, LBN_DBLCLK);
        return 0;
    case WM_VSCROLL:
        Scroll(hwnd, lb, static_cast<int>(wParam), static_cast<int16_t>(LOWORD(lParam)));
        return 0;
    case LB_RESETCONTENT:
        lb->items.clear();
        lb->sel = -1;
        lb->top = 0;
        UpdateScroll(hwnd, lb);
        Redraw(hwnd, lb);
        return 0;
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        const char* text = reinterpret_cast<const char*>(lParam);
        int at = msg == LB_ADDSTRING ? Count(lb) : static_cast<int>(static_cast<intptr_t>(wParam));
        // An index of -1 or one past the end appends instead of failing.
        if (at < 0 || at > Count(lb)) at = Count(lb);
        lb->items.insert(lb->items.begin() + at, text ? text : "");
        // Keeps the selection on the same text: inserting at 2 while item 2 is selected makes it
        // item 3. With no selection, -1 is below any valid position and stays.
        if (lb->sel >= at) lb->sel++;
        UpdateScroll(hwnd, lb);
        Redraw(hwnd, lb);
        return at;
    }
    case LB_DELETESTRING: {
        int i = static_cast<int>(static_cast<intptr_t>(wParam));
        if (i < 0 || i >= Count(lb)) return LB_ERR;
        lb->items.erase(lb->items.begin() + i);
        // Deleting the selected item leaves no selection, and deleting one above it shifts the
        // index down by one.
        if (lb->sel == i) lb->sel = -1;
        else if (lb->sel > i) lb->sel--;
        UpdateScroll(hwnd, lb);
        Redraw(hwnd, lb);
        return Count(lb);
    }
    case LB_GETCOUNT:
        return Count(lb);
    case LB_GETCURSEL:
        return lb->sel;
    case LB_SETCURSEL: {
        int i = static_cast<int>(static_cast<intptr_t>(wParam));
        // An index outside the list, -1 included, clears the selection and still returns LB_ERR.
        if (i < 0 || i >= Count(lb)) {
            lb->sel = -1;
            Redraw(hwnd, lb);
            return LB_ERR;
        }
        // A selection made by the program is not reported back to the parent.
        Select(hwnd, lb, i, false);
        return i;
    }
    case LB_GETTEXTLEN: {
        int i = static_cast<int>(static_cast<intptr_t>(wParam));
        return i >= 0 && i < Count(lb) ? static_cast<LRESULT>(lb->items[i].size()) : LB_ERR;
    }
    case LB_GETTEXT: {
        // The caller's buffer must hold LB_GETTEXTLEN + 1 bytes, as the message has no size.
        int i = static_cast<int>(static_cast<intptr_t>(wParam));
        char* buf = reinterpret_cast<char*>(lParam);
        if (i < 0 || i >= Count(lb) || !buf) return LB_ERR;
        std::memcpy(buf, lb->items[i].c_str(), lb->items[i].size() + 1);
        return static_cast<LRESULT>(lb->items[i].size());
    }
    case LB_GETTOPINDEX:
        return lb->top;
    case LB_SETTOPINDEX:
        Scroll(hwnd, lb, SB_THUMBPOSITION, static_cast<int>(static_cast<intptr_t>(wParam)));
        return 0;
    case LB_FINDSTRING: {
        const char* prefix = reinterpret_cast<const char*>(lParam);
        if (!prefix) return LB_ERR;
        size_t len = std::strlen(prefix);
        int start = static_cast<int>(static_cast<intptr_t>(wParam));
        for (int k = 1; k <= Count(lb); k++) {
            // Searches from the item after start and wraps round to start itself: with 4 items and
            // start 2 the order is 3, 0, 1, 2. A negative start begins at item 0.
            int i = ((start < 0 ? -1 : start) + k) % Count(lb);
            if (lb->items[i].size() >= len && lstrcmpi(lb->items[i].substr(0, len).c_str(), prefix) == 0) return i;
        }
        return LB_ERR;
    }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterListBoxClass() {
    WNDCLASS wc{};
    // Without this style the window would get a second WM_LBUTTONDOWN in place of
    // WM_LBUTTONDBLCLK, and LBN_DBLCLK would not be sent.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ListBoxProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = "listbox";
    RegisterClass(&wc);
}

}  // namespace win
