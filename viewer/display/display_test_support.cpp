// The display tests' fixture.
#include "display_test_support.h"

#include <cstdio>

#include "headless_screen.h"
#include "hotspot_window.h"
#include "show_topic.h"
#include "topic_paint.h"
#include "topic_table.h"
#include "topic_window.h"
#include "view_state.h"

namespace hl = win::headless;

// Builds help files in memory, puts up the windows that show them and reads the painted pixels
// back. SetUp installs the headless screen and resets the global display state. Open must come
// next: it creates the windows, stores the client size that the pixel loops rely on and loads the
// topic table. Show and Repaint then change the global position, let the window procedure paint
// and pump the messages, after which the pixels can be compared.
std::string BuildHelpFile(const std::vector<TopicText>& topics) {
    size_t cbIndex = 0;
    // An entry is eight digits, a space, the heading and CR LF. The whole index must be measured
    // before the first offset is written: a single heading "<P>Hi" gives 9 + 5 + 2 = 16, so its
    // number is 00000016.
    for (const TopicText& t : topics) cbIndex += 9 + t.heading.size() + 2;
    std::string index, body;
    for (const TopicText& t : topics) {
        char number[16];
        // At this point body holds just the topics before this one, so the sum is where this
        // topic's heading line begins in the file.
        snprintf(number, sizeof number, "%08zu ", cbIndex + body.size());
        index += number + t.heading + "\r\n";
        body += t.heading + "\r\n";
        for (const std::string& line : t.lines) body += line + "\r\n";
    }
    return index + body;
}

// The viewer's main window as far as the display needs it.
static LRESULT CALLBACK TestMainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT:
        if (iCurTopic >= 0) {
            PaintTopic(hwnd);
        } else {
            // BeginPaint validates the update region; without it WM_PAINT would keep coming back.
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
        }
        return 1;
    case WM_LBUTTONDOWN: SendMessage(hwndSensor, SM_CLICK, 0, lParam); return 1;
    case WM_KEYDOWN:
        if (wParam == VK_TAB || wParam == VK_SHIFT || wParam == VK_RETURN) {
            SendMessage(hwndSensor, msg, wParam, lParam);
            return 1;
        }
        break;
    case WM_KEYUP:
        // The hotspot window keeps Shift as a flag set by key messages. If the release did not
        // reach it, later Tabs would go on stepping backwards.
        if (wParam == VK_SHIFT) SendMessage(hwndSensor, msg, wParam, lParam);
        return 1;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void DisplayTest::SetUp() {
    hl::Install();
    ResetDocument();
    ResetViewState();
    ResetHotspotWindow();
    ResetTopicDisplay();
}

void DisplayTest::TearDown() {
    hl::Uninstall();
    ResetDocument();
    ResetViewState();
    ResetHotspotWindow();
    ResetTopicDisplay();
}

void DisplayTest::Open(const std::string& bytes, int cx, int cy) {
    MakeHelpFile(folder, bytes);
    RegisterTopicClasses(TestMainProc);
    CreateTopicWindows(cx, cy);
    RECT rcClient;
    GetClientRect(hwndMain, &rcClient);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    cxClientArea = rcClient.right;
    cyClientArea = rcClient.bottom;
    SetFocus(hwndMain);
    LoadIndex(&ofHelp);
    iCurTopic = -1;   // nothing is shown until the test shows a topic
    hl::Pump();
}

void DisplayTest::Show(int16_t n) {
    // TestMainProc paints a topic only when iCurTopic is not negative, so it is set before a paint
    // can come.
    iCurTopic = n;
    ShowTopic(hwndMain, n);
    hl::Pump();
}

void DisplayTest::Repaint(int32_t iTop) {
    // Set directly, without the scroll bar or any limit, so a test can paint at a position of its
    // choice.
    iTopLine = iTop;
    InvalidateRect(hwndMain, NULL, TRUE);
    UpdateWindow(hwndMain);
    hl::Pump();
}

std::vector<COLORREF> DisplayTest::Pixels() {
    std::vector<COLORREF> pixels;
    // Pixel x, y lands at index y * cxClientArea + x, which ShowsAsDrawn relies on to name the
    // first difference.
    for (int y = 0; y < cyClientArea; y++)
        for (int x = 0; x < cxClientArea; x++) pixels.push_back(hl::PixelAt(hwndMain, x, y));
    return pixels;
}

// A font of the plain font's family in the given style; the plain font itself when unstyled.
static HFONT StyleFont(int weight, bool italic, bool underline) {
    if (weight == FW_NORMAL && !italic && !underline) return static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    LOGFONT lf;
    // Starting from the plain font's own description keeps its face and height; only the style
    // differs.
    GetObject(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf);
    lf.lfWeight = static_cast<int16_t>(weight);
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    return CreateFontIndirect(&lf);
}

void DrawStyledText(HDC hdc, int x, int y, const std::string& text, int weight, bool italic, bool underline) {
    HFONT hf = StyleFont(weight, italic, underline);
    HGDIOBJ old = SelectObject(hdc, hf);
    TextOut(hdc, x, y, text.c_str(), static_cast<int>(text.size()));
    // A font must be out of the device context before it is deleted.
    SelectObject(hdc, old);
    DeleteObject(hf);   // refused for the stock font
}

int DisplayTest::TextWidth(const std::string& text, int weight, bool italic, bool underline) {
    HDC hdc = GetDC(hwndMain);
    HFONT hf = StyleFont(weight, italic, underline);
    HGDIOBJ old = SelectObject(hdc, hf);
    // The extent packs the width into the low word and the height into the high one.
    int cx = LOWORD(GetTextExtent(hdc, text.c_str(), static_cast<int>(text.size())));
    SelectObject(hdc, old);
    DeleteObject(hf);
    ReleaseDC(hwndMain, hdc);
    return cx;
}

// The right and bottom edges are exclusive, so an empty rectangle has no ink.
bool DisplayTest::HasInk(int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; y++)
        for (int x = left; x < right; x++)
            if (hl::PixelAt(hwndMain, x, y) != RGB(255, 255, 255)) return true;
    return false;
}
