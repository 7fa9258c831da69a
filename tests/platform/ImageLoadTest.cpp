/*
 * Checks that GIF files and resources decode into bitmaps of the right size and colours, that
 * unusable input gives a null bitmap, and that TransparentImage skips its key colour. Expected
 * colours are read back pixel by pixel through a memory device context. Each test owns the bitmaps
 * it gets and deletes them itself.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "aygshell.h"
#include "cegdi.h"

namespace {

// The old bitmap is selected back before the context is deleted, which leaves the caller's bitmap
// free to be used or deleted.
COLORREF PixelOf(HBITMAP bitmap, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

TEST(SHLoadImageFile, DecodesAGifIntoADibSection)
{
    HBITMAP bitmap = SHLoadImageFile(Fixture(L"icon_white_mask.gif").c_str());
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION ds = {};
    // GetObjectW fills the whole DIBSECTION only for a DIB section. For an ordinary bitmap it
    // returns the smaller size of a BITMAP.
    ASSERT_EQ(GetObjectW(bitmap, sizeof(ds), &ds), static_cast<int>(sizeof(ds))) << "a DIB section";
    EXPECT_EQ(ds.dsBm.bmWidth, 16);
    EXPECT_EQ(ds.dsBm.bmHeight, 32);
    EXPECT_GE(ds.dsBm.bmBitsPixel, 24);
    EXPECT_EQ(PixelOf(bitmap, 3, 3), RGB(255, 0, 0)) << "picture half";
    // The picture is 16 wide and 32 high: rows 0 to 15 hold the icon and 16 to 31 the mask, so y =
    // 20 is row 4 of the mask.
    EXPECT_EQ(PixelOf(bitmap, 3, 20), RGB(255, 255, 255)) << "mask half";
    DeleteObject(bitmap);
}

TEST(SHLoadImageFile, MissingOrBrokenFilesGiveNoBitmap)
{
    EXPECT_EQ(SHLoadImageFile(Fixture(L"no-such-icon.gif").c_str()), nullptr);
    EXPECT_EQ(SHLoadImageFile(Fixture(L"make-gifs.sh").c_str()), nullptr);
    EXPECT_EQ(SHLoadImageFile(L""), nullptr);
    EXPECT_EQ(SHLoadImageFile(nullptr), nullptr);
}

TEST(SHLoadImageResource, DecodesAGifResourceAndRefusesMissingOnes)
{
    HBITMAP bitmap = SHLoadImageResource(GetModuleHandleW(nullptr), 200);
    ASSERT_NE(bitmap, nullptr);
    BITMAP bm = {};
    GetObjectW(bitmap, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 16);
    EXPECT_EQ(bm.bmHeight, 32);
    EXPECT_EQ(PixelOf(bitmap, 0, 0), RGB(255, 0, 0));
    DeleteObject(bitmap);

    EXPECT_EQ(SHLoadImageResource(GetModuleHandleW(nullptr), 9999), nullptr);
}

TEST(TransparentImage, LeavesTheKeyColourOut)
{
    HDC screen = GetDC(nullptr);
    HDC src = CreateCompatibleDC(screen);
    HDC dst = CreateCompatibleDC(screen);
    HBITMAP srcBmp = CreateCompatibleBitmap(screen, 2, 1);
    HBITMAP dstBmp = CreateCompatibleBitmap(screen, 2, 1);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldSrc = SelectObject(src, srcBmp);
    HGDIOBJ oldDst = SelectObject(dst, dstBmp);
    // The left source pixel has the key colour and must leave the grey below it alone. The right
    // one has another colour and must be copied.
    SetPixel(src, 0, 0, RGB(1, 2, 3));
    SetPixel(src, 1, 0, RGB(0, 128, 0));
    SetPixel(dst, 0, 0, RGB(200, 200, 200));
    SetPixel(dst, 1, 0, RGB(200, 200, 200));

    EXPECT_TRUE(TransparentImage(dst, 0, 0, 2, 1, src, 0, 0, 2, 1, RGB(1, 2, 3)));
    EXPECT_EQ(GetPixel(dst, 0, 0), RGB(200, 200, 200));
    EXPECT_EQ(GetPixel(dst, 1, 0), RGB(0, 128, 0));

    // The source may also be the bitmap itself.
    SelectObject(src, oldSrc);
    // Back to grey first, or the green from the previous call would satisfy the check.
    SetPixel(dst, 1, 0, RGB(200, 200, 200));
    EXPECT_TRUE(TransparentImage(dst, 0, 0, 2, 1, srcBmp, 0, 0, 2, 1, RGB(1, 2, 3)));
    EXPECT_EQ(GetPixel(dst, 1, 0), RGB(0, 128, 0));

    SelectObject(dst, oldDst);
    DeleteObject(srcBmp);
    DeleteObject(dstBmp);
    DeleteDC(src);
    DeleteDC(dst);
}

}  // namespace
