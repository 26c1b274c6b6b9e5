// The window manager as a program sees it, on the headless screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../screen/headless/headless_screen.h"
#include "windows.h"

namespace hl = win::headless;

namespace {

// What the test windows were told, in order.
struct Event {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
// The window procedure is a plain function with no context argument, so it reports through
// globals. SetUp empties them, which keeps one test's messages out of the next.
std::vector<Event> g_events;
std::vector<UINT> g_watch;   // messages to record
// Per-test behaviour hooks of the test window procedure.
LRESULT (*g_onPaint)(HWND) = nullptr;

// An empty list matches nothing, so a test that fills g_watch after Top() does not record the
// messages of creating and first showing that window.
bool Watched(UINT msg) {
    for (UINT m : g_watch)
        if (m == msg) return true;
    return false;
}

LRESULT CALLBACK TestProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Recorded before it is handled, so a message sent from inside a handler is listed after the
    // one that caused it.
    if (Watched(msg)) g_events.push_back(Event{hwnd, msg, wParam, lParam});
    if (msg == WM_PAINT && g_onPaint) return g_onPaint(hwnd);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class WindowManagerTest : public ::testing::Test {
protected:
    // RegisterClass refuses a name that is already registered, so this relies on the classes of
    // the previous test being gone by now.
    void SetUp() override {
        hl::Install();
        g_events.clear();
        g_watch.clear();
        g_onPaint = nullptr;
        // A system colour used as a class brush is passed with one added, so that it can't be
        // mistaken for a null brush.
        RegisterTestClass("TestWnd", CS_DBLCLKS, (HBRUSH)(COLOR_WINDOW + 1));
        // Same procedure and background as TestWnd but without CS_DBLCLKS, which is the difference
        // the double click test relies on.
        RegisterTestClass("PlainWnd", 0, (HBRUSH)(COLOR_WINDOW + 1));
    }
    void TearDown() override { hl::Uninstall(); }

    // A failed ASSERT returns from this helper alone, so SetUp goes on to its next line. Google
    // Test then skips the test body because SetUp recorded a fatal failure.
    static void RegisterTestClass(const char* name, UINT style, HBRUSH brush) {
        WNDCLASS wc{};
        wc.style = style;
        wc.lpfnWndProc = TestProc;
        wc.hbrBackground = brush;
        wc.lpszClassName = name;
        ASSERT_TRUE(RegisterClass(&wc));
    }

    // Pumps before returning, so the first paint is over when the test starts to watch or
    // invalidate. A test that wants the creation messages must set g_watch before calling this.
    static HWND Top(const char* cls = "TestWnd", DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
        HWND h = CreateWindow(cls, "Test", style, 0, 0, 200, 150, nullptr, nullptr, nullptr, nullptr);
        hl::Pump();
        return h;
    }

    // Gives the message numbers in arrival order. With a null handle the messages of different
    // windows stay interleaved as they came.
    static std::vector<UINT> Messages(HWND only = nullptr) {
        std::vector<UINT> v;
        for (const Event& e : g_events)
            if (!only || e.hwnd == only) v.push_back(e.msg);
        return v;
    }
};

// Fills the client area black in every paint.
LRESULT PaintBlack(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Fills the whole client area instead of ps.rcPaint, so it is the clipping of the paint DC
    // that has to keep the black inside the invalid area.
    FillRect(hdc, &rc, (HBRUSH)GetStockObject(BLACK_BRUSH));
    EndPaint(hwnd, &ps);
    return 0;
}

// The timer is made due first, then the paint, and the message is posted last. The expected order
// is the reverse, so it can't come from the order of the calls.
TEST_F(WindowManagerTest, GetMessageGivesPostedThenPaintThenTimer) {
    HWND h = Top();
    g_watch = {WM_USER + 1, WM_PAINT, WM_TIMER};
    SetTimer(h, 7, 100, nullptr);
    hl::Advance(150);
    InvalidateRect(h, nullptr, TRUE);
    PostMessage(h, WM_USER + 1, 0, 0);
    hl::Pump();
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_USER + 1, WM_PAINT, WM_TIMER}));
}

TEST_F(WindowManagerTest, TimersFollowTheVirtualClockWithoutPilingUp) {
    HWND h = Top();
    g_watch = {WM_TIMER};
    ASSERT_EQ(SetTimer(h, 1, 250, nullptr), 1u);
    // One millisecond short of the period. The next step brings the clock to exactly 250, where
    // the timer must already be due.
    hl::Advance(249);
    hl::Pump();
    EXPECT_TRUE(g_events.empty());
    hl::Advance(1);
    hl::Pump();
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].wParam, 1u);
    // A late timer fires once, not once per missed period.
    hl::Advance(1000);
    // The 1000 ms cover four periods of 250 ms, yet the count goes from 1 to 2.
    hl::Pump();
    EXPECT_EQ(g_events.size(), 2u);
    // Setting the same timer again restarts its period.
    hl::Advance(200);
    SetTimer(h, 1, 250, nullptr);
    // By now 400 ms have passed since the last pump, but just 200 since the timer was set again,
    // so nothing is due.
    hl::Advance(200);
    hl::Pump();
    EXPECT_EQ(g_events.size(), 2u);
    // An iconic window's timer waits for the window to come back, then fires once.
    ShowWindow(h, SW_MINIMIZE);
    hl::Advance(1000);
    hl::Pump();
    EXPECT_EQ(g_events.size(), 2u);
    ShowWindow(h, SW_RESTORE);
    hl::Pump();
    EXPECT_EQ(g_events.size(), 3u);
    EXPECT_TRUE(KillTimer(h, 1));
    hl::Advance(1000);
    hl::Pump();
    EXPECT_EQ(g_events.size(), 3u);
    // The timer is already gone, so a second kill has nothing to remove and says so.
    EXPECT_FALSE(KillTimer(h, 1));
}

// A paint that sends a message to its own window, which paints again inside it.
int g_reentryDepth = 0, g_maxDepth = 0;
// The outer call runs at depth 1 and starts a second paint. That one runs at depth 2, skips the
// block below and so ends the recursion.
LRESULT PaintAndReenter(HWND hwnd) {
    g_reentryDepth++;
    g_maxDepth = std::max(g_maxDepth, g_reentryDepth);
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    if (g_reentryDepth == 1) {
        // BeginPaint has already validated the window, and UpdateWindow sends WM_PAINT only when
        // there is an update area, so a new one is made first.
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateWindow(hwnd);   // paints at once, inside this paint
        SendMessage(hwnd, WM_USER + 2, 0, 0);
    }
    EndPaint(hwnd, &ps);
    g_reentryDepth--;
    return 0;
}

TEST_F(WindowManagerTest, SendMessageReentersAWindowDuringItsOwnPaint) {
    HWND h = Top();
    g_watch = {WM_PAINT, WM_USER + 2};
    g_onPaint = PaintAndReenter;
    // g_reentryDepth needs no reset, because each paint takes back its own increment before
    // returning.
    g_maxDepth = 0;
    InvalidateRect(h, nullptr, TRUE);
    UpdateWindow(h);
    // The outer paint comes first, then the one made by UpdateWindow, then the message sent after
    // it, all before the outer paint has returned.
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_PAINT, WM_PAINT, WM_USER + 2}));
    EXPECT_EQ(g_maxDepth, 2);
    RECT upd;
    // The inner paint validated what the outer one had invalidated again, so nothing may be left
    // to paint.
    EXPECT_FALSE(GetUpdateRect(h, &upd, FALSE));
}

TEST_F(WindowManagerTest, APaintChangesPixelsOnlyInsideTheInvalidArea) {
    HWND h = Top();
    g_onPaint = PaintBlack;
    // Right and bottom are exclusive: columns 20 to 59 and rows 30 to 49 turn black, which is 40
    // by 20 pixels.
    RECT bad{20, 30, 60, 50};
    InvalidateRect(h, &bad, TRUE);
    hl::Pump();
    RECT rc;
    GetClientRect(h, &rc);
    for (int y = 0; y < rc.bottom; y++)
        for (int x = 0; x < rc.right; x++) {
            POINT p{x, y};
            COLORREF want = PtInRect(&bad, p) ? RGB(0, 0, 0) : RGB(255, 255, 255);
            // Being an ASSERT, this stops at the first wrong pixel instead of reporting thousands
            // of them.
            ASSERT_EQ(hl::PixelAt(h, x, y), want) << "at " << x << "," << y;
        }
}

// The content row that client row 0 shows: scrolling moves it.
int g_iTopRow = 0;
HWND g_hwndChild = nullptr;   // a child over the client area, which paints itself plain
// Paints client row y in the colour RGB(g_iTopRow + y, 0, 0), so moved rows can be recognised.
LRESULT PaintRows(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The child draws no rows but still goes through BeginPaint and EndPaint. That validates it
    // and leaves it with its plain background, the white expected below.
    for (int y = 0; hwnd != g_hwndChild && y < rc.bottom; y++) {
        // The row number goes into the red byte, so it has to stay below 256 to be unique. The
        // largest here is 66 + 149 = 215, after scrolling up by 16.
        HBRUSH b = CreateSolidBrush(RGB(g_iTopRow + y, 0, 0));
        RECT row{0, y, rc.right, y + 1};
        FillRect(hdc, &row, b);
        DeleteObject(b);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

// The pixels scrolling leaves in place are those a paint at the new position
// would draw, and only what they cannot give is invalidated, also with a child
// over the client area: the child keeps its place and its pixels, and what
// comes out from under it, or slides under it, is repainted.
TEST_F(WindowManagerTest, ScrollWindowMovesPixelsAndInvalidatesExactlyTheBand) {
    struct Case {
        int dy;
        RECT rcChild;   // in client coordinates; empty for none
        const char* why;
    } cases[] = {{-16, {}, "contents move up, the bottom band is uncovered"},
                 {10, {}, "contents move down, the top band is uncovered"},
                 {-16, {0, 130, 400, 150}, "up, with a child along the bottom: the band above it"},
                 {-1, {0, 130, 400, 150}, "one row up, with a child along the bottom"},
                 {10, {0, 130, 400, 150}, "down, with a child along the bottom"},
                 {-16, {40, 30, 90, 60}, "up, with a child in the middle"},
                 {10, {40, 30, 90, 60}, "down, with a child in the middle"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Starting at 50 leaves room to scroll down by 10 without a negative row number, which
        // would not fit the red byte.
        g_iTopRow = 50;
        HWND h = Top();
        g_onPaint = PaintRows;
        RECT rc;
        GetClientRect(h, &rc);
        ASSERT_EQ(rc.bottom, 150) << "the cases' children are placed for this client height";
        bool fChild = !IsRectEmpty(&c.rcChild);
        // The handle is stored before the pump below, so the child's queued paint finds it in
        // PaintRows and stays plain.
        g_hwndChild = fChild ? CreateWindow("PlainWnd", "", WS_CHILD | WS_VISIBLE, c.rcChild.left, c.rcChild.top,
                                            c.rcChild.right - c.rcChild.left, c.rcChild.bottom - c.rcChild.top, h,
                                            (HMENU)3, nullptr, nullptr)
                            : nullptr;
        // Rows must be on the surface in their old position first, otherwise the scroll would have
        // nothing recognisable to move.
        InvalidateRect(h, nullptr, TRUE);
        hl::Pump();
        ScrollWindow(h, 0, c.dy, nullptr, nullptr);
        // Keeps the expected colours in step with the scroll. For dy = -16 the top row becomes 66,
        // the content that stood at client row 16 before.
        g_iTopRow -= c.dy;
        RECT upd;
        // This is the bounding rectangle of the update area, so it can't show whether the area
        // consists of several pieces.
        ASSERT_TRUE(GetUpdateRect(h, &upd, FALSE));
        int yBottom = fChild && c.rcChild.left == 0 ? c.rcChild.top : rc.bottom;   // what shows above a child along the bottom
        // Scrolling up by 16 without a child gives rows 134 to 149. With the child from row 130
        // down, the band ends above it and is rows 114 to 129. Scrolling down by 10 gives rows 0
        // to 9 in both cases.
        RECT band = c.dy < 0 ? RECT{0, yBottom + c.dy, rc.right, yBottom} : RECT{0, 0, rc.right, c.dy};
        // With a child in the middle, the uncovered band and the strips beside the child are
        // separate areas, so one band does not describe them. Those cases rest on the pixel checks
        // below.
        if (!fChild || c.rcChild.left == 0) {
            EXPECT_TRUE(EqualRect(&upd, &band));
        }
        // Outside the update, every row already holds the row that was |dy| away.
        for (int y = 0; y < rc.bottom; y++) {
            // Column 5 is left of the middle child, which starts at 40, but crosses the one along
            // the bottom, hence the test for the child in the next line.
            POINT p{5, y};
            if (PtInRect(&upd, p) || (fChild && PtInRect(&c.rcChild, p))) continue;
            ASSERT_EQ(hl::PixelAt(h, 5, y), RGB(g_iTopRow + y, 0, 0)) << "row " << y;
        }
        // Once painted, the window is what a paint at the new position draws.
        hl::Pump();
        for (int y = 0; y < rc.bottom; y++)
            for (int x = 0; x < rc.right; x++) {
                POINT p{x, y};
                COLORREF want = fChild && PtInRect(&c.rcChild, p) ? RGB(255, 255, 255) : RGB(g_iTopRow + y, 0, 0);
                ASSERT_EQ(hl::PixelAt(h, x, y), want) << "at " << x << "," << y;
            }
        DestroyWindow(h);
        // The child went with its parent, so its handle must not stay behind for PaintRows to
        // compare with.
        g_hwndChild = nullptr;
    }
}

WNDPROC g_saved = nullptr;
// Shows the three things a subclass can do: answer a message itself, change the answer of the
// saved procedure, or pass the message on untouched.
LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_USER + 3) return 42;
    if (msg == WM_USER + 4) return CallWindowProc(g_saved, hwnd, msg, wParam, lParam) + 1;
    return CallWindowProc(g_saved, hwnd, msg, wParam, lParam);
}

TEST_F(WindowManagerTest, SubclassingReplacesTheProcedureAndChainsToTheSavedOne) {
    HWND h = Top();
    g_watch = {WM_USER + 3, WM_USER + 4};
    g_saved = (WNDPROC)GetWindowLong(h, GWL_WNDPROC);
    EXPECT_EQ(g_saved, TestProc);
    EXPECT_EQ((WNDPROC)SetWindowLong(h, GWL_WNDPROC, (LONG_PTR)SubclassProc), TestProc);
    EXPECT_EQ(SendMessage(h, WM_USER + 3, 0, 0), 42);   // handled by the subclass alone
    EXPECT_EQ(SendMessage(h, WM_USER + 4, 0, 0), 1);    // chained: the original answered 0
    // WM_USER + 3 is missing because the subclass answered it without calling TestProc, which does
    // the recording.
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_USER + 4}));
}

TEST_F(WindowManagerTest, StaleAndForeignHandlesAreRefused) {
    HWND h = Top();
    HWND child = CreateWindow("PlainWnd", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, h, (HMENU)5, nullptr, nullptr);
    ASSERT_TRUE(IsWindow(child));
    DestroyWindow(h);
    // Created after the destruction, so that if the new window takes over a freed table slot, the
    // old handles must still be refused.
    HWND fresh = Top();
    HWND forged = (HWND)(uintptr_t)0x12345;
    // A live handle of another kind: it names a real object, but not a window.
    HWND brushAsWindow = (HWND)GetStockObject(BLACK_BRUSH);
    for (HWND bad : {h, child, forged, brushAsWindow, (HWND) nullptr}) {
        EXPECT_FALSE(IsWindow(bad));
        EXPECT_EQ(SendMessage(bad, WM_USER, 0, 0), 0);
        // The second condition exempts the null handle, for which the result of PostMessage is not
        // judged.
        EXPECT_FALSE(PostMessage(bad, WM_USER, 0, 0) && bad != nullptr);
        EXPECT_FALSE(DestroyWindow(bad));
        // This also holds for the null handle, which in Win32 itself would give the DC of the
        // screen.
        EXPECT_EQ(GetDC(bad), nullptr);
        EXPECT_EQ(SetFocus(bad), nullptr);
        char buf[8] = "x";
        EXPECT_EQ(GetClassName(bad, buf, sizeof buf), 0);
    }
    EXPECT_TRUE(IsWindow(fresh));
}

TEST_F(WindowManagerTest, WindowsAreToldTheirSizeAtCreationAndOnEveryResize) {
    // Set before Top(), unlike in other tests, because the messages of the creation itself are the
    // subject.
    g_watch = {WM_CREATE, WM_SIZE};
    HWND h = Top();
    ASSERT_EQ(Messages(h), (std::vector<UINT>{WM_CREATE, WM_SIZE}));
    RECT rc;
    GetClientRect(h, &rc);
    // WM_SIZE carries the client width in the low word and the height in the high word. Event 1 is
    // that message, as the list just checked shows.
    EXPECT_EQ(LOWORD(g_events[1].lParam), rc.right);
    EXPECT_EQ(HIWORD(g_events[1].lParam), rc.bottom);
    hl::Resize(h, 300, 200);
    ASSERT_EQ(g_events.size(), 3u);
    GetClientRect(h, &rc);
    EXPECT_EQ(g_events[2].wParam, (WPARAM)SIZENORMAL);
    EXPECT_EQ(LOWORD(g_events[2].lParam), rc.right);
    ShowWindow(h, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(h));
    EXPECT_EQ(g_events.back().wParam, (WPARAM)SIZEICONIC);
    ShowWindow(h, SW_RESTORE);
    EXPECT_FALSE(IsIconic(h));
    EXPECT_EQ(g_events.back().wParam, (WPARAM)SIZENORMAL);
}

TEST_F(WindowManagerTest, MouseGoesToTheVisibleWindowUnderThePointerWithKeyFlags) {
    HWND h = Top();
    HWND child = CreateWindow("PlainWnd", "", WS_CHILD | WS_VISIBLE, 50, 40, 60, 30, h, (HMENU)5, nullptr, nullptr);
    g_watch = {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK};
    hl::KeyDown(VK_CONTROL);
    // The child's client area starts at 50, 40, so this point must arrive there as 5, 5.
    hl::Click(h, 55, 45);
    hl::KeyUp(VK_CONTROL);
    hl::Click(h, 5, 5);
    ShowWindow(child, SW_HIDE);
    // This point is still inside the child's rectangle, so the hidden child is what lets the click
    // through to the parent.
    hl::Click(h, 56, 46);
    ASSERT_EQ(g_events.size(), 3u);
    EXPECT_EQ(g_events[0].hwnd, child);
    EXPECT_EQ(GET_X_LPARAM(g_events[0].lParam), 5);   // child's client coordinates
    EXPECT_EQ(GET_Y_LPARAM(g_events[0].lParam), 5);
    EXPECT_TRUE(g_events[0].wParam & MK_CONTROL);
    EXPECT_EQ(g_events[1].hwnd, h);
    EXPECT_FALSE(g_events[1].wParam & MK_CONTROL);
    EXPECT_EQ(g_events[2].hwnd, h);   // a hidden child gets no input
}

TEST_F(WindowManagerTest, DoubleClicksOnlyForClassesThatAskForThem) {
    struct Case {
        const char* cls;
        DWORD gapMs;
        UINT second;
    } cases[] = {{"TestWnd", 100, WM_LBUTTONDBLCLK}, {"PlainWnd", 100, WM_LBUTTONDOWN},
                 {"TestWnd", 900, WM_LBUTTONDOWN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " gap " + std::to_string(c.gapMs));
        HWND h = Top(c.cls);
        g_events.clear();
        g_watch = {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK};
        hl::Click(h, 10, 10);
        hl::Advance(c.gapMs);
        hl::Click(h, 10, 10);
        EXPECT_EQ(Messages(h), (std::vector<UINT>{WM_LBUTTONDOWN, c.second}));
        DestroyWindow(h);
        // Lets the double click time run out, so the last click of this case can't pair with the
        // first click of the next.
        hl::Advance(1000);
    }
}

TEST_F(WindowManagerTest, KeysGoToTheFocusWindowAndHidingItGivesTheFocusToItsParent) {
    HWND h = Top();
    HWND child = CreateWindow("PlainWnd", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, h, (HMENU)5, nullptr, nullptr);
    g_watch = {WM_SETFOCUS, WM_KILLFOCUS, WM_KEYDOWN, WM_CHAR};
    SetFocus(child);
    hl::Press('A');
    ShowWindow(child, SW_HIDE);
    hl::Press('B');
    std::vector<std::pair<HWND, UINT>> got;
    for (const Event& e : g_events) got.push_back({e.hwnd, e.msg});
    // The child loses the focus before the parent gets it. There is no WM_KILLFOCUS for the parent
    // at the start, so the list also requires that it did not hold the focus when the child took
    // it.
    std::vector<std::pair<HWND, UINT>> want{{child, WM_SETFOCUS}, {child, WM_KEYDOWN}, {child, WM_CHAR},
                                            {child, WM_KILLFOCUS}, {h, WM_SETFOCUS}, {h, WM_KEYDOWN},
                                            {h, WM_CHAR}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(GetFocus(), h);
}

TEST_F(WindowManagerTest, BroadcastReachesEveryTopLevelWindow) {
    HWND a = Top(), b = Top();
    g_watch = {0x6FFF};
    SendMessage(HWND_BROADCAST, 0x6FFF, 0, 0);
    EXPECT_EQ(g_events.size(), 2u);
    std::vector<HWND> seen;
    // A lambda without captures converts to the plain function pointer that EnumWindows takes, so
    // the vector travels through the LPARAM.
    EnumWindows([](HWND hwnd, LPARAM lp) -> BOOL {
        ((std::vector<HWND>*)lp)->push_back(hwnd);
        return TRUE;
    }, (LPARAM)&seen);
    EXPECT_EQ(seen, (std::vector<HWND>{a, b}));
}

TEST_F(WindowManagerTest, TheHostTitleFollowsTheWindowText) {
    HWND h = Top();
    SetWindowText(h, "QHlp: Welcome");
    EXPECT_EQ(hl::Title(h), "QHlp: Welcome");
    // Room for five characters and the terminator, so the title is cut after the colon and the
    // returned length leaves out the terminator.
    char buf[6];
    EXPECT_EQ(GetWindowText(h, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "QHlp:");
}

}  // namespace

namespace {

// Copies exactly cb bytes and adds no terminator. A caller that wants one counts it in, as the 6
// for "hello" does.
HGLOBAL TextBlock(const char* bytes, size_t cb) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(cb));
    char* p = static_cast<char*>(GlobalLock(h));
    memcpy(p, bytes, cb);
    GlobalUnlock(h);
    return h;
}

TEST_F(WindowManagerTest, TheClipboardTakesATextOnlyWhileOpenAndReadsNoFurtherThanItsBlock) {
    HWND h = Top();
    HGLOBAL text = TextBlock("hello", 6);
    // A refused block still belongs to the caller, which is why the same handle can be offered
    // again below.
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), nullptr) << "not open";
    ASSERT_TRUE(OpenClipboard(h));
    EXPECT_FALSE(OpenClipboard(h)) << "open already";
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(2, text), nullptr) << "only text";
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
    EXPECT_EQ(hl::ClipboardText(), "hello");
    // A block without a terminator: its text ends with the block.
    HGLOBAL probe = TextBlock("x", 1);
    std::string full(GlobalSize(probe), 'z');   // blocks are rounded up: fill the whole of one
    GlobalFree(probe);
    // Every byte of the block is a character, so no spare zero from rounding up can end the text
    // by chance.
    HGLOBAL unterminated = TextBlock(full.data(), full.size());
    EXPECT_EQ(SetClipboardData(CF_TEXT, unterminated), unterminated);
    EXPECT_EQ(hl::ClipboardText(), full);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
}

TEST_F(WindowManagerTest, ADesktopPlacementSizesTheWindowInTheLayersPixels) {
    HWND h = Top();
    DESKTOPPLACE dp{POINT{30, 40}, 501, 300, {}, {}};
    ASSERT_TRUE(SetScreenScale(2));
    ASSERT_TRUE(SetDesktopPlacement(h, &dp));
    DESKTOPPLACE back{}, none{};
    RECT wr{};
    ASSERT_TRUE(GetDesktopPlacement(h, &back));
    EXPECT_EQ(back.ptFrame.x, 30);
    EXPECT_EQ(back.cx, 501) << "the desktop keeps an odd size at scale 2";
    GetWindowRect(h, &wr);
    // The layer's pixels are the desktop's divided by the scale and rounded down: 501 / 2 gives
    // 250, and 300 / 2 gives 150.
    EXPECT_EQ(wr.right - wr.left, 250);
    EXPECT_EQ(wr.bottom - wr.top, 150);
    HWND child = CreateWindow("PlainWnd", "", WS_CHILD, 0, 0, 10, 10, h, nullptr, nullptr, nullptr);
    EXPECT_FALSE(GetDesktopPlacement(child, &none)) << "only top-level windows are on the desktop";
}

TEST_F(WindowManagerTest, APlacementIsFittedToTheWorkAreaWithTheFrameAroundIt) {
    struct Case {
        DESKTOPPLACE asked;
        POINT frame;
        // Zero stands for the minimum size, which is read from the window at run time and so can't
        // be written in the table.
        int cx, cy;
        const char* why;
    } cases[] = {
        {{{100, 50}, 400, 300, {}, {}}, {100, 50}, 400, 300, "fits as it is"},
        {{{0, 0}, 1280, 960, {}, {}}, {0, 0}, 638, 455, "larger than the screen: the frame fills the work area"},
        {{{500, 400}, 400, 300, {}, {}}, {238, 155}, 400, 300, "partly off the bottom right: moved wholly onto it"},
        {{{-3000, -20}, 400, 300, {}, {}}, {0, 0}, 400, 300, "far off to the left and above the top"},
        {{{10, 10}, 20, 20, {}, {}}, {10, 10}, 0, 0, "smaller than the minimum: made as large as it"},
    };
    // The borders take 1 + 1 across and 24 + 1 down, so the largest client is 638 by 455. A 400 by
    // 300 client needs 402 by 325 with its frame, so the frame can start no further than 238, 155.
    hl::SetDesktop(RECT{0, 0, 640, 480}, RECT{1, 24, 1, 1});
    HWND h = CreateWindow("PlainWnd", "", WS_OVERLAPPEDWINDOW | WS_VSCROLL, 0, 0, 200, 200, nullptr, nullptr, nullptr,
                          nullptr);
    POINT minimum = hl::MinimumSize(h);
    // Makes sure that the 20 by 20 case really asks for less than the minimum.
    ASSERT_GT(minimum.x, 20);
    ASSERT_GT(minimum.y, 20);
    for (const Case& c : cases) {
        ASSERT_TRUE(SetDesktopPlacement(h, &c.asked)) << c.why;
        DESKTOPPLACE dp{};
        ASSERT_TRUE(GetDesktopPlacement(h, &dp)) << c.why;
        EXPECT_EQ(dp.ptFrame.x, c.frame.x) << c.why;
        EXPECT_EQ(dp.ptFrame.y, c.frame.y) << c.why;
        EXPECT_EQ(dp.cx, c.cx ? c.cx : minimum.x) << c.why;
        EXPECT_EQ(dp.cy, c.cy ? c.cy : minimum.y) << c.why;
        EXPECT_EQ(dp.rcBorders.top, 24) << c.why;
        EXPECT_EQ(dp.rcWorkArea.right, 640) << c.why;
    }
}

}  // namespace
