// The icon theme's sizes are drawn from one small picture: enlargements must
// keep hard pixel edges, reductions must keep thin lines and transparency.
#include "icon_scale.h"

#include <gtest/gtest.h>

namespace {

const uint32_t kClear = 0x00000000, kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000;

// The pixel count is not checked against cx and cy, which lets the refusal test below build a
// picture that contradicts its own size.
dist::Picture Make(int cx, int cy, std::vector<uint32_t> pixels) { return dist::Picture{cx, cy, std::move(pixels)}; }

// The input may be oblong, but size serves as both width and height of the result, so out holds
// size * size pixels, row by row.
struct Case {
    const char* why;
    dist::Picture in;
    int size;
    std::vector<uint32_t> out;
};

TEST(IconScale, ResamplesByAreaCoverage) {
    // Halves round up: two black and two white pixels average 127.5, which gives 0x80. One opaque
    // pixel in four gives alpha 255 / 4, rounded to 0x40, while its red stays 0xFF because colours
    // are divided by the summed alpha.
    const Case cases[] = {
        {"a whole-number enlargement repeats each pixel as a block",
         Make(2, 1, {kBlack, kWhite}), 4,
         {kBlack, kBlack, kWhite, kWhite, kBlack, kBlack, kWhite, kWhite,
          kBlack, kBlack, kWhite, kWhite, kBlack, kBlack, kWhite, kWhite}},
        {"halving averages a one-pixel line into grey instead of dropping it",
         Make(2, 2, {kBlack, kBlack, kWhite, kWhite}), 1, {0xFF808080}},
        {"a transparent pixel lends no colour, only less opacity",
         Make(2, 2, {kRed, kClear, kClear, kClear}), 1, {0x40FF0000}},
        {"wholly transparent stays wholly transparent",
         Make(2, 2, {kClear, kClear, kClear, kClear}), 1, {kClear}},
        {"one and a half times: border pixels blend their two neighbours",
         Make(2, 2, {kBlack, kWhite, kBlack, kWhite}), 3,
         {kBlack, 0xFF808080, kWhite, kBlack, 0xFF808080, kWhite, kBlack, 0xFF808080, kWhite}},
    };
    for (const Case& c : cases) {
        dist::Picture out = dist::ScalePicture(c.in, c.size, c.size);
        EXPECT_EQ(out.cx, c.size) << c.why;
        EXPECT_EQ(out.cy, c.size) << c.why;
        // Exact equality works because the scaling uses whole numbers only.
        EXPECT_EQ(out.pixels, c.out) << c.why;
    }
}

// Each call trips a different guard: no width or height, one pixel where four are due, and a
// target size of 0 for a valid picture.
TEST(IconScale, RefusesPicturesItCannotRead) {
    EXPECT_TRUE(dist::ScalePicture(Make(0, 0, {}), 16, 16).pixels.empty());
    EXPECT_TRUE(dist::ScalePicture(Make(2, 2, {kBlack}), 16, 16).pixels.empty()) << "fewer pixels than its size";
    EXPECT_TRUE(dist::ScalePicture(Make(1, 1, {kBlack}), 0, 0).pixels.empty());
}

}  // namespace
