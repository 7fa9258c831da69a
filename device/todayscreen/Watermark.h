// The Today screen's wallpaper: a pale blue gradient crossed by thin diagonal stripes,
// drawn by a formula so that any part of it can be reproduced exactly.
#pragma once
#include <windows.h>

// The colour of the wallpaper's pixel (x, y) on a screen of width x height.
COLORREF WatermarkColorAt(int x, int y, int width, int height);

// The whole wallpaper as a 32-bit DIB section of width x height; null on failure.
HBITMAP CreateWatermarkBitmap(int width, int height);
