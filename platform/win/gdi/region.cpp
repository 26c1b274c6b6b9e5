/*
 * Keeps a pixel set as disjoint, non-empty rectangles and does set arithmetic on them. Add and
 * Subtract both rest on AppendDifference, which splits a rectangle around another, while
 * intersection clips pairs. Results are mostly built in a separate vector and swapped in, so the
 * list is not changed while it is being read.
 */
#include "region.h"

#include <algorithm>

namespace win {

RECT IntersectRects(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that miss each other would leave crossed edges, so the result is set to zeros.
    if (RectIsEmpty(r)) r = RECT{0, 0, 0, 0};
    return r;
}

RECT Region::Bounds() const {
    if (rects_.empty()) return RECT{0, 0, 0, 0};
    RECT b = rects_[0];
    for (const RECT& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool Region::Contains(int x, int y) const {
    for (const RECT& r : rects_)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

bool Region::Intersects(const RECT& rc) const {
    for (const RECT& r : rects_)
        if (!RectIsEmpty(IntersectRects(r, rc))) return true;
    return false;
}

// Appends the parts of `r` that lie outside `cut` (at most four pieces).
static void AppendDifference(std::vector<RECT>& out, const RECT& r, const RECT& cut) {
    RECT i = IntersectRects(r, cut);
    if (RectIsEmpty(i)) {
        out.push_back(r);
        return;
    }
    // The top and bottom strips take the full width, and the side pieces only the rows of the
    // overlap, so no two pieces share a pixel. Cutting {2, 2, 5, 5} from {0, 0, 10, 10} gives {0,
    // 0, 10, 2}, {0, 5, 10, 10}, {0, 2, 2, 5} and {5, 2, 10, 5}.
    if (r.top < i.top) out.push_back(RECT{r.left, r.top, r.right, i.top});
    if (i.bottom < r.bottom) out.push_back(RECT{r.left, i.bottom, r.right, r.bottom});
    if (r.left < i.left) out.push_back(RECT{r.left, i.top, i.left, i.bottom});
    if (i.right < r.right) out.push_back(RECT{i.right, i.top, r.right, i.bottom});
}

void Region::Subtract(const RECT& rc) {
    if (RectIsEmpty(rc) || rects_.empty()) return;
    std::vector<RECT> out;
    out.reserve(rects_.size() + 4);
    for (const RECT& r : rects_) AppendDifference(out, r, rc);
    rects_.swap(out);
}

void Region::Subtract(const Region& other) {
    // The loop below would otherwise walk rects_ while Subtract replaces it.
    if (&other == this) {
        rects_.clear();
        return;
    }
    for (const RECT& r : other.rects_) Subtract(r);
}

void Region::Add(const RECT& rc) {
    if (RectIsEmpty(rc)) return;
    // Keep the set disjoint: only the parts of rc not yet covered are added.
    std::vector<RECT> pieces{rc};
    for (const RECT& r : rects_) {
        std::vector<RECT> next;
        for (const RECT& p : pieces) AppendDifference(next, p, r);
        pieces.swap(next);
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::Add(const Region& other) {
    if (&other == this) return;
    for (const RECT& r : other.rects_) Add(r);
}

void Region::IntersectWith(const RECT& rc) {
    std::vector<RECT> out;
    for (const RECT& r : rects_) {
        RECT i = IntersectRects(r, rc);
        if (!RectIsEmpty(i)) out.push_back(i);
    }
    rects_.swap(out);
}

void Region::IntersectWith(const Region& other) {
    std::vector<RECT> out;
    // Both lists are disjoint, so the overlaps of their pairs are too and need no Add.
    for (const RECT& a : rects_)
        for (const RECT& b : other.rects_) {
            RECT i = IntersectRects(a, b);
            if (!RectIsEmpty(i)) out.push_back(i);
        }
    rects_.swap(out);
}

void Region::Offset(int dx, int dy) {
    for (RECT& r : rects_) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

bool Region::operator==(const Region& other) const {
    // Compares by subtracting both ways, because the same pixels can be split into different
    // rectangles.
    Region a = *this;
    a.Subtract(other);
    Region b = other;
    b.Subtract(*this);
    return a.IsEmpty() && b.IsEmpty();
}

}  // namespace win
