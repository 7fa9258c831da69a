// A Today screen stand-in for the item's tests: a parent window that answers the item's
// colour and watermark requests, the shell-ready event, and a clean settings key.
#pragma once
#include <gtest/gtest.h>

#include "RuleClient.h"
#include "Settings.h"
#include "mailrule.h"
#include "TestSupport.h"
#include "TodayItem.h"

#define TEST_WATERMARK   RGB(10, 20, 30)
#define TEST_TEXT        RGB(200, 210, 220)
#define TEST_HIGHLIGHT   RGB(0, 0, 160)

class TodayItemTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sends the refresh query with the test's list item.
    BOOL Poll() { return static_cast<BOOL>(SendMessageW(g_hwndItem, WM_TODAYCUSTOM_QUERYREFRESHCACHE,
                                                         reinterpret_cast<WPARAM>(&listItem), 0)); }
    // Stores profile n with the given caption and display items' strings.
    void StoreProfile(int n, const wchar_t* capt);
    // Processes pending window messages.
    static void Pump();

    RegistrySnapshot settingsKey{ HKEY_CURRENT_USER, SETTINGS_ROOT_KEY };
    // The window registers the rule client while it exists.
    RegistrySnapshot classKey{ HKEY_CLASSES_ROOT, RULE_CLIENT_CLASS_KEY };
    RegistrySnapshot rulesKey{ HKEY_LOCAL_MACHINE, SMS_RULES_KEY };
    HWND shell = nullptr;
    HANDLE shellReady = nullptr;
    TODAYLISTITEM listItem = {};
};
