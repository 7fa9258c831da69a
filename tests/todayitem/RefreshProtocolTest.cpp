/*
 * Drives the item's periodic refresh query through Poll() and checks both its answer and its side
 * effects. The answer is true when something changed and false when nothing did or the query
 * cannot be served. Work reaches the poll through two events, one for new settings and one for a
 * new SMS whose data is the profile number, and through globals such as g_Settings.HEIGHT,
 * g_nAutoHeight and g_tHistoryShown. The last test covers what the window saves when it is
 * destroyed.
 */
#include "TodayItemFixture.h"

#include "kfuncs.h"

#include <string>

namespace {

using RefreshProtocol = TodayItemTest;

TEST_F(RefreshProtocol, NullItemOrShellNotReadyAnswersFalse)
{
    // Pending work is set up first, so a false answer here means that the poll declined to act,
    // not that it had nothing to do.
    SetEvent(g_Settings.m_hNewSettingsEvent);
    EXPECT_FALSE(SendMessageW(g_hwndItem, WM_TODAYCUSTOM_QUERYREFRESHCACHE, 0, 0));
    ResetEvent(shellReady);
    EXPECT_FALSE(Poll());
    // A wait of 0 ms returns at once and only tells whether the event is still set.
    EXPECT_EQ(WaitForSingleObject(g_Settings.m_hNewSettingsEvent, 0), WAIT_OBJECT_0) << "left for a later poll";
}

TEST_F(RefreshProtocol, SettingsEventWinsTheNewSmsWaitsForTheNextPoll)
{
    StoreProfile(0, L"");
    StoreProfile(1, L"");
    SetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"HistTOut", 42);
    // The profile number is stored before the event is signalled, so a poll that sees the signal
    // finds the number in place.
    SetEventData(g_Settings.m_hNewMsgEvent, 1);
    SetEvent(g_Settings.m_hNewMsgEvent);
    SetEvent(g_Settings.m_hNewSettingsEvent);

    EXPECT_TRUE(Poll());
    EXPECT_EQ(g_Settings.HistTOut, 42) << "settings reloaded";
    // The first poll served only the settings; had it taken the SMS as well, the index would
    // already be 1.
    EXPECT_EQ(g_Profile.Index, 0);
    EXPECT_TRUE(Poll());
    EXPECT_EQ(g_Profile.Index, 1) << "the new SMS on the next poll";
}

TEST_F(RefreshProtocol, TwoSmsBeforeOnePollShowTheLaterProfile)
{
    for (int n = 0; n < 3; ++n)
        StoreProfile(n, L"");
    // The event carries a single number, so 1 replaces 2 and one poll handles both signals as one.
    for (DWORD n : { 2u, 1u }) {
        SetEventData(g_Settings.m_hNewMsgEvent, n);
        EventModify(g_Settings.m_hNewMsgEvent, EVENT_SET);
    }
    EXPECT_TRUE(Poll());
    EXPECT_EQ(g_Profile.Index, 1);
    EXPECT_EQ(g_Profile.SMS_N, HIST_NEWEST) << "asks for the newest";
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, std::wstring(SETTINGS_ROOT_KEY) + L"\\SMS1"));
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, std::wstring(SETTINGS_ROOT_KEY) + L"\\SMS1", L"SMS_N"),
              static_cast<DWORD>(HIST_NEWEST)) << "saved after reading";
}

TEST_F(RefreshProtocol, VanishedProfileIsNeitherReadNorSaved)
{
    StoreProfile(0, L"");
    // Only profile 0 is stored. The poll still answers true, but it must neither switch to 5 nor
    // create the key SMS5 by saving.
    SetEventData(g_Settings.m_hNewMsgEvent, 5);
    SetEvent(g_Settings.m_hNewMsgEvent);
    EXPECT_TRUE(Poll());
    EXPECT_EQ(g_Profile.Index, 0);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, std::wstring(SETTINGS_ROOT_KEY) + L"\\SMS5"));
}

TEST_F(RefreshProtocol, HeightIsFixedOrFollowsThePaint)
{
    // A height of 0 or more is not the automatic one: 45 goes straight into cyp, and the next poll
    // finds it equal and answers false.
    g_Settings.HEIGHT = 45;
    EXPECT_TRUE(Poll());
    EXPECT_EQ(listItem.cyp, 45u);
    EXPECT_FALSE(Poll()) << "nothing changed";

    g_Settings.HEIGHT = -1;
    EXPECT_TRUE(Poll());
    EXPECT_EQ(listItem.cyp, 20u) << "the automatic height before the first paint";
    // Setting the global stands in for a paint that measured 33 pixels; the next poll passes it
    // on.
    g_nAutoHeight = 33;
    EXPECT_TRUE(Poll());
    EXPECT_EQ(listItem.cyp, 33u);
}

TEST_F(RefreshProtocol, HistoryTimeOutReturnsToTheNewest)
{
    g_Settings.HistTOut = 10;
    g_Profile.SMS_N = 3;
    // With a time-out of 10 seconds, 5 elapsed seconds leave the older message on show and 11
    // bring back the newest. A g_tHistoryShown of 0 means that no timer runs.
    g_tHistoryShown = LocalTimeSeconds() - 5;
    EXPECT_FALSE(Poll()) << "within the time-out";
    EXPECT_EQ(g_Profile.SMS_N, 3);

    g_tHistoryShown = LocalTimeSeconds() - 11;
    EXPECT_TRUE(Poll());
    EXPECT_EQ(g_tHistoryShown, 0u);
    EXPECT_EQ(g_Profile.SMS_N, HIST_NEWEST);
    EXPECT_FALSE(Poll()) << "the timer is off again";
}

TEST_F(RefreshProtocol, ProfileLogGetsOneLinePerNewSms)
{
    WCHAR dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    const std::wstring log = std::wstring(dir) + L"saldovik-profile-log.txt";
    DeleteFileW(log.c_str());
    {
        CProfile p;
        wcscpy(p.Log, log.c_str());
        wcscpy(p.LogTmpl, L"%G: %C");
        wcscpy(p.Capt, L"");
        p.Save(0);
        // The same object is saved again, so profile 1 keeps the log path and differs from profile
        // 0 only in its empty template.
        wcscpy(p.LogTmpl, L"");
        p.Save(1);  // a log file but no template: nothing written
    }
    // Three messages arrive but two lines are expected, since profile 1 has no template. %G writes
    // profile 0 as 1, and %C is empty here.
    for (DWORD n : { 0u, 1u, 0u }) {
        SetEventData(g_Settings.m_hNewMsgEvent, n);
        SetEvent(g_Settings.m_hNewMsgEvent);
        EXPECT_TRUE(Poll());
    }
    HANDLE f = CreateFileW(log.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    char buf[64] = {};
    DWORD got = 0;
    ReadFile(f, buf, sizeof(buf) - 1, &got, nullptr);
    CloseHandle(f);
    DeleteFileW(log.c_str());
    EXPECT_EQ(std::string(buf, got), "1: \n1: \n");
}

TEST_F(RefreshProtocol, ClosingKeepsSettingsJustAppliedByTheConfigurationProgram)
{
    // Both rounds store 10 and -1, then change the copies in memory to 77 and 55. HistTOut must
    // stay 10 either way. HEIGHT becomes 55 only if no new settings are pending; otherwise the
    // stored -1, read back as 0xFFFFFFFF, survives.
    for (bool applied : { true, false }) {
        g_Settings.HistTOut = 10;
        g_Settings.HEIGHT = -1;
        g_Settings.Save();
        g_Settings.HistTOut = 77;  // the item's copy of the program's value, older than the stored one
        g_Settings.HEIGHT = 55;    // the item's own value
        if (applied)
            SetEvent(g_Settings.m_hNewSettingsEvent);
        DestroyWindow(g_hwndItem);
        EXPECT_EQ(GetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"HistTOut"), 10u)
            << applied << ": the item writes no value of the configuration program's";
        EXPECT_EQ(GetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"HEIGHT"), applied ? 0xFFFFFFFFu : 55u) << applied;
        EXPECT_EQ(WaitForSingleObject(g_Settings.m_hNewSettingsEvent, 0) == WAIT_OBJECT_0, applied)
            << "the next window still learns of the change";
        // The window was destroyed above, so it is created anew for the next round to destroy.
        ASSERT_NE(InitializeCustomItem(&listItem, shell), nullptr);
    }
}

}  // namespace
