// The configuration program under Wine with real windows: a clean settings key and Today
// item registration per test, a Today screen stand-in that counts reload requests, the
// settings event watched, and the frame run modally while a test drives it.
#pragma once
#include <gtest/gtest.h>

#include "ConfigFrame.h"
#include "ListRows.h"
#include "ModalDriver.h"
#include "PropList.h"
#include "Settings.h"
#include "Strings.h"
#include "TestSupport.h"
#include "TodayRegistration.h"

#include <functional>
#include <string>
#include <vector>

enum { PAGE_SYSTEM, PAGE_INCOMING, PAGE_REQUESTS, PAGE_ABOUT };

class ConfigTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the program's frame with its four pages (as Cfg.exe does) while `action`
    // drives it; the frame's result.
    INT_PTR RunFrame(std::function<void(HWND frame, CConfigFrame& object)> action);
    // Settings-event signals and Today screen reload requests since the last call.
    int SettingsSignals();
    int ReloadRequests();

    // Stores profile n (caption, number, keyword) and request k directly.
    void StoreProfile(int n, const wchar_t* capt, const wchar_t* numb = L"", const wchar_t* fltr = L"");
    void StoreRequest(int k, const wchar_t* capt, const wchar_t* numb, const wchar_t* text);

    RegistrySnapshot settingsKey{ HKEY_CURRENT_USER, SETTINGS_ROOT_KEY };
    RegistrySnapshot itemKey{ HKEY_LOCAL_MACHINE, (std::wstring(TODAY_ITEMS_KEY) + TODAY_ITEM_NAME).c_str() };
    HWND shell = nullptr;
    HANDLE settingsEvent = nullptr;
};

class CIncomingPage;
// Applies what the page holds as the frame's Apply does (the process's settings with it);
// true when it was written.
bool ApplyProfiles(CIncomingPage& page);

// The settings key path of profile n, request k.
std::wstring ProfileKey(int n);
std::wstring RequestKey(int k);

// The user's hand: a tap on a soft key of a window's bar ("Применить", "Отмена") or its
// title-bar ok (key null); on a row of a list; on a tab of the frame; typed text.
void TapKey(HWND window, const wchar_t* key);
void TapListRow(HWND list, int row);
void TapTab(HWND frame, int tab);
// A tap already over when the list sees it go down (a list that tells taps from holds
// would otherwise wait out the hold time inside the tap).
void PostTapOnRow(HWND list, int row);
void TypeText(const std::wstring& text);

// The texts of a popup menu, "-" for a separator.
std::vector<std::wstring> MenuTexts(HMENU menu);

// The value line a row of a property list shows.
std::wstring RowValue(CPropList& list, int row);
std::wstring RowLabel(CPropList& list, int row);
