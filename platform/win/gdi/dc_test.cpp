/*
 * Checks how long object and DC handles stay valid, which handles are refused, and what a DC
 * reports about its clip. The tests draw through the hdc that the Canvas fixture supplies and read
 * pixels back, so a refused call must leave the surface white and a deferred delete must still
 * leave a usable brush or bitmap. Handles of the wrong kind are made by casting raw values. The
 * order of calls matters in the deletion tests, where deselecting an object or deleting its DC is
 * what finally frees it.
 */
#include "../handles.h"
#include "gdi_test_canvas.h"

namespace {

class Objects : public Canvas {};

// Raw values are cast to handles so that a handle of one kind can be passed where another is
// expected.
HGDIOBJ AsObject(uintptr_t v) { return win::MakeHandle<HGDIOBJ>(v); }
HDC AsDc(uintptr_t v) { return win::MakeHandle<HDC>(v); }

TEST_F(Objects, StaleDeletedAndForeignHandlesAreRefused) {
    HBRUSH deleted = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_TRUE(DeleteObject(deleted));
    HDC deletedDc = CreateCompatibleDC(hdc);
    ASSERT_TRUE(DeleteDC(deletedDc));
    // If it does take that slot, the old handle must still be refused and not reach the new brush.
    HBRUSH reused = CreateSolidBrush(RGB(4, 5, 6));  // may take the freed slot
    const struct {
        const char* name;
        HGDIOBJ object;
        HDC dc;
    } cases[] = {
        {"deleted brush", deleted, hdc},
        {"a DC passed as an object", AsObject(win::HandleValue(hdc)), hdc},
        {"made-up value", AsObject(0x12345), hdc},
        {"window-kind handle", AsObject(win::PackHandle(win::HandleKind::Window, 1, 0)), hdc},
        {"deleted DC", reused, deletedDc},
        {"an object passed as a DC", reused, AsDc(win::HandleValue(reused))},
        {"null DC", reused, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A row whose object is the live brush tests its DC; the other rows test their object
        // through the good hdc.
        bool objectLive = c.object == reused;
        if (!objectLive) {
            EXPECT_EQ(SelectObject(hdc, c.object), nullptr);
            EXPECT_FALSE(DeleteObject(c.object));
            LOGFONT lf;
            EXPECT_EQ(GetObject(c.object, sizeof lf, &lf), 0);
            EXPECT_FALSE(UnrealizeObject(c.object));
            RECT r{0, 0, 4, 4};
            EXPECT_EQ(FillRect(hdc, &r, c.object), 0);
        } else {
            EXPECT_EQ(SelectObject(c.dc, c.object), nullptr);
            EXPECT_FALSE(PatBlt(c.dc, 0, 0, 4, 4, BLACKNESS));
            EXPECT_EQ(SetBkMode(c.dc, OPAQUE), 0);
            EXPECT_EQ(GetTextExtent(c.dc, "x", 1), 0u);
            EXPECT_FALSE(TextOut(c.dc, 0, 0, "x", 1));
            EXPECT_EQ(GetPixel(c.dc, 0, 0), CLR_INVALID);
            EXPECT_FALSE(DeleteDC(c.dc));
        }
    }
    // BLACKNESS and the brush fills would leave pixels that are not white if they reached the
    // surface.
    EXPECT_EQ(CountNotWhite(), 0) << "a refused call drew";
}

TEST_F(Objects, StockObjectsSurviveDeleteObject) {
    HGDIOBJ black = GetStockObject(BLACK_BRUSH);
    EXPECT_FALSE(DeleteObject(black));
    EXPECT_EQ(GetStockObject(BLACK_BRUSH), black);
    RECT r{0, 0, 2, 2};
    EXPECT_EQ(FillRect(hdc, &r, black), 1);
    EXPECT_EQ(At(1, 1), kBlack);
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_EQ(GetStockObject(9), nullptr);
}

// Deleting a selected object is deferred: the handle is refused at once, the
// DC goes on drawing with the object until it is deselected, and nothing is
// freed while in use (the sanitizer build would catch it).
TEST_F(Objects, DeletingASelectedObjectIsDeferredUntilItIsDeselected) {
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(hdc, brush);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(SelectObject(hdc, brush), nullptr) << "a deleted handle is refused";
    EXPECT_TRUE(PatBlt(hdc, 0, 0, 2, 2, PATCOPY));
    EXPECT_EQ(At(0, 0), kBlack) << "still selected, still drawing";
    // Selecting the old brush drops the last selection and so frees the deleted one, though its
    // handle value still comes back. The delete below then fails because nothing is left to
    // delete.
    EXPECT_EQ(SelectObject(hdc, old), brush);
    EXPECT_FALSE(DeleteObject(brush));

    // The same with a bitmap and a memory DC. Its zero bits draw in the destination's text colour,
    // left at its default here, so black at the last pixel shows that the bitmap could still be
    // read after the delete.
    const BYTE bits[] = {0x00, 0x00};
    HBITMAP bitmap = CreateBitmap(4, 1, 1, 1, bits);
    HDC mem = CreateCompatibleDC(hdc);
    SelectObject(mem, bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(BitBlt(hdc, 0, 4, 4, 1, mem, 0, 0, SRCCOPY));
    EXPECT_EQ(At(3, 4), kBlack);
    EXPECT_TRUE(DeleteDC(mem));  // frees the bitmap
}

TEST_F(Objects, ABitmapIsSelectedIntoOneMemoryDcAtATime) {
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    HDC a = CreateCompatibleDC(hdc), b = CreateCompatibleDC(hdc);
    ASSERT_NE(SelectObject(a, bitmap), nullptr);
    EXPECT_EQ(SelectObject(b, bitmap), nullptr);
    EXPECT_EQ(SelectObject(hdc, bitmap), nullptr) << "a window DC holds no bitmap";
    DeleteDC(a);
    EXPECT_NE(SelectObject(b, bitmap), nullptr) << "free again once its DC is gone";
}

TEST_F(Objects, ResetDropsEveryObjectAndDc) {
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    HDC mem = CreateCompatibleDC(hdc);
    win::ResetGdi();
    EXPECT_EQ(SelectObject(mem, brush), nullptr);
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_FALSE(DeleteDC(hdc));
    // The reset made this handle stale, so the fixture must not keep it.
    hdc = nullptr;
}

}  // namespace

namespace {

// What a paint asks before drawing: the clip's bounds, and whether a rectangle
// meets the clip at all (a gap between two clip rectangles does not).
TEST_F(Objects, ClipBoxAndRectVisibleFollowTheClip) {
    // Two full-width bands, rows 0 to 3 and 28 to 31. Two rectangles make the clip complex, while
    // the box spans them both, from 0 to 32.
    win::Region clip(RECT{0, 0, 64, 4});
    clip.Add(RECT{0, 28, 64, 32});
    win::SetSurfaceDCClip(hdc, clip);
    RECT box{};
    EXPECT_EQ(GetClipBox(hdc, &box), COMPLEXREGION);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.bottom, 32);
    const struct {
        RECT rc;
        BOOL visible;
    } cases[] = {
        {{0, 0, 8, 8}, TRUE},           // meets the top band
        {{0, 10, 64, 20}, FALSE},       // in the gap
        {{10, 31, 11, 40}, TRUE},       // one row of the bottom band
        {{0, 32, 64, 40}, FALSE},       // below the surface
        {{-100000, 0, -90000, 4}, FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RectVisible(hdc, &c.rc), c.visible) << c.rc.left << "," << c.rc.top;
    // An empty clip is reported as NULLREGION and not as a failure.
    win::SetSurfaceDCClip(hdc, win::Region());
    EXPECT_EQ(GetClipBox(hdc, &box), NULLREGION);
}

}  // namespace
