// Rectangle helpers. A rectangle holds the points left <= x < right, top <= y < bottom.
#include <algorithm>

#include "gdi.h"
#include "region.h"

void SetRect(LPRECT rc, int left, int top, int right, int bottom) {
    if (rc) *rc = RECT{left, top, right, bottom};
}

void SetRectEmpty(LPRECT rc) { SetRect(rc, 0, 0, 0, 0); }

void CopyRect(LPRECT dst, LPCRECT src) {
    if (dst && src) *dst = *src;
}

void InflateRect(LPRECT rc, int dx, int dy) {
    // Negative amounts shrink, and nothing stops the edges from meeting or crossing; the result is
    // then an empty rectangle.
    if (rc) *rc = RECT{rc->left - dx, rc->top - dy, rc->right + dx, rc->bottom + dy};
}

void OffsetRect(LPRECT rc, int dx, int dy) {
    if (rc) *rc = RECT{rc->left + dx, rc->top + dy, rc->right + dx, rc->bottom + dy};
}

// A null pointer counts as empty.
BOOL IsRectEmpty(LPCRECT rc) { return !rc || win::RectIsEmpty(*rc); }

BOOL IntersectRect(LPRECT dst, LPCRECT a, LPCRECT b) {
    // On a null argument dst keeps its old value.
    if (!dst || !a || !b) return FALSE;
    *dst = win::IntersectRects(*a, *b);
    return !win::RectIsEmpty(*dst);
}

// The union of the non-empty rectangles; empty when both are.
BOOL UnionRect(LPRECT dst, LPCRECT a, LPCRECT b) {
    if (!dst || !a || !b) return FALSE;
    // Empty rectangles are left out because their edges would stretch the result: {5, 5, 5, 9}
    // joined with {10, 0, 20, 10} would otherwise start at 5.
    bool emptyA = win::RectIsEmpty(*a), emptyB = win::RectIsEmpty(*b);
    if (emptyA && emptyB) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (emptyA) {
        *dst = *b;
    } else if (emptyB) {
        *dst = *a;
    } else {
        *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    }
    return TRUE;
}

BOOL PtInRect(LPCRECT rc, POINT pt) {
    return rc && pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom;
}

BOOL EqualRect(LPCRECT a, LPCRECT b) {
    // Compares edges, not areas, so two empty rectangles with different edges are unequal, and a
    // null pointer equals nothing, not even another null.
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
