/*
 * Runs the configuration frame modally and checks what it leaves in the registry, the settings
 * event and the reload counter. Most tests hand RunFrame a lambda that taps tabs, rows and soft
 * keys and ends by closing the frame, then read the keys back. Values stored by a test must be
 * loaded into g_Settings before RunFrame, since the frame takes its first page from there. The
 * last test instead starts the program as a second process beside a window of the same class.
 */
#include "ConfigFixture.h"

#include "IncomingPage.h"
#include "Profile.h"
#include "ShellTestWindows.h"
#include "SystemPage.h"

#include <commctrl.h>

namespace {

using Frame = ConfigTest;

TEST_F(Frame, OpensOnTheStoredPageOrOnIncomingWhenNoneIsStored)
{
    // The pages are numbered 0 to 3. A missing value opens Incoming (1), whereas 7 lies past the
    // last page and opens System (0).
    const struct {
        int stored;  // -1: none
        int shown;
    } cases[] = { { -1, PAGE_INCOMING }, { PAGE_REQUESTS, PAGE_REQUESTS }, { PAGE_ABOUT, PAGE_ABOUT },
                  { 7, PAGE_SYSTEM } };
    for (const auto& c : cases) {
        // The cases share one test, so each removes what the one before stored; the first case
        // needs the Page value to be absent.
        RegDeleteTreeW(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY);
        if (c.stored >= 0)
            SetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"Page", c.stored);
        g_Settings.SetDefaults();
        g_Settings.Load();
        // No page has the number -2, so a run whose callback is never reached fails the
        // comparison.
        int shown = -2;
        bool onlyItVisible = false;
        RunFrame([&](HWND hwnd, CConfigFrame& frame) {
            shown = frame.GetCurrentPage();
            onlyItVisible = true;
            for (int i = 0; i < frame.GetPageCount(); ++i)
                onlyItVisible &= (IsWindowVisible(frame.GetPage(i)->GetHwnd()) != FALSE) == (i == c.shown);
            TapKey(hwnd, L"Отмена");
        });
        EXPECT_EQ(shown, c.shown) << c.stored;
        EXPECT_TRUE(onlyItVisible) << c.stored;
    }
}

TEST_F(Frame, ApplyStoresThePageShownAndTheNextStartOpensThere)
{
    // Apply leaves the frame open and stores the page shown at that moment, 2. The later move to
    // page 3 ends in a cancel, so the result is IDCANCEL and the stored 2 stays.
    INT_PTR result = RunFrame([](HWND hwnd, CConfigFrame&) {
        TapTab(hwnd, PAGE_REQUESTS);
        TapKey(hwnd, L"Применить");
        TapTab(hwnd, PAGE_ABOUT);
        TapKey(hwnd, L"Отмена");
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"Page"), static_cast<DWORD>(PAGE_REQUESTS));

    // Brings g_Settings in line with the registry, as a newly started program would, before the
    // frame opens again.
    g_Settings.Load();
    int shown = -1;
    RunFrame([&](HWND hwnd, CConfigFrame& frame) {
        shown = frame.GetCurrentPage();
        TapKey(hwnd, L"Отмена");
    });
    EXPECT_EQ(shown, PAGE_REQUESTS);
}

TEST_F(Frame, OkRewritesEverythingRegistersTheItemAndSignalsOnce)
{
    StoreProfile(0, L"Связь", L"000100", L"Баланс");
    SetString(HKEY_CURRENT_USER, ProfileKey(0) + L"\\Tpl0", L"Text", L"Баланс: %bm");
    // Tpl7 stands after a gap in the numbering. It is there to show that the old profile key is
    // removed before writing, not merely written over.
    SetString(HKEY_CURRENT_USER, ProfileKey(0) + L"\\Tpl7", L"Text", L"stale");
    StoreRequest(0, L"Баланс", L"000100", L"*100#");
    SetString(HKEY_CURRENT_USER, RequestKey(3), L"Capt", L"after a gap");
    // The run does not edit this value, so it has to come through the full rewrite as 4.
    SetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"HistSave", 4);
    g_Settings.Load();

    INT_PTR result = RunFrame([](HWND hwnd, CConfigFrame&) { TapKey(hwnd, nullptr); });
    EXPECT_EQ(result, IDOK);

    EXPECT_EQ(GetString(HKEY_CURRENT_USER, ProfileKey(0), L"Capt"), L"Связь");
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, ProfileKey(0) + L"\\Tpl0", L"Text"), L"Баланс: %bm");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, ProfileKey(0) + L"\\Tpl7")) << "the profile was written anew";
    // The test stored no Var0; the save makes it from the template text.
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, ProfileKey(0) + L"\\Var0", L"WV"), L"") << "variables derived";
    EXPECT_EQ(GetRaw(HKEY_CURRENT_USER, ProfileKey(0) + L"\\Var0", L"Ch").size(), 4u);
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, RequestKey(0), L"Text"), L"*100#");
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"Groups"), 1u);
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"HistSave"), 4u);
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"Page"), static_cast<DWORD>(PAGE_INCOMING));
    // This is how -1 reads back from a DWORD value.
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"HEIGHT"), 0xFFFFFFFFu);
    // SetUp deleted the item's key, so the values found here were written during this run.
    const std::wstring item = std::wstring(TODAY_ITEMS_KEY) + TODAY_ITEM_NAME;
    EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, item, L"DLL"), SALDOVIK_DLL_PATH);
    EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, item, L"Options"), 1u);
    EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, item, L"Selectability"), 2u);
    EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, item, L"Enabled"), 0u);
    EXPECT_EQ(SettingsSignals(), 1);
    EXPECT_EQ(ReloadRequests(), 0) << "still disabled";
}

TEST_F(Frame, CancelAfterApplyKeepsWhatWasAppliedAndDropsTheRest)
{
    RunFrame([](HWND hwnd, CConfigFrame& frame) {
        // The cast holds because RunFrame adds the CSystemPage at index PAGE_SYSTEM.
        CPropList* list = static_cast<CSystemPage*>(frame.GetPage(PAGE_SYSTEM))->GetList();
        TapTab(hwnd, PAGE_SYSTEM);
        TapListRow(list->GetHwnd(), 6);  // "Хранить историю СМС"
        TypeText(L"25");
        TapKey(hwnd, L"Применить");
        TapListRow(list->GetHwnd(), 7);  // "Показ истории"
        TypeText(L"33");
        // Moving to another row ends the edit of row 7, so the cancel has to drop a value already
        // entered and not just text in an open editor.
        TapListRow(list->GetHwnd(), 8);
        TapKey(hwnd, L"Отмена");
    });
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"HistSave"), 25u);
    // Apply ran before 33 was typed and wrote the value held then, 10.
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"HistShow"), 10u);
    EXPECT_EQ(SettingsSignals(), 1);
}

TEST_F(Frame, AnEditStillOpenIsSavedByApply)
{
    RunFrame([](HWND hwnd, CConfigFrame& frame) {
        CPropList* list = static_cast<CSystemPage*>(frame.GetPage(PAGE_SYSTEM))->GetList();
        TapTab(hwnd, PAGE_SYSTEM);
        TapListRow(list->GetHwnd(), 2);  // "Номер службы СМС"
        TypeText(L"+79000000000");
        // Without an open editor here the test would not cover an unfinished edit. No other row is
        // tapped before Apply, which therefore has to collect the text itself.
        ASSERT_NE(list->GetEditorHwnd(), nullptr);
        TapKey(hwnd, L"Применить");
        TapKey(hwnd, L"Отмена");
    });
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"SMSC"), L"+79000000000");
}

TEST_F(Frame, EnablingTheItemNotifiesTheTodayScreenOnlyWhenItChanges)
{
    RunFrame([&](HWND hwnd, CConfigFrame& frame) {
        CPropList* list = static_cast<CSystemPage*>(frame.GetPage(PAGE_SYSTEM))->GetList();
        TapTab(hwnd, PAGE_SYSTEM);
        EXPECT_EQ(RowValue(*list, 0), L"Нет");
        TapListRow(list->GetHwnd(), 0);
        HWND combo = list->GetEditorHwnd();
        ASSERT_NE(combo, nullptr);
        // CB_SETCURSEL sends the parent no selection notice, so the choice rests in the combo box
        // until Apply picks it up.
        SendMessageW(combo, CB_SETCURSEL, 1, 0);  // "Да"
        TapKey(hwnd, L"Применить");
        // Reading the count also zeroes it, so the 0 after the second Apply covers that Apply
        // alone, where the item was already enabled.
        EXPECT_EQ(ReloadRequests(), 1);
        EXPECT_EQ(RowValue(*list, 0), L"Да");
        TapKey(hwnd, L"Применить");
        EXPECT_EQ(ReloadRequests(), 0);
        TapKey(hwnd, L"Отмена");
    });
    EXPECT_TRUE(IsTodayItemEnabled(TODAY_ITEM_NAME));
    EXPECT_EQ(SettingsSignals(), 1) << "auto-reset: two sets before a wait count once";
}

TEST_F(Frame, ASecondStartShowsTheFirstInsteadOfOpeningAnother)
{
    // The first instance: a hidden window of the program's class.
    HWND first = CreateWindowW(CFG_WINDOW_CLASS, L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, g_hInstance,
                               nullptr);
    ASSERT_NE(first, nullptr);
    // Has to start hidden, or its being visible at the end would prove nothing.
    ASSERT_FALSE(IsWindowVisible(first));
    // The second start shows the first through its thread: keep its messages flowing.
    std::wstring command = std::wstring(L"\"") + CFG_EXE + L"\"";
    STARTUPINFOW si = { sizeof(si) };
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into the command line, hence the pointer to the string's own buffer
    // and not to a constant.
    ASSERT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    const DWORD start = GetTickCount();
    // Waits at most 20 seconds. The unsigned difference stays right even if the tick count wraps
    // round in between.
    while (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT && GetTickCount() - start < 20000)
        Pump(20);
    // A process that outlasts the wait is ended, but code keeps STILL_ACTIVE, so the check for 0
    // below fails.
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi.hProcess, &code);
    if (code == STILL_ACTIVE)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(code, 0u);
    // Gives messages still queued for the first window time to be handled before its visibility is
    // read.
    Pump(50);
    EXPECT_TRUE(IsWindowVisible(first));
    EXPECT_EQ(SettingsSignals(), 0) << "the second start wrote nothing";
    DestroyWindow(first);
}

}  // namespace
