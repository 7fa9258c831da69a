/*
 * Builds the surroundings a configuration test runs in and supplies the helpers that drive it.
 * SetUp clears the registry keys, loads the global settings and creates a shell desktop window
 * whose procedure counts reload messages. RunFrame parks a callback in a file-level variable,
 * starts a timer and enters the modal loop, so the callback runs inside that loop once the frame
 * is visible and enabled. The tap helpers turn a row, tab or soft key into a point to press, and
 * the remaining ones read back what a menu or list holds.
 */
#include "ConfigFixture.h"

#include "AboutPage.h"
#include "IncomingPage.h"
#include "ProfileStore.h"
#include "RequestsPage.h"
#include "Screen.h"
#include "ShellTestWindows.h"
#include "Strings.h"
#include "SystemPage.h"
#include "aygshell.h"
#include "shelldesktop.h"
#include "shellscreen.h"

#include <commctrl.h>

#include <cstdio>

CSettings g_Settings(CSettings::ProcessWide);

namespace {

int g_reloadRequests = 0;

LRESULT CALLBACK ShellProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    static const UINT winIniChange = RegisterWindowMessageW(SHELL_WININICHANGE_MESSAGE);
    if (msg == winIniChange && wParam == TODAY_RELOAD_ITEMS)
        ++g_reloadRequests;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Holds one pending action: RunFrame fills it and the timer callback takes it, so runs of the
// frame may follow one another but not overlap.
std::function<void(HWND, CConfigFrame&)> g_frameAction;
UINT_PTR g_frameTimer = 0;

// A timer without a window is delivered by the thread's message loop, here the one inside DoModal.
// A tick that finds the frame absent, hidden or disabled leaves the timer running, and the next
// tick tries again.
void CALLBACK RunFrameAction(HWND, UINT, UINT_PTR, DWORD)
{
    HWND frame = FindWindowW(CFG_WINDOW_CLASS, nullptr);
    if (!frame || !IsWindowVisible(frame) || !IsWindowEnabled(frame))
        return;
    // The timer is stopped and the action taken out before the call, because an action may pump
    // messages itself and a further tick arriving there would start it a second time.
    KillTimer(nullptr, g_frameTimer);
    auto action = std::move(g_frameAction);
    g_frameAction = nullptr;
    auto* object = reinterpret_cast<CConfigFrame*>(GetWindowLongPtrW(frame, GWLP_USERDATA));
    action(frame, *object);
}

}  // namespace

void ConfigTest::SetUp()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(TODAY_ITEMS_KEY) + TODAY_ITEM_NAME).c_str());
    g_hInstance = GetModuleHandleW(nullptr);
    g_bHiRes = false;
    SelectResourceModule();
    LoadChoiceTexts();
    ASSERT_TRUE(RegisterFrameClass(g_hInstance));
    // g_Settings outlives a single test, so values left by the previous one go back to defaults
    // before Load reads the emptied key.
    g_Settings.SetDefaults();
    g_Settings.Load();

    WNDCLASSW wc = {};
    wc.lpfnWndProc = ShellProc;
    wc.hInstance = g_hInstance;
    wc.lpszClassName = SHELL_DESKTOP_CLASS;
    RegisterClassW(&wc);
    shell = CreateWindowW(SHELL_DESKTOP_CLASS, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, g_hInstance, nullptr);
    ASSERT_EQ(GetDesktopWindow(), shell);
    // OpenEventW does not create the event, so it must exist by now. SYNCHRONIZE is enough because
    // the fixture only waits on it.
    settingsEvent = OpenEventW(SYNCHRONIZE, FALSE, NEW_SETTINGS_EVENT);
    ASSERT_NE(settingsEvent, nullptr);
    // Both results are dropped: the calls use up signals and requests left from before, so the
    // test counts from zero.
    SettingsSignals();
    ReloadRequests();
}

void ConfigTest::TearDown()
{
    DestroyWindow(shell);
    CloseHandle(settingsEvent);
    g_Settings.Requests.Empty();
}

// The pages are added in the order of PAGE_SYSTEM to PAGE_ABOUT, which lets those constants serve
// as page indexes and tab numbers. Frame and pages are locals, so the action must not keep
// references to them.
INT_PTR ConfigTest::RunFrame(std::function<void(HWND, CConfigFrame&)> action)
{
    CConfigFrame frame(g_Settings.Page);
    CSystemPage systemPage;
    CIncomingPage incomingPage;
    CRequestsPage requestsPage;
    CAboutPage aboutPage;
    frame.AddPage(&systemPage, CSystemPage::IDD, IDS_TAB_SYSTEM);
    frame.AddPage(&incomingPage, CIncomingPage::IDD, IDS_TAB_INCOMING);
    frame.AddPage(&requestsPage, CRequestsPage::IDD, IDS_TAB_REQUESTS);
    frame.AddPage(&aboutPage, CAboutPage::IDD, IDS_TAB_ABOUT);
    g_frameAction = std::move(action);
    // Set before DoModal, which returns only when the frame closes. The action has to end by
    // closing it, with ok or cancel.
    g_frameTimer = SetTimer(nullptr, 0, 10, RunFrameAction);
    return DoModal(&frame, g_hInstance, CConfigFrame::IDD, nullptr);
}

int ConfigTest::SettingsSignals()
{
    int count = 0;
    // A successful wait resets the auto-reset event, so several sets with no wait between them
    // count as 1.
    while (WaitForSingleObject(settingsEvent, 0) == WAIT_OBJECT_0)
        ++count;
    return count;
}

int ConfigTest::ReloadRequests()
{
    // Lets reload messages still in the queue reach ShellProc before the counter is read and
    // zeroed.
    Pump(0);
    const int count = g_reloadRequests;
    g_reloadRequests = 0;
    return count;
}

bool ApplyProfiles(CIncomingPage& page)
{
    StoreChange change;
    change.settings = &g_Settings;
    // The page puts its part into the change first, and is told of success only after the outcome
    // is Applied; otherwise it gets no Applied call.
    page.PlanApply(change);
    if (ApplyStoreChange(change).outcome != ApplyOutcome::Applied)
        return false;
    page.Applied();
    return true;
}

std::wstring ProfileKey(int n)
{
    WCHAR path[MAX_PATH];
    NumberedKeyPath(path, PROFILE_KEY_FORMAT, n);
    return path;
}

std::wstring RequestKey(int k)
{
    WCHAR path[MAX_PATH];
    NumberedKeyPath(path, REQUEST_KEY_FORMAT, k);
    return path;
}

void ConfigTest::StoreProfile(int n, const wchar_t* capt, const wchar_t* numb, const wchar_t* fltr)
{
    SetString(HKEY_CURRENT_USER, ProfileKey(n), L"Capt", capt);
    SetString(HKEY_CURRENT_USER, ProfileKey(n), L"Numb", numb);
    SetString(HKEY_CURRENT_USER, ProfileKey(n), L"Fltr", fltr);
}

void ConfigTest::StoreRequest(int k, const wchar_t* capt, const wchar_t* numb, const wchar_t* text)
{
    SetString(HKEY_CURRENT_USER, RequestKey(k), L"Capt", capt);
    SetString(HKEY_CURRENT_USER, RequestKey(k), L"Numb", numb);
    SetString(HKEY_CURRENT_USER, RequestKey(k), L"Text", text);
}

void TapKey(HWND window, const wchar_t* key)
{
    RECT rc = {};
    if (key)
        GetWindowRect(FindWindowExW(SHFindMenuBar(window), nullptr, SOFTKEY_CLASS, key), &rc);
    else
        CeGetDoneButtonRect(window, &rc);
    Tap(Centre(rc));
}

void TapListRow(HWND list, int row)
{
    RECT rc = {};
    // LVM_GETITEMRECT reads from rc.left which part of the item is wanted, then overwrites the
    // whole rectangle.
    rc.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rc));
    POINT at = { rc.left + 20, rc.bottom - 5 };
    ClientToScreen(list, &at);
    Tap(at);
}

void PostTapOnRow(HWND list, int row)
{
    RECT rc = {};
    rc.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rc));
    const LPARAM at = MAKELPARAM(rc.left + 20, rc.bottom - 5);
    // Both messages are in the queue before the list handles the first. They carry client
    // coordinates, so there is no conversion to the screen as in TapListRow.
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(list, WM_LBUTTONUP, 0, at);
    Pump(50);
}

void TapTab(HWND frame, int tab)
{
    HWND tabs = FindWindowExW(frame, nullptr, WC_TABCONTROLW, nullptr);
    RECT rc = {};
    SendMessageW(tabs, TCM_GETITEMRECT, tab, reinterpret_cast<LPARAM>(&rc));
    POINT at = Centre(rc);
    ClientToScreen(tabs, &at);
    Tap(at);
}

void TypeText(const std::wstring& text)
{
    // The characters go to whatever has the focus at this moment, so a tap that opens an editor
    // has to come first.
    HWND focus = GetFocus();
    for (wchar_t c : text)
        SendMessageW(focus, WM_CHAR, c, 1);
}

std::vector<std::wstring> MenuTexts(HMENU menu)
{
    std::vector<std::wstring> texts;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        WCHAR text[64] = L"";
        // Filled anew for each item, because the call writes the length of the text over cch.
        MENUITEMINFOW mii = { sizeof(mii) };
        mii.fMask = MIIM_FTYPE | MIIM_STRING;
        mii.dwTypeData = text;
        mii.cch = 64;
        GetMenuItemInfoW(menu, i, TRUE, &mii);
        texts.push_back(mii.fType & MFT_SEPARATOR ? L"-" : text);
    }
    // The menu is used up here: callers pass a fresh one and must not touch it afterwards.
    DestroyMenu(menu);
    return texts;
}

std::wstring RowValue(CPropList& list, int row)
{
    WCHAR text[260];
    FormatPropValue(*list.GetItem(row), text);
    return text;
}

std::wstring RowLabel(CPropList& list, int row)
{
    WCHAR label[260] = L"";
    LVITEMW lvi = {};
    lvi.pszText = label;
    lvi.cchTextMax = 260;
    SendMessageW(list.GetHwnd(), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&lvi));
    return label;
}
