#include "IncomingPage.h"

#include "Cfg.h"
#include "LearnDialog.h"
#include "ListRows.h"
#include "Profile.h"
#include "ProfileDialog.h"
#include "ProfileTransfer.h"
#include "Screen.h"
#include "Settings.h"
#include "Strings.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cstdio>

// --- CProfileList ---------------------------------------------------------------------

CProfile* CProfileList::GetProfile(int row) const
{
    LVITEMW lvi = {};
    lvi.mask = LVIF_PARAM;
    lvi.iItem = row;
    if (!m_hWnd || row < 0 || !SendMessageW(m_hWnd, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&lvi)))
        return nullptr;
    return reinterpret_cast<CProfile*>(lvi.lParam);
}

int CProfileList::AddProfile(int row)
{
    CProfile* profile = new (std::nothrow) CProfile;
    if (!profile)
        return -1;
    if (row < 0)
        row = GetCount();
    profile->Index = row;
    const int at = InsertItem(profile, row);
    if (at < 0) {
        delete profile;
        return -1;
    }
    return at;
}

bool CProfileList::LoadNextProfile()
{
    const int row = AddProfile(-1);
    if (row < 0)
        return false;
    if (!GetProfile(row)->Load(row)) {
        RemoveProfile(row);
        return false;
    }
    GetProfile(row)->LoadExamples();
    return true;
}

void CProfileList::RemoveProfile(int row)
{
    if (row < 0)
        row = GetCount() - 1;
    if (row < 0)
        return;
    delete GetProfile(row);
    SendMessageW(m_hWnd, LVM_DELETEITEM, row, 0);
}

void CProfileList::SwapProfiles(int a, int b)
{
    CProfile* pa = GetProfile(a);
    CProfile* pb = GetProfile(b);
    if (!pa || !pb)
        return;
    LVITEMW lvi = {};
    lvi.mask = LVIF_PARAM;
    lvi.iItem = a;
    lvi.lParam = reinterpret_cast<LPARAM>(pb);
    SendMessageW(m_hWnd, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&lvi));
    lvi.iItem = b;
    lvi.lParam = reinterpret_cast<LPARAM>(pa);
    SendMessageW(m_hWnd, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&lvi));
}

INT_PTR CProfileList::EditProfile(int row, bool learnNewest)
{
    CProfile* profile = GetProfile(row);
    if (!profile)
        return 0;
    CProfileDialog dialog(profile, learnNewest);
    return RunPropertiesDialog(&dialog, m_hWnd);
}

HMENU CProfileList::BuildMenu(int row) const
{
    const int rows = GetCount();
    HMENU menu = BuildListMenu(row >= 0, row, rows, row >= 0 && row < rows);
    // A new profile taught from an SMS of the inbox, right after «Новый».
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i)
        if (GetMenuItemID(menu, i) == IDM_LIST_NEW) {
            InsertMenuW(menu, i + 1, MF_BYPOSITION | MF_STRING, IDM_LIST_NEW_FROM_SMS, LoadStr(IDS_MENU_NEW_FROM_SMS));
            break;
        }
    AddTransferCommands(menu, row >= 0 && row < rows);
    return menu;
}

void CProfileList::RunCommand(UINT command, int row)
{
    switch (command) {
    case IDM_LIST_NEW: {
        const int added = AddProfile(row);
        if (added >= 0 && EditProfile(added) != IDOK)
            RemoveProfile(added);
        break;
    }
    case IDM_LIST_NEW_FROM_SMS: {
        const int added = AddProfile(row);
        if (added >= 0 && !TeachNewProfile(m_hWnd, *GetProfile(added)))
            RemoveProfile(added);
        break;
    }
    case IDM_LIST_DELETE:
        if (row >= 0 && row < GetCount())
            RemoveProfile(row);
        break;
    case IDM_LIST_UP:
        if (row > 0)
            SwapProfiles(row - 1, row);
        break;
    case IDM_LIST_DOWN:
        if (row >= 0 && row < GetCount() - 1)
            SwapProfiles(row, row + 1);
        break;
    case IDM_LIST_PROPERTIES:
        EditProfile(row);
        break;
    case IDM_PROFILE_EXPORT:
        if (const CProfile* p = GetProfile(row))
            ExportProfileDialog(GetAncestor(m_hWnd, GA_ROOT), *p);
        break;
    case IDM_PROFILE_IMPORT:
        ImportProfileDialog(GetAncestor(m_hWnd, GA_ROOT), *this);
        break;
    }
}

LRESULT CProfileList::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_VSCROLL:
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        break;
    case WM_LBUTTONDOWN: {
        const int row = HitRow(hwnd, lParam);
        const bool hold = IsHold(hwnd, lParam);
        if (row >= 0 && !hold) {
            EditProfile(row);
        } else {
            HMENU menu = BuildMenu(row);
            const UINT command = TrackListMenu(hwnd, menu, { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
            if (menu)
                DestroyMenu(menu);
            RunCommand(command, row);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_DESTROY:
        // The rows carry profiles, not property records; the page frees them.
        return CallPrevious(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY:
        return CPropList::WindowProc(hwnd, msg, wParam, lParam);
    }
    return CallPrevious(hwnd, msg, wParam, lParam);
}

BOOL CProfileList::MeasureItem(MEASUREITEMSTRUCT* mis)
{
    mis->itemHeight = HiResPx(30, 60);
    return TRUE;
}

BOOL CProfileList::DrawItem(const DRAWITEMSTRUCT* dis)
{
    const int row = static_cast<int>(dis->itemID);
    const CProfile* p = GetProfile(row);
    if (!p)
        return TRUE;
    WCHAR capt[32], numb[32], fltr[32], counter[64];
    CopyField(capt, p->Capt, _countof(p->Capt));
    CopyField(numb, p->Numb, _countof(p->Numb));
    CopyField(fltr, p->Fltr, _countof(p->Fltr));
    swprintf(counter, _countof(counter), LoadStr(IDS_TEMPLATE_COUNT),
             static_cast<unsigned long>(p->Templates.GetCount()));
    DrawRecordRow(m_hWnd, dis->hDC, dis->rcItem, row, HiResPx(22, 44), capt, numb, fltr, counter);
    AlphaBlendImage(p->IconImage, dis->hDC, HiResPx(2, 4), dis->rcItem.top + HiResPx(7, 14), 0, 0, -1, -1, 255);
    return TRUE;
}

// --- CIncomingPage --------------------------------------------------------------------

BOOL CIncomingPage::InitList()
{
    m_pList.reset(new (std::nothrow) CProfileList);
    if (!m_pList)
        return FALSE;
    if (AttachList())
        while (GetProfileList()->LoadNextProfile()) {
        }
    return TRUE;
}

BOOL CIncomingPage::OnDestroy()
{
    if (CProfileList* list = GetProfileList())
        while (list->GetCount() > 0)
            list->RemoveProfile(-1);
    return TRUE;
}

void CIncomingPage::OnApply()
{
    CProfileList* list = GetProfileList();
    if (!list)
        return;
    DeleteNumberedKeys(PROFILE_KEY_FORMAT);
    const int rows = list->GetCount();
    g_Settings.Groups = rows;
    for (int i = 0; i < rows; ++i) {
        CProfile* p = list->GetProfile(i);
        if (!p)
            continue;
        p->Save(i);
        p->SaveTemplates();
        p->SaveExamples();
        p->RebuildVariables();
    }
}
