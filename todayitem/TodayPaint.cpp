#include "TodayItem.h"

#include "Image.h"
#include "Screen.h"
#include "SmsTextPaint.h"

#include <ScopedHandles.h>

namespace {

COLORREF ShellColour(UINT which)
{
    return static_cast<COLORREF>(SendMessageW(GetParent(g_hwndItem), TODAYM_GETCOLOR, which, 0));
}

// Draws one display item and measures it into Width and Height.
void PaintDisplayItem(HDC dc, CDisplayItem& item, const LOGFONTW& base)
{
    COLORREF colour = item.ThClr ? ShellColour(TODAYCOLOR_TEXT) : item.Clr;

    LOGFONTW lf = base;
    lstrcpynW(lf.lfFaceName, item.FntN, LF_FACESIZE);
    lf.lfHeight = item.Fnt.bSize;
    lf.lfWeight = item.Fnt.bBold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = item.Fnt.bItalic;
    lf.lfQuality = item.Fnt.bSmooth ? CLEARTYPE_QUALITY : DEFAULT_QUALITY;
    UniqueFont font(CreateFontIndirectW(&lf));
    RECT r;
    {
        SelectedObject selected(dc, font.Get());

        WCHAR expanded[260];
        LPCWSTR text = g_Profile.SMS;
        if (item.Capt[0]) {
            const float value = g_Profile.FormatDisplayString(item.Capt, expanded);
            text = expanded;
            if (item.CrV != 0.0f && IsCriticalValue(value, item.CrV))
                colour = item.CrClr;
        }

        // Measured without DT_VCENTER: with it, a zero-height box comes back about half a line
        // tall and the draw below would clip the line's top and bottom. SMS text is shown as
        // it came, so "&" is no mnemonic prefix.
        r = { item.Pos.x, item.Pos.y, item.Pos.x, item.Pos.y };
        DrawTextW(dc, text, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        if (r.right == r.left) {
            // An empty text still gets a box that can be grabbed and dragged.
            r.right = r.left + HiResPx(50, 100);
            r.bottom = r.top + item.Fnt.bSize;
        }
        if (item.Fnt.bItalic)
            r.right += 5;
        item.Width = static_cast<SHORT>(r.right - r.left);
        item.Height = static_cast<SHORT>(r.bottom - r.top);
        if (item.Pos.y + item.Height > g_nAutoHeight)
            g_nAutoHeight = item.Pos.y + item.Height;

        SetTextColor(dc, colour);
        DrawTextW(dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }  // the font is deselected before it is deleted
    font.Reset();
    if (g_bUnpinned)
        DrawFocusRect(dc, &r);
}

}  // namespace

bool IsCriticalValue(float value, float critical)
{
    return value < critical;
}

void PaintTodayItem(HDC hdc)
{
    RECT client;
    GetClientRect(g_hwndItem, &client);
    UniqueMemDC memDC(CreateCompatibleDC(hdc));
    UniqueBitmap canvas(CreateCompatibleBitmap(hdc, client.right, client.bottom));
    if (!memDC || !canvas)
        return;
    const HDC mem = memDC.Get();
    {
        SelectedObject selected(mem, canvas.Get());
        SetBkMode(mem, TRANSPARENT);

        if (g_bSelected) {
            UniqueBrush brush(CreateSolidBrush(ShellColour(TODAYCOLOR_HIGHLIGHT)));
            FillRect(mem, &client, brush.Get());
        } else {
            TODAYDRAWWATERMARKINFO info = { mem, client, g_hwndItem };
            SendMessageW(GetParent(g_hwndItem), TODAYM_DRAWWATERMARK, 0, reinterpret_cast<LPARAM>(&info));
        }

        LOGFONTW base;
        GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(base), &base);
        // The stock font's average width would force every item's font to it; each
        // item's face and size give its own width.
        base.lfWidth = 0;

        const int iconAt = HiResPx(2, 4);
        AlphaBlendImage(g_Profile.IconImage, mem, iconAt, iconAt, 0, 0, -1, -1, 255);
        const LONG state = g_nSendState;
        if (state != SEND_NONE)
            DrawStripFrame(mem, g_hbmBadges.Get(), static_cast<int>(state));

        g_nAutoHeight = g_Profile.IconImage.m_Bitmap.bmHeight / 2 + HiResPx(4, 8);

        if (g_Profile.DisplayItems.GetCount() == 0) {
            SetTextColor(mem, ShellColour(TODAYCOLOR_TEXT));
            RECT r = { HiResPx(28, 56), HiResPx(2, 4), client.right - HiResPx(2, 4), client.bottom };
            const int bottom = r.top + DrawWrappedSmsText(mem, g_Profile.SMS, r) + HiResPx(2, 4);
            if (bottom > g_nAutoHeight)
                g_nAutoHeight = bottom;
        } else {
            for (int i = 0; i < g_Profile.DisplayItems.GetCount(); ++i)
                PaintDisplayItem(mem, g_Profile.DisplayItems[i], base);
        }

        BitBlt(hdc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
    }
}
