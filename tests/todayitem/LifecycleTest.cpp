/*
 * Checks how the settings and the chosen profile are loaded from the registry and the SMS store,
 * and what is logged when the library attaches and detaches. Each test starts with three stored
 * messages and two profile keys, of which only SMS1 names the test folder. The tests write
 * registry values, call the code under test and read the result from the globals g_Settings,
 * g_Profile and g_tHistoryShown. Those globals outlive a test, so a test sets the ones it depends
 * on.
 */
#include <gtest/gtest.h>

#include "Lifecycle.h"
#include "LogWriter.h"
#include "StoreHelpers.h"
#include "TestSupport.h"

#include <fstream>
#include <sstream>

CProfile g_Profile;
CSettings g_Settings(CSettings::ProcessWide);

namespace {

const std::wstring kRoot = SETTINGS_ROOT_KEY;

class Lifecycle : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.Ok());
        // The tree is cleared so that no value of an earlier test is read; the result is ignored,
        // as the key may not exist.
        RegDeleteTreeW(HKEY_CURRENT_USER, kRoot.c_str());
        for (int i = 1; i <= 3; ++i)
            s.Add(f.folder, L"m" + std::to_wstring(i), L"+7900", TestTime(i));
        SetString(HKEY_CURRENT_USER, kRoot + L"\\SMS0", L"Capt", L"");
        SetString(HKEY_CURRENT_USER, kRoot + L"\\SMS1", L"Capt", f.name);
        SetDword(HKEY_CURRENT_USER, kRoot, L"Groups", 2);
        g_tHistoryShown = 0;
    }
    // Member order matters: root is constructed before SetUp deletes the tree and destroyed after
    // the store objects, and f needs s alive for its whole life.
    RegistrySnapshot root{ HKEY_CURRENT_USER, SETTINGS_ROOT_KEY };
    StoreSession s;
    TestFolder f{ s };
};

TEST_F(Lifecycle, ReloadReadsTheChosenProfilesMessageAtItsStoredPosition)
{
    struct Case {
        int smsN;
        int histTOut;
        const wchar_t* text;
        bool timer;
    } cases[] = {
        { 1, 10, L"m2", true },          // left on an older message: back to the newest later
        { 1, 0, L"m2", false },          // no time-out
        { HIST_NEWEST, 10, L"m3", false },
    };
    for (const Case& c : cases) {
        // The first case leaves a time here; without the reset the cases that expect no timer
        // would see it.
        g_tHistoryShown = 0;
        SetDword(HKEY_CURRENT_USER, kRoot, L"Group", 1);
        SetDword(HKEY_CURRENT_USER, kRoot, L"HistTOut", static_cast<DWORD>(c.histTOut));
        SetDword(HKEY_CURRENT_USER, kRoot + L"\\SMS1", L"SMS_N", static_cast<DWORD>(c.smsN));
        ReloadSettings();
        EXPECT_EQ(g_Settings.Groups, 2);
        EXPECT_EQ(g_Profile.Index, 1);
        EXPECT_STREQ(g_Profile.SMS, c.text) << c.smsN;
        EXPECT_EQ(g_Profile.SmsCount, 3);
        EXPECT_EQ(g_tHistoryShown != 0, c.timer) << c.smsN << " " << c.histTOut;
        EXPECT_LE(g_tHistoryShown, LocalTimeSeconds());
    }
}

TEST_F(Lifecycle, NoChosenGroupKeepsTheProfileLoadedBefore)
{
    SetDword(HKEY_CURRENT_USER, kRoot, L"Group", 1);
    ReloadSettings();
    // The DWORD holds 0xFFFFFFFF, which stands for no chosen group, so the second reload has no
    // profile to switch to and SMS1 stays loaded.
    SetDword(HKEY_CURRENT_USER, kRoot, L"Group", static_cast<DWORD>(-1));
    SetDword(HKEY_CURRENT_USER, kRoot + L"\\SMS1", L"SMS_N", 0);
    ReloadSettings();
    EXPECT_EQ(g_Profile.Index, 1);
    EXPECT_STREQ(g_Profile.SMS, L"m3");
}

TEST_F(Lifecycle, AttachAndDetachAreLoggedInDebugMode)
{
    bool hadLog = GetFileAttributesW(DEBUG_LOG_FILE) != INVALID_FILE_ATTRIBUTES;
    std::streamoff before = 0;
    // A log that is already there is kept: its size is noted, and only what is added after that
    // offset is examined.
    if (hadLog) {
        std::ifstream old(DEBUG_LOG_FILE, std::ios::binary | std::ios::ate);
        before = old.tellg();
    }
    SetDword(HKEY_CURRENT_USER, kRoot, L"Group", 1);
    g_Settings.Dbg = 1;
    OnLibraryAttach(GetModuleHandleW(nullptr));
    OnLibraryDetach();
    g_Settings.Dbg = 0;
    OnLibraryAttach(GetModuleHandleW(nullptr));
    OnLibraryDetach();
    std::ifstream log(DEBUG_LOG_FILE, std::ios::binary);
    log.seekg(before);
    std::stringstream added;
    added << log.rdbuf();
    log.close();
    std::string text = added.str();
    EXPECT_NE(text.find(" DLL_ATTACH\n"), std::string::npos);
    EXPECT_NE(text.find(" DLL_DETACH\n"), std::string::npos);
    // The first and the last match coincide only if there is a single one, so the second attach,
    // with Dbg at 0, wrote no line.
    EXPECT_EQ(text.find("DLL_ATTACH"), text.rfind("DLL_ATTACH")) << "only while Dbg is set";
    EXPECT_STREQ(g_Profile.SMS, L"m3");
    if (!hadLog)
        DeleteFileW(DEBUG_LOG_FILE);
}

}  // namespace
