// Surfaces and the device contexts the window manager makes on them. Internal to
// the layer: the window manager and the screens use it, programs never do.
#pragma once

#include <cstdint>
#include <vector>

#include "../win_types.h"
#include "region.h"

namespace win {

// 32-bit pixels, 0x00RRGGBB. A top-level window's surface holds its whole
// window (menu bar and scroll bar included); memory bitmaps have their own.
struct Surface {
    int cx = 0;
    int cy = 0;
    std::vector<uint32_t> pixels;
    // Areas drawn since the screen last presented this surface, in surface
    // coordinates. Drawing adds to it; the screen takes it.
    Region changed;
    // The surface's position on the layer's own drawing area, which
    // ClientToScreen measures from (non-zero only where a screen places several
    // windows on one area).
    POINT origin{0, 0};

    void Resize(int newCx, int newCy, uint32_t fill);
    uint32_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * cx; }
    const uint32_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * cx; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * cx + x]; }
    // Marks an area as changed (clipped to the surface).
    void MarkChanged(const RECT& rc);
};

inline uint32_t ColorToPixel(COLORREF c) {
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
           GetBValue(c);
}
inline COLORREF PixelToColor(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

// A device context drawing onto `surface`: logical (0, 0) lies at surface
// position `origin`, and nothing is drawn outside `clip` (surface coordinates).
HDC CreateSurfaceDC(Surface* surface, POINT origin, const Region& clip);
// Replaces the clip of a surface DC (surface coordinates).
void SetSurfaceDCClip(HDC hdc, const Region& clip);
// The clip of a DC in surface coordinates (empty for an invalid handle).
Region GetSurfaceDCClip(HDC hdc);
// The surface and origin a DC draws on; nullptr for an invalid handle.
Surface* GetDCSurface(HDC hdc, POINT* origin);
// Releases a DC made by CreateSurfaceDC (DeleteDC does the same).
void ReleaseSurfaceDC(HDC hdc);

// Makes the pixels of a cx x cy surface filled with `fill` on a thread of its
// own, for the first surface resized from nothing to that size and fill to
// take. Fresh memory costs as much to touch as a first paint does: a screen
// has a top-level window's first surface made while its host starts.
void PrepareSurfacePixels(int cx, int cy, uint32_t fill);

// Copies pixels inside a surface by (dx, dy), limited to `area` as the
// destination (surface coordinates); used by ScrollWindow.
void MoveSurfacePixels(Surface* surface, const RECT& area, int dx, int dy);
// The same for an area of any shape (a window's client area less the children
// over it): each pixel of the area whose pixel (dx, dy) back lies in the area
// too takes that pixel. Returns those pixels; the rest of the area keeps what
// it had, for the caller to repaint.
Region MoveSurfaceRegion(Surface* surface, const Region& area, int dx, int dy);

// The display scale: 1 on ordinary screens, 2 or more on high-density ones.
// Fonts are made for this scale; a screen sets it before any window exists.
void SetDisplayScale(int scale);
int DisplayScale();

// Writes the surface as an RGB PNG file; false when the file cannot be written.
bool WriteSurfacePng(const Surface& surface, const char* path);
// Writes 0xAARRGGBB pixels as a PNG, with their alpha when asked (else opaque RGB).
bool WritePixelsPng(const uint32_t* pixels, int cx, int cy, bool withAlpha, const char* path);

// Drops every GDI object, DC and font cache entry (tests reset the layer with it).
void ResetGdi();

}  // namespace win
