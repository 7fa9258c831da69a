/*
 * Turns a list of page dialogs into tabs, shows the page of the selected tab and hides the one
 * before it. AddPage only records entries; OnInitDialog makes the windows and lays them out once.
 * After that a tab change goes through OnNotify to ShowCurrentPage, while size and input panel
 * changes go to LayoutPages. A tab's index is also its entry's index in m_Pages and the value kept
 * in m_nCurrentPage.
 */
#include "TabFrame.h"

#include "Screen.h"
#include "Strings.h"
#include "aygshell.h"

#include <commctrl.h>

void CTabFrame::AddPage(CDialogBase* page, int templateId, int titleId)
{
    // The entry takes the title before the template, the reverse of the parameters; both are int,
    // so a swap would still compile.
    m_Pages.Append(TabPageEntry{ page, titleId, templateId });
}

BOOL CTabFrame::OnInitDialog(HWND hwnd, WPARAM, LPARAM)
{
    // Must be set before CreatePages, which parents the windows to it, and before LayoutPages,
    // which returns early without it.
    m_hWnd = hwnd;
    CreatePages();
    SHINITDLGINFO shidi = {};
    shidi.dwMask = SHIDIM_FLAGS;
    shidi.hDlg = hwnd;
    shidi.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN;
    SHInitDialog(&shidi);
    SetWindowTextW(hwnd, m_pszTitle);
    // The pages fit the frame even when no resize followed.
    LayoutPages();
    return TRUE;
}

void CTabFrame::CreatePages()
{
    INITCOMMONCONTROLSEX icc = { sizeof(icc), ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES };
    InitCommonControlsEx(&icc);
    m_hwndTab = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_BOTTOM | TCS_FIXEDWIDTH, 0, 0,
                                100, 100, m_hWnd, nullptr, g_hInstance, nullptr);
    if (!m_hwndTab)
        return;
    // The tabs in the dialog's font rather than the control's bitmap one.
    SendMessageW(m_hwndTab, WM_SETFONT, SendMessageW(m_hWnd, WM_GETFONT, 0, 0), FALSE);
    // Narrow tabs: every tab fits across a 240-pixel screen.
    SendMessageW(m_hwndTab, TCM_SETPADDING, 0, MAKELPARAM(HiResPx(2, 4), HiResPx(3, 6)));
    for (int i = 0; i < m_Pages.GetCount(); ++i) {
        TCITEMW item = {};
        item.mask = TCIF_TEXT | TCIF_IMAGE;
        item.pszText = const_cast<LPWSTR>(LoadStr(m_Pages[i].titleId));
        item.iImage = -1;
        // Inserting at the current count appends, so tab i stands for m_Pages[i].
        const int at = static_cast<int>(SendMessageW(m_hwndTab, TCM_GETITEMCOUNT, 0, 0));
        if (SendMessageW(m_hwndTab, TCM_INSERTITEMW, at, reinterpret_cast<LPARAM>(&item)) < 0)
            return;
        CreateModeless(m_Pages[i].page, g_hInstance, m_Pages[i].templateId, m_hWnd);
    }
    // A stored page that names no tab opens the first.
    if (m_nCurrentPage < 0 || m_nCurrentPage >= m_Pages.GetCount())
        m_nCurrentPage = 0;
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the page has to be shown by a direct call.
    SendMessageW(m_hwndTab, TCM_SETCURSEL, m_nCurrentPage, 0);
    ShowCurrentPage();
}

void CTabFrame::ShowCurrentPage()
{
    if (m_hwndShownPage && m_hWnd)
        ShowWindow(m_hwndShownPage, SW_HIDE);
    const int selected = static_cast<int>(SendMessageW(m_hwndTab, TCM_GETCURSEL, 0, 0));
    if (selected < 0 || selected >= m_Pages.GetCount())
        return;
    m_nCurrentPage = selected;
    m_hwndShownPage = m_Pages[selected].page->GetHwnd();
    if (m_hwndShownPage) {
        ShowWindow(m_hwndShownPage, SW_SHOW);
        SetFocus(m_hwndShownPage);
    }
}

LRESULT CTabFrame::OnNotify(NMHDR* nmhdr)
{
    if (nmhdr->hwndFrom == m_hwndTab && nmhdr->code == TCN_SELCHANGE) {
        ShowCurrentPage();
        return TRUE;
    }
    return FALSE;
}

BOOL CTabFrame::OnSize(HWND, WPARAM, LPARAM)
{
    LayoutPages();
    return TRUE;
}

LRESULT CTabFrame::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The input panel has changed; the message still goes on to the base class.
    if (msg == WM_SETTINGCHANGE && wParam == SPI_SETSIPINFO)
        LayoutPages();
    return CDialogBase::WindowProc(hwnd, msg, wParam, lParam);
}

void CTabFrame::LayoutPages()
{
    if (!m_hWnd || !m_hwndTab)
        return;
    RECT area = {};
    SIPINFO si = {};
    si.cbSize = sizeof(si);
    // With the panel up, only the size of the visible desktop is taken and the origin stays 0,0: a
    // visible rectangle of 0,26,240,214 gives an area of 240 by 188.
    if (SHSipInfo(SPI_GETSIPINFO, 0, &si, 0) && (si.fdwFlags & SIPF_ON)) {
        area.right = si.rcVisibleDesktop.right - si.rcVisibleDesktop.left;
        area.bottom = si.rcVisibleDesktop.bottom - si.rcVisibleDesktop.top;
    } else {
        GetClientRect(m_hWnd, &area);
    }
    // The tabs share the width: none is scrolled out of sight.
    const int tabs = static_cast<int>(SendMessageW(m_hwndTab, TCM_GETITEMCOUNT, 0, 0));
    // The test also guards the division. With a width of 240, three tabs and a margin of 4, each
    // tab is (240 - 4) / 3 = 78 wide; the height stays that of the first tab.
    if (tabs > 0) {
        RECT first = {};
        SendMessageW(m_hwndTab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
        SendMessageW(m_hwndTab, TCM_SETITEMSIZE, 0,
                     MAKELPARAM((area.right - area.left - HiResPx(4, 8)) / tabs, first.bottom - first.top));
    }
    MoveWindow(m_hwndTab, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    // TCM_ADJUSTRECT with FALSE turns the control's rectangle into the area the tabs leave free,
    // so it has to follow the change of tab size.
    RECT display = area;
    SendMessageW(m_hwndTab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    for (int i = 0; i < m_Pages.GetCount(); ++i) {
        HWND page = m_Pages[i].page->GetHwnd();
        if (page)
            SetWindowPos(page, HWND_TOP, display.left, display.top, display.right - display.left,
                         display.bottom - display.top, SWP_FRAMECHANGED);
    }
}

BOOL CTabFrame::OnDestroy()
{
    if (m_hwndTab)
        DestroyWindow(m_hwndTab);
    m_hwndTab = nullptr;
    for (int i = 0; i < m_Pages.GetCount(); ++i) {
        HWND page = m_Pages[i].page->GetHwnd();
        // A page may have lost its window earlier, so the handle is tested before use.
        if (page && IsWindow(page))
            DestroyWindow(page);
    }
    m_hwndShownPage = nullptr;
    return TRUE;
}
