// Icons with an alpha mask in their lower half, and the request badge strip.
#pragma once
#include <windows.h>

#include "InstallPaths.h"

// Badge strips of Saldovik.dll: three square frames side by side on a key colour.
#define BADGE_KEY_COLOUR RGB(1, 2, 3)

class CImage {
public:
    CImage() = default;
    virtual ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // Replaces the held bitmap with the decoded file; true when a bitmap is then held.
    bool LoadFile(LPCWSTR path);
    // Replaces the held bitmap with `from`'s enlarged `factor` times, picture and mask alike
    // (each pixel repeated, so the mask keeps its edges); true when a bitmap is then held.
    bool LoadScaled(const CImage& from, int factor);
    void Release();

    HBITMAP m_hBitmap = nullptr;
    BITMAP m_Bitmap = {};  // valid while m_hBitmap is held
};

// Blends the picture half of the image onto the DC through its mask half. Width and
// height of -1 (or beyond the image) mean the whole image; opacity 255 keeps the mask's
// own transparency. Returns the result of the final copy, 0 when nothing was drawn.
int AlphaBlendImage(const CImage& image, HDC hdc, int x, int y, int sx, int sy, int w, int h,
                    int opacity);

// Draws frame 1, 2 or 3 of the badge strip over the icon's corner.
BOOL DrawStripFrame(HDC hdc, HBITMAP strip, int frame);

// A 32-bit DIB section of width x height with its rows top-down, each pixel 0x00RRGGBB;
// `bits` receives the pixels. Null on failure.
HBITMAP CreateDib32(int width, int height, DWORD** bits);
