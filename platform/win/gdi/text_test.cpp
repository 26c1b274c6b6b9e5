#include <cstdio>
#include <cstring>
#include <string>

#include "gdi_test_canvas.h"

namespace {

// DejaVu Sans has real bold and oblique faces; this family has only a regular
// one, so its styles are FreeType's synthetic forms.
constexpr const char* kFamilies[] = {"DejaVu Sans", "DejaVu Math TeX Gyre"};

class Text : public Canvas {
protected:
    void SetUp() override {
        Make(160, 24);
        SetBkMode(hdc, TRANSPARENT);
    }

    // A font like the stock one with a style applied, in another family if asked.
    HFONT StyledFont(bool bold, bool italic, bool underline, const char* face = nullptr) {
        LOGFONT lf{};
        EXPECT_EQ(GetObject(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf), 50);
        if (face) std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", face);
        if (bold) lf.lfWeight = FW_BOLD;
        lf.lfItalic = italic;
        lf.lfUnderline = underline;
        return CreateFontIndirect(&lf);
    }

    // The pixels of a text drawn in a font on a fresh white surface.
    std::vector<uint32_t> Drawn(HFONT font, const char* text) {
        std::fill(surface.pixels.begin(), surface.pixels.end(), kWhite);
        HGDIOBJ old = SelectObject(hdc, font);
        TextOut(hdc, 4, 3, text, static_cast<int>(std::strlen(text)));
        SelectObject(hdc, old);
        return surface.pixels;
    }
};

TEST_F(Text, StockFontHasTheDefaultLineHeightAndAverageWidth) {
    SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(hdc, &tm));
    EXPECT_EQ(tm.tmHeight + tm.tmExternalLeading, 16);
    EXPECT_EQ(tm.tmAveCharWidth, 7);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(HIWORD(GetTextExtent(hdc, "x", 1)), tm.tmHeight);
    LOGFONT lf{};
    GetObject(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf);
    EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans");
}

// Text drawn in two pieces, the second at the first one's extent, is the same
// picture as the text drawn at once: extents are exactly the advances TextOut uses.
TEST_F(Text, ExtentIsTheAdvanceTextOutUses) {
    const struct {
        const char* first;
        const char* second;
    } splits[] = {{"ab", "c"}, {"Hello, ", "world"}, {"AV", "AWAY"}, {"T", "o \x80 1252"}, {"fi", "ffly"}};
    for (const char* family : kFamilies)
    for (bool bold : {false, true})
        for (bool italic : {false, true}) {
            HFONT font = StyledFont(bold, italic, false, family);
            for (const auto& s : splits) {
                std::string whole = std::string(s.first) + s.second;
                std::vector<uint32_t> once = Drawn(font, whole.c_str());
                std::fill(surface.pixels.begin(), surface.pixels.end(), kWhite);
                SelectObject(hdc, font);
                int w = LOWORD(GetTextExtent(hdc, s.first, static_cast<int>(std::strlen(s.first))));
                TextOut(hdc, 4, 3, s.first, static_cast<int>(std::strlen(s.first)));
                TextOut(hdc, 4 + w, 3, s.second, static_cast<int>(std::strlen(s.second)));
                EXPECT_EQ(surface.pixels, once) << family << ": " << whole << " bold " << bold << " italic " << italic;
                int wSecond = LOWORD(GetTextExtent(hdc, s.second, static_cast<int>(std::strlen(s.second))));
                EXPECT_EQ(LOWORD(GetTextExtent(hdc, whole.c_str(), static_cast<int>(whole.size()))), w + wSecond)
                    << whole;
                SelectObject(hdc, GetStockObject(SYSTEM_FONT));
            }
        }
}

// The table of advances is what GetTextExtent sums, character by character, in
// every style; a bad range or a DC without a font gives nothing.
TEST_F(Text, TheTableOfAdvancesIsWhatExtentsSum) {
    for (bool bold : {false, true})
        for (bool italic : {false, true}) {
            HFONT font = StyledFont(bold, italic, false);
            SelectObject(hdc, font);
            int widths[256];
            ASSERT_TRUE(GetCharWidth(hdc, 0, 255, widths));
            for (int ch = 0; ch < 256; ch++) {
                char c = static_cast<char>(ch);
                EXPECT_EQ(widths[ch], LOWORD(GetTextExtent(hdc, &c, 1))) << "character " << ch;
            }
            int some[3];
            ASSERT_TRUE(GetCharWidth(hdc, 'a', 'c', some));
            EXPECT_EQ(some[0] + some[1] + some[2], LOWORD(GetTextExtent(hdc, "abc", 3)));
            SelectObject(hdc, GetStockObject(SYSTEM_FONT));
            DeleteObject(font);
        }
    int widths[256];
    EXPECT_FALSE(GetCharWidth(hdc, 0, 256, widths));
    EXPECT_FALSE(GetCharWidth(hdc, 'b', 'a', widths));
    EXPECT_FALSE(GetCharWidth(reinterpret_cast<HDC>(static_cast<uintptr_t>(12345)), 0, 255, widths));
}

TEST_F(Text, BoldItalicAndUnderlineEachLookDifferent) {
    const struct {
        const char* name;
        bool bold, italic, underline;
    } styles[] = {{"plain", false, false, false},  {"bold", true, false, false},
                  {"italic", false, true, false},  {"underline", false, false, true},
                  {"bold italic", true, true, false}};
    for (const char* family : kFamilies) {
        std::vector<std::vector<uint32_t>> looks;
        for (const auto& s : styles) looks.push_back(Drawn(StyledFont(s.bold, s.italic, s.underline, family), "Quill"));
        for (size_t i = 0; i < looks.size(); i++)
            for (size_t j = i + 1; j < looks.size(); j++)
                EXPECT_NE(looks[i], looks[j]) << family << ": " << styles[i].name << " and " << styles[j].name;
    }
    std::vector<std::vector<uint32_t>> pictures;
    for (const auto& s : styles) pictures.push_back(Drawn(StyledFont(s.bold, s.italic, s.underline), "Quill"));

    // The underline adds a line below the baseline and changes nothing else.
    SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    int width = LOWORD(GetTextExtent(hdc, "Quill", 5));
    int lineRows = 0;
    for (int y = 0; y < surface.cy; y++) {
        bool rowDiffers = false, fullLine = true;
        for (int x = 0; x < surface.cx; x++) {
            size_t i = static_cast<size_t>(y) * surface.cx + x;
            bool differs = pictures[0][i] != pictures[3][i];
            rowDiffers |= differs;
            if (x >= 4 && x < 4 + width) fullLine &= pictures[3][i] != kWhite;
        }
        if (!rowDiffers) continue;
        EXPECT_GT(y, 3 + tm.tmAscent - 1) << "underline above the baseline";
        EXPECT_TRUE(fullLine) << "row " << y << " is not a line under the whole text";
        lineRows++;
    }
    EXPECT_GE(lineRows, 1);
}

TEST_F(Text, Code1252EuroDrawsItsOwnGlyph) {
    HFONT font = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    std::vector<uint32_t> euro = Drawn(font, "\x80");
    EXPECT_NE(euro, Drawn(font, "?"));
    EXPECT_NE(euro, Drawn(font, "\x81")) << "0x81 is undefined and must not look like the euro";
    EXPECT_NE(euro, Drawn(font, "")) << "the euro drew nothing";
    EXPECT_NE(euro, Drawn(font, "E"));
}

// Every pixel of red text over blue lies between the two colours, and the
// edges are partly covered.
TEST_F(Text, AntialiasedTextBlendsTheTextColourOverTheDestination) {
    Make(200, 24);
    SetBkMode(hdc, TRANSPARENT);
    std::fill(surface.pixels.begin(), surface.pixels.end(), 0x0000FFu);
    SetTextColor(hdc, RGB(255, 0, 0));
    TextOut(hdc, 3, 3, "Blended glyph edges: 0123456789", 31);
    int partial = 0, full = 0;
    for (uint32_t p : surface.pixels) {
        int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        ASSERT_EQ(g, 0) << std::hex << p;
        ASSERT_NEAR(r + b, 255, 1) << std::hex << p;
        full += r == 255;
        partial += r > 0 && r < 255;
    }
    EXPECT_GT(full, 0);
    EXPECT_GT(partial, 0);
}

// A word repainted strip by strip, as partial paints do, must come out the same
// as the word drawn at once, whichever way each strip's pixels are blended and
// however little of the word (a descender, the underline, an accent) meets it.
TEST_F(Text, DrawingThroughNarrowClipsGivesTheSamePixels) {
    SetTextColor(hdc, RGB(20, 90, 200));
    const char* const kText = "\xC5gy by strip";
    for (const char* family : kFamilies) {
        for (bool fRows : {false, true}) {
            HFONT font = StyledFont(true, true, true, family);
            win::SetSurfaceDCClip(hdc, win::Region(RECT{0, 0, surface.cx, surface.cy}));
            std::vector<uint32_t> once = Drawn(font, kText);
            std::fill(surface.pixels.begin(), surface.pixels.end(), kWhite);
            SelectObject(hdc, font);
            for (int at = 0; at < (fRows ? surface.cy : surface.cx); at += fRows ? 1 : 3) {
                RECT strip = fRows ? RECT{0, at, surface.cx, at + 1} : RECT{at, 0, at + 3, surface.cy};
                win::SetSurfaceDCClip(hdc, win::Region(strip));
                TextOut(hdc, 4, 3, kText, static_cast<int>(std::strlen(kText)));
            }
            EXPECT_EQ(surface.pixels, once) << family << (fRows ? " in rows" : " in columns");
        }
    }
}

// OPAQUE fills exactly the text's cell (extent by height) with the background colour.
TEST_F(Text, OpaqueFillsTheCellAndTransparentLeavesIt) {
    const uint32_t red = 0xFF0000;
    SetBkColor(hdc, win::PixelToColor(red));
    SetBkMode(hdc, TRANSPARENT);
    TextOut(hdc, 10, 5, "  ", 2);
    EXPECT_EQ(CountNotWhite(), 0);
    SetBkMode(hdc, OPAQUE);
    TextOut(hdc, 10, 5, "  ", 2);
    DWORD extent = GetTextExtent(hdc, "  ", 2);
    for (int y = 0; y < surface.cy; y++)
        for (int x = 0; x < surface.cx; x++) {
            bool inCell = x >= 10 && x < 10 + LOWORD(extent) && y >= 5 && y < 5 + HIWORD(extent);
            ASSERT_EQ(At(x, y), inCell ? red : kWhite) << x << "," << y;
        }
}

// The stock font's LOGFONT recreates it, a zero height means the default size,
// and the display scale multiplies the pixel sizes.
TEST_F(Text, LogfontRoundTripAndDisplayScale) {
    LOGFONT lf{};
    GetObject(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf);
    HFONT copy = CreateFontIndirect(&lf);
    EXPECT_EQ(Drawn(copy, "Quill"), Drawn(static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT)), "Quill"));
    LOGFONT got{};
    EXPECT_EQ(GetObject(copy, sizeof got, &got), 50);
    EXPECT_EQ(std::memcmp(&got, &lf, sizeof lf), 0);

    SelectObject(hdc, copy);
    DWORD plain = GetTextExtent(hdc, "Quill", 5);
    lf.lfHeight = 0;
    SelectObject(hdc, CreateFontIndirect(&lf));
    EXPECT_EQ(GetTextExtent(hdc, "Quill", 5), plain);

    win::SetDisplayScale(2);
    SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    win::SetDisplayScale(1);
    EXPECT_NEAR(tm.tmHeight + tm.tmExternalLeading, 32, 1);
    EXPECT_NEAR(tm.tmAveCharWidth, 14, 1);
}

// A LOGFONT comes from a program: sizes are held to what a glyph cache can
// take, and a face name that fills its field without a terminator is read
// only within the field.
TEST_F(Text, OutlandishLogfontsGiveBoundedFonts) {
    LOGFONT base{};
    GetObject(GetStockObject(ANSI_VAR_FONT), sizeof base, &base);
    const struct {
        const char* name;
        int16_t height;
        bool fillName;
    } cases[] = {{"largest character height", -32768, false},
                 {"largest cell height", 32767, false},
                 {"unterminated face name", 0, true}};
    for (const auto& c : cases) {
        LOGFONT lf = base;
        lf.lfHeight = c.height;
        if (c.fillName) std::memset(lf.lfFaceName, 'Z', sizeof lf.lfFaceName);
        HFONT font = CreateFontIndirect(&lf);
        ASSERT_NE(font, nullptr) << c.name;
        SelectObject(hdc, font);
        TEXTMETRIC tm{};
        ASSERT_TRUE(GetTextMetrics(hdc, &tm)) << c.name;
        EXPECT_GT(tm.tmHeight, 0) << c.name;
        EXPECT_LT(tm.tmHeight, 1000) << c.name;
        EXPECT_TRUE(TextOut(hdc, 0, 0, "W", 1)) << c.name;
        LOGFONT got{};
        GetObject(font, sizeof got, &got);
        EXPECT_EQ(got.lfFaceName[LF_FACESIZE - 1], 0) << c.name;
        SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    }
}

}  // namespace
