/*
 * Pins down the half-open edges of rectangles and how empty ones behave when tested, intersected,
 * joined or inflated, using small literal rectangles with known results.
 */
#include <gtest/gtest.h>

#include "gdi.h"

namespace {

TEST(Rects, PointsOnTheRightAndBottomEdgesAreOutside) {
    RECT r;
    SetRect(&r, 10, 20, 30, 40);
    const struct {
        POINT pt;
        BOOL inside;
    } cases[] = {{{10, 20}, TRUE}, {{29, 39}, TRUE}, {{30, 25}, FALSE}, {{15, 40}, FALSE}, {{9, 25}, FALSE}};
    for (const auto& c : cases) EXPECT_EQ(PtInRect(&r, c.pt), c.inside) << c.pt.x << "," << c.pt.y;
}

TEST(Rects, IntersectionAndUnionIgnoreEmptyRectangles) {
    RECT a{0, 0, 10, 10}, b{10, 0, 20, 10}, empty{5, 5, 5, 9}, out{1, 1, 1, 1};
    EXPECT_FALSE(IntersectRect(&out, &a, &b)) << "touching is not overlapping";
    EXPECT_TRUE(IsRectEmpty(&out));
    EXPECT_TRUE(UnionRect(&out, &empty, &b));
    RECT want{10, 0, 20, 10};
    EXPECT_TRUE(EqualRect(&out, &want)) << "the empty rectangle adds nothing";
    RECT c{2, 3, 4, 5};
    // Widens by one on both sides but moves top and bottom inward, from 3 and 5 to 4 and 4, which
    // leaves no height.
    InflateRect(&c, 1, -1);
    RECT inflated{1, 4, 5, 4};
    EXPECT_TRUE(EqualRect(&c, &inflated));
    EXPECT_TRUE(IsRectEmpty(&c));
}

}  // namespace
