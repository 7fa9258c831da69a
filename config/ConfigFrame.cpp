#include "ConfigFrame.h"

#include "AboutPage.h"
#include "IncomingPage.h"
#include "RegKey.h"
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
    m_nAppliedHeight = g_Settings.HEIGHT;
    m_nAppliedEnabled = g_Settings.Enabled;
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

BOOL CConfigFrame::OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    return CommitEditsThenCommand(hwnd, wParam, lParam);
}

BOOL CConfigFrame::OnOtherCommand(UINT id)
{
    if (id != IDM_APPLY)
        return FALSE;
    ApplyAll();
    return TRUE;
}

BOOL CConfigFrame::OnOK()
{
    ApplyAll();
    EndDialog(m_hWnd, IDOK);
    return TRUE;
}

void CConfigFrame::ApplyAll()
{
    {
        // The rule client matches no SMS while the profiles are renumbered.
        const CProfilesLock lock;
        // The profiles first, then what lies past the new counts is deleted (the pages do
        // both), and the count is stored last: no moment has fewer profiles than before.
        for (int i = 0; i < GetPageCount(); ++i)
            GetPage(i)->OnApply();
        g_Settings.SaveRequests();
        g_Settings.Page = GetCurrentPage();
        // HEIGHT is also the Today item's (its menu fixes it): written only when the System
        // page changed it, or when none is stored yet. Group is the Incoming page's to move.
        g_Settings.SaveAllBut({ L"HEIGHT", L"Group", L"Groups" });
        CRegKey root;
        const bool heightStored = root.Open(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY) == ERROR_SUCCESS
                                  && RegQueryValueExW(root.Get(), L"HEIGHT", nullptr, nullptr, nullptr, nullptr)
                                         == ERROR_SUCCESS;
        root.Close();
        if (g_Settings.HEIGHT != m_nAppliedHeight || !heightStored)
            g_Settings.SaveOnly({ L"HEIGHT" });
        g_Settings.SaveOnly({ L"Groups" });
    }
    // Switched off from the item's own menu, the item stays off unless the page changed it.
    const int enabled = g_Settings.Enabled != m_nAppliedEnabled ? g_Settings.Enabled
                                                                 : IsTodayItemEnabled(TODAY_ITEM_NAME);
    m_nAppliedHeight = g_Settings.HEIGHT;
    m_nAppliedEnabled = g_Settings.Enabled = enabled ? 1 : 0;
    // The event goes before the registration: an item that the registration switches off
    // closes at once, and must find it set so as not to write its older settings back.
    SetEvent(g_Settings.m_hNewSettingsEvent);
    RegisterTodayItem(TODAY_ITEM_NAME, SALDOVIK_DLL_PATH, 1, 2, enabled ? 1 : 0);
}

bool RunConfigProgram()
{
    if (HWND running = FindWindowW(CFG_WINDOW_CLASS, nullptr)) {
        // The dialog the frame owns (and is disabled for) comes up, not the frame under it.
        HWND front = GetLastActivePopup(running);
        if (!front || !IsWindowVisible(front) || !IsWindowEnabled(front))
            front = running;
        ShowWindow(running, SW_SHOW);
        SetForegroundWindow(front);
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
