#include "region.h"

#include <gtest/gtest.h>

namespace {

// A region combined with itself must not read its own rectangles while
// rewriting them.
TEST(Region, CombiningARegionWithItself) {
    win::Region r(RECT{0, 0, 10, 10});
    r.Add(RECT{5, 5, 20, 20});
    r.Add(RECT{30, 0, 40, 5});
    win::Region same = r;
    r.Add(r);
    EXPECT_TRUE(r == same);
    r.IntersectWith(r);
    EXPECT_TRUE(r == same);
    r.Subtract(r);
    EXPECT_TRUE(r.IsEmpty());
}

}  // namespace
