// The system controls as a user meets them: list box, menu bar, scroll bar and
// message box, driven through the headless screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../screen/headless/headless_screen.h"
#include "host_input.h"
#include "mnemonic.h"
#include "windows.h"

namespace hl = win::headless;

namespace {

// The ControlsTest cases share one global list of these records. ParentProc appends to it as
// messages arrive, the test gives input through the headless screen, and ListCodes, Commands and
// ScrollCodes then pick out the part that test compares. Because the list is shared, a test clears
// g_notes right before the step it measures, or messages from building the windows would count
// too.
struct Note {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Note> g_notes;   // WM_COMMAND, WM_VSCROLL and WM_SIZE the parent received

// Commands and scroll messages stop here with 1, so the default procedure does not see them.
// WM_SIZE is recorded as well but still goes on to DefWindowProc.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND || msg == WM_VSCROLL || msg == WM_SIZE) g_notes.push_back(Note{msg, wParam, lParam});
    if (msg == WM_COMMAND || msg == WM_VSCROLL) return 1;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The expected command lists below follow from this table: 36, 39 and 2 are enabled and must
// arrive, while 37 and 38 start grayed and must not. Changing an id, a letter or a flag here means
// changing those lists.
const MENUITEMRESOURCE kItems[] = {{36, "&Index!", 0},
                                   {37, "&Forward!", MF_GRAYED},
                                   {38, "&Backward!", MF_GRAYED},
                                   {39, "&Previous!", 0},
                                   {2, "&Quit!", 0}};
// The 5 is the length of kItems and has to grow with it.
const MENURESOURCE kMenus[] = {{"TestMenu", kItems, 5}};
const RESOURCETABLE kResources = {nullptr, 0, kMenus, 1, nullptr, 0};

class ControlsTest : public ::testing::Test {
protected:
    // Order matters: the screen is installed before any window call, and the resources are
    // registered before the window is created, since its class names "TestMenu" and the tests
    // expect the window to have that menu.
    void SetUp() override {
        hl::Install();
        g_notes.clear();
        RegisterResources(win::ProgramInstance(), &kResources);
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ParentProc;
        // A system colour index plus one stands for a brush here, the usual Windows convention,
        // which keeps index 0 distinct from a null brush. The tests rely on this background being
        // white.
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.hInstance = win::ProgramInstance();
        wc.lpszMenuName = "TestMenu";
        wc.lpszClassName = "Parent";
        ASSERT_TRUE(RegisterClass(&wc));
        main_ = CreateWindow("Parent", "Controls", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 0, 0, 400, 300,
                             nullptr, nullptr, win::ProgramInstance(), nullptr);
        ASSERT_TRUE(IsWindow(main_));
        // Let the messages of creating and showing the window run first, then forget them, so that
        // a test starts with an empty list.
        hl::Pump();
        g_notes.clear();
    }
    void TearDown() override { hl::Uninstall(); }

    // Builds a list box with control id 15, the id by which ListCodes and Commands tell its
    // notifications from menu commands. Even entries begin with "Alpha" and odd ones with "Beta",
    // so the letter keys have something to search: "Alpha 0", "Beta 1", "Alpha 2". LB_ADDSTRING
    // must return i each time, which shows that entries are appended and not sorted. Adding to the
    // list needs main_ to exist.
    HWND MakeList(int n) {
        HWND lb = CreateWindow("listbox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY,
                               40, 30, 200, 200, main_, (HMENU)15, win::ProgramInstance(), nullptr);
        for (int i = 0; i < n; i++) {
            std::string s = (i % 2 ? "Beta " : "Alpha ") + std::to_string(i);
            EXPECT_EQ(SendMessage(lb, LB_ADDSTRING, 0, (LPARAM)s.c_str()), i);
        }
        hl::Pump();
        return lb;
    }

    // The notifications the list box sent, as (code) values.
    static std::vector<int> ListCodes() {
        std::vector<int> v;
        // The whole wParam is the control id, and the notification code is the high word of
        // lParam, as in 16-bit Windows.
        for (const Note& n : g_notes)
            if (n.msg == WM_COMMAND && n.wParam == 15) v.push_back(HIWORD(n.lParam));
        return v;
    }
    // Takes each WM_COMMAND that is not from id 15 as a menu command, so a menu item must not use
    // 15.
    static std::vector<UINT> Commands() {
        std::vector<UINT> v;
        for (const Note& n : g_notes)
            if (n.msg == WM_COMMAND && n.wParam != 15) v.push_back(static_cast<UINT>(n.wParam));
        return v;
    }
    static std::vector<int> ScrollCodes() {
        std::vector<int> v;
        for (const Note& n : g_notes)
            if (n.msg == WM_VSCROLL) v.push_back(static_cast<int>(n.wParam));
        return v;
    }

    HWND main_ = nullptr;
};

// The row height the tests assume for a list box: line height plus external leading of the
// variable system font. Mouse positions and page sizes are computed from it, so it has to agree
// with the font and spacing the list box uses.
int ItemHeight(HWND hwnd) {
    HDC hdc = GetDC(hwnd);
    SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    ReleaseDC(hwnd, hdc);
    return tm.tmHeight + tm.tmExternalLeading;
}

TEST_F(ControlsTest, ListBoxKeysMoveTheSelectionAndNotify) {
    struct Case {
        std::vector<int> keys;
        // An index, or -2 for a value only known once the list is laid out: one less than the
        // whole rows it shows.
        int selection;
        int notifications;
        const char* why;
    } cases[] = {
        {{VK_DOWN}, 0, 1, "Down with nothing selected takes the first entry"},
        {{VK_DOWN, VK_DOWN, VK_DOWN}, 2, 3, "each Down moves one entry"},
        {{VK_END}, 299, 1, "End goes to the last of 300"},
        {{VK_END, VK_DOWN}, 299, 1, "Down on the last entry changes nothing and says nothing"},
        {{VK_END, VK_HOME, VK_UP}, 0, 2, "Up on the first entry stays"},
        {{VK_HOME, VK_NEXT, VK_NEXT, VK_PRIOR}, -2, 4, "a page is the rows shown less one"},
        {{'B'}, 1, 1, "a letter selects the next entry starting with it"},
        {{'B', 'B', 'A'}, 4, 3, "letters search onward from the selection"},
    };
    // Each case gets a fresh list with nothing selected. The letters 'B', 'B', 'A' go from no
    // selection to 1, then 3, then 4, each a change and so three notifications. For the page case
    // with 10 rows shown, Home selects 0, the two page downs select 9 and 18, and the page up
    // returns to 9, which is rows - 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        HWND lb = MakeList(300);
        SetFocus(lb);
        g_notes.clear();
        for (int k : c.keys) hl::Press(k);
        int rows = 0;
        RECT rc;
        GetClientRect(lb, &rc);
        // Integer division drops a row that is only partly visible.
        rows = rc.bottom / ItemHeight(lb);
        int want = c.selection == -2 ? (rows - 1) : c.selection;
        EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), want);
        // The parentheses matter: this is a vector of that many copies of LBN_SELCHANGE, where
        // braces would make a two-element list. Comparing whole vectors also rules out other
        // codes.
        EXPECT_EQ(ListCodes(), std::vector<int>(c.notifications, LBN_SELCHANGE));
        // The next case makes another list with the same id in the same place, so this one must go
        // first.
        DestroyWindow(lb);
    }
}

TEST_F(ControlsTest, ListBoxMouseSelectsAndDoubleClickOpens) {
    HWND lb = MakeList(300);
    int h = ItemHeight(lb);
    // Two pixels into the fourth row, which has index 3 as rows count from 0.
    hl::Click(lb, 20, 3 * h + 2);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(GetFocus(), lb);
    // Puts a second between the clicks, so the single click is not taken as the first half of the
    // double click that follows.
    hl::Advance(1000);
    hl::DoubleClick(lb, 20, 5 * h + 2);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 5);
    // The single click gives one LBN_SELCHANGE. In the double click the first press selects row 5
    // and gives another, and the second press gives LBN_DBLCLK.
    EXPECT_EQ(ListCodes(), (std::vector<int>{LBN_SELCHANGE, LBN_SELCHANGE, LBN_DBLCLK}));
    // The selected row is drawn in inverse video, the others are not.
    RECT rc;
    GetClientRect(lb, &rc);
    // Taken near the right edge, past the short text, so the pixel shows the row's background and
    // not a letter.
    COLORREF selectedBg = hl::PixelAt(lb, rc.right - 3, 5 * h + 1);
    COLORREF plainBg = hl::PixelAt(lb, rc.right - 3, 4 * h + 1);
    EXPECT_EQ(selectedBg, RGB(0, 0, 0));
    EXPECT_EQ(plainBg, RGB(255, 255, 255));
}

TEST_F(ControlsTest, ListBoxMessagesKeepItemsInOrderAndCopyThem) {
    HWND lb = MakeList(0);
    char text[] = "Welcome";
    SendMessage(lb, LB_ADDSTRING, 0, (LPARAM)text);
    text[0] = 'X';   // the list box keeps its own copy
    SendMessage(lb, LB_ADDSTRING, 0, (LPARAM) "...Printing");
    EXPECT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), 2);
    char buf[32];
    SendMessage(lb, LB_GETTEXT, 0, (LPARAM)buf);
    EXPECT_STREQ(buf, "Welcome");
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 1, 0), 1);
    // With two entries the valid indexes are 0 and 1, so 7 is refused with LB_ERR.
    EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 7, 0), LB_ERR);
    SendMessage(lb, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(ListCodes(), std::vector<int>{});   // programs' own changes are not notified
}

TEST_F(ControlsTest, ListBoxShowsItsScrollBarOnlyWhenTheItemsOverflow) {
    HWND lb = MakeList(3);
    int minPos, maxPos;
    GetScrollRange(lb, SB_VERT, &minPos, &maxPos);
    // Equal ends of the range mean there is nothing to scroll and the bar is hidden.
    EXPECT_EQ(minPos, maxPos);
    // Redrawing is off while the 300 entries go in and on again before the range is read.
    SendMessage(lb, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < 300; i++) SendMessage(lb, LB_ADDSTRING, 0, (LPARAM) "more");
    SendMessage(lb, WM_SETREDRAW, TRUE, 0);
    GetScrollRange(lb, SB_VERT, &minPos, &maxPos);
    EXPECT_LT(minPos, maxPos);
    hl::Press(VK_END);   // no focus: nothing happens
    SetFocus(lb);
    hl::Press(VK_END);
    // With the last entry selected the list is scrolled as far as it goes, so position and maximum
    // agree.
    EXPECT_EQ(GetScrollPos(lb, SB_VERT), maxPos);
}

TEST_F(ControlsTest, MenuCommandsComeFromClicksMnemonicsAndKeyboardModeButNeverWhenGrayed) {
    HMENU menu = GetMenu(main_);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 5);
    // Click every item at its place on the bar: from the left, by text widths.
    for (int x = 4; x < 396; x += 4) hl::ClickWindowPoint(main_, x, 8);
    std::vector<UINT> clicked = Commands();
    clicked.erase(std::unique(clicked.begin(), clicked.end()), clicked.end());
    EXPECT_EQ(clicked, (std::vector<UINT>{36, 39, 2}));

    g_notes.clear();
    // Alt with F and B reaches the grayed items and must give no command, which leaves 36, 39 and
    // 2.
    for (int letter : {'I', 'F', 'B', 'P', 'Q'}) hl::PressWith(VK_MENU, letter);
    EXPECT_EQ(Commands(), (std::vector<UINT>{36, 39, 2}));

    g_notes.clear();
    hl::Press(VK_F10);                           // keyboard mode on "Index"
    hl::Press(VK_RIGHT);                         // "Forward", grayed
    hl::Press(VK_RETURN);                        // nothing
    hl::Press(VK_MENU);                          // a lone Alt enters the mode again
    hl::Press(VK_LEFT);                          // wraps to "Quit"
    hl::Press(VK_RETURN);
    hl::Press(VK_F10);
    hl::Press(VK_ESCAPE);                        // leaves without a command
    hl::Press(VK_RETURN);                        // an ordinary key again
    EXPECT_EQ(Commands(), (std::vector<UINT>{2}));

    // The return value is the state before the call: grayed the first time, enabled the second,
    // and -1 for an id the menu does not have.
    EXPECT_EQ(EnableMenuItem(menu, 37, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(menu, 37, MF_ENABLED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(menu, 99, MF_ENABLED), -1);
    g_notes.clear();
    hl::PressWith(VK_MENU, 'F');
    EXPECT_EQ(Commands(), (std::vector<UINT>{37}));
}

TEST_F(ControlsTest, ANarrowWindowsMenuBarWrapsOntoRowsWithTheClientBelow) {
    const int cyMenu = GetSystemMetrics(SM_CYMENU);
    struct Case {
        int cx;          // the window's width, or 0 for its minimum
        int rows;        // the bar's rows, or 0 for more than one
        const char* why;
    } cases[] = {
        {400, 1, "wide enough for all five"},
        {150, 0, "too narrow: further rows"},
        {0, 0, "the minimum: every item still whole"},
    };
    for (const Case& c : cases) {
        POINT minimum = hl::MinimumSize(main_);
        int cx = c.cx ? c.cx : minimum.x;
        hl::Resize(main_, cx, c.cx ? 300 : minimum.y);
        RECT client, wr;
        GetClientRect(main_, &client);
        GetWindowRect(main_, &wr);
        // The window's height less the client's is the bar alone, with no caption or frame in it.
        // The 400 wide case confirms this by expecting exactly one SM_CYMENU.
        int barHeight = (wr.bottom - wr.top) - client.bottom;
        if (c.rows) {
            EXPECT_EQ(barHeight, c.rows * cyMenu) << c.why;
        } else {
            EXPECT_GT(barHeight, cyMenu) << c.why;
            EXPECT_EQ(barHeight % cyMenu, 0) << c.why << ": whole rows";
        }
        // The client area begins below the bar: its first row is the client's colour, not the bar's line.
        EXPECT_EQ(hl::PixelAt(main_, 2, 0), RGB(255, 255, 255)) << c.why;
        // Every command can be clicked where the bar shows it, and only there.
        g_notes.clear();
        // Tries a grid of points three pixels apart over all rows of the bar. The bound on y keeps
        // the clicks out of the client area.
        for (int y = 2; y < barHeight; y += 3)
            for (int x = 2; x < cx; x += 3) hl::ClickWindowPoint(main_, x, y);
        std::vector<UINT> clicked = Commands();
        // Each row of items is crossed by several grid lines, so the same commands come back in
        // separate runs. Sorting brings them together before unique, which only removes
        // neighbours; the expected ids are therefore in numeric order.
        std::sort(clicked.begin(), clicked.end());
        clicked.erase(std::unique(clicked.begin(), clicked.end()), clicked.end());
        EXPECT_EQ(clicked, (std::vector<UINT>{2, 36, 39})) << c.why;
        if (!c.cx) {
            EXPECT_GE(client.bottom, 3 * GetSystemMetrics(SM_CYVSCROLL)) << "room for the scroll bar's arrows and box";
            EXPECT_GT(client.right, 0);
        }
    }
}

TEST_F(ControlsTest, GrayedMenuTextIsDrawnGray) {
    const win::Surface* s = hl::SurfaceOf(main_);
    ASSERT_NE(s, nullptr);
    // Sample the bar: the first item's text has black ink, the grayed ones gray ink.
    bool black = false, gray = false;
    // The last pixel row of the bar is left out, so that its bottom line cannot pass for text ink.
    for (int y = 0; y < GetSystemMetrics(SM_CYMENU) - 1; y++)
        for (int x = 0; x < s->cx; x++) {
            uint32_t p = s->At(x, y);
            if (p == 0x000000) black = true;
            if (p == 0x808080) gray = true;
        }
    EXPECT_TRUE(black);
    EXPECT_TRUE(gray);
}

TEST_F(ControlsTest, ScrollBarClicksGiveScrollCodesAndTheThumbFollowsSetScrollPos) {
    SetScrollRange(main_, SB_VERT, 0, 10, TRUE);
    RECT wr;
    GetWindowRect(main_, &wr);
    int cx = wr.right - wr.left, cy = wr.bottom - wr.top;
    int bar = GetSystemMetrics(SM_CXVSCROLL), menu = GetSystemMetrics(SM_CYMENU);
    // The middle of the scroll bar, which runs down the window's right edge. These are window
    // coordinates, so the bar's top arrow begins below the menu, at y = menu.
    int x = cx - bar / 2;
    struct Case {
        int y;
        std::vector<int> codes;
        const char* why;
    } cases[] = {
        {menu + 3, {SB_LINEUP, SB_ENDSCROLL}, "top arrow"},
        {cy - 3, {SB_LINEDOWN, SB_ENDSCROLL}, "bottom arrow"},
        {cy - bar - 10, {SB_PAGEDOWN, SB_ENDSCROLL}, "below the thumb at 0"},
    };
    // ParentProc answers the scroll codes without calling SetScrollPos, so the thumb stays at 0
    // through all cases and the page click still lands below it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        g_notes.clear();
        hl::ClickWindowPoint(main_, x, c.y);
        EXPECT_EQ(ScrollCodes(), c.codes);
    }
    // Held down, an arrow repeats until it is released.
    g_notes.clear();
    // Press and release are injected apart, with a second of time between them, because a click
    // would release at once and never repeat.
    win::InjectMouse(main_, win::MouseAction::LeftDown, x, cy - 3);
    hl::RunFor(1000, 50);
    win::InjectMouse(main_, win::MouseAction::LeftUp, x, cy - 3);
    hl::Pump();
    std::vector<int> codes = ScrollCodes();
    ASSERT_GE(codes.size(), 5u);
    EXPECT_EQ(codes.back(), SB_ENDSCROLL);
    // Apart from the one closing SB_ENDSCROLL every code must be SB_LINEDOWN.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), SB_LINEDOWN), (long)codes.size() - 1);

    // The thumb is drawn where SetScrollPos puts it, and dragging it reports tracking.
    SetScrollPos(main_, SB_VERT, 10, TRUE);
    g_notes.clear();
    int thumbY = cy - bar - bar / 2;   // the thumb sits right above the bottom arrow
    win::InjectMouse(main_, win::MouseAction::LeftDown, x, thumbY);
    win::InjectMouse(main_, win::MouseAction::Move, x, menu + bar + 2);
    win::InjectMouse(main_, win::MouseAction::LeftUp, x, menu + bar + 2);
    hl::Pump();
    EXPECT_EQ(ScrollCodes(), (std::vector<int>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
}

TEST_F(ControlsTest, HidingTheScrollBarWidensTheClientAndSendsOneSize) {
    // Makes sure the bar is showing, so that the narrower client width can be kept for comparison.
    SetScrollRange(main_, SB_VERT, 0, 5, TRUE);
    RECT before;
    GetClientRect(main_, &before);
    g_notes.clear();
    SetScrollRange(main_, SB_VERT, 0, 0, TRUE);
    RECT after;
    GetClientRect(main_, &after);
    EXPECT_EQ(after.right, before.right + GetSystemMetrics(SM_CXVSCROLL));
    int sizes = 0;
    // The one WM_SIZE must already carry the new width, since a program lays out its window from
    // lParam.
    for (const Note& n : g_notes)
        if (n.msg == WM_SIZE) {
            sizes++;
            EXPECT_EQ(LOWORD(n.lParam), after.right);
        }
    EXPECT_EQ(sizes, 1);
    SetScrollRange(main_, SB_VERT, 0, 0, TRUE);   // no change, no message
    // Only equal ends hide the bar. From 0 to -3 the ends differ, so it returns and the client is
    // as narrow as before.
    SetScrollRange(main_, SB_VERT, 0, -3, TRUE);  // a maximum below the minimum still shows the bar
    GetClientRect(main_, &after);
    EXPECT_EQ(after.right, before.right);
}

TEST_F(ControlsTest, TheMessageBoxResponderSeesTheBoxAndItsAnswerIsReturned) {
    // A nonzero result from the responder becomes the return value of MessageBox, so no key or
    // click is needed.
    hl::SetMessageBoxResponder([](const hl::BoxRecord& box) { return box.flags == MB_YESNO ? IDYES : IDOK; });
    EXPECT_EQ(MessageBox(main_, "Proceed with text recompile?", "HELP Warning", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBox(nullptr, "couldn't find the keyword", "QuillHlp", MB_OK), IDOK);
    ASSERT_EQ(hl::Boxes().size(), 2u);
    EXPECT_EQ(hl::Boxes()[0].caption, "HELP Warning");
    EXPECT_EQ(hl::Boxes()[0].text, "Proceed with text recompile?");
    // With no responder and no input nobody answers, and a Yes/No box then returns IDNO.
    hl::SetMessageBoxResponder(nullptr);
    EXPECT_EQ(MessageBox(nullptr, "?", "Q", MB_YESNO), IDNO);   // unanswered: the safe default
}

// Menu items and buttons read their "&" marks alike: what is drawn, what is
// underlined and which letter answers.
TEST(Mnemonic, MenuItemsAndButtonsReadTheirMarksAlike) {
    struct Case {
        const char* text;
        const char* shown;
        // Counts in the shown text, not in the source. In "Save && &quit" the pair shrinks to one
        // "&" and the mark itself vanishes, so the q is at 7 in "Save & quit". It is -1 when no
        // letter is marked.
        int iMark;
        // The letter in upper case, even when the label has it in lower case, or 0 without a mark.
        int key;
        const char* why;
    } cases[] = {
        {"&Index!", "Index!", 0, 'I', "a menu item"},
        {"&Yes", "Yes", 0, 'Y', "a button"},
        {"Save && &quit", "Save & quit", 7, 'Q', "a button label with \"&&\" shows one \"&\", as a menu does"},
        {"A&&B", "A&B", -1, 0, "\"&&\" marks nothing"},
        {"&a&b", "ab", 0, 'A', "only the first mark counts"},
        {"Next &", "Next &", -1, 0, "an \"&\" at the end shows itself"},
        {"OK", "OK", -1, 0, "no mark"},
    };
    for (const Case& c : cases) {
        win::MnemonicText m = win::ParseMnemonic(c.text);
        EXPECT_EQ(m.shown, c.shown) << c.why;
        EXPECT_EQ(m.iMark, c.iMark) << c.why;
        EXPECT_EQ(m.key, c.key) << c.why;
    }
}

TEST_F(ControlsTest, TheMessageBoxIsAWindowOfItsOwnAnsweredByItsKeysAndButtons) {
    struct Case {
        UINT flags;
        std::vector<int> keys;   // pressed in turn; VK_MENU and VK_SHIFT hold on to the next key
        int answer;
        const char* why;
    } cases[] = {
        {MB_YESNO, {VK_RETURN}, IDYES, "Enter presses the default button, the first"},
        {MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO, "the second button as the default"},
        {MB_YESNO, {VK_ESCAPE}, IDNO, "Escape is No where there is no Cancel"},
        {MB_YESNO, {'N'}, IDNO, "the mnemonic letter"},
        {MB_YESNO, {VK_MENU, 'Y'}, IDYES, "Alt with the mnemonic"},
        {MB_YESNO, {VK_TAB, VK_SPACE}, IDNO, "Tab moves to the next button, Space presses it"},
        {MB_YESNO, {VK_TAB, VK_SHIFT, VK_TAB, VK_RETURN}, IDYES, "Shift+Tab moves back"},
        {MB_YESNO, {'Q'}, IDNO, "a letter of no button does nothing; the loop then ends unanswered"},
        {MB_OK, {VK_ESCAPE}, IDOK, "a single OK"},
        {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL, "Escape is Cancel where there is one"},
    };
    for (const Case& c : cases) {
        // A result of 0 gives no answer, so the box stays up and waits for the input from the idle
        // handler.
        hl::SetMessageBoxResponder([](const hl::BoxRecord&) { return 0; });
        size_t next = 0;
        HWND seen = nullptr;
        // Runs when the box's loop has nothing left to do. Returning true says that input was
        // given and the loop should go on; false ends it unanswered. One call gives one key or one
        // held combination, so the box handles each before the next.
        hl::SetIdleHandler([&] {
            // On the first call the focus is already in the box; the handle is kept to check
            // afterwards that the window was destroyed.
            if (!seen) seen = GetFocus();
            if (next >= c.keys.size()) return false;
            int vk = c.keys[next++];
            // Holds the modifier around the next key and uses up two entries. For Tab, Shift, Tab,
            // Enter the first call moves to No, the second presses Shift+Tab and returns to Yes,
            // and the third presses Enter, giving IDYES.
            if ((vk == VK_MENU || vk == VK_SHIFT) && next < c.keys.size()) {
                hl::KeyDown(vk);
                hl::KeyDown(c.keys[next]);
                hl::KeyUp(c.keys[next++]);
                hl::KeyUp(vk);
            } else {
                hl::KeyDown(vk);
                hl::KeyUp(vk);
            }
            return true;
        });
        EXPECT_EQ(MessageBox(main_, "Proceed with text recompile?", "HELP Warning", c.flags), c.answer) << c.why;
        ASSERT_NE(seen, nullptr) << c.why;
        EXPECT_NE(seen, main_) << c.why << ": the box has the focus";
        EXPECT_FALSE(IsWindow(seen)) << c.why << ": the box is gone once answered";
    }
    // The handler refers to local variables of the loop, so it must not stay installed after them.
    hl::SetIdleHandler(nullptr);
}

TEST_F(ControlsTest, TheMessageBoxDrawsItsCaptionTextAndButtonsAndAClickAnswers) {
    hl::SetMessageBoxResponder([](const hl::BoxRecord&) { return 0; });
    HWND box = nullptr;
    int step = 0;
    // The first call examines the box and clicks; a second call would end the loop, so the test
    // cannot hang waiting for more input.
    hl::SetIdleHandler([&] {
        if (step++ > 0) return false;
        box = GetFocus();
        EXPECT_EQ(hl::Title(box), "HELP Warning");
        // The box is a top-level window and not a child of main_.
        EXPECT_EQ(GetParent(box), nullptr);
        RECT rc;
        GetClientRect(box, &rc);
        // A rough count that tells a drawn box from an empty one without depending on exact glyph
        // shapes.
        int cBlack = 0;
        for (int y = 0; y < rc.bottom; y++)
            for (int x = 0; x < rc.right; x++)
                if (hl::PixelAt(box, x, y) == RGB(0, 0, 0)) cBlack++;
        EXPECT_GT(cBlack, 100) << "no text or buttons drawn";
        hl::SavePng(box, std::string(std::getenv("QUILL_BINARY_DIR") ? std::getenv("QUILL_BINARY_DIR") : ".") +
                             "/message_box_demo.png");
        // The buttons sit side by side, centred at the bottom: No is right of the middle.
        hl::Click(box, rc.right / 2 + 30, rc.bottom - 25);
        return true;
    });
    EXPECT_EQ(MessageBox(main_, "Proceed with text recompile?", "HELP Warning", MB_YESNO), IDNO);
    hl::SetIdleHandler(nullptr);
}

TEST_F(ControlsTest, InputForOtherWindowsIsDroppedWhileABoxIsUpAndPaintsAndTimersGoOn) {
    // Static because the timer callback is a plain function pointer, and a lambda converts to one
    // only if it captures nothing. It is set to 0 separately, since a static keeps its value if
    // the test is repeated.
    static int cTicks;
    cTicks = 0;
    SetTimer(main_, 7, 100, [](HWND, UINT, UINT, DWORD) { cTicks++; });
    size_t cNotes = 0;
    // The responder runs while the box is up, which makes it the place to try input on the window
    // behind.
    hl::SetMessageBoxResponder([&](const hl::BoxRecord&) {
        g_notes.clear();
        hl::ClickWindowPoint(main_, 10, 5);       // the menu bar's first command
        hl::PressWith(VK_MENU, 'Q');              // Quit! by its letter
        hl::Wheel(main_, 50, 50, -1);
        InvalidateRect(main_, nullptr, TRUE);
        // Three periods of the 100 ms timer; the check below asks for only two ticks. The
        // invalidated window also gets its chance to paint.
        hl::RunFor(300);
        // Counted here, before the box closes, so that input dropped during the box and input
        // replayed after it are checked separately.
        cNotes = g_notes.size();
        return IDNO;
    });
    EXPECT_EQ(MessageBox(main_, "Proceed with text recompile?", "HELP Warning", MB_YESNO), IDNO);
    EXPECT_EQ(cNotes, 0u) << "a command or scroll reached the window behind the box";
    EXPECT_GE(cTicks, 2) << "the timer stopped while the box was up";
    EXPECT_FALSE(GetUpdateRect(main_, nullptr, FALSE)) << "the paint did not run while the box was up";
    // Input that had been queued instead of dropped would arrive in this pump.
    hl::Pump();
    EXPECT_TRUE(g_notes.empty()) << "input given during the box was replayed after it";
    EXPECT_FALSE(hl::QuitReceived());
}

TEST_F(ControlsTest, AMessageFromAnotherProgramDuringABoxIsDeliveredWhenItCloses) {
    // Static for the window procedure below, which may not capture anything either.
    static std::vector<std::string> got;
    got.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER + 10) {
            got.push_back(reinterpret_cast<LPCSTR>(l));
            return 1;
        }
        return DefWindowProc(h, m, w, l);
    };
    wc.lpszClassName = "Receiver";
    RegisterClass(&wc);
    HWND receiver = CreateWindow("Receiver", "", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    hl::SetMessageBoxResponder([&](const hl::BoxRecord&) {
        std::string text = "The menu";
        // Returns 1 although the receiver has not seen the message yet: while a box is up it is
        // held back and only accepted.
        EXPECT_EQ(win::DeliverFromOtherProgram(receiver, WM_USER + 10, 0, text.c_str()), 1);
        // The later check still finds "The menu", so the text was copied at the call and not read
        // from this string at delivery.
        text = "overwritten";   // the sender's text is copied
        hl::Pump();
        EXPECT_TRUE(got.empty()) << "delivered while the box was up";
        return IDOK;
    });
    MessageBox(main_, "index entry too far off (>30 lines)", "QuillHlp", MB_OK);
    // Closing the box does not run the receiver by itself; the pump that follows does.
    EXPECT_TRUE(got.empty());
    hl::Pump();
    EXPECT_EQ(got, std::vector<std::string>{"The menu"});
    // Without a box it is delivered at once.
    EXPECT_EQ(win::DeliverFromOtherProgram(receiver, WM_USER + 10, 0, "Index"), 1);
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(ControlsTest, TheCaptionAndTheIconicStateReachTheHost) {
    SetWindowText(main_, "Help: quillhlp.qhl");
    EXPECT_EQ(hl::Title(main_), "Help: quillhlp.qhl");
    hl::SetIconic(main_, true);
    EXPECT_TRUE(IsIconic(main_));
    EXPECT_TRUE(hl::IsMinimized(main_));
    ASSERT_FALSE(g_notes.empty());
    // Only the last record matters: minimizing must end with a WM_SIZE that says SIZEICONIC, and
    // restoring with SIZENORMAL.
    EXPECT_EQ(g_notes.back().wParam, (WPARAM)SIZEICONIC);
    hl::SetIconic(main_, false);
    EXPECT_EQ(g_notes.back().wParam, (WPARAM)SIZENORMAL);
}

}  // namespace

namespace {

// Checks only that the picture could be saved; how the controls look is left to whoever opens it.
// It goes to QUILL_BINARY_DIR, or to the current directory when that is not set.
TEST_F(ControlsTest, ASnapshotOfMenuBarListBoxAndScrollBar) {
    SetScrollRange(main_, SB_VERT, 0, 20, TRUE);
    SetScrollPos(main_, SB_VERT, 6, TRUE);
    HWND lb = MakeList(30);
    SendMessage(lb, LB_SETCURSEL, 4, 0);
    SetFocus(lb);
    hl::Pump();
    const char* bin = std::getenv("QUILL_BINARY_DIR");
    EXPECT_TRUE(hl::SavePng(main_, std::string(bin ? bin : ".") + "/controls_demo.png"));
}

}  // namespace
