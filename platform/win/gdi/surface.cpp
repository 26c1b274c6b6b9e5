#include "surface.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <system_error>

namespace win {

// Past this many pieces the changed area is kept as its bounding box: the
// screen then presents a little more, but a paint of many words stays cheap.
static constexpr size_t kMaxChangedRects = 32;

// Keeps the pixels that both sizes share; the new parts take `fill`.
// Pixels made ready ahead (PrepareSurfacePixels) for a surface of that size and fill.
static struct {
    int cx = 0, cy = 0;
    uint32_t fill = 0;
    std::future<std::vector<uint32_t>> pixels;
} gPrepared;

void PrepareSurfacePixels(int cx, int cy, uint32_t fill) {
    if (gPrepared.pixels.valid() || cx <= 0 || cy <= 0) return;
    try {
        gPrepared.pixels = std::async(std::launch::async, [n = static_cast<size_t>(cx) * cy, fill] {
            return std::vector<uint32_t>(n, fill);
        });
    } catch (const std::system_error&) {
        return;   // no thread: the surface makes its own
    }
    gPrepared.cx = cx;
    gPrepared.cy = cy;
    gPrepared.fill = fill;
}

void Surface::Resize(int newCx, int newCy, uint32_t fill) {
    newCx = std::max(newCx, 0);
    newCy = std::max(newCy, 0);
    std::vector<uint32_t> next;
    if (cx == 0 && cy == 0 && gPrepared.pixels.valid() && gPrepared.cx == newCx && gPrepared.cy == newCy &&
        gPrepared.fill == fill)
        next = gPrepared.pixels.get();
    else
        next.assign(static_cast<size_t>(newCx) * newCy, fill);
    int keepCx = std::min(cx, newCx), keepCy = std::min(cy, newCy);
    for (int y = 0; y < keepCy; y++)
        std::copy_n(pixels.data() + static_cast<size_t>(y) * cx, keepCx, next.data() + static_cast<size_t>(y) * newCx);
    pixels.swap(next);
    cx = newCx;
    cy = newCy;
    changed.Clear();
    MarkChanged(RECT{0, 0, cx, cy});
}

void Surface::MarkChanged(const RECT& rc) {
    RECT r = IntersectRects(rc, RECT{0, 0, cx, cy});
    if (RectIsEmpty(r)) return;
    changed.Add(r);
    if (changed.Rects().size() > kMaxChangedRects) {
        RECT bounds = changed.Bounds();
        changed.Clear();
        changed.Add(bounds);
    }
}

// Each destination pixel takes the pixel (dx, dy) back from it when that lies
// in the area too; the others keep what they had, for the caller to repaint.
void MoveSurfacePixels(Surface* surface, const RECT& area, int dx, int dy) {
    if (!surface) return;
    RECT a = IntersectRects(area, RECT{0, 0, surface->cx, surface->cy});
    if (RectIsEmpty(a)) return;
    RECT dst = IntersectRects(a, RECT{a.left + dx, a.top + dy, a.right + dx, a.bottom + dy});
    if (RectIsEmpty(dst)) return;
    int width = dst.right - dst.left;
    auto moveRow = [&](int y) {
        uint32_t* row = surface->Row(y);
        const uint32_t* from = surface->Row(y - dy) + (dst.left - dx);
        std::memmove(row + dst.left, from, static_cast<size_t>(width) * sizeof(uint32_t));
    };
    if (dy > 0)
        for (int y = dst.bottom - 1; y >= dst.top; y--) moveRow(y);
    else
        for (int y = dst.top; y < dst.bottom; y++) moveRow(y);
    surface->MarkChanged(dst);
}

Region MoveSurfaceRegion(Surface* surface, const Region& area, int dx, int dy) {
    if (!surface) return Region();
    Region from = area;
    from.IntersectWith(RECT{0, 0, surface->cx, surface->cy});
    Region dst = from;
    dst.Offset(dx, dy);
    dst.IntersectWith(from);
    if (dst.IsEmpty()) return dst;
    if (from.Rects().size() == 1) {
        MoveSurfacePixels(surface, from.Rects()[0], dx, dy);
        return dst;
    }
    // The pieces of a shaped area may read what another piece has just
    // written, so the pixels to move are read out first.
    RECT b = dst.Bounds();
    RECT src{b.left - dx, b.top - dy, b.right - dx, b.bottom - dy};
    int width = src.right - src.left;
    std::vector<uint32_t> rows(static_cast<size_t>(width) * (src.bottom - src.top));
    for (int y = src.top; y < src.bottom; y++)
        std::copy_n(surface->Row(y) + src.left, width, rows.data() + static_cast<size_t>(y - src.top) * width);
    for (const RECT& r : dst.Rects()) {
        for (int y = r.top; y < r.bottom; y++) {
            const uint32_t* row = rows.data() + static_cast<size_t>(y - dy - src.top) * width + (r.left - dx - src.left);
            std::copy_n(row, r.right - r.left, surface->Row(y) + r.left);
        }
        surface->MarkChanged(r);
    }
    return dst;
}

}  // namespace win
