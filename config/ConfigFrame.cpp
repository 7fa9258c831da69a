#include "ConfigFrame.h"

#include "AboutPage.h"
#include "IncomingPage.h"
#include "RequestsPage.h"
#include "Settings.h"
#include "Strings.h"
#include "SystemPage.h"
#include "TodayRegistration.h"
#include "aygshell.h"

#include <commctrl.h>

#include <cwchar>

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
    if (m_nLearnAtStart >= 0)
        PostMessageW(hwnd, LearnMessage(), static_cast<WPARAM>(m_nLearnAtStart), 0);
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

UINT LearnMessage()
{
    static const UINT message = RegisterWindowMessageW(L"SaldovikCfgLearn");
    return message;
}

int ParseLearnArgument(LPCWSTR commandLine)
{
    const WCHAR* at = commandLine ? wcsstr(commandLine, L"-learn") : nullptr;
    if (!at)
        return -1;
    at += 6;
    if (*at != L' ' && *at != L'\t')
        return -1;
    while (*at == L' ' || *at == L'\t')
        ++at;
    int n = 0;
    bool digits = false;
    while (*at >= L'0' && *at <= L'9' && n < 100000) {
        n = n * 10 + (*at++ - L'0');
        digits = true;
    }
    return digits && (*at == 0 || *at == L' ' || *at == L'\t') ? n : -1;
}

LRESULT CConfigFrame::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == LearnMessage() && msg != 0) {
        LearnProfile(static_cast<int>(wParam));
        return TRUE;
    }
    return CTabFrame::WindowProc(hwnd, msg, wParam, lParam);
}

void CConfigFrame::LearnProfile(int n)
{
    for (int i = 0; i < GetPageCount(); ++i) {
        CIncomingPage* page = dynamic_cast<CIncomingPage*>(GetPage(i));
        CProfileList* list = page ? page->GetProfileList() : nullptr;
        if (!list || n < 0 || n >= list->GetCount())
            continue;
        SendMessageW(GetTabControl(), TCM_SETCURSEL, i, 0);
        ShowCurrentPage();
        list->EditProfile(n, true);
        return;
    }
}

bool RunConfigProgram(int learnProfile)
{
    if (HWND running = FindWindowW(CFG_WINDOW_CLASS, nullptr)) {
        ShowWindow(running, SW_SHOW);
        SetForegroundWindow(running);
        if (learnProfile >= 0)
            PostMessageW(running, LearnMessage(), static_cast<WPARAM>(learnProfile), 0);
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
    frame.SetStartLearning(learnProfile);
    DoModal(&frame, g_hInstance, CConfigFrame::IDD, nullptr);
    return true;
}
