// A 32-bit top-down DIB section in a memory DC, whose pixels a test reads directly.
#pragma once
#include <windows.h>

class Canvas {
public:
    Canvas(int w, int h, COLORREF fill);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return m_dc; }
    COLORREF at(int x, int y) const;
    // Pixels of exactly this colour in the rectangle [x0, x1) x [y0, y1); the whole canvas
    // by default.
    int count(COLORREF c, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) const;

private:
    int m_w, m_h;
    HDC m_dc;
    HBITMAP m_bmp;
    HGDIOBJ m_old;
    DWORD* m_bits = nullptr;
};
