/*
 * Exercises the GDI drawing calls on an in-memory surface and compares the resulting pixels with
 * values worked out by formula or by hand. A test selects brushes or bitmaps into hdc, draws, then
 * reads the shared surface back through At, RowText or the counting helpers. Where another logical
 * origin or clip is needed, a second DC is made over the same surface, so both write the same
 * pixels. Drawn pixels and DC settings outlive a loop round, so the loops over raster ops,
 * background modes and clipped operations refill the surface before drawing.
 */
#include "raster_ops.h"

#include <functional>
#include <limits>

#include "gdi_test_canvas.h"

using win::ColorToPixel;
using win::PixelToColor;

namespace {

// A surface whose pixels all differ, so a misplaced or skipped pixel shows.
void FillWithGradient(win::Surface& s) {
    // The byte at bit 16 steps by 7 per column and the one at bit 8 by 13 per row. Both steps are
    // odd, so neither repeats within 256 steps and no two pixels match on a surface up to 256 by
    // 256.
    for (int y = 0; y < s.cy; y++)
        for (int x = 0; x < s.cx; x++) s.Row(y)[x] = static_cast<uint32_t>(((x * 7) & 0xFF) << 16 | ((y * 13) & 0xFF) << 8 | ((x ^ y) & 0xFF));
}

// The frame of a rectangle as the hotspot window draws it: four one-pixel bands.
void CombineFrame(HDC hdc, const RECT& r, DWORD rop) {
    // The bands overlap at the four corners, which are therefore combined twice. PATINVERT and
    // PDxn both undo themselves under an unchanged pattern, so corner pixels end each call as they
    // began.
    PatBlt(hdc, r.left, r.top, r.right - r.left, 1, rop);
    PatBlt(hdc, r.left, r.top, 1, r.bottom - r.top, rop);
    PatBlt(hdc, r.right - 1, r.top, 1, r.bottom - r.top, rop);
    PatBlt(hdc, r.left, r.bottom - 1, r.right - r.left, 1, rop);
}

struct RopCase {
    const char* name;
    DWORD rop;
    // Works on whole 32-bit words, so an inverting formula also sets the top byte; callers mask
    // the result to 24 bits.
    std::function<uint32_t(uint32_t p, uint32_t s, uint32_t d)> expected;
};

class RasterOps : public Canvas {};

TEST_F(RasterOps, EveryRopIsItsTruthTableOverPatternSourceAndDestination) {
    // The top twelve bits of these values already hold all eight combinations of a pattern, source
    // and destination bit, so a raster op with any wrong truth table entry gives a different
    // pixel.
    const uint32_t P = 0x12AC5F, S = 0x3C6A99, D = 0x5A0FF3;
    const RopCase cases[] = {
        {"SRCCOPY", SRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return s; }},
        {"NOTSRCCOPY", NOTSRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
        {"SRCPAINT", SRCPAINT, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
        {"SRCAND", SRCAND, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
        {"SRCINVERT", SRCINVERT, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
        {"SRCERASE", SRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d; }},
        {"NOTSRCERASE", NOTSRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d); }},
        {"MERGECOPY", MERGECOPY, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
        {"MERGEPAINT", MERGEPAINT, [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }},
        {"PATCOPY", PATCOPY, [](uint32_t p, uint32_t, uint32_t) { return p; }},
        {"PATPAINT", PATPAINT, [](uint32_t p, uint32_t s, uint32_t d) { return p | ~s | d; }},
        {"PATINVERT", PATINVERT, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
        {"DSTINVERT", DSTINVERT, [](uint32_t, uint32_t, uint32_t d) { return ~d; }},
        {"BLACKNESS", BLACKNESS, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
        {"WHITENESS", WHITENESS, [](uint32_t, uint32_t, uint32_t) { return ~0u; }},
        {"PDxn", PDXN, [](uint32_t p, uint32_t, uint32_t d) { return ~(p ^ d); }},
    };
    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP src = CreateBitmap(4, 4, 1, 32, std::vector<uint32_t>(16, S).data());
    SelectObject(mem, src);
    // A COLORREF keeps red in its low byte, unlike the surface's pixels, so P is converted here to
    // land on the surface as P.
    SelectObject(hdc, CreateSolidBrush(PixelToColor(P)));
    for (const RopCase& c : cases) {
        std::fill(surface.pixels.begin(), surface.pixels.end(), D);
        ASSERT_TRUE(BitBlt(hdc, 1, 1, 4, 4, mem, 0, 0, c.rop)) << c.name;
        // The mask drops the top byte that ~ fills: NOTSRCCOPY gives ~0x3C6A99 = 0xFFC39566,
        // compared as 0xC39566.
        EXPECT_EQ(At(2, 2), c.expected(P, S, D) & 0xFFFFFF) << c.name << " through BitBlt";
        EXPECT_EQ(At(0, 0), D) << c.name << " outside the rectangle";
        // PatBlt has no source DC, so it is expected to match BitBlt for source-free ops and to
        // refuse the others.
        if (!win::RopUsesSource(win::RopTable(c.rop))) {
            std::fill(surface.pixels.begin(), surface.pixels.end(), D);
            ASSERT_TRUE(PatBlt(hdc, 1, 1, 4, 4, c.rop)) << c.name;
            EXPECT_EQ(At(2, 2), c.expected(P, S, D) & 0xFFFFFF) << c.name << " through PatBlt";
        } else {
            EXPECT_FALSE(PatBlt(hdc, 1, 1, 4, 4, c.rop)) << c.name << " needs a source PatBlt lacks";
        }
    }
    DeleteDC(mem);
}

TEST_F(RasterOps, PatInvertTwiceRestoresTheSurface) {
    FillWithGradient(surface);
    win::Surface before = surface;
    SelectObject(hdc, CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0)));
    SetBrushOrg(hdc, 3, 5);
    PatBlt(hdc, 2, 1, 50, 20, PATINVERT);
    // Without this check the test would also pass if PATINVERT drew nothing at all.
    EXPECT_GT(CountDifferences(before), 0);
    PatBlt(hdc, 2, 1, 50, 20, PATINVERT);
    EXPECT_EQ(CountDifferences(before), 0);
}

// The hotspot frame's animation: a frame drawn with PATINVERT at phase p, then
// PDxn at p and PDxn at p + 1, must be exactly the frame drawn at p + 1.
TEST_F(RasterOps, PdxnAtTwoPhasesMovesAPatInvertFrameByOnePhase) {
    const RECT frame{5, 4, 41, 22};
    const POINT o{5, 4};
    // The hatch repeats every 8 pixels, so these phases cover a full cycle; the last round steps
    // from 7 to 8, which looks like phase 0 again.
    for (int p = 0; p < 8; p++) {
        auto drawFrames = [&](std::initializer_list<std::pair<int, DWORD>> steps) {
            FillWithGradient(surface);
            HBRUSH brush = CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0));
            HGDIOBJ old = SelectObject(hdc, brush);
            // The gaps must take part with a background colour. With D the old pixel and A, B the
            // patterns at p and p + 1, the steps give D ^ A, then ~(A ^ D ^ A) = ~D, then ~(B ^
            // ~D) = D ^ B, which is PATINVERT at p + 1. A gap pixel left out would break that
            // chain.
            SetBkMode(hdc, OPAQUE);
            for (auto [phase, rop] : steps) {
                UnrealizeObject(brush);
                SetBrushOrg(hdc, o.x + phase, o.y);
                CombineFrame(hdc, frame, rop);
            }
            // The brush has to leave the DC before it is deleted.
            SelectObject(hdc, old);
            DeleteObject(brush);
            // Returned as a copy, since the next drawFrames call overwrites the fixture's surface.
            return surface;
        };
        win::Surface atP = drawFrames({{p, PATINVERT}});
        win::Surface advanced = drawFrames({{p, PATINVERT}, {p, PDXN}, {p + 1, PDXN}});
        win::Surface atNext = drawFrames({{p + 1, PATINVERT}});
        EXPECT_EQ(advanced.pixels, atNext.pixels) << "phase " << p;
        EXPECT_NE(atP.pixels, atNext.pixels) << "phase " << p << ": the gaps must move";
    }
}

TEST_F(RasterOps, DiagonalHatchesRunTheRightWay) {
    // Marks a hatch line as '#': HS_BDIAGONAL where x + y == 7, HS_FDIAGONAL where x == y.
    struct Case {
        int style;
        const char* rows[8];
    } cases[] = {
        {HS_BDIAGONAL, {".......#", "......#.", ".....#..", "....#...", "...#....", "..#.....", ".#......", "#......."}},
        {HS_FDIAGONAL, {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"}},
    };
    for (const Case& c : cases) {
        HBRUSH brush = CreateHatchBrush(c.style, RGB(0, 0, 0));
        RECT cell{0, 0, 8, 8};
        FillRect(hdc, &cell, brush);
        for (int y = 0; y < 8; y++) EXPECT_EQ(RowText(y, 0, 8), c.rows[y]) << "style " << c.style << " row " << y;
        DeleteObject(brush);
    }
}

// Patterns are aligned to the brush origin on the screen, not to the DC's
// logical origin, so blocks drawn through different DCs join seamlessly.
TEST_F(RasterOps, HatchIsAlignedToTheBrushOriginOnTheScreen) {
    Make(40, 24);
    surface.origin = POINT{2, 1};  // the surface's place on the screen
    HDC shifted = win::CreateSurfaceDC(&surface, POINT{13, 5}, win::Region(RECT{0, 0, 40, 24}));
    HBRUSH brush = CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0));
    for (HDC dc : {hdc, shifted}) {
        SelectObject(dc, brush);
        SetBrushOrg(dc, 6, 3);
    }
    PatBlt(hdc, 0, 0, 20, 24, PATCOPY);
    // Logical 20 - 13 = 7 plus the DC's origin 13 is surface column 20, just where the first block
    // ends, and -5 + 5 is row 0. The two blocks together cover the 40 by 24 surface.
    PatBlt(shifted, 20 - 13, -5, 20, 24, PATCOPY);
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 40; x++) {
            int sx = x + 2, sy = y + 1;
            // Masking with 7 wraps negative distances too: at x = 0, sx - 6 = -4 becomes 4. Pixel
            // (4, 9) is at (6, 10) on the screen, giving 0 + 7 = 7, so it lies on a line.
            bool line = ((sx - 6) & 7) + ((sy - 3) & 7) == 7;
            ASSERT_EQ(At(x, y), line ? kBlack : kWhite) << x << "," << y;
        }
    DeleteDC(shifted);
}

// OPAQUE: the hatch's other pixels are the background colour. TRANSPARENT: they
// take no part, so the destination shows through.
TEST_F(RasterOps, TransparentHatchLeavesTheBackgroundPixelsAlone) {
    const uint32_t grey = 0x808080, red = 0xFF0000;
    struct Case {
        int mode;
        uint32_t between;
    } cases[] = {{OPAQUE, red}, {TRANSPARENT, grey}};
    for (const Case& c : cases) {
        std::fill(surface.pixels.begin(), surface.pixels.end(), grey);
        SelectObject(hdc, CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0)));
        SetBkColor(hdc, PixelToColor(red));
        SetBkMode(hdc, c.mode);
        PatBlt(hdc, 0, 0, 8, 8, PATCOPY);
        // Column 7 of row 0 is on the hatch line, column 0 is a gap, and column 9 is past the
        // 8-pixel block.
        EXPECT_EQ(At(7, 0), kBlack) << "mode " << c.mode;
        EXPECT_EQ(At(0, 0), c.between) << "mode " << c.mode;
        EXPECT_EQ(At(9, 0), grey) << "mode " << c.mode << " outside";
    }
}

TEST_F(RasterOps, NullBrushDrawsNothing) {
    SelectObject(hdc, GetStockObject(NULL_BRUSH));
    // A null brush counts as success, though no pixel may change.
    EXPECT_TRUE(PatBlt(hdc, 0, 0, 64, 32, PATINVERT));
    EXPECT_EQ(CountNotWhite(), 0);
}

// Every drawing operation, given the whole surface, changes pixels only inside
// the clip, and whatever it changed is in the surface's changed area.
TEST_F(RasterOps, DrawingStaysInsideTheClipAndIsMarkedChanged) {
    // The clip is L-shaped so that clipping to its bounding box would fail: (25, 20) is inside the
    // box but not in the region.
    win::Region clip(RECT{10, 4, 30, 12});
    clip.Add(RECT{10, 12, 18, 28});
    HDC mem = CreateCompatibleDC(hdc);
    const BYTE bits[] = {0x0F, 0x0F};
    HBITMAP row = CreateBitmap(16, 1, 1, 1, bits);
    SelectObject(mem, row);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT all{-5, -5, 70, 40};
    const struct {
        const char* name;
        std::function<void()> draw;
    } cases[] = {
        {"PatBlt", [&] { PatBlt(hdc, -5, -5, 75, 45, BLACKNESS); }},
        {"hatched PatBlt", [&] {
             SelectObject(hdc, CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0)));
             PatBlt(hdc, -5, -5, 75, 45, PATINVERT);
         }},
        {"FillRect", [&] { FillRect(hdc, &all, black); }},
        {"FrameRect", [&] {
             // This frame crosses the inner corner of the L: its right side at x = 24 is visible
             // only down to row 11.
             RECT r{12, 6, 25, 20};
             FrameRect(hdc, &r, black);
         }},
        {"InvertRect", [&] { InvertRect(hdc, &all); }},
        {"BitBlt", [&] { BitBlt(hdc, 8, 8, 16, 1, mem, 0, 0, SRCCOPY); }},
        {"StretchBlt", [&] { StretchBlt(hdc, -5, -5, 75, 45, mem, 0, 0, 16, 1, NOTSRCCOPY); }},
        {"SetPixel", [&] {
             for (int y = 0; y < 32; y++)
                 for (int x = 0; x < 64; x++) SetPixel(hdc, x, y, RGB(0, 0, 0));
         }},
        {"TextOut", [&] {
             // An opaque blue background makes the cells around the glyphs count as drawn pixels
             // as well.
             SetBkMode(hdc, OPAQUE);
             SetBkColor(hdc, RGB(0, 0, 255));
             for (int y = -10; y < 32; y += 8) TextOut(hdc, -3, y, "Quill help, 1252 \x80 text", 22);
         }},
    };
    for (const auto& c : cases) {
        // White is the mark of an untouched pixel, and the changed area is emptied so that marks
        // from the previous case cannot satisfy this one.
        std::fill(surface.pixels.begin(), surface.pixels.end(), kWhite);
        surface.changed.Clear();
        win::SetSurfaceDCClip(hdc, clip);
        c.draw();
        int inside = 0;
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 64; x++) {
                if (At(x, y) == kWhite) continue;
                ASSERT_TRUE(clip.Contains(x, y)) << c.name << " drew outside the clip at " << x << "," << y;
                ASSERT_TRUE(surface.changed.Contains(x, y)) << c.name << " did not mark " << x << "," << y;
                inside++;
            }
        // A call that draws nothing would pass the checks above, so some visible output is
        // required.
        EXPECT_GT(inside, 0) << c.name << " drew nothing inside the clip";
    }
    DeleteDC(mem);
}

// Programs' coordinates are not trusted to stay small: extents that reach
// past the integer range are clipped like any other, never overflowed.
TEST_F(RasterOps, ExtremeCoordinatesAreClippedWithoutOverflow) {
    const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
    HDC shifted = win::CreateSurfaceDC(&surface, POINT{5, 0}, win::Region(RECT{0, 0, 64, 32}));
    // Starts at surface column 5 + 5 = 10, and its right edge, 10 + big, does not fit an int.
    PatBlt(shifted, 5, 0, big, 2, BLACKNESS);
    EXPECT_EQ(RowText(0, 8, 12), "..##");
    EXPECT_EQ(At(63, 1), kBlack);
    // Even the width, big - small, exceeds an int, and the DC's offset of 5 would push the right
    // edge past the limit.
    RECT huge{small, 4, big, 6};
    FillRect(shifted, &huge, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(At(0, 5), kBlack);
    EXPECT_EQ(At(63, 5), kBlack);
    // Turns rows 4 and 5 white again, so the final count sees only the PatBlt: 2 rows of 54
    // pixels, 108 in all.
    InvertRect(shifted, &huge);
    EXPECT_EQ(At(0, 5), kWhite);
    EXPECT_TRUE(TextOut(shifted, big - 2, 10, "far right", 9));
    EXPECT_TRUE(TextOut(shifted, small, 10, "far left", 8));
    EXPECT_EQ(SetPixel(shifted, big, 0, RGB(0, 0, 0)), CLR_INVALID);
    EXPECT_EQ(CountNotWhite(), 2 * (64 - 10)) << "only the PatBlt's pixels are left";
    DeleteDC(shifted);
}

// The DC's logical origin moves what is drawn; the clip stays in surface coordinates.
TEST_F(RasterOps, LogicalOriginOffsetsDrawingButNotTheClip) {
    HDC child = win::CreateSurfaceDC(&surface, POINT{20, 10}, win::Region(RECT{20, 10, 30, 20}));
    // Covers surface columns 18 to 22 and rows 8 to 12, of which the clip leaves 20 to 22 and 10
    // to 12.
    PatBlt(child, -2, -2, 5, 5, BLACKNESS);
    EXPECT_EQ(At(20, 10), kBlack);
    EXPECT_EQ(At(22, 12), kBlack);
    EXPECT_EQ(At(23, 13), kWhite);
    EXPECT_EQ(At(19, 10), kWhite) << "left of the clip";
    EXPECT_EQ(GetPixel(child, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(child, -1, 0), CLR_INVALID) << "outside the clip";
    DeleteDC(child);
}

}  // namespace
