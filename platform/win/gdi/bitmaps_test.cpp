#include <vector>

#include "gdi_test_canvas.h"

namespace {

class Bitmaps : public Canvas {
protected:
    // A memory DC holding a new bitmap; the bitmap goes with ResetGdi.
    HDC MemoryWith(HBITMAP bitmap) {
        HDC mem = CreateCompatibleDC(hdc);
        EXPECT_NE(SelectObject(mem, bitmap), nullptr);
        return mem;
    }
};

// How the viewer draws a bitmap row: a 1-pixel-high monochrome bitmap stretched
// so that each bit becomes a block. 1-bits take the destination's background
// colour and 0-bits its text colour; NOTSRCCOPY gives the inverses.
TEST_F(Bitmaps, StretchedMonochromeRowGivesExactBlocksInTheDcColours) {
    const uint32_t back = 0xFF0000, text = 0x0000FF;
    const BYTE bits[] = {0xA5, 0x0F};  // 1010 0101 0000 1111
    struct Case {
        DWORD rop;
        uint32_t one, zero;
    } cases[] = {{SRCCOPY, back, text}, {NOTSRCCOPY, ~back & 0xFFFFFF, ~text & 0xFFFFFF}};
    HDC mem = MemoryWith(CreateBitmap(16, 1, 1, 1, bits));
    for (const Case& c : cases) {
        Make(64, 12);
        SetBkColor(hdc, win::PixelToColor(back));
        SetTextColor(hdc, win::PixelToColor(text));
        ASSERT_TRUE(StretchBlt(hdc, 2, 3, 16 * 3, 2, mem, 0, 0, 16, 1, c.rop));
        for (int y = 0; y < 12; y++)
            for (int x = 0; x < 64; x++) {
                uint32_t want = kWhite;
                if (x >= 2 && x < 50 && y >= 3 && y < 5) {
                    int bit = (x - 2) / 3;
                    want = (bits[bit / 8] >> (7 - bit % 8)) & 1 ? c.one : c.zero;
                }
                ASSERT_EQ(At(x, y), want) << "rop " << std::hex << c.rop << std::dec << " at " << x << "," << y;
            }
    }
}

// Not an integral ratio: every destination pixel takes its nearest source
// pixel, so three pixels over seven give runs of 2, 3 and 2 in order.
TEST_F(Bitmaps, StretchByAFractionTakesTheNearestPixel) {
    const BYTE bits[] = {0x40, 0x00};  // 010
    HDC mem = MemoryWith(CreateBitmap(3, 1, 1, 1, bits));
    StretchBlt(hdc, 0, 0, 7, 1, mem, 0, 0, 3, 1, SRCCOPY);
    EXPECT_EQ(RowText(0, 0, 8), "##...##.");
}

// Monochrome rows start on 16-bit boundaries: a 10-pixel row takes two bytes.
TEST_F(Bitmaps, MonochromeRowsAreWordAligned) {
    const BYTE bits[] = {0xFF, 0xC0, 0x80, 0x00, 0x55, 0x40};
    HBITMAP bitmap = CreateBitmap(10, 3, 1, 1, bits);
    HDC mem = MemoryWith(bitmap);
    SetBkColor(hdc, RGB(0, 0, 0));  // 1-bits black, 0-bits white: the picture as written
    SetTextColor(hdc, RGB(255, 255, 255));
    BitBlt(hdc, 0, 0, 10, 3, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(RowText(0, 0, 11), "##########.");
    EXPECT_EQ(RowText(1, 0, 11), "#..........");
    EXPECT_EQ(RowText(2, 0, 11), ".#.#.#.#.#.");
    BITMAP bm{};
    ASSERT_EQ(GetObject(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 10);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(bm.bmWidthBytes, 2);
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
}

TEST_F(Bitmaps, ColourBitmapsCopyTheirPixels) {
    const uint32_t px[] = {0x112233, 0x445566, 0x778899, 0xAABBCC};
    HDC mem = MemoryWith(CreateBitmap(2, 2, 1, 32, px));
    BitBlt(hdc, 5, 6, 2, 2, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(At(5, 6), 0x112233u);
    EXPECT_EQ(At(6, 6), 0x445566u);
    EXPECT_EQ(At(5, 7), 0x778899u);
    EXPECT_EQ(At(6, 7), 0xAABBCCu);
}

// Into a monochrome bitmap, the colour source's background colour becomes 1
// (white) and every other colour 0.
TEST_F(Bitmaps, ColourIntoMonochromeKeepsTheSourceBackgroundAsWhite) {
    surface.Row(0)[0] = 0x00FF00;
    surface.Row(0)[1] = 0x123456;
    SetBkColor(hdc, RGB(0, 255, 0));
    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP mono = CreateCompatibleBitmap(mem, 3, 1);  // a fresh memory DC holds a monochrome bitmap
    SelectObject(mem, mono);
    BitBlt(mem, 0, 0, 3, 1, hdc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mem, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mem, 2, 0), RGB(0, 0, 0)) << "white is not the source's background";
    BITMAP bm{};
    GetObject(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    BITMAP colour{};
    GetObject(CreateCompatibleBitmap(hdc, 3, 1), sizeof colour, &colour);
    EXPECT_EQ(colour.bmBitsPixel, 32);
}

TEST_F(Bitmaps, ImpossibleBitmapsAreRefused) {
    const struct {
        int cx, cy;
        UINT planes, bits;
    } cases[] = {{0, 1, 1, 1}, {1, -1, 1, 1}, {40000, 1, 1, 1}, {8, 8, 4, 1}, {8, 8, 1, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(CreateBitmap(c.cx, c.cy, c.planes, c.bits, nullptr), nullptr)
            << c.cx << "x" << c.cy << " " << c.planes << " planes " << c.bits << " bits";
}

TEST_F(Bitmaps, SelfOverlappingBlitCopiesTheOriginalPixels) {
    for (int x = 0; x < 8; x++) surface.Row(0)[x] = static_cast<uint32_t>(x);
    BitBlt(hdc, 2, 0, 6, 1, hdc, 0, 0, SRCCOPY);
    for (int x = 2; x < 8; x++) EXPECT_EQ(At(x, 0), static_cast<uint32_t>(x - 2)) << x;
}

}  // namespace
