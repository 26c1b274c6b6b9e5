// Regions as sets of non-overlapping rectangles: the update regions of windows,
// the clip of device contexts and the changed areas of a surface.
#pragma once

#include <vector>

#include "../win_types.h"

namespace win {

class Region {
public:
    Region() = default;
    explicit Region(const RECT& rc) { Add(rc); }

    bool IsEmpty() const { return rects_.empty(); }
    const std::vector<RECT>& Rects() const { return rects_; }
    RECT Bounds() const;
    bool Contains(int x, int y) const;
    // Whether any part of rc lies in the region.
    bool Intersects(const RECT& rc) const;

    void Clear() { rects_.clear(); }
    void Add(const RECT& rc);
    void Add(const Region& other);
    void Subtract(const RECT& rc);
    void Subtract(const Region& other);
    void IntersectWith(const RECT& rc);
    void IntersectWith(const Region& other);
    void Offset(int dx, int dy);

    bool operator==(const Region& other) const;  // same set of pixels

private:
    std::vector<RECT> rects_;  // disjoint, none empty
};

inline bool RectIsEmpty(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }
RECT IntersectRects(const RECT& a, const RECT& b);

}  // namespace win
