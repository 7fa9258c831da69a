/*
 * Checks that registering a Today item writes its registry values on each call, but asks the shell
 * to reload just when the enabled state changes. A window of the shell's desktop class counts the
 * reload messages that reach it. ReloadRequests handles what is queued, returns the count and sets
 * it back to zero, so a check covers the steps since the one before.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "TodayRegistration.h"
#include "shelldesktop.h"

#include <string>

namespace {

const wchar_t kItem[] = L"SaldovikRegistrationTest";
const std::wstring kItemKey = std::wstring(TODAY_ITEMS_KEY) + kItem;

int reloadRequests = 0;

LRESULT CALLBACK ShellProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The same text gives the same message number throughout the session, so sender and receiver
    // agree without sharing a constant.
    static const UINT winIniChange = RegisterWindowMessageW(SHELL_WININICHANGE_MESSAGE);
    if (msg == winIniChange && wParam == TODAY_RELOAD_ITEMS && lParam == 0)
        ++reloadRequests;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Stands in for the Today screen, which receives the reload request.
class TodayRegistration : public testing::Test {
protected:
    void SetUp() override
    {
        reloadRequests = 0;
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ShellProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = SHELL_DESKTOP_CLASS;
        // The class stays registered after the first test. Later calls fail without harm, and the
        // result is not looked at.
        RegisterClassW(&wc);
        shell = CreateWindowW(SHELL_DESKTOP_CLASS, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(shell, nullptr);
        // A notice sent to the desktop window is counted only if that is this window.
        ASSERT_EQ(GetDesktopWindow(), shell);
    }
    void TearDown() override { DestroyWindow(shell); }

    int ReloadRequests()
    {
        MSG msg;
        // Posted messages reach ShellProc only when dispatched, so the queue is emptied before the
        // count is read.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        const int count = reloadRequests;
        reloadRequests = 0;
        return count;
    }

    RegistrySnapshot snapshot{ HKEY_LOCAL_MACHINE, kItemKey.c_str() };
    HWND shell = nullptr;
};

TEST_F(TodayRegistration, FirstRegistrationDisabledWritesEverythingWithoutNotice)
{
    EXPECT_FALSE(IsTodayItemEnabled(kItem));
    // The item was not enabled and is registered with 0, so the state stays the same and no reload
    // is due.
    EXPECT_TRUE(RegisterTodayItem(kItem, SALDOVIK_DLL_PATH, 1, 2, 0));

    EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, kItemKey, L"DLL"), SALDOVIK_DLL_PATH);
    EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, kItemKey, L"Options"), 1u);
    EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, kItemKey, L"Enabled"), 0u);
    EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, kItemKey, L"Selectability"), 2u);
    // Type and Flags are not among the arguments; RegisterTodayItem supplies both.
    EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, kItemKey, L"Type"), 4u);
    EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, kItemKey, L"Flags"), 4u);
    EXPECT_EQ(ReloadRequests(), 0);
}

TEST_F(TodayRegistration, NotifiesOnlyWhenTheEnabledStateChanges)
{
    SetDword(HKEY_LOCAL_MACHINE, kItemKey, L"Enabled", 1);
    EXPECT_TRUE(IsTodayItemEnabled(kItem));

    SetString(HKEY_LOCAL_MACHINE, kItemKey, L"DLL", L"stale");
    EXPECT_TRUE(RegisterTodayItem(kItem, SALDOVIK_DLL_PATH, 1, 2, 1));
    EXPECT_EQ(ReloadRequests(), 0);
    EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, kItemKey, L"DLL"), SALDOVIK_DLL_PATH) << "rewritten all the same";

    EXPECT_TRUE(RegisterTodayItem(kItem, SALDOVIK_DLL_PATH, 1, 2, 0));
    EXPECT_EQ(ReloadRequests(), 1);
    EXPECT_FALSE(IsTodayItemEnabled(kItem));
}

TEST_F(TodayRegistration, OnlyOneCountsAsEnabled)
{
    SetDword(HKEY_LOCAL_MACHINE, kItemKey, L"Enabled", 2);
    EXPECT_FALSE(IsTodayItemEnabled(kItem));
    EXPECT_TRUE(RegisterTodayItem(kItem, SALDOVIK_DLL_PATH, 1, 2, 1));
    // A stored 2 reads as not enabled, so going from 2 to 1 is a change.
    EXPECT_EQ(ReloadRequests(), 1);
    EXPECT_TRUE(IsTodayItemEnabled(kItem));
}

}  // namespace
