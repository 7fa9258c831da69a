/*
 * Builds and runs the popup menu of a record list, and paints its two-line rows. A tap goes
 * through OpenMenu: the list's BuildMenu makes the menu, TrackListMenu returns the chosen command,
 * and RunCommand checks the row before calling the list's own operation. DrawRecordRow paints a
 * row as two DrawLinePair calls, top line first, narrowing its rectangle on the way. Nothing is
 * kept here between calls; the records stay with the list class.
 */
#include "ListRows.h"

#include "Cfg.h"
#include "DialogBase.h"
#include "Screen.h"
#include "ScopedHandles.h"
#include "Strings.h"
#include "aygshell.h"

#include <commctrl.h>
#include <windowsx.h>

namespace {

// Copies the description of the stock system font and changes only the weight, so bold and normal
// text share one face. The caller owns the font and must delete it.
HFONT CreateSystemFont(LONG weight)
{
    LOGFONTW lf = {};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(lf), &lf);
    lf.lfWeight = weight;
    return CreateFontIndirectW(&lf);
}

void DrawLine(HDC dc, HFONT font, COLORREF colour, LPCWSTR text, RECT& rc, UINT format)
{
    // Callers pass null for a text the row does not have; nothing is drawn then.
    if (!text || !text[0])
        return;
    SelectedObject selected(dc, font);
    SetTextColor(dc, colour);
    // DT_NOPREFIX keeps an ampersand in a name or SMS as a plain character instead of an underline
    // mark.
    DrawTextW(dc, text, -1, &rc, format | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

}  // namespace

INT_PTR RunPropertiesDialog(CDialogBase* dialog, HWND list)
{
    // Owned by the window holding the list, which stays disabled while the dialog is up:
    // neither its soft keys nor its rows (a record the dialog edits removed) can be
    // reached behind it, and the dialog stays above it.
    HWND host = list ? GetAncestor(list, GA_ROOT) : nullptr;
    const INT_PTR result = DoModal(dialog, g_hInstance, IDD_CFG_PROPERTIES, host);
    // The host may have been destroyed while the modal loop ran, so its handle is checked before
    // use.
    if (host && IsWindow(host))
        SetForegroundWindow(host);
    if (list)
        InvalidateRect(list, nullptr, FALSE);
    return result;
}

HMENU BuildListMenu(bool moves, int row, int count, bool rowCommands)
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return nullptr;
    if (moves) {
        // With 3 records, row 0 gets only the move down, row 2 only the move up, and row 1 both.
        if (row > 0)
            AppendMenuW(menu, MF_STRING, IDM_LIST_UP, LoadStr(IDS_MENU_UP));
        if (row < count - 1)
            AppendMenuW(menu, MF_STRING, IDM_LIST_DOWN, LoadStr(IDS_MENU_DOWN));
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    }
    AppendMenuW(menu, MF_STRING, IDM_LIST_NEW, LoadStr(IDS_MENU_NEW));
    if (rowCommands) {
        AppendMenuW(menu, MF_STRING, IDM_LIST_DELETE, LoadStr(IDS_MENU_DELETE));
        AppendMenuW(menu, MF_STRING, IDM_LIST_PROPERTIES, LoadStr(IDS_MENU_PROPERTIES));
    }
    return menu;
}

UINT TrackListMenu(HWND list, HMENU menu, POINT client)
{
    if (!menu)
        return 0;
    ClientToScreen(list, &client);
    // TPM_RETURNCMD makes the call return the command id, or 0 when the menu is closed without a
    // choice, instead of sending WM_COMMAND to the list.
    return static_cast<UINT>(TrackPopupMenuEx(menu, TPM_RETURNCMD, client.x, client.y, list, nullptr));
}

void CRecordListMenu::RunCommand(UINT command, int row)
{
    const bool valid = row >= 0 && row < RecordCount();
    switch (command) {
    case IDM_LIST_NEW:
        NewRecord(valid ? row : -1);
        break;
    case IDM_LIST_DELETE:
        if (valid)
            DeleteRecord(row);
        break;
    case IDM_LIST_UP:
        // The lower index goes first in both moves: for row 2, up swaps (1, 2) and down swaps (2,
        // 3).
        if (valid && row > 0)
            SwapRecords(row - 1, row);
        break;
    case IDM_LIST_DOWN:
        if (valid && row < RecordCount() - 1)
            SwapRecords(row, row + 1);
        break;
    case IDM_LIST_PROPERTIES:
        if (valid)
            EditRecord(row);
        break;
    default:
        // The row is passed on unchecked, and the 0 of a dismissed menu arrives here too, so an
        // override has to test both.
        OtherCommand(command, row);
        break;
    }
}

void CRecordListMenu::OpenMenu(HWND list, LPARAM at, int row)
{
    HMENU menu = BuildMenu(row);
    const UINT command = TrackListMenu(list, menu, { GET_X_LPARAM(at), GET_Y_LPARAM(at) });
    // The menu goes before the command runs, since a command may open a modal dialog; only the id
    // is needed from here on.
    if (menu)
        DestroyMenu(menu);
    RunCommand(command, row);
    InvalidateRect(list, nullptr, FALSE);
}

BOOL CRecordList::MeasureItem(MEASUREITEMSTRUCT* mis)
{
    mis->itemHeight = HiResPx(30, 60);
    return TRUE;
}

int HitRow(HWND list, LPARAM lParam)
{
    LVHITTESTINFO hit = {};
    hit.pt.x = GET_X_LPARAM(lParam);
    hit.pt.y = GET_Y_LPARAM(lParam);
    return static_cast<int>(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

bool IsHold(HWND list, LPARAM lParam)
{
    SHRGINFO shrg = {};
    shrg.cbSize = sizeof(shrg);
    shrg.hwndClient = list;
    shrg.ptDown.x = GET_X_LPARAM(lParam);
    shrg.ptDown.y = GET_Y_LPARAM(lParam);
    shrg.dwFlags = SHRG_RETURNCMD;
    return SHRecognizeGesture(&shrg) == GN_CONTEXTMENU;
}

namespace {

// One line of a row: `right` keeps its room at the right edge, `left` gives way to it.
void DrawLinePair(HDC dc, const RECT& rc, UINT vertical, HFONT leftFont, COLORREF leftColor, LPCWSTR left,
                  HFONT rightFont, COLORREF rightColor, LPCWSTR right)
{
    RECT rightRc = rc;
    DrawLine(dc, rightFont, rightColor, right, rightRc, DT_RIGHT | vertical);
    RECT leftRc = rc;
    if (right && right[0]) {
        SIZE size = {};
        SelectedObject selected(dc, rightFont);
        GetTextExtentPoint32W(dc, right, lstrlenW(right), &size);
        // The width is measured with the right text's own font selected, as another weight would
        // give another width. With a right edge at 240, a text 60 wide and a gap of 4, the left
        // text ends at 176.
        leftRc.right -= size.cx + HiResPx(4, 8);
    }
    DrawLine(dc, leftFont, leftColor, left, leftRc, DT_LEFT | vertical);
}

}  // namespace

void DrawRecordRow(HWND list, HDC dc, const RECT& row, int index, int indent, LPCWSTR capt, LPCWSTR numb, LPCWSTR text,
                   LPCWSTR counter)
{
    {
        UniqueBrush stripe(CreateSolidBrush(index & 1 ? RGB(240, 240, 240) : RGB(255, 255, 255)));
        // The stripe fills the whole row, before the rectangle is narrowed for the texts.
        FillRect(dc, &row, stripe.Get());
    }
    UniqueFont bold(CreateSystemFont(FW_BOLD)), normal(CreateSystemFont(FW_NORMAL));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT rc = row;
    rc.left += indent;
    RECT client = {};
    // A row reaching to 240 in a client area 227 wide is cut to 227, so right-aligned text stays
    // clear of the scroll bar.
    if (list && GetClientRect(list, &client) && client.right < rc.right)
        rc.right = client.right;
    rc.right -= HiResPx(3, 6);
    rc.top -= HiResPx(1, 2);
    // The number keeps its room at the right; the name gives way.
    DrawLinePair(dc, rc, DT_TOP, bold.Get(), RGB(0, 0, 0), capt, normal.Get(), RGB(200, 0, 0), numb);
    // Only the second line is aligned to the bottom, so this moves it up and leaves the first
    // where it was drawn.
    rc.bottom -= HiResPx(2, 4);
    DrawLinePair(dc, rc, DT_BOTTOM, normal.Get(), RGB(0, 0, 200), text, normal.Get(), RGB(0, 0, 0), counter);
    SetBkMode(dc, oldMode);
}
