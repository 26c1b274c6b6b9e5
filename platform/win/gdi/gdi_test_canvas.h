// A white surface with a DC over all of it, for the drawing tests; the layer is
// reset after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gdi.h"
#include "surface.h"

class Canvas : public ::testing::Test {
protected:
    static constexpr uint32_t kWhite = 0xFFFFFF;
    static constexpr uint32_t kBlack = 0x000000;

    void SetUp() override { Make(64, 32); }
    void TearDown() override { win::ResetGdi(); }

    void Make(int cx, int cy) {
        if (hdc) DeleteDC(hdc);
        surface.cx = surface.cy = 0;
        surface.pixels.clear();
        surface.Resize(cx, cy, kWhite);
        surface.changed.Clear();
        hdc = win::CreateSurfaceDC(&surface, POINT{0, 0}, win::Region(RECT{0, 0, cx, cy}));
    }
    uint32_t At(int x, int y) const { return surface.At(x, y); }
    // A row of pixels as text, '#' for black, '.' for white, '?' for anything else.
    std::string RowText(int y, int x0, int x1) const {
        std::string s;
        for (int x = x0; x < x1; x++) s += At(x, y) == kBlack ? '#' : At(x, y) == kWhite ? '.' : '?';
        return s;
    }
    // Pixels that differ between this surface and another of the same size.
    int CountDifferences(const win::Surface& other) const {
        int n = 0;
        for (size_t i = 0; i < surface.pixels.size(); i++) n += surface.pixels[i] != other.pixels[i];
        return n;
    }
    // A white surface's pixels that are no longer white.
    int CountNotWhite() const {
        int n = 0;
        for (uint32_t p : surface.pixels) n += p != kWhite;
        return n;
    }

    win::Surface surface;
    HDC hdc = nullptr;
};
