// GDI of the handheld beyond the desktop's.
#pragma once
#include <windows.h>

extern "C" {
// Copies a rectangle, leaving out the pixels of the transparent colour. The source
// is a device context or a bitmap.
BOOL TransparentImage(HDC hdcDest, LONG DstX, LONG DstY, LONG DstCx, LONG DstCy,
                      HANDLE hSrc, LONG SrcX, LONG SrcY, LONG SrcCx, LONG SrcCy,
                      COLORREF TransparentColor);
}
