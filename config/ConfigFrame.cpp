#include "ConfigFrame.h"

#include "AboutPage.h"
#include "IncomingPage.h"
#include "ProfileStore.h"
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
    if (m_nLearnAtStart >= 0)
        PostMessageW(hwnd, LearnMessage(), static_cast<WPARAM>(m_nLearnAtStart), 0);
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
    // Not applied: the program stays open with the user's edits.
    if (ApplyAll())
        EndDialog(m_hWnd, IDOK);
    return TRUE;
}

bool CConfigFrame::ApplyAll()
{
    StoreChange change;
    change.settings = &g_Settings;
    CIncomingPage* incoming = nullptr;
    for (int i = 0; i < GetPageCount(); ++i) {
        GetPage(i)->OnApply();
        if (CIncomingPage* page = dynamic_cast<CIncomingPage*>(GetPage(i)))
            incoming = page;
    }
    if (incoming)
        incoming->PlanApply(change);
    g_Settings.Page = GetCurrentPage();
    change.withHeight = g_Settings.HEIGHT != m_nAppliedHeight;
    for (;;) {
        const ApplyResult result = ApplyStoreChange(change);
        if (result.outcome == ApplyOutcome::Applied)
            break;
        // Nothing was written (or it was put back): the user is told, and the program's
        // edits stay to be applied again.
        HWND owner = GetLastActivePopup(m_hWnd);
        WCHAR text[512];
        if (result.outcome == ApplyOutcome::Busy) {
            if (MessageBoxW(owner, LoadStr(IDS_APPLY_BUSY), LoadStr(IDS_APPLY_TITLE), MB_YESNO | MB_ICONQUESTION)
                == IDYES)
                continue;
            return false;
        }
        if (result.outcome == ApplyOutcome::ProfileUnread)
            swprintf(text, _countof(text), LoadStr(IDS_APPLY_UNREAD),
                     change.profiles[static_cast<size_t>(result.row)].profile->Capt);
        else
            wcscpy(text, LoadStr(IDS_APPLY_FAILED));
        MessageBoxW(owner, text, LoadStr(IDS_APPLY_TITLE), MB_OK | MB_ICONERROR);
        return false;
    }
    if (incoming) {
        incoming->Applied();
        // Profiles taught new from an SMS, now stored, take their SMS from the inbox.
        incoming->FileTaughtSms();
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
    return true;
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

namespace {

// The dialog the user has in front over the frame: the one enabled window that the chain
// of dialogs owned by it ends in; null when none is open.
HWND OpenDialogOver(HWND frame)
{
    struct Search {
        HWND frame;
        HWND found;
    } search = { frame, nullptr };
    EnumThreadWindows(
        GetWindowThreadProcessId(frame, nullptr),
        [](HWND hwnd, LPARAM lParam) {
            Search& s = *reinterpret_cast<Search*>(lParam);
            WCHAR cls[16] = L"";
            GetClassNameW(hwnd, cls, _countof(cls));
            // Dialogs only: a dialog's soft-key bar is owned by it too.
            if (hwnd == s.frame || !IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd) || wcscmp(cls, L"#32770") != 0)
                return TRUE;
            for (HWND owner = GetWindow(hwnd, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER))
                if (owner == s.frame) {
                    s.found = hwnd;
                    return FALSE;
                }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

void CConfigFrame::LearnProfile(int n)
{
    // Started for this lesson: its end is the program's end, written and applied.
    const bool startedForIt = m_nLearnAtStart >= 0 && n == m_nLearnAtStart;
    m_nLearnAtStart = -1;
    // A dialog open over the frame may edit what the lesson changes (the template array a
    // template dialog holds): it comes to the front and says what to close first.
    HWND open = OpenDialogOver(m_hWnd);
    if (open || !IsWindowEnabled(m_hWnd)) {
        if (!open)
            return;
        SetForegroundWindow(open);
        if (m_bRefusing)
            return;  // the message already says it
        WCHAR title[64] = L"", text[160];
        GetWindowTextW(open, title, _countof(title));
        swprintf(text, _countof(text), LoadStr(IDS_LEARN_CLOSE_FIRST), title);
        m_bRefusing = true;
        MessageBoxW(open, text, LoadStr(IDS_LEARN_TITLE), MB_OK);
        m_bRefusing = false;
        return;
    }
    for (int i = 0; i < GetPageCount(); ++i) {
        CIncomingPage* page = dynamic_cast<CIncomingPage*>(GetPage(i));
        CProfileList* list = page ? page->GetProfileList() : nullptr;
        // n is a number in the store; the row it has now may differ after a move not yet
        // applied.
        const int row = page ? page->NewNumberOf(n) : -1;
        if (!list || row < 0)
            continue;
        SendMessageW(GetTabControl(), TCM_SETCURSEL, i, 0);
        ShowCurrentPage();
        const INT_PTR result = list->EditProfile(row, startedForIt ? LearnAndClose : LearnAndStay);
        if (startedForIt) {
            if (result == IDOK)
                ApplyAll();
            EndDialog(m_hWnd, result == IDOK ? IDOK : IDCANCEL);
        }
        return;
    }
}

bool RunConfigProgram(int learnProfile)
{
    if (HWND running = FindWindowW(CFG_WINDOW_CLASS, nullptr)) {
        // The dialog the frame owns (and is disabled for) comes up, not the frame under it.
        HWND front = GetLastActivePopup(running);
        if (!front || !IsWindowVisible(front) || !IsWindowEnabled(front))
            front = running;
        ShowWindow(running, SW_SHOW);
        SetForegroundWindow(front);
        if (learnProfile >= 0)
            PostMessageW(running, LearnMessage(), static_cast<WPARAM>(learnProfile), 0);
        return false;
    }
    RegisterFrameClass(g_hInstance);
    {
        // An Apply killed half-way is put back before anything is read.
        const CProfilesLock lock(StoreParty::Config);
        g_Settings.Load();
    }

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
