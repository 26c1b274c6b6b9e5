// Inline bitmaps as the screen shows them: each case's picture is compared with
// blocks of cxBit x cyBit pixels drawn where its bits say, computed from the
// font's metrics.
#include "inline_bitmap.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display_state.h"
#include "display_test_support.h"
#include "hotspot_window.h"

namespace {

using Rows = std::vector<std::vector<BYTE>>;

// Uses the same rounding as DrawBitmap, and the two must change together. A character 7 pixels
// wide gives (7 + 2) / 4 = 2 pixels for a bit.
int CxBit() { return (cxChar + 2) / 4; }
// An eighth of the line height, again rounded as in DrawBitmap: a line of 16 gives 21 / 8 = 2, one
// of 19 gives 24 / 8 = 3.
int CyBit() { return (cyLine + 5) / 8; }

// Draws rows of bytes at (x, y) as the viewer should: with "." a 1-bit is dark,
// with "," a 0-bit is dark; light bits stay white.
void DrawRows(HDC hdc, int x, int y, const Rows& rows, bool fOnesDark) {
    // The row number alone sets the height, so an empty row draws nothing but still takes up its
    // space.
    for (size_t r = 0; r < rows.size(); r++)
        for (size_t b = 0; b < rows[r].size() * 8; b++) {
            // The highest bit is the leftmost block: 0x80 darkens only block 0, and 0x3C darkens
            // blocks 2 to 5.
            bool one = (rows[r][b / 8] >> (7 - b % 8)) & 1;
            if (one == fOnesDark)
                PatBlt(hdc, x + static_cast<int>(b) * CxBit(), y + static_cast<int>(r) * CyBit(), CxBit(), CyBit(),
                       BLACKNESS);
        }
}

class InlineBitmapTest : public DisplayTest {
public:
    // The body is the file's only topic, so the end of its lines is also the end of the file. The
    // cases about bitmaps left open depend on this.
    void ShowBody(const std::vector<std::string>& lines, int cx = 400) {
        Open(BuildHelpFile({{"<P>Body", lines}}), cx);
        Show(0);
    }
};

TEST_F(InlineBitmapTest, TheExampleRingIsEightRowsOfDarkBits) {
    ShowBody({"<.3C", "42", "81", "81", "81", "81", "42", "3C>"});
    EXPECT_EQ(CxBit(), cxChar == 7 ? 2 : CxBit());
    EXPECT_TRUE(ShowsAsDrawn([](HDC hdc) {
        DrawRows(hdc, 10, 10, {{0x3C}, {0x42}, {0x81}, {0x81}, {0x81}, {0x81}, {0x42}, {0x3C}}, true);
    }));
    // The bitmap's lines are no display lines.
    EXPECT_EQ(cTotalLines, 0);
}

TEST_F(InlineBitmapTest, RowsAreReadAsTheirDigitsSay) {
    struct Case {
        const char* why;
        std::vector<std::string> lines;
        std::function<void(InlineBitmapTest&, HDC)> draw;
    } cases[] = {
        {"a comma makes the 0-bits dark", {"<,FF 00>"},
         [](InlineBitmapTest&, HDC hdc) { DrawRows(hdc, 10, 10, {{0xFF, 0x00}}, false); }},
        {"FF, a blank and FF are one row of two bytes", {"<.FF FF>"},
         [](InlineBitmapTest&, HDC hdc) { DrawRows(hdc, 10, 10, {{0xFF, 0xFF}}, true); }},
        {"a lone digit is a byte by itself", {"<.F F>"},
         [](InlineBitmapTest&, HDC hdc) { DrawRows(hdc, 10, 10, {{0x0F, 0x0F}}, true); }},
        {"a last digit swallows the > and the bitmap goes on", {"<.FFF>", "81>"},
         [](InlineBitmapTest&, HDC hdc) { DrawRows(hdc, 10, 10, {{0xFF, 0x0F}, {0x81}}, true); }},
        {"a tag closed at once has an empty first row", {"<.>", "FF", ">"},
         [](InlineBitmapTest&, HDC hdc) { DrawRows(hdc, 10, 10, {{}, {0xFF}}, true); }},
        {"everything before the first digit is skipped", {"<. x> 81>"},
         [](InlineBitmapTest&, HDC hdc) { DrawRows(hdc, 10, 10, {{0x81}}, true); }},
        {"text after the closing > starts at the bitmap's corner", {"<.FF>word"},
         [](InlineBitmapTest&, HDC hdc) {
             // The pen has not moved, so the word is drawn over the bitmap from the same corner,
             // and after it.
             DrawRows(hdc, 10, 10, {{0xFF}}, true);
             DrawStyledText(hdc, 10, 10, "word");
         }},
        {"the text up to the next > is skipped", {"<.80 skipped>shown"},
         [](InlineBitmapTest&, HDC hdc) {
             // The letters "e" and "d" in the skipped text are hexadecimal digits, but they must
             // add no bytes: the row is 0x80 alone.
             DrawRows(hdc, 10, 10, {{0x80}}, true);
             DrawStyledText(hdc, 10, 10, "shown");
         }},
        {"style letters before the bitmap apply after it", {"<B.80>bold"},
         [](InlineBitmapTest&, HDC hdc) {
             DrawRows(hdc, 10, 10, {{0x80}}, true);
             DrawStyledText(hdc, 10, 10, "bold", FW_BOLD);
         }},
        {"a bitmap starts at the pen", {"ab <.80>"},
         [](InlineBitmapTest& t, HDC hdc) {
             // After "ab" the pen stands one character width past the word, and the bitmap's left
             // edge is there.
             DrawStyledText(hdc, 10, 10, "ab");
             DrawRows(hdc, 10 + t.TextWidth("ab") + cxChar, 10, {{0x80}}, true);
         }},
        {"a heading met by an open bitmap is consumed up to its >", {"<.80", "<P>Next"},
         [](InlineBitmapTest&, HDC hdc) {
             // The bitmap takes "<P>" as the rest of its own tag. "Next" is then plain text of
             // this topic at the unmoved pen, not the title of a new one.
             DrawRows(hdc, 10, 10, {{0x80}}, true);
             DrawStyledText(hdc, 10, 10, "Next");
         }},
        {"a bitmap open at the end of the file ends there", {"<.80", "C0"},
         [](InlineBitmapTest&, HDC hdc) { DrawRows(hdc, 10, 10, {{0x80}, {0xC0}}, true); }},
        {"text after the last row on the file's last line is still drawn", {"<.80", "F>41"},
         [](InlineBitmapTest&, HDC hdc) {
             // The lone F takes the ">" with it and gives 0x0F, so the row goes on with 0x41. The
             // same "41" is also expected as text at the bitmap's corner.
             DrawRows(hdc, 10, 10, {{0x80}, {0x0F, 0x41}}, true);
             DrawStyledText(hdc, 10, 10, "41");
         }},
        {"a bitmap open at the end of the file on its tag's own line ends the line, laid out once",
         {"x> ab <.80"},
         [](InlineBitmapTest& t, HDC hdc) {
             // The ">" outside a tag is ordinary text. Each piece starts one character width after
             // the one before, and nothing may appear beyond these three.
             DrawStyledText(hdc, 10, 10, "x>");
             int x = 10 + t.TextWidth("x>") + cxChar;
             DrawStyledText(hdc, x, 10, "ab");
             DrawRows(hdc, x + t.TextWidth("ab") + cxChar, 10, {{0x80}}, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TearDown();
        SetUp();
        ShowBody(c.lines);
        // Each case's drawing function gets the fixture, because some positions depend on
        // TextWidth.
        EXPECT_TRUE(ShowsAsDrawn([&](HDC hdc) { c.draw(*this, hdc); }));
    }
}

TEST_F(InlineBitmapTest, ARowLineLongerThan254CharactersIsReadAsTwoRows) {
    // 254 digits fill the first piece (127 bytes), the rest is a row of 5 bytes.
    ShowBody({"<,", std::string(264, '0'), ">"});
    // The tag's own line has no digits and gives the empty first row. Of the 264 digits, 254 make
    // 127 bytes and the other 10 make 5. The comma turns the zeros dark, so the length of the
    // second row can be seen.
    EXPECT_TRUE(ShowsAsDrawn([](HDC hdc) {
        DrawRows(hdc, 10, 10, {{}, std::vector<BYTE>(127, 0), std::vector<BYTE>(5, 0)}, false);
    }));
}

TEST_F(InlineBitmapTest, ABitmapInAHotspotAddsNothingToItsLabel) {
    Open(BuildHelpFile({{"<P>Body", {"<$,80>Body<>"}}}));
    Show(0);
    // One tag both opens the hotspot and starts the bitmap. The hotspot must still be open after
    // the row 80, so that "Body" becomes its whole label.
    ASSERT_EQ(nSpots, 1);
    EXPECT_STREQ(szSpotLabel[0], "Body");
}

}  // namespace
