/*
 * Draws into a memory DC whose bitmap bits stay readable through a pointer, so that tests can look
 * up and count pixels.
 */
#include "Canvas.h"

#include "Image.h"

Canvas::Canvas(int w, int h, COLORREF fill) : m_w(w), m_h(h)
{
    m_dc = CreateCompatibleDC(nullptr);
    m_bmp = CreateDib32(w, h, &m_bits);
    m_old = SelectObject(m_dc, m_bmp);
    // The bitmap keeps red in the high byte, COLORREF in the low one: pure red is 0xFF0000 here
    // but 0x0000FF there.
    for (int i = 0; i < w * h; ++i)
        m_bits[i] = (GetRValue(fill) << 16) | (GetGValue(fill) << 8) | GetBValue(fill);
}

Canvas::~Canvas()
{
    // A bitmap cannot be deleted while it is selected into a DC.
    SelectObject(m_dc, m_old);
    DeleteObject(m_bmp);
    DeleteDC(m_dc);
}

COLORREF Canvas::at(int x, int y) const
{
    // GDI batches its drawing; without the flush the bits could be out of date.
    GdiFlush();
    const DWORD p = m_bits[y * m_w + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

int Canvas::count(COLORREF c, int x0, int y0, int x1, int y1) const
{
    if (x1 < 0)
        x1 = m_w;
    if (y1 < 0)
        y1 = m_h;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += at(x, y) == c;
    return n;
}
