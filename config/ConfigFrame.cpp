#include "ConfigFrame.h"

#include "AboutPage.h"
#include "IncomingPage.h"
#include "RequestsPage.h"
#include "Settings.h"
#include "Strings.h"
#include "SystemPage.h"
#include "TodayRegistration.h"
#include "aygshell.h"

LPCWSTR g_pszChoices[6];

void LoadChoiceTexts()
{
    static const UINT ids[6] = { IDS_NO, IDS_YES, IDS_TAP_MENU_FIRST, IDS_TAP_GROUP_FIRST, IDS_RING,
                                 IDS_LAST_TO_FIRST };
    for (int i = 0; i < 6; ++i)
        g_pszChoices[i] = LoadStr(ids[i]);
}

bool RegisterFrameClass(HINSTANCE instance)
{
    WNDCLASSW wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefDlgProcW;
    // The dialog manager keeps its own words there.
    wc.cbWndExtra = DLGWINDOWEXTRA > 32 ? DLGWINDOWEXTRA : 32;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_CFG));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = CFG_WINDOW_CLASS;
    return RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

BOOL CConfigFrame::OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    // The Requests page fills its list from them when it is created.
    g_Settings.LoadRequests();
    CTabFrame::OnInitDialog(hwnd, wParam, lParam);
    SHMENUBARINFO mbi = {};
    mbi.cbSize = sizeof(mbi);
    mbi.hwndParent = hwnd;
    mbi.nToolBarId = IDR_PROP_MENUBAR;
    mbi.hInstRes = g_hInstance;
    SHCreateMenuBar(&mbi);
    LayoutPages();
    return TRUE;
}

BOOL CConfigFrame::OnCommand(HWND hwnd, WPARAM wParam, LPARAM)
{
    // Taking the focus closes an open in-place editor, committing its value first.
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    switch (LOWORD(wParam)) {
    case IDM_APPLY:
        ApplyAll();
        return TRUE;
    case IDOK:
        return OnOK();
    case IDCANCEL:
        return OnCancel();
    }
    return FALSE;
}

BOOL CConfigFrame::OnOK()
{
    ApplyAll();
    EndDialog(m_hWnd, IDOK);
    return TRUE;
}

void CConfigFrame::ApplyAll()
{
    for (int i = 0; i < GetPageCount(); ++i)
        GetPage(i)->OnApply();
    g_Settings.SaveRequests();
    g_Settings.Page = GetCurrentPage();
    g_Settings.Save();
    // The event goes before the registration: an item that the registration switches off
    // closes at once, and must find it set so as not to write its older settings back.
    SetEvent(g_Settings.m_hNewSettingsEvent);
    RegisterTodayItem(TODAY_ITEM_NAME, SALDOVIK_DLL_PATH, 1, 2, g_Settings.Enabled ? 1 : 0);
}

bool RunConfigProgram()
{
    if (HWND running = FindWindowW(CFG_WINDOW_CLASS, nullptr)) {
        ShowWindow(running, SW_SHOW);
        SetForegroundWindow(running);
        return false;
    }
    RegisterFrameClass(g_hInstance);

    CConfigFrame frame(g_Settings.Page);
    LoadChoiceTexts();
    CSystemPage systemPage;
    CIncomingPage incomingPage;
    CRequestsPage requestsPage;
    CAboutPage aboutPage;
    frame.AddPage(&systemPage, CSystemPage::IDD, IDS_TAB_SYSTEM);
    frame.AddPage(&incomingPage, CIncomingPage::IDD, IDS_TAB_INCOMING);
    frame.AddPage(&requestsPage, CRequestsPage::IDD, IDS_TAB_REQUESTS);
    frame.AddPage(&aboutPage, CAboutPage::IDD, IDS_TAB_ABOUT);
    DoModal(&frame, g_hInstance, CConfigFrame::IDD, nullptr);
    return true;
}
