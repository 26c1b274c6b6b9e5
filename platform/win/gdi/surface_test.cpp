#include "surface.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

win::Surface Numbered(int cx, int cy) {
    win::Surface s;
    s.Resize(cx, cy, 0);
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++) s.Row(y)[x] = static_cast<uint32_t>(y * 100 + x);
    return s;
}

// Scrolling an area: pixels come only from inside the area, the uncovered band
// keeps its old pixels for the repaint, and nothing outside the area moves.
TEST(Surface, MovePixelsStaysInsideTheArea) {
    const struct {
        int dx, dy;
    } moves[] = {{0, -3}, {0, 3}, {2, 0}, {-2, 1}};
    for (const auto& m : moves) {
        win::Surface s = Numbered(12, 10);
        const win::Surface before = s;
        const RECT area{1, 1, 9, 8};
        s.changed.Clear();
        win::MoveSurfacePixels(&s, area, m.dx, m.dy);
        for (int y = 0; y < 10; y++)
            for (int x = 0; x < 12; x++) {
                bool inArea = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
                int fx = x - m.dx, fy = y - m.dy;
                bool fromArea = fx >= area.left && fx < area.right && fy >= area.top && fy < area.bottom;
                uint32_t want = inArea && fromArea ? before.At(fx, fy) : before.At(x, y);
                ASSERT_EQ(s.At(x, y), want) << "move " << m.dx << "," << m.dy << " at " << x << "," << y;
                if (s.At(x, y) != before.At(x, y)) {
                    ASSERT_TRUE(s.changed.Contains(x, y));
                }
            }
    }
}

// An area of any shape, as a client area with a child over it leaves: each
// pixel of it takes the pixel (dx, dy) back when that lies in the area too,
// whichever piece of the area either lies in; the others keep theirs and are
// not among the pixels answered, and nothing outside the area moves.
TEST(Surface, MoveRegionStaysInsideTheShape) {
    auto hole = [](RECT outer, RECT cut) {
        win::Region r(outer);
        r.Subtract(cut);
        return r;
    };
    const struct {
        win::Region area;
        const char* why;
    } areas[] = {
        {win::Region(RECT{1, 1, 9, 8}), "one rectangle"},
        {hole(RECT{0, 0, 12, 10}, RECT{0, 7, 12, 10}), "a child along the bottom"},
        {hole(RECT{0, 0, 12, 10}, RECT{4, 3, 8, 6}), "a child in the middle"},
    };
    const struct {
        int dx, dy;
    } moves[] = {{0, -3}, {0, 3}, {2, 0}, {-2, 1}, {0, -1}};
    for (const auto& a : areas)
        for (const auto& m : moves) {
            win::Surface s = Numbered(12, 10);
            const win::Surface before = s;
            s.changed.Clear();
            win::Region moved = win::MoveSurfaceRegion(&s, a.area, m.dx, m.dy);
            for (int y = 0; y < 10; y++)
                for (int x = 0; x < 12; x++) {
                    int fx = x - m.dx, fy = y - m.dy;
                    bool fMoves = a.area.Contains(x, y) && a.area.Contains(fx, fy);
                    ASSERT_EQ(moved.Contains(x, y), fMoves) << a.why << " " << m.dx << "," << m.dy << " at " << x << "," << y;
                    ASSERT_EQ(s.At(x, y), fMoves ? before.At(fx, fy) : before.At(x, y))
                        << a.why << " " << m.dx << "," << m.dy << " at " << x << "," << y;
                    if (s.At(x, y) != before.At(x, y)) {
                        ASSERT_TRUE(s.changed.Contains(x, y));
                    }
                }
        }
}

TEST(Surface, ResizeKeepsTheSharedPixels) {
    win::Surface s = Numbered(4, 3);
    s.Resize(6, 2, 0xABCDEF);
    EXPECT_EQ(s.At(3, 1), 103u);
    EXPECT_EQ(s.At(4, 0), 0xABCDEFu);
    EXPECT_TRUE(s.changed.Contains(5, 1));
}

// Pixels made ahead go only to a surface growing from nothing to their size and
// fill, and such a surface is then the same as one that made its own.
TEST(Surface, PreparedPixelsGoOnlyWhereTheyFit) {
    win::PrepareSurfacePixels(5, 4, 0x123456);
    win::Surface other;
    other.Resize(5, 4, 0xFFFFFF);   // another fill: makes its own
    EXPECT_EQ(other.At(4, 3), 0xFFFFFFu);
    win::Surface grown = Numbered(2, 2);
    grown.Resize(5, 4, 0x123456);   // not from nothing: keeps its pixels
    EXPECT_EQ(grown.At(1, 1), 101u);
    win::Surface fresh;
    fresh.Resize(5, 4, 0x123456);
    EXPECT_EQ(fresh.pixels, std::vector<uint32_t>(20, 0x123456));
    EXPECT_TRUE(fresh.changed.Contains(0, 0) && fresh.changed.Contains(4, 3));
    win::Surface later;   // taken once only
    later.Resize(5, 4, 0x123456);
    EXPECT_EQ(later.pixels, std::vector<uint32_t>(20, 0x123456));
}

TEST(Surface, PngSnapshotReadsBackTheSamePixels) {
    win::Surface s = Numbered(7, 5);
    s.Row(2)[3] = 0x12AB34;
    const char* dir = std::getenv("QUILL_BINARY_DIR");
    std::string path = std::string(dir ? dir : ".") + "/surface_snapshot_test.png";
    ASSERT_TRUE(win::WriteSurfacePng(s, path.c_str()));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    ASSERT_EQ(image.width, 7u);
    ASSERT_EQ(image.height, 5u);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 7; x++) {
            const png_byte* p = &rgb[(y * 7 + x) * 3];
            ASSERT_EQ(static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]), s.At(x, y)) << x << "," << y;
        }
    EXPECT_FALSE(win::WriteSurfacePng(s, "/nonexistent-folder/x.png"));
}

}  // namespace
