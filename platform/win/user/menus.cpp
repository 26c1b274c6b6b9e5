// Menu bars of command items (no pop-ups): the menu records, drawing, and the
// choice of a command by mouse or by Alt and a mnemonic letter.
#include <algorithm>

#include "mnemonic.h"
#include "text_common.h"
#include "window_internal.h"

namespace win {

// ---- Module state -------------------------------------------------------------
static HandleTable<Menu> g_menus(HandleKind::Menu);

void ResetMenuMode();
// Clears the keyboard mode along with the records, so that no window stays marked as being in a
// menu whose record is gone.
void ResetMenus() {
    g_menus.Clear();
    ResetMenuMode();
}

Menu* FindMenuRecord(HMENU menu) { return g_menus.Get(HandleValue(menu)); }

// The table takes ownership of the record and the caller gets only a handle. A null resource gives
// a null handle, and a null item text becomes an empty one.
HMENU CreateMenuFromResource(const MENURESOURCE* res) {
    if (!res) return nullptr;
    auto m = std::make_unique<Menu>();
    for (int i = 0; i < res->nItems; i++) {
        MenuItem item;
        item.id = res->items[i].id;
        item.text = res->items[i].text ? res->items[i].text : "";
        // Keeps only the two bits that the rest of the code tests; other resource flags are
        // dropped.
        item.flags = res->items[i].flags & (MF_GRAYED | MF_DISABLED);
        m->items.push_back(item);
    }
    return MakeHandle<HMENU>(g_menus.Add(std::move(m)));
}

// With MF_BYPOSITION the id is an index, checked against the item count; otherwise the first item
// with that id wins. The pointer leads into the items vector, so it must not be kept across a
// change to that vector.
static MenuItem* FindItem(Menu* m, UINT id, UINT flags) {
    if (!m) return nullptr;
    if (flags & MF_BYPOSITION) return id < m->items.size() ? &m->items[id] : nullptr;
    for (MenuItem& it : m->items)
        if (it.id == id) return &it;
    return nullptr;
}

// Either flag alone is enough to make an item unavailable.
static bool ItemEnabled(const MenuItem& it) { return (it.flags & (MF_GRAYED | MF_DISABLED)) == 0; }

// The room around an item's text, and the width of one item with it.
static int ItemPad() { return GetSystemMetrics(SM_CXBORDER) * 8; }

static std::vector<int> ItemWidths(const Menu* m) {
    std::vector<int> widths;
    // A memory device context is enough for measuring, so widths can be found without a window.
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    for (const MenuItem& it : m->items) {
        // Measures the text as displayed, without the mnemonic mark. The result has one width per
        // item in item order, and LayMenuBar relies on that to match them by index.
        std::string shown = ParseMnemonic(it.text.c_str()).shown;
        widths.push_back(LOWORD(GetTextExtent(hdc, shown.c_str(), static_cast<int>(shown.size()))) + ItemPad());
    }
    SelectObject(hdc, oldFont);
    DeleteDC(hdc);
    return widths;
}

// Flows the items into rows across cx: each item's left and row, and the rows taken.
static int FlowItems(const std::vector<int>& widths, int cx, std::vector<POINT>* at) {
    const int xStart = ItemPad() / 2;
    int x = xStart, row = 0;
    for (int w : widths) {
        // The first test keeps an item wider than the bar from wrapping when it already starts a
        // row, which would leave an empty row above it. With a pad of 8, cx 130 and widths 50, 60
        // and 70, the items start at 4 and 54 in row 0, then at 4 in row 1, as 114 + 70 exceeds
        // 130.
        if (x > xStart && x + w > cx) {
            row++;
            x = xStart;
        }
        // Here y is a row number, not pixels; LayMenuBar multiplies it by the row height. Callers
        // that only need the row count pass null.
        if (at) at->push_back(POINT{x, row});
        x += w;
    }
    return row + 1;
}

// Answers for a trial width without touching the stored item rectangles or the laid-out width.
int MenuRowsAt(Menu* m, int cx) { return m ? FlowItems(ItemWidths(m), cx, nullptr) : 0; }

int WidestMenuItem(Menu* m) {
    int widest = 0;
    if (m)
        for (int w : ItemWidths(m)) widest = std::max(widest, w + ItemPad() / 2);
    return widest;
}

int LayMenuBar(Menu* m, int cx) {
    if (!m) return 0;
    // The layout is reused while width and display scale stay the same. Code that changes item
    // texts or the item list would also have to make cxLaid stale, or the old rectangles would
    // stay in use.
    if (m->cxLaid == cx && m->scaleLaid == DisplayScale()) return m->nRows;
    std::vector<int> widths = ItemWidths(m);
    std::vector<POINT> at;
    m->nRows = FlowItems(widths, cx, &at);
    const int cyRow = GetSystemMetrics(SM_CYMENU);
    for (size_t i = 0; i < m->items.size(); i++) {
        int top = at[i].y * cyRow;
        // The bar's last pixel row is its line; the items end above it.
        int bottom = top + cyRow - (at[i].y == m->nRows - 1 ? 1 : 0);
        m->items[i].rect = RECT{at[i].x, top, at[i].x + widths[i], bottom};
    }
    m->cxLaid = cx;
    m->scaleLaid = DisplayScale();
    return m->nRows;
}

// Draws the bar as MenuBarRect lays it out: the mnemonic underlined, grayed items gray.
void DrawMenuBarItems(HDC hdc, Window* w) {
    Menu* m = FindMenuRecord(w->menu);
    // Comes before the item rectangles are read, since this call is what puts them in place for
    // the current width.
    RECT bar = MenuBarRect(w);
    FillRect(hdc, &bar, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT line{bar.left, bar.bottom - 1, bar.right, bar.bottom};
    FillRect(hdc, &line, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // A window without a valid menu still gets the blank bar and its line.
    if (!m) return;
    HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    SetBkMode(hdc, TRANSPARENT);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    const int pad = ItemPad();
    const int cyRow = GetSystemMetrics(SM_CYMENU);
    for (size_t i = 0; i < m->items.size(); i++) {
        MenuItem& it = m->items[i];
        if (it.rect.top >= bar.bottom) continue;   // a window lower than its bar shows what fits
        MnemonicText label = ParseMnemonic(it.text.c_str());
        const std::string& shown = label.shown;
        int underlineFrom = -1, underlineTo = -1;
        if (label.iMark >= 0) {
            // The underline runs between two measured prefixes, the text before the mnemonic and
            // the text up to and including it, so it follows the real letter widths.
            underlineFrom = LOWORD(GetTextExtent(hdc, shown.c_str(), label.iMark));
            underlineTo = LOWORD(GetTextExtent(hdc, shown.c_str(), label.iMark + 1));
        }
        int x = it.rect.left;
        int y = it.rect.top + (cyRow - 1 - tm.tmHeight) / 2;
        // A hot value of -1 matches no index, so no item is highlighted outside keyboard mode.
        bool hot = m->hot == static_cast<int>(i);
        COLORREF fg = ItemEnabled(it) ? RGB(0, 0, 0) : RGB(128, 128, 128);
        if (hot) {
            FillRect(hdc, &it.rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            fg = ItemEnabled(it) ? RGB(255, 255, 255) : RGB(160, 160, 160);
        }
        SetTextColor(hdc, fg);
        TextOut(hdc, x + pad / 2, y, shown.c_str(), static_cast<int>(shown.size()));
        if (underlineFrom >= 0) {
            HBRUSH b = CreateSolidBrush(fg);
            RECT u{x + pad / 2 + underlineFrom, y + tm.tmAscent + 1, x + pad / 2 + underlineTo, y + tm.tmAscent + 2};
            FillRect(hdc, &u, b);
            DeleteObject(b);
        }
    }
    SetTextColor(hdc, RGB(0, 0, 0));
    SelectObject(hdc, oldFont);
}

static void ChooseItem(Window* w, const MenuItem& it) {
    // Posted, so the command runs later from the message queue and not inside the click or key
    // handling. An unavailable item does nothing, yet the callers still report the click or letter
    // as used.
    if (ItemEnabled(it)) PostMessage(w->handle, WM_COMMAND, it.id, 0);
}

// A click on the menu bar, at a point in window coordinates.
bool MenuBarClick(Window* w, POINT p) {
    Menu* m = FindMenuRecord(w->menu);
    if (!m) return false;
    MenuBarRect(w);   // the items where the bar's width puts them
    for (const MenuItem& it : m->items)
        if (PtInRect(&it.rect, p)) {
            ChooseItem(w, it);
            return true;
        }
    return false;
}

// Alt with a letter: the item whose mnemonic it is.
bool MenuMnemonic(Window* w, int ch) {
    Menu* m = FindMenuRecord(w->menu);
    if (!m) return false;
    // The letter is raised to upper case before it is compared with the parsed key. If two items
    // share a mnemonic, the first one gets it.
    int up = common::ToUpperAscii(ch & 0xFF);
    for (const MenuItem& it : m->items)
        if (ParseMnemonic(it.text.c_str()).key == up) {
            ChooseItem(w, it);
            return true;
        }
    return false;
}

// ---- Keyboard menu mode (F10 or a lone Alt) --------------------------------------
static HWND g_menuModeWindow = nullptr;   // top-level window whose bar is in keyboard mode

static void SetHot(Window* w, int hot) {
    if (Menu* m = FindMenuRecord(w->menu)) {
        m->hot = hot;
        // Repaints at once, as the highlight is drawn only as part of the bar.
        PaintNonClient(w);
    }
}

void EnterMenuMode(HWND top) {
    Window* w = FindWindowRecord(top);
    Menu* m = w ? FindMenuRecord(w->menu) : nullptr;
    // An empty menu is refused because MenuModeKey takes remainders by the item count.
    if (!m || m->items.empty() || !IsVisibleOnScreen(w)) return;
    g_menuModeWindow = top;
    SetHot(w, 0);
}

void LeaveMenuMode() {
    // The highlight is removed while the window is still known; clearing the variable first would
    // leave the bar painted as active.
    if (Window* w = FindWindowRecord(g_menuModeWindow)) SetHot(w, -1);
    g_menuModeWindow = nullptr;
}

bool InMenuMode() {
    // The window may have been destroyed while its bar was active, so the mode ends here when that
    // is noticed.
    if (g_menuModeWindow && !IsWindow(g_menuModeWindow)) g_menuModeWindow = nullptr;
    return g_menuModeWindow != nullptr;
}

// A key while the bar is in keyboard mode; every key is the menu's then.
void MenuModeKey(int vk) {
    Window* w = FindWindowRecord(g_menuModeWindow);
    Menu* m = w ? FindMenuRecord(w->menu) : nullptr;
    if (!m) {
        g_menuModeWindow = nullptr;
        return;
    }
    int n = static_cast<int>(m->items.size());
    switch (vk) {
    // Adding n - 1 steps left without going negative: with 3 items, 0 goes to 2. VK_RIGHT wraps
    // the other way, from 2 to 0.
    case VK_LEFT: SetHot(w, (m->hot + n - 1) % n); return;
    case VK_RIGHT: SetHot(w, (m->hot + 1) % n); return;
    case VK_MENU:
    case VK_SHIFT:
    // Modifier keys alone neither move the highlight nor end the mode.
    case VK_CONTROL: return;
    case VK_RETURN: {
        // A copy, taken before LeaveMenuMode resets the highlight to -1, which would lose the
        // choice.
        MenuItem it = m->items[std::clamp(m->hot, 0, n - 1)];
        LeaveMenuMode();
        ChooseItem(w, it);
        return;
    }
    }
    LeaveMenuMode();
    if (vk != VK_ESCAPE && vk != VK_F10) MenuMnemonic(w, vk);
}

void ResetMenuMode() { g_menuModeWindow = nullptr; }

}  // namespace win

using namespace win;

HMENU LoadMenu(HINSTANCE hInstance, LPCSTR name) {
    return CreateMenuFromResource(FindMenuResource(hInstance, name));
}

HMENU GetMenu(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    // Only top-level windows have a menu bar here, so a child window answers null.
    return w && !w->parent ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    Window* w = FindWindowRecord(hwnd);
    // A null menu is accepted and takes the bar away, while a handle with no record is refused.
    // The menu that was there before is not destroyed.
    if (!w || w->parent || (menu && !FindMenuRecord(menu))) return FALSE;
    w->menu = menu;
    if (Menu* m = FindMenuRecord(menu)) m->owner = hwnd;
    PaintNonClient(w);
    return TRUE;
}

// Windows that still hold this handle are not updated; the code here looks the record up again on
// each use instead of keeping a pointer.
BOOL DestroyMenu(HMENU menu) { return g_menus.Remove(HandleValue(menu)) ? TRUE : FALSE; }

int EnableMenuItem(HMENU menu, UINT id, UINT enable) {
    MenuItem* it = FindItem(FindMenuRecord(menu), id, enable & MF_BYPOSITION);
    if (!it) return -1;
    int previous = static_cast<int>(it->flags & (MF_GRAYED | MF_DISABLED));
    // Both state bits are replaced together, so passing neither enables the item. Nothing is
    // repainted here; DrawMenuBar shows the new state.
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
    MenuItem* it = FindItem(FindMenuRecord(menu), id, flags);
    return it ? (it->flags & (MF_GRAYED | MF_DISABLED)) : static_cast<UINT>(-1);
}

int GetMenuItemCount(HMENU menu) {
    Menu* m = FindMenuRecord(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

int GetMenuString(HMENU menu, UINT id, LPSTR buffer, int cbBuffer, UINT flags) {
    MenuItem* it = FindItem(FindMenuRecord(menu), id, flags);
    if (!it || !buffer || cbBuffer <= 0) return 0;
    // Leaves room for the terminating zero, which copy does not write: a 4-byte buffer gets "Fil"
    // from "File" and the result is 3. The text is the stored one, with its mnemonic mark.
    int n = std::min<int>(cbBuffer - 1, static_cast<int>(it->text.size()));
    it->text.copy(buffer, n);
    buffer[n] = 0;
    return n;
}

void DrawMenuBar(HWND hwnd) {
    if (Window* w = FindWindowRecord(hwnd)) PaintNonClient(w);
}
