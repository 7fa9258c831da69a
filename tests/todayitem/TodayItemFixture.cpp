/*
 * Builds and removes the surroundings of each Today item test: an emptied settings key, globals
 * put back to fixed values, a parent window that answers colour and watermark requests, and the
 * item window itself. SetUp creates the shell window first because the item is initialised with
 * it, and TearDown destroys the item before that parent, then drains the queue.
 */
#include "TodayItemFixture.h"

#include "Screen.h"
#include "Strings.h"

CSettings g_Settings(CSettings::ProcessWide);
CProfile g_Profile;

namespace {

LRESULT CALLBACK ShellProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case TODAYM_GETCOLOR:
        return wParam == TODAYCOLOR_HIGHLIGHT ? TEST_HIGHLIGHT : TEST_TEXT;
    case TODAYM_DRAWWATERMARK: {
        const TODAYDRAWWATERMARKINFO* info = reinterpret_cast<const TODAYDRAWWATERMARKINFO*>(lParam);
        HBRUSH brush = CreateSolidBrush(TEST_WATERMARK);
        FillRect(info->hdc, &info->rc, brush);
        DeleteObject(brush);
        return TRUE;
    }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

void TodayItemTest::SetUp()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY);
    g_hInstance = GetModuleHandleW(nullptr);
    g_bHiRes = false;
    SelectResourceModule();
    // The static initialiser runs once per process, so later tests reuse the first result instead
    // of registering the class again.
    static bool registered = RegisterTodayItemClass();
    ASSERT_TRUE(registered);

    WNDCLASSW wc = {};
    wc.lpfnWndProc = ShellProc;
    wc.hInstance = g_hInstance;
    wc.lpszClassName = L"TodayItemTestShell";
    // From the second test on the class already exists and this call fails; its result is ignored
    // because the first registration still serves.
    RegisterClassW(&wc);
    shell = CreateWindowW(L"TodayItemTestShell", L"", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr, g_hInstance, nullptr);
    // Manual-reset and created signalled, so a wait on it succeeds however often it is repeated.
    shellReady = CreateEventW(nullptr, TRUE, TRUE, SHELL_API_READY_EVENT);

    // Fresh state for every test, as after loading the library into an empty registry.
    g_Settings.SetDefaults();
    g_Profile.Index = 0;
    g_bSelected = false;
    g_bUnpinned = false;
    g_bProfileOpened = false;
    g_nHitItem = 0;
    g_tHistoryShown = 0;
    g_nAutoHeight = 20;
    g_Profile.DisplayItems.Empty();
    g_Profile.Variables.Empty();
    g_Profile.Templates.Empty();
    g_Profile.IconImage.Release();
    g_Profile.Capt[0] = 0;
    g_Profile.SMS_N = HIST_NEWEST;
    g_Profile.SmsCount = 0;
    ResetEvent(g_Settings.m_hNewMsgEvent);
    ResetEvent(g_Settings.m_hNewSettingsEvent);

    ASSERT_NE(InitializeCustomItem(&listItem, shell), nullptr);
    SetWindowPos(g_hwndItem, nullptr, 0, 0, 240, 60, SWP_NOZORDER);
    listItem.cyp = 20;
}

void TodayItemTest::TearDown()
{
    DestroyWindow(g_hwndItem);
    DestroyWindow(shell);
    CloseHandle(shellReady);
    Pump();
}

void TodayItemTest::StoreProfile(int n, const wchar_t* capt)
{
    CProfile p;
    wcscpy(p.Capt, capt);
    p.Save(n);
}

void TodayItemTest::Pump()
{
    MSG msg;
    // PeekMessageW returns at once on an empty queue, so the loop ends where GetMessageW would
    // block.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
