// The display tests' fixture: a headless screen with a main window of a chosen
// client size that paints topics and forwards clicks and keys as the viewer's
// does, the hidden hotspot window, and help files built from topic lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document_test_support.h"
#include "view_state.h"
#include "windows.h"

struct TopicText {
    std::string heading;              // the heading line, e.g. "<P>Welcome"
    std::vector<std::string> lines;   // the body lines, each ended with CR LF
};

// A help file with an exact index section for the topics.
std::string BuildHelpFile(const std::vector<TopicText>& topics);

// A probe: a hotspot of no words records the pen where it stands.
#define PEN "<$><>"

class DisplayTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Writes the file, creates the windows with a client area of cx x cy and
    // loads the topic table.
    void Open(const std::string& bytes, int cx = 400, int cy = 300);
    // Shows topic n as a hotspot or a menu command would, and pumps.
    void Show(int16_t n);
    // Repaints the whole client area at the scroll position iTop.
    void Repaint(int32_t iTop = 0);

    // The client area's pixels, row by row.
    std::vector<COLORREF> Pixels();
    // What a plain reference drawing gives: white, then draw() on a DC of the
    // main window's client area with the plain font selected.
    template <typename Draw>
    std::vector<COLORREF> Reference(Draw draw);
    // Whether the client area shows exactly what draw() gives on white. The
    // window shows the reference afterwards.
    template <typename Draw>
    ::testing::AssertionResult ShowsAsDrawn(Draw draw);
    int TextWidth(const std::string& text, int weight = FW_NORMAL, bool italic = false, bool underline = false);
    // Whether any pixel of the rectangle differs from white.
    bool HasInk(int left, int top, int right, int bottom);

    ScratchFolder folder;
    int cxClientArea = 0, cyClientArea = 0;
};

void DrawStyledText(HDC hdc, int x, int y, const std::string& text, int weight = FW_NORMAL, bool italic = false,
                    bool underline = false);

template <typename Draw>
std::vector<COLORREF> DisplayTest::Reference(Draw draw) {
    HDC hdc = GetDC(hwndMain);
    RECT rc{0, 0, cxClientArea, cyClientArea};
    FillRect(hdc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(hdc, TRANSPARENT);
    SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
    draw(hdc);
    ReleaseDC(hwndMain, hdc);
    return Pixels();
}

template <typename Draw>
::testing::AssertionResult DisplayTest::ShowsAsDrawn(Draw draw) {
    std::vector<COLORREF> shown = Pixels();
    std::vector<COLORREF> expected = Reference(draw);
    size_t cDiffer = 0, iFirst = 0;
    for (size_t i = 0; i < shown.size(); i++)
        if (shown[i] != expected[i] && cDiffer++ == 0) iFirst = i;
    if (cDiffer == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << cDiffer << " pixels differ, the first at (" << iFirst % cxClientArea
                                         << ", " << iFirst / cxClientArea << ")";
}
