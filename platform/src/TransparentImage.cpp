/*
 * Draws an image with one colour left out, taking the source either as a device context or as a
 * bitmap. A bitmap is first selected into a temporary memory context, since TransparentBlt reads
 * from a context.
 */
#include "cegdi.h"

extern "C" BOOL TransparentImage(HDC hdcDest, LONG DstX, LONG DstY, LONG DstCx, LONG DstCy,
                                 HANDLE hSrc, LONG SrcX, LONG SrcY, LONG SrcCx, LONG SrcCy,
                                 COLORREF TransparentColor)
{
    DWORD type = GetObjectType(hSrc);
    if (type == OBJ_DC || type == OBJ_MEMDC)
        return TransparentBlt(hdcDest, DstX, DstY, DstCx, DstCy, static_cast<HDC>(hSrc), SrcX, SrcY,
                              SrcCx, SrcCy, TransparentColor);
    if (type != OBJ_BITMAP)
        return FALSE;

    HDC mem = CreateCompatibleDC(hdcDest);
    if (!mem)
        return FALSE;
    HGDIOBJ old = SelectObject(mem, hSrc);
    BOOL ok = TransparentBlt(hdcDest, DstX, DstY, DstCx, DstCy, mem, SrcX, SrcY, SrcCx, SrcCy,
                             TransparentColor);
    // The bitmap must be out of the context before that is deleted; it still belongs to the
    // caller.
    SelectObject(mem, old);
    DeleteDC(mem);
    return ok;
}
