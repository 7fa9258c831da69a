#include "Watermark.h"

#include "Image.h"

namespace {

int Blend(int top, int bottom, int y, int height)
{
    return height > 1 ? top + (bottom - top) * y / (height - 1) : top;
}

}  // namespace

COLORREF WatermarkColorAt(int x, int y, int width, int height)
{
    (void)width;
    int r = Blend(150, 236, y, height);
    int g = Blend(190, 244, y, height);
    int b = Blend(232, 255, y, height);
    // Stripes every 24 pixels, rising to the right: recognisable in a screenshot and
    // different on every row, so a misplaced piece of wallpaper shows.
    if ((x + y) % 24 < 3) {
        r -= 28;
        g -= 22;
        b -= 12;
    }
    return RGB(r, g, b);
}

HBITMAP CreateWatermarkBitmap(int width, int height)
{
    DWORD* pixel = nullptr;
    HBITMAP bitmap = CreateDib32(width, height, &pixel);
    if (!bitmap)
        return nullptr;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            COLORREF c = WatermarkColorAt(x, y, width, height);
            *pixel++ = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    }
    GdiFlush();
    return bitmap;
}
