/*
 * Ties a property list to the window that hosts it, either a page or a full-screen dialog. On
 * initialisation the host stores its window handle, then calls the virtual InitList, where m_pList
 * gets bound to the IDC_PROP_LIST control. After that the host sizes the control and hands its
 * owner-draw messages to the list. The page follows its own WM_SIZE, while the dialog also
 * recalculates its layout when the input panel changes.
 */
#include "PropHosts.h"

#include "Strings.h"
#include "aygshell.h"

#include <commctrl.h>

namespace {

BOOL AttachHostList(HWND host, CPropList* list)
{
    return list && list->Attach(GetDlgItem(host, IDC_PROP_LIST)) ? TRUE : FALSE;
}

}  // namespace

LRESULT HostListMessage(CPropList* list, UINT msg, LPARAM lParam)
{
    // Callers pass only WM_DRAWITEM and WM_MEASUREITEM: any other message would have its lParam
    // read as a MEASUREITEMSTRUCT.
    if (msg == WM_DRAWITEM) {
        const DRAWITEMSTRUCT* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        return list && dis->CtlType == ODT_LISTVIEW ? list->DrawItem(dis) : FALSE;
    }
    return list ? list->MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)) : FALSE;
}

// --- CPropPage ------------------------------------------------------------------------

BOOL CPropPage::OnInitDialog(HWND hwnd, WPARAM, LPARAM)
{
    // The handle must be set before InitList, because AttachList looks up the list control through
    // it.
    m_hWnd = hwnd;
    InitList();
    return TRUE;
}

BOOL CPropPage::InitList()
{
    return AttachList();
}

BOOL CPropPage::AttachList()
{
    return AttachHostList(m_hWnd, m_pList.get());
}

LRESULT CPropPage::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DRAWITEM || msg == WM_MEASUREITEM)
        return HostListMessage(m_pList.get(), msg, lParam);
    return CDialogBase::WindowProc(hwnd, msg, wParam, lParam);
}

BOOL CPropPage::OnSize(HWND, WPARAM, LPARAM lParam)
{
    const int width = LOWORD(lParam), height = HIWORD(lParam);
    if (m_pList && m_pList->GetHwnd()) {
        // Two pixels stay free at the bottom: a page 200 high gets a list 198 high.
        MoveWindow(m_pList->GetHwnd(), 0, 0, width, height - 2, TRUE);
        m_pList->FitColumn();
    }
    return TRUE;
}

// --- CPropDialog ----------------------------------------------------------------------

BOOL CPropDialog::OnInitDialog(HWND hwnd, WPARAM, LPARAM)
{
    m_hWnd = hwnd;
    InitList();

    SHINITDLGINFO shidi = {};
    shidi.dwMask = SHIDIM_FLAGS;
    shidi.hDlg = hwnd;
    shidi.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN;
    SHInitDialog(&shidi);

    SHMENUBARINFO mbi = {};
    mbi.cbSize = sizeof(mbi);
    mbi.hwndParent = hwnd;
    mbi.nToolBarId = IDR_PROP_MENUBAR;
    mbi.hInstRes = g_hInstance;
    if (SHCreateMenuBar(&mbi))
        m_hwndMenuBar = mbi.hwndMB;
    // The list fits the dialog even when no resize followed.
    Relayout();
    return TRUE;
}

void CPropDialog::SetTitle(UINT id)
{
    if (m_hWnd)
        SetWindowTextW(m_hWnd, LoadStr(id));
}

BOOL CPropDialog::AttachList()
{
    return AttachHostList(m_hWnd, m_pList.get());
}

LRESULT CPropDialog::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SETTINGCHANGE:
        // The input panel's state changed, so the free area may differ; the message still goes on
        // to the base class.
        if (wParam == SPI_SETSIPINFO)
            Relayout();
        break;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        return HostListMessage(m_pList.get(), msg, lParam);
    }
    return CDialogBase::WindowProc(hwnd, msg, wParam, lParam);
}

BOOL CPropDialog::OnSize(HWND, WPARAM, LPARAM)
{
    Relayout();
    return TRUE;
}

void CPropDialog::Relayout()
{
    if (!m_hWnd)
        return;
    SIPINFO si = {};
    si.cbSize = sizeof(si);
    int width, height;
    // With the panel up, only the extent of the visible desktop counts, since the list is placed
    // in client coordinates: 240 by 188 gives a list of 234 by 182 after the 3-pixel margins. With
    // the panel down or the query failed, the client area is used.
    if (SHSipInfo(SPI_GETSIPINFO, 0, &si, 0) && (si.fdwFlags & SIPF_ON)) {
        width = si.rcVisibleDesktop.right - si.rcVisibleDesktop.left;
        height = si.rcVisibleDesktop.bottom - si.rcVisibleDesktop.top;
    } else {
        RECT rc;
        GetClientRect(m_hWnd, &rc);
        width = rc.right;
        height = rc.bottom;
    }
    if (m_pList && m_pList->GetHwnd()) {
        MoveWindow(m_pList->GetHwnd(), 3, 3, width - 6, height - 6, TRUE);
        m_pList->FitColumn();
    }
}
