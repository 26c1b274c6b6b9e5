// Resampling an icon picture to another square size for the desktop's icon theme.
#pragma once

#include <cstdint>
#include <vector>

namespace dist {

// A picture of 0xAARRGGBB pixels, row by row from the top.
struct Picture {
    int cx = 0;
    int cy = 0;
    std::vector<uint32_t> pixels;
};

// Scales by area coverage: each new pixel is the alpha-weighted mean of the
// old pixels it covers, so whole-number enlargements keep hard pixel edges and
// reductions keep thin lines as a lighter tone instead of dropping them.
// An empty picture or a size below 1 gives an empty picture.
Picture ScalePicture(const Picture& picture, int cx, int cy);

}  // namespace dist
