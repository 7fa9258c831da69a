/*
 * Loads bitmaps from files, enlarges them and draws them with GDI. CImage owns one bitmap; both
 * ways of filling it first release the old one and take the new handle only once its dimensions
 * are read, so a failed call leaves the image empty. AlphaBlendImage mixes background, picture and
 * mask in memory before one final copy to the DC. DrawStripFrame and CreateDib32 work on plain
 * handles instead.
 */
#include "Image.h"

#include "Screen.h"
#include "aygshell.h"
#include "cegdi.h"

#include <cstdlib>

#include <ScopedHandles.h>

CImage::~CImage()
{
    Release();
}

void CImage::Release()
{
    if (m_hBitmap) {
        DeleteObject(m_hBitmap);
        m_hBitmap = nullptr;
    }
    m_Bitmap = BITMAP{};
}

bool CImage::LoadFile(LPCWSTR path)
{
    Release();
    UniqueBitmap bitmap(SHLoadImageFile(path));
    if (!bitmap)
        return false;
    if (GetObjectW(bitmap.Get(), sizeof(m_Bitmap), &m_Bitmap) != sizeof(m_Bitmap)) {
        m_Bitmap = BITMAP{};
        return false;
    }
    m_hBitmap = bitmap.Release();
    return true;
}

// `from` must be another image: this one is released before `from` is read, so passing the image
// itself ends with nothing held and false.
bool CImage::LoadScaled(const CImage& from, int factor)
{
    Release();
    const int w = from.m_Bitmap.bmWidth, h = std::abs(static_cast<int>(from.m_Bitmap.bmHeight));
    if (!from.m_hBitmap || factor < 1 || w <= 0 || h <= 0)
        return false;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = w * factor;
    bmi.bmiHeader.biHeight = -h * factor;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    bmi.bmiHeader.biCompression = BI_RGB;
    UniqueMemDC target(CreateCompatibleDC(nullptr)), source(CreateCompatibleDC(nullptr));
    void* bits = nullptr;
    UniqueBitmap scaled(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!target || !source || !scaled || !bits)
        return false;
    {
        SelectedObject to(target.Get(), scaled.Get());
        SelectedObject of(source.Get(), from.m_hBitmap);
        // COLORONCOLOR enlarges by repeating pixels without mixing neighbours. With factor 2 a 16
        // x 32 image becomes 32 x 64, and its mask still starts exactly halfway down.
        SetStretchBltMode(target.Get(), COLORONCOLOR);
        StretchBlt(target.Get(), 0, 0, w * factor, h * factor, source.Get(), 0, 0, w, h, SRCCOPY);
    }
    GdiFlush();
    if (GetObjectW(scaled.Get(), sizeof(m_Bitmap), &m_Bitmap) != sizeof(m_Bitmap)) {
        m_Bitmap = BITMAP{};
        return false;
    }
    m_hBitmap = scaled.Release();
    return true;
}

namespace {

// One channel of a 5-5-5 pixel blended as the handheld does it: integer arithmetic,
// every division truncating.
inline unsigned BlendChannel(unsigned picture, unsigned background, unsigned mask, unsigned alpha,
                             unsigned opacity)
{
    // With picture 31, background 10, a full mask of 32767 and opacity 128, the caller's alpha is
    // 16447: the picture gives 31 * 128 / 255 = 15, the background 10 * 16320 / 32767 = 4,
    // together 19. As both parts are truncated the sum stays within 31, so no channel spills into
    // its neighbour.
    return ((picture * mask / 32767) * opacity) / 255 + (background * (32767 - alpha)) / 32767;
}

}  // namespace

int AlphaBlendImage(const CImage& image, HDC hdc, int x, int y, int sx, int sy, int w, int h,
                    int opacity)
{
    const int imageHeight = std::abs(static_cast<int>(image.m_Bitmap.bmHeight));
    const int imageWidth = image.m_Bitmap.bmWidth;
    if (!image.m_hBitmap || imageHeight % 2 != 0 || sx < 0 || sy < 0)
        return 0;

    const int half = imageHeight / 2;
    // The picture must stop where the mask begins: for a 32 x 64 image with sy 8, h = -1 becomes
    // 24. An offset beyond the picture gives a size of zero or less, which is turned away below.
    if (h < 0 || h > half - sy)
        h = half - sy;
    if (w < 0 || w > imageWidth - sx)
        w = imageWidth - sx;
    if (w <= 0 || h <= 0)
        return 0;

    // Three bands, top-down: background, picture, mask.
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = -3 * h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 16;
    bmi.bmiHeader.biCompression = BI_RGB;

    UniqueMemDC work(CreateCompatibleDC(hdc));
    if (!work)
        return 0;
    void* bits = nullptr;
    UniqueBitmap section(CreateDIBSection(work.Get(), &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!section || !bits)
        return 0;
    SelectedObject selectedSection(work.Get(), section.Get());

    BitBlt(work.Get(), 0, 0, w, h, hdc, x, y, SRCCOPY);
    {
        UniqueMemDC source(CreateCompatibleDC(hdc));
        if (source) {
            SelectedObject selectedImage(source.Get(), image.m_hBitmap);
            BitBlt(work.Get(), 0, h, w, h, source.Get(), sx, sy, SRCCOPY);
            // Each picture row's mask lies half the image below it.
            BitBlt(work.Get(), 0, 2 * h, w, h, source.Get(), sx, sy + half, SRCCOPY);
        }
    }
    // GDI may still be batching the copies; they must be finished before the pixels are used
    // through `bits`.
    GdiFlush();

    const unsigned op = static_cast<unsigned>(opacity) & 0xFF;
    // DIB rows are padded to four bytes: 5 pixels take 10 bytes and a stride of 12.
    const size_t stride = (static_cast<size_t>(w) * 2 + 3) & ~static_cast<size_t>(3);
    BYTE* base = static_cast<BYTE*>(bits);
    for (int r = 0; r < h; ++r) {
        WORD* background = reinterpret_cast<WORD*>(base + stride * r);
        const WORD* picture = reinterpret_cast<const WORD*>(base + stride * (r + h));
        const WORD* mask = reinterpret_cast<const WORD*>(base + stride * (r + 2 * h));
        for (int c = 0; c < w; ++c) {
            // The whole 15-bit mask word serves as one weight, so a grey of 16 gives 16912 of
            // 32767, about 16/31. Dropping the top bit keeps the weight within 32767, so the
            // unsigned subtraction in BlendChannel cannot wrap.
            const unsigned f = mask[c] & 0x7FFF;
            const unsigned a = f * op / 255;
            const unsigned p = picture[c], b = background[c];
            unsigned red = BlendChannel((p >> 10) & 31, (b >> 10) & 31, f, a, op);
            unsigned green = BlendChannel((p >> 5) & 31, (b >> 5) & 31, f, a, op);
            unsigned blue = BlendChannel(p & 31, b & 31, f, a, op);
            background[c] = static_cast<WORD>((b & 0x8000) | (red << 10) | (green << 5) | blue);
        }
    }

    return BitBlt(hdc, x, y, w, h, work.Get(), 0, 0, SRCCOPY);
}

BOOL DrawStripFrame(HDC hdc, HBITMAP strip, int frame)
{
    BITMAP bm = {};
    if (!strip || GetObjectW(strip, sizeof(bm), &bm) != sizeof(bm))
        return FALSE;
    const int s = std::abs(static_cast<int>(bm.bmHeight));
    // A frame is as wide as the strip is high: in a 48 x 16 strip frame 2 starts at x 16, while
    // frame 4 would need 64 columns and is refused.
    if (frame < 1 || s <= 0 || frame * s > bm.bmWidth)
        return FALSE;

    UniqueMemDC mem(CreateCompatibleDC(hdc));
    if (!mem)
        return FALSE;
    SelectedObject selected(mem.Get(), strip);
    const int at = HiResPx(8, 20);
    return TransparentImage(hdc, at, at, s, s, mem.Get(), (frame - 1) * s, 0, s, s, BADGE_KEY_COLOUR);
}

HBITMAP CreateDib32(int width, int height, DWORD** bits)
{
    *bits = nullptr;
    if (width <= 0 || height <= 0)
        return nullptr;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    // The caller owns the bitmap, and the pixels are valid only until it is deleted. Four-byte
    // pixels need no row padding, so pixel (x, y) is bits[y * width + x].
    return CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(bits), nullptr, 0);
}
