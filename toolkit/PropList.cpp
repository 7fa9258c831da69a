#include "PropList.h"

#include "InplaceEditor.h"
#include "Profile.h"
#include "Screen.h"
#include "ScopedHandles.h"
#include "Strings.h"
#include "Toolkit.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cstdio>
#include <memory>

// Beyond the desktop's extended styles: the handheld's list view without horizontal
// scrolling.
#ifndef LVS_EX_NOHSCROLL
#define LVS_EX_NOHSCROLL 0x10000000
#endif


namespace {

LRESULT CALLBACK PropListSubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CPropList* list = reinterpret_cast<CPropList*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return list ? list->WindowProc(hwnd, msg, wParam, lParam) : DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A bold font from the stock system font, for labels and the style letters.
HFONT CreateBoldSystemFont(bool italic, BYTE quality)
{
    LOGFONTW lf = {};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(lf), &lf);
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = italic ? TRUE : FALSE;
    lf.lfQuality = quality;
    return CreateFontIndirectW(&lf);
}

// One style letter (or the size) right-aligned in `rc`, in its own font.
void DrawStyleText(HDC dc, RECT& rc, LPCWSTR text, COLORREF colour, bool italic, BYTE quality)
{
    UniqueFont font(CreateBoldSystemFont(italic, quality));
    SelectedObject selected(dc, font.Get());
    SetTextColor(dc, colour);
    DrawTextW(dc, text, -1, &rc, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

// The size and the three style letters of a font row, from the right (PropFontStyleWidth
// pixels of it).
void DrawFontStyle(HDC dc, RECT rc, const FontStyle& style, COLORREF normal, COLORREF off)
{
    rc.right -= HiResPx(5, 10);
    DrawStyleText(dc, rc, LoadStr(IDS_FONT_SMOOTH_SHORT), style.bSmooth ? normal : off, false, CLEARTYPE_QUALITY);
    rc.right -= HiResPx(20, 40);
    DrawStyleText(dc, rc, LoadStr(IDS_FONT_ITALIC_SHORT), style.bItalic ? normal : off, true, DEFAULT_QUALITY);
    rc.right -= HiResPx(20, 40);
    DrawStyleText(dc, rc, LoadStr(IDS_FONT_BOLD_SHORT), style.bBold ? normal : off, false, DEFAULT_QUALITY);
    rc.right -= HiResPx(25, 50);
    WCHAR size[8];
    swprintf(size, 8, L"%d", style.bSize);
    DrawStyleText(dc, rc, size, normal, false, DEFAULT_QUALITY);
}

// A text value of at most cchMax characters (the buffer may hold no terminator there).
void CopyTextValue(const CPropItem& item, WCHAR (&text)[260])
{
    const WCHAR* value = static_cast<const WCHAR*>(item.pValue);
    size_t n = 0;
    while (n < item.cchMax && n < 259 && value[n])
        ++n;
    wmemcpy(text, value, n);
    text[n] = 0;
}

}  // namespace

int PropRowHeight()
{
    return HiResPx(30, 60);
}

int PropFontStyleWidth()
{
    // The steps DrawFontStyle takes, and the size's two digits.
    return HiResPx(5 + 20 + 20 + 25 + 20, 10 + 40 + 40 + 50 + 40);
}

void CPropList::FitColumn()
{
    // The one column is exactly as wide as the list's client area (without the vertical
    // scroll bar when there is one): nothing is left to scroll sideways to.
    if (!m_hWnd)
        return;
    RECT rc;
    GetClientRect(m_hWnd, &rc);
    if (rc.right <= 0)
        return;
    if (static_cast<int>(SendMessageW(m_hWnd, LVM_GETCOLUMNWIDTH, 0, 0)) != rc.right)
        SendMessageW(m_hWnd, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(rc.right, 0));
    if (GetWindowLongPtrW(m_hWnd, GWL_STYLE) & WS_HSCROLL)
        ShowScrollBar(m_hWnd, SB_HORZ, FALSE);
}

void FormatPropValue(const CPropItem& item, WCHAR (&text)[260])
{
    text[0] = 0;
    if (!item.pValue)
        return;
    switch (item.bType) {
    case PIT_TEXT:
    case PIT_FILE:
    case PIT_FONT:
        CopyTextValue(item, text);
        break;
    case PIT_FLOAT:
        swprintf(text, 260, L"%g", static_cast<double>(*static_cast<const float*>(item.pValue)));
        break;
    case PIT_INT:
        swprintf(text, 260, L"%d", *static_cast<const int*>(item.pValue));
        break;
    case PIT_UINT:
        swprintf(text, 260, L"%lu", static_cast<unsigned long>(*static_cast<const DWORD*>(item.pValue)));
        break;
    case PIT_HEX:
        swprintf(text, 260, L"0x%lX", static_cast<unsigned long>(*static_cast<const DWORD*>(item.pValue)));
        break;
    case PIT_CHOICE: {
        // A stored index that names no choice shows nothing rather than a stray pointer.
        const int index = *static_cast<const int*>(item.pValue);
        if (item.ppChoiceText && index >= 0 && index < item.bChoiceCount && item.ppChoiceText[index])
            swprintf(text, 260, L"%ls", item.ppChoiceText[index]);
        break;
    }
    case PIT_COLOR: {
        const COLORREF c = *static_cast<const COLORREF*>(item.pValue);
        swprintf(text, 260, L"%d, %d, %d", GetRValue(c), GetGValue(c), GetBValue(c));
        break;
    }
    }
}

CPropList::~CPropList()
{
    // The window normally went first (WM_NCDESTROY unhooks it); a list deleted while its
    // window lives must not leave the window pointing at it.
    if (m_hWnd && IsWindow(m_hWnd)) {
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnPrevProc));
        // An open editor's control goes first: it points at the editor deleted below.
        if (m_pEditor)
            DestroyWindow(m_pEditor->GetHwnd());
        FreeItems();
    }
    delete m_pEditor;
}

bool CPropList::Attach(HWND listView)
{
    if (!listView)
        return false;
    m_hWnd = listView;
    SetWindowLongPtrW(listView, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_pfnPrevProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(listView, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PropListSubclassProc)));

    const DWORD extra = LVS_EX_GRIDLINES | LVS_EX_NOHSCROLL;
    SendMessageW(listView, LVM_SETEXTENDEDLISTVIEWSTYLE, extra, extra);
    SendMessageW(listView, LVM_DELETEALLITEMS, 0, 0);
    LVCOLUMNW col = {};
    col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    col.fmt = LVCFMT_LEFT;
    col.cx = 50;
    col.pszText = const_cast<LPWSTR>(L"");
    col.iSubItem = 0;
    SendMessageW(listView, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
    // The list view asked for its row height when it was created, before the host could
    // answer: setting its font again asks once more.
    SendMessageW(listView, WM_SETFONT, SendMessageW(listView, WM_GETFONT, 0, 0), FALSE);
    FitColumn();
    return true;
}

void CPropList::AddProperty(UINT labelId, void* pValue, WORD cchMax, BYTE type, LPCWSTR const* ppChoiceText,
                            const int* pChoiceData, BYTE choiceCount, void* pExtra, DWORD flags)
{
    InsertProperty(GetCount(), LoadStr(labelId), pValue, cchMax, type, ppChoiceText, pChoiceData, choiceCount,
                   pExtra, flags);
}

void CPropList::InsertProperty(int index, LPCWSTR label, void* pValue, WORD cchMax, BYTE type,
                               LPCWSTR const* ppChoiceText, const int* pChoiceData, BYTE choiceCount, void* pExtra,
                               DWORD flags)
{
    std::unique_ptr<CPropItem> item(new (std::nothrow) CPropItem{ pValue, cchMax, type, pChoiceData, choiceCount,
                                                                  ppChoiceText, pExtra, flags });
    if (!item)
        return;
    LVITEMW lvi = {};
    lvi.mask = LVIF_TEXT | LVIF_PARAM;
    lvi.iItem = index;
    lvi.pszText = const_cast<LPWSTR>(label);
    lvi.lParam = reinterpret_cast<LPARAM>(item.get());
    if (SendMessageW(m_hWnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&lvi)) >= 0)
        item.release();  // the row owns it now; FreeItems deletes it
}

int CPropList::InsertItem(void* data, int index)
{
    LVITEMW lvi = {};
    lvi.mask = LVIF_PARAM;
    lvi.iItem = index < 0 ? GetCount() : index;
    lvi.lParam = reinterpret_cast<LPARAM>(data);
    return static_cast<int>(SendMessageW(m_hWnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&lvi)));
}

int CPropList::GetCount() const
{
    return m_hWnd ? static_cast<int>(SendMessageW(m_hWnd, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

CPropItem* CPropList::GetItem(int row) const
{
    LVITEMW lvi = {};
    lvi.mask = LVIF_PARAM;
    lvi.iItem = row;
    if (!m_hWnd || row < 0 || !SendMessageW(m_hWnd, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&lvi)))
        return nullptr;
    return reinterpret_cast<CPropItem*>(lvi.lParam);
}

void CPropList::FreeItems()
{
    const int count = GetCount();
    for (int row = 0; row < count; ++row) {
        delete GetItem(row);
        LVITEMW lvi = {};
        lvi.mask = LVIF_PARAM;
        lvi.iItem = row;
        lvi.lParam = 0;
        SendMessageW(m_hWnd, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&lvi));
    }
}

BOOL CPropList::MeasureItem(MEASUREITEMSTRUCT* mis)
{
    if (mis->CtlType != ODT_LISTVIEW)
        return FALSE;
    mis->itemHeight = PropRowHeight();
    return TRUE;
}

BOOL CPropList::DrawItem(const DRAWITEMSTRUCT* dis)
{
    const int row = static_cast<int>(dis->itemID);
    WCHAR label[260] = L"";
    LVITEMW lvi = {};
    lvi.iSubItem = 0;
    lvi.pszText = label;
    lvi.cchTextMax = 260;
    SendMessageW(m_hWnd, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&lvi));
    const CPropItem* item = GetItem(row);
    if (!item)
        return TRUE;

    HDC dc = dis->hDC;
    const bool readOnly = (item->dwFlags & PIF_READONLY) != 0;
    const COLORREF normal = readOnly ? RGB(150, 150, 150) : RGB(1, 1, 1);
    const COLORREF off = readOnly ? RGB(192, 192, 192) : RGB(128, 128, 128);

    // Text over the stripe without boxes of the DC's background colour; the DC's own mode
    // is given back at the end.
    const int bkMode = SetBkMode(dc, TRANSPARENT);
    RECT rc = dis->rcItem;
    {
        UniqueBrush stripe(CreateSolidBrush(row & 1 ? RGB(240, 240, 240) : RGB(255, 255, 255)));
        FillRect(dc, &rc, stripe.Get());
    }
    rc.left += 2;
    rc.top -= 2;

    // The property's name in the face's own width: the stock font's average width would
    // squeeze it into a condensed one.
    LOGFONTW labelFace = {};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(labelFace), &labelFace);
    labelFace.lfWidth = 0;
    labelFace.lfWeight = FW_BOLD;
    UniqueFont labelFont(CreateFontIndirectW(&labelFace));
    HGDIOBJ listFont = SelectObject(dc, labelFont.Get());
    SetTextColor(dc, normal);
    rc.top += HiResPx(1, 2);
    // The list never scrolls sideways: what is longer than the row ends in an ellipsis.
    DrawTextW(dc, label, -1, &rc, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    rc.left += 2;

    WCHAR value[260];
    FormatPropValue(*item, value);
    // The value's text stops short of a colour's swatch or a font's style letters.
    RECT valueRect = rc;
    if (item->bType == PIT_COLOR && item->pValue) {
        UniqueBrush swatch(CreateSolidBrush(*static_cast<const COLORREF*>(item->pValue)));
        SelectedObject selected(dc, swatch.Get());
        if (g_bHiRes)
            Rectangle(dc, rc.right - 70, rc.top + 8, rc.right - 10, dis->rcItem.bottom - 4);
        else
            Rectangle(dc, rc.right - 35, rc.top + 4, rc.right - 5, dis->rcItem.bottom - 3);
        valueRect.right -= HiResPx(40, 80);
    } else if (item->bType == PIT_FONT && item->pExtra) {
        DrawFontStyle(dc, rc, *static_cast<const FontStyle*>(item->pExtra), normal, off);
        valueRect.right -= PropFontStyleWidth();
    }

    SelectObject(dc, listFont);
    labelFont.Reset();
    SetTextColor(dc, normal);
    valueRect.bottom -= HiResPx(2, 4);
    // A path keeps its file name in view; any other value ends in the ellipsis.
    const UINT fit = item->bType == PIT_FILE ? DT_PATH_ELLIPSIS : DT_END_ELLIPSIS;
    DrawTextW(dc, value, -1, &valueRect, DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX | fit);
    SetBkMode(dc, bkMode);
    return TRUE;
}

LRESULT CPropList::OnCommand(HWND, WPARAM, LPARAM)
{
    return 0;
}

LRESULT CPropList::CallPrevious(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return m_pfnPrevProc ? CallWindowProcW(m_pfnPrevProc, hwnd, msg, wParam, lParam)
                         : DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CPropList::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_LBUTTONDOWN: {
        // Taps never reach the list view: no row is ever selected, a tap edits.
        LVHITTESTINFO hit = {};
        hit.pt.x = GET_X_LPARAM(lParam);
        hit.pt.y = GET_Y_LPARAM(lParam);
        BeginEdit(static_cast<int>(SendMessageW(hwnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))));
        return 0;
    }
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
        // The rows move under an open editor: commit it first.
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        break;
    case WM_DESTROY:
        if (m_pEditor)
            EndEdit(m_pEditor);
        FreeItems();
        break;
    case WM_NCDESTROY: {
        // The object may be deleted once its window is gone: unhook it now.
        WNDPROC prev = m_pfnPrevProc;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
        m_hWnd = nullptr;
        return CallWindowProcW(prev, hwnd, msg, wParam, lParam);
    }
    case WM_SIZE: {
        // The vertical scroll bar coming or going changes the client width too.
        const LRESULT result = CallPrevious(hwnd, msg, wParam, lParam);
        FitColumn();
        return result;
    }
    case WM_PL_ENDEDIT:
        if (lParam && reinterpret_cast<CInplaceEditor*>(lParam) == m_pEditor)
            EndEdit(m_pEditor);
        break;
    case WM_COMMAND:
        return OnCommand(hwnd, wParam, lParam);
    }
    return CallPrevious(hwnd, msg, wParam, lParam);
}
