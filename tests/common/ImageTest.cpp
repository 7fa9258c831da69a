/*
 * Tests loading, scaling and blending of images that carry their mask in the same bitmap, and the
 * drawing of one frame from a badge strip. An image is twice as high as what appears on screen,
 * the other half being the mask that sets each pixel's opacity. The ImageBlend tests load a
 * fixture, blend it onto a canvas of known colour and compare single pixels, mostly at the edges.
 * Blended colours are expected at 5 bits a channel, so Expand5 supplies the values to compare
 * with.
 */
#include <gtest/gtest.h>

#include "Canvas.h"
#include "Image.h"
#include "Screen.h"
#include "TestSupport.h"

#include <cstdlib>

namespace {

// What a 5-bit channel value becomes when GDI copies a 16-bit pixel back to 32 bits.
BYTE Expand5(unsigned v)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = 1;
    bmi.bmiHeader.biHeight = 1;
    bmi.bmiHeader.biPlanes = 1;
    // An uncompressed 16-bit DIB holds 5 bits a channel with red in bits 10 to 14, hence the shift
    // by 10 and the reading of red at the end. For example, 31 is stored as 0x7C00.
    bmi.bmiHeader.biBitCount = 16;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    *static_cast<WORD*>(bits) = static_cast<WORD>(v << 10);
    HGDIOBJ old = SelectObject(dc, bmp);
    Canvas target(1, 1, 0);
    // GDI itself does the widening, so the expected values follow its rounding and not a formula
    // assumed here.
    BitBlt(target.dc(), 0, 0, 1, 1, dc, 0, 0, SRCCOPY);
    // The bitmap has to leave the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return GetRValue(target.at(0, 0));
}

class ImageBlend : public testing::Test {
protected:
    // ASSERT_TRUE returns only from this helper; the calling test carries on after a failed load.
    void Load(const wchar_t* fixture) { ASSERT_TRUE(image.LoadFile(Fixture(fixture).c_str())) << fixture; }
    CImage image;
};

TEST_F(ImageBlend, WhiteMaskDrawsThePictureOpaqueAtHalfHeight)
{
    Load(L"icon_white_mask.gif");
    EXPECT_EQ(image.m_Bitmap.bmWidth, 16);
    EXPECT_EQ(image.m_Bitmap.bmHeight, 32);
    Canvas canvas(40, 40, RGB(100, 100, 100));
    // Sizes of -1 take the whole picture, here 16 x 16, so from (4, 4) it covers columns and rows
    // 4 to 19 and 20 is the first one outside.
    EXPECT_NE(AlphaBlendImage(image, canvas.dc(), 4, 4, 0, 0, -1, -1, 255), 0);

    const COLORREF red = RGB(Expand5(31), 0, 0);
    EXPECT_EQ(canvas.at(4, 4), red);
    EXPECT_EQ(canvas.at(19, 19), red);
    EXPECT_EQ(canvas.at(20, 19), RGB(100, 100, 100)) << "right of the icon";
    EXPECT_EQ(canvas.at(19, 20), RGB(100, 100, 100)) << "below the icon: the mask half is not drawn";
}

TEST_F(ImageBlend, BlackMaskChangesNothingVisible)
{
    Load(L"icon_black_mask.gif");
    // Exact equality needs backgrounds that survive 5 bits a channel: 132 shifts down to 16, and
    // 16 widens back to 16 x 8 + 4 = 132.
    for (COLORREF background : { RGB(255, 255, 255), RGB(132, 132, 132) }) {
        Canvas canvas(16, 16, background);
        EXPECT_NE(AlphaBlendImage(image, canvas.dc(), 0, 0, 0, 0, -1, -1, 255), 0);
        EXPECT_EQ(canvas.at(0, 0), background);
        EXPECT_EQ(canvas.at(15, 15), background);
    }
}

TEST_F(ImageBlend, GreyMaskMixesHalfAndHalf)
{
    // Black picture through a mask of grey level 16 (of 31) over white: F = 16 x 1057,
    // 31 x (32767 - F) / 32767 = 15.
    Load(L"icon_grey16_mask.gif");
    Canvas canvas(16, 16, RGB(255, 255, 255));
    EXPECT_NE(AlphaBlendImage(image, canvas.dc(), 0, 0, 0, 0, -1, -1, 255), 0);
    // The division leaves no remainder: F is 16912, 32767 - 16912 = 15855, and 31 x 15855 = 15 x
    // 32767. The factor 1057 is 32767 / 31, which gives mask level 31 the full weight.
    const BYTE half = Expand5(15);
    EXPECT_EQ(canvas.at(7, 7), RGB(half, half, half));
}

TEST_F(ImageBlend, OversizeAndNegativeSizesAreClippedToTheImage)
{
    Load(L"icon_white_mask.gif");
    // A size of -1 and one beyond the image must both end at the picture's 16 pixels.
    for (int size : { -1, 100 }) {
        Canvas canvas(40, 40, RGB(0, 0, 255));
        EXPECT_NE(AlphaBlendImage(image, canvas.dc(), 0, 0, 0, 0, size, size, 255), 0) << size;
        EXPECT_EQ(canvas.at(15, 15), RGB(Expand5(31), 0, 0)) << size;
        EXPECT_EQ(canvas.at(16, 15), RGB(0, 0, 255)) << size;
        EXPECT_EQ(canvas.at(15, 16), RGB(0, 0, 255)) << size;
    }
}

TEST_F(ImageBlend, PartialHeightUsesEachRowsOwnMask)
{
    Load(L"icon_white_mask.gif");
    Canvas canvas(16, 16, RGB(0, 0, 255));
    // Only 8 of the 16 picture rows are drawn, yet the mask still starts 16 rows down: row 7
    // belongs with mask row 16 + 7 = 23, not 8 + 7 = 15.
    EXPECT_NE(AlphaBlendImage(image, canvas.dc(), 0, 0, 0, 0, 16, 8, 255), 0);
    EXPECT_EQ(canvas.at(0, 7), RGB(Expand5(31), 0, 0)) << "opaque through the white mask";
    EXPECT_EQ(canvas.at(0, 8), RGB(0, 0, 255)) << "not drawn";
}

TEST_F(ImageBlend, NarrowImageMatchesEveryPixelWithItsOwnMask)
{
    // 3 pixels wide: 16-bit DIB rows are padded, the columns must not slide.
    Load(L"icon_columns.gif");
    Canvas canvas(3, 4, RGB(255, 255, 255));
    EXPECT_NE(AlphaBlendImage(image, canvas.dc(), 0, 0, 0, 0, -1, -1, 255), 0);
    const BYTE full = Expand5(31);
    // Three 16-bit pixels take 6 bytes, padded to 8. Stepping by 6 would shift the columns one
    // pixel further with each row, so every row is checked.
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(canvas.at(0, row), RGB(full, 0, 0)) << row;
        EXPECT_EQ(canvas.at(1, row), RGB(255, 255, 255)) << row;
        EXPECT_EQ(canvas.at(2, row), RGB(0, 0, full)) << row;
    }
}

// Enlarged, each pixel of picture and mask is repeated: blended, every column of the
// narrow image keeps its own colour and transparency over its whole widened band.
TEST_F(ImageBlend, AScaledImageRepeatsEachPixelOfPictureAndMask)
{
    Load(L"icon_columns.gif");
    const BYTE full = Expand5(31);
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF columns[3] = { RGB(full, 0, 0), white, RGB(0, 0, full) };
    for (int factor : { 1, 2, 3 }) {
        CImage scaled;
        ASSERT_TRUE(scaled.LoadScaled(image, factor)) << factor;
        EXPECT_EQ(scaled.m_Bitmap.bmWidth, 3 * factor);
        // The height counts 4 picture rows and 4 mask rows; abs accepts a height of either sign.
        EXPECT_EQ(std::abs(static_cast<int>(scaled.m_Bitmap.bmHeight)), 8 * factor);
        Canvas canvas(3 * factor, 4 * factor, white);
        EXPECT_NE(AlphaBlendImage(scaled, canvas.dc(), 0, 0, 0, 0, -1, -1, 255), 0);
        // Dividing by the factor finds the source column: at factor 3, x = 5 falls in column 1.
        for (int x = 0; x < 3 * factor; ++x)
            for (int y = 0; y < 4 * factor; ++y)
                EXPECT_EQ(canvas.at(x, y), columns[x / factor]) << factor << ": " << x << "," << y;
    }
    // An empty source and a factor of 0 are both refused.
    CImage none;
    EXPECT_FALSE(none.LoadScaled(CImage(), 2)) << "nothing to scale";
    EXPECT_FALSE(none.LoadScaled(image, 0));
}

TEST_F(ImageBlend, ZeroOpacityLeavesTheBackground)
{
    Load(L"icon_white_mask.gif");
    Canvas canvas(16, 16, RGB(132, 132, 132));
    // The low byte of 0x100 is 0, which means fully transparent; the call still reports success.
    EXPECT_NE(AlphaBlendImage(image, canvas.dc(), 0, 0, 0, 0, -1, -1, 0x100), 0) << "only the low byte counts";
    EXPECT_EQ(canvas.at(5, 5), RGB(132, 132, 132));
}

TEST_F(ImageBlend, NothingIsDrawnWithoutAnEvenImage)
{
    Canvas canvas(16, 16, RGB(7, 7, 7));
    EXPECT_FALSE(image.LoadFile(Fixture(L"no-such-icon.gif").c_str()));
    EXPECT_EQ(image.m_hBitmap, nullptr);
    EXPECT_EQ(AlphaBlendImage(image, canvas.dc(), 0, 0, 0, 0, -1, -1, 255), 0);

    // An odd height cannot be split into a picture and a mask of equal size, so the image loads
    // but is not blended.
    Load(L"icon_odd_height.gif");
    EXPECT_EQ(AlphaBlendImage(image, canvas.dc(), 0, 0, 0, 0, -1, -1, 255), 0);
    EXPECT_EQ(canvas.at(0, 0), RGB(7, 7, 7));

    // A failed load releases the image held before.
    Load(L"icon_white_mask.gif");
    EXPECT_FALSE(image.LoadFile(Fixture(L"no-such-icon.gif").c_str()));
    EXPECT_EQ(AlphaBlendImage(image, canvas.dc(), 0, 0, 0, 0, -1, -1, 255), 0);
}

// A strip of three square frames: frame k filled with colour k, its corner pixel keyed.
HBITMAP MakeStrip(int s)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // A new memory DC holds a monochrome bitmap, and a bitmap compatible with it would be
    // monochrome too; the canvas's DC gives a colour strip.
    Canvas scratch(1, 1, 0);
    HBITMAP strip = CreateCompatibleBitmap(scratch.dc(), 3 * s, s);
    HGDIOBJ old = SelectObject(dc, strip);
    const COLORREF colours[] = { RGB(10, 0, 0), RGB(0, 200, 0), RGB(0, 0, 30) };
    for (int k = 0; k < 3; ++k) {
        RECT r = { k * s, 0, (k + 1) * s, s };
        HBRUSH brush = CreateSolidBrush(colours[k]);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        SetPixel(dc, k * s, 0, BADGE_KEY_COLOUR);
    }
    // A bitmap can be selected into only one DC at a time, so it is freed here for the code that
    // draws from it. The caller deletes the strip.
    SelectObject(dc, old);
    DeleteDC(dc);
    return strip;
}

TEST(StripFrame, DrawsTheChosenFrameAtTheCornerForTheScreen)
{
    const struct {
        bool hiRes;
        // s is the side of a frame, at the distance of its top left corner from the canvas's left
        // and top edges.
        int s, at;
    } screens[] = { { false, 10, 8 }, { true, 16, 20 } };
    for (const auto& screen : screens) {
        g_bHiRes = screen.hiRes;
        HBITMAP strip = MakeStrip(screen.s);
        Canvas canvas(60, 60, RGB(255, 255, 255));
        // Frames are numbered from 1, so 2 picks the green one, filled with k = 1.
        EXPECT_TRUE(DrawStripFrame(canvas.dc(), strip, 2));
        EXPECT_EQ(canvas.at(screen.at, screen.at), RGB(255, 255, 255)) << "key colour left out";
        EXPECT_EQ(canvas.at(screen.at + 1, screen.at), RGB(0, 200, 0));
        // For the small strip the frame spans 8 to 17: 8 + 10 - 1 = 17 is its last pixel and 18 is
        // background again.
        EXPECT_EQ(canvas.at(screen.at + screen.s - 1, screen.at + screen.s - 1), RGB(0, 200, 0));
        EXPECT_EQ(canvas.at(screen.at + screen.s, screen.at), RGB(255, 255, 255));
        EXPECT_EQ(canvas.at(screen.at - 1, screen.at + 1), RGB(255, 255, 255));

        // The numbers just outside 1 to 3 must be refused.
        EXPECT_FALSE(DrawStripFrame(canvas.dc(), strip, 0));
        EXPECT_FALSE(DrawStripFrame(canvas.dc(), strip, 4));
        DeleteObject(strip);
    }
    // The flag is global, so it is put back for the tests that run later in the same process.
    g_bHiRes = false;
}

}  // namespace
