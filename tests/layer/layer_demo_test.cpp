// A whole window painted through the layer as a program would: words in four
// styles, a hatched band and a stretched monochrome bitmap. The snapshot is kept
// as layer_demo.png in the build folder for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "headless_screen.h"
#include "windows.h"

namespace hl = win::headless;

namespace {

const char* const kWords[] = {"Plain", "Bold", "Italic", "Underline"};
const int kTextY = 10, kBandY = 50, kBitmapY = 80;
int g_wordLeft[5];   // x of each word, and the end of the last

HFONT StyleFont(HDC hdc, int i) {
    LOGFONT lf;
    GetObject(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf);
    if (i == 1) lf.lfWeight = FW_BOLD;
    if (i == 2) lf.lfItalic = 1;
    if (i == 3) lf.lfUnderline = 1;
    (void)hdc;
    return CreateFontIndirect(&lf);
}

LRESULT CALLBACK DemoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT) return DefWindowProc(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    SetBkMode(hdc, TRANSPARENT);
    int x = 10;
    for (int i = 0; i < 4; i++) {
        HFONT f = StyleFont(hdc, i);
        HGDIOBJ old = SelectObject(hdc, f);
        g_wordLeft[i] = x;
        TextOut(hdc, x, kTextY, kWords[i], lstrlen(kWords[i]));
        x += LOWORD(GetTextExtent(hdc, kWords[i], lstrlen(kWords[i]))) + 12;
        SelectObject(hdc, old);
        DeleteObject(f);
    }
    g_wordLeft[4] = x;
    // A hatched band drawn by exclusive-or, as the hotspot frame is.
    SetBkMode(hdc, OPAQUE);
    HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0));
    HGDIOBJ oldBrush = SelectObject(hdc, hatch);
    PatBlt(hdc, 10, kBandY, 200, 16, PATINVERT);
    SelectObject(hdc, oldBrush);
    DeleteObject(hatch);
    // An 8x8 ring, each bit drawn 4 pixels square.
    static const WORD ring[8] = {0x3C, 0x42, 0x81, 0x81, 0x81, 0x81, 0x42, 0x3C};
    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP bmp = CreateBitmap(8, 8, 1, 1, ring);
    HGDIOBJ oldBmp = SelectObject(mem, bmp);
    StretchBlt(hdc, 10, kBitmapY, 32, 32, mem, 0, 0, 8, 8, NOTSRCCOPY);
    SelectObject(mem, oldBmp);
    DeleteObject(bmp);
    DeleteDC(mem);
    EndPaint(hwnd, &ps);
    return 0;
}

TEST(LayerDemo, AWindowShowsStyledWordsAHatchedBandAndAStretchedBitmap) {
    hl::Install();
    WNDCLASS wc{};
    wc.lpfnWndProc = DemoProc;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = "LayerDemo";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND h = CreateWindow("LayerDemo", "Layer demo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 360, 160, nullptr,
                          nullptr, nullptr, nullptr);
    ASSERT_TRUE(IsWindow(h));
    hl::Pump();
    EXPECT_EQ(hl::Title(h), "Layer demo");

    // Every word left ink in its own cell.
    for (int i = 0; i < 4; i++) {
        int dark = 0;
        for (int y = kTextY; y < kTextY + 18; y++)
            for (int x = g_wordLeft[i]; x < g_wordLeft[i + 1] - 12; x++)
                if (GetRValue(hl::PixelAt(h, x, y)) < 128) dark++;
        EXPECT_GT(dark, 10) << kWords[i];
    }
    // PATINVERT leaves the pixels under the hatch lines and inverts the rest: on
    // white, one pixel in eight of each row stays white.
    int white = 0;
    for (int x = 10; x < 210; x++)
        if (hl::PixelAt(h, x, kBandY + 3) == RGB(255, 255, 255)) white++;
    EXPECT_EQ(white, 200 / 8);
    // The ring: bit 0 of row 0 is light, bit 2 dark, in 4x4 blocks.
    EXPECT_EQ(hl::PixelAt(h, 10 + 1, kBitmapY + 1), RGB(255, 255, 255));
    EXPECT_EQ(hl::PixelAt(h, 10 + 2 * 4 + 1, kBitmapY + 2), RGB(0, 0, 0));

    const char* bin = std::getenv("QUILL_BINARY_DIR");
    std::string path = std::string(bin ? bin : ".") + "/layer_demo.png";
    EXPECT_TRUE(hl::SavePng(h, path)) << path;
    hl::Uninstall();
}

}  // namespace
