/*
 * Runs CSettings and DeleteNumberedKeys against the live registry, with both keys deleted before
 * each test. Values go in through Save or as raw registry writes and come back through a freshly
 * constructed CSettings, whose constructor already loads them: most tests read the fields without
 * calling Load. The last two tests cover the pair of events that all CSettings objects share, one
 * of them with a child process as the signalling side.
 */
#include <gtest/gtest.h>

#include "Settings.h"
#include "TestSupport.h"
#include "TodayRegistration.h"
#include "kfuncs.h"

#include <string>

namespace {

const std::wstring kRoot = SETTINGS_ROOT_KEY;
const std::wstring kItemKey = std::wstring(TODAY_ITEMS_KEY) + TODAY_ITEM_NAME;

class SettingsStore : public testing::Test {
protected:
    // The snapshot members below are constructed before SetUp runs, so they see both keys as they
    // were before this deletion, and they are destroyed only after the test body has finished.
    void SetUp() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kRoot.c_str());
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kItemKey.c_str());
    }
    RegistrySnapshot root{ HKEY_CURRENT_USER, SETTINGS_ROOT_KEY };
    RegistrySnapshot item{ HKEY_LOCAL_MACHINE, kItemKey.c_str() };
};

TEST_F(SettingsStore, EmptyRegistryYieldsTheDefaults)
{
    CSettings s;
    // Nothing to load is reported as false, yet the object stays usable, because its fields hold
    // the defaults.
    EXPECT_FALSE(s.Load());
    EXPECT_STREQ(s.WAV, L"\\Program Files\\Zarnik\\Saldovik\\money.wav");
    EXPECT_STREQ(s.SMSC, L"");
    EXPECT_EQ(s.HEIGHT, -1);
    EXPECT_EQ(s.Enabled, 0);
    EXPECT_EQ(s.Page, 1);
    EXPECT_EQ(s.Vibro, 10);
    EXPECT_EQ(s.Group, -1);
    EXPECT_EQ(s.Groups, -1);
    EXPECT_EQ(s.Tap, 0);
    EXPECT_EQ(s.HistRing, 0);
    EXPECT_EQ(s.HistSave, 10);
    EXPECT_EQ(s.HistShow, 10);
    EXPECT_EQ(s.HistTOut, 10);
    EXPECT_EQ(s.Dbg, 0);
    EXPECT_EQ(s.Glance, 0) << "one profile at a time, as before the setting";
    EXPECT_EQ(s.Requests.GetCount(), 0);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kRoot)) << "loading creates nothing";
}

TEST_F(SettingsStore, SaveThenLoadReproducesEveryField)
{
    {
        // Every value set here differs from its default, so a field that Save or Load skipped
        // would show up below. The inner scope ends this object before the second one is
        // constructed, which leaves the registry as the only way across.
        CSettings s;
        wcscpy(s.WAV, L"\\Storage Card\\ring.wav");
        wcscpy(s.SMSC, L"+79168999100");
        s.HEIGHT = 45;
        s.Page = 3;
        s.Vibro = 0;
        s.Group = 2;
        s.Groups = 4;
        s.Tap = 1;
        s.HistRing = 1;
        s.HistSave = 5;
        s.HistShow = -1;
        s.HistTOut = 30;
        s.Dbg = 1;
        s.Glance = 1;
        ASSERT_TRUE(s.Save());
    }
    CSettings s;
    EXPECT_STREQ(s.WAV, L"\\Storage Card\\ring.wav");
    EXPECT_STREQ(s.SMSC, L"+79168999100");
    EXPECT_EQ(s.HEIGHT, 45);
    EXPECT_EQ(s.Page, 3);
    EXPECT_EQ(s.Vibro, 0);
    EXPECT_EQ(s.Group, 2);
    EXPECT_EQ(s.Groups, 4);
    EXPECT_EQ(s.Tap, 1);
    EXPECT_EQ(s.HistRing, 1);
    EXPECT_EQ(s.HistSave, 5);
    EXPECT_EQ(s.HistShow, -1);
    EXPECT_EQ(s.HistTOut, 30);
    EXPECT_EQ(s.Dbg, 1);
    EXPECT_EQ(s.Glance, 1);
    EXPECT_EQ(s.Enabled, 0) << "not part of the settings key";

    DWORD type = 0;
    // Twelve characters plus the terminator, two bytes each, make 26 bytes: the terminator is
    // stored with the text.
    EXPECT_EQ(GetRaw(HKEY_CURRENT_USER, kRoot, L"SMSC", &type).size(), 13u * 2);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    GetRaw(HKEY_CURRENT_USER, kRoot, L"HEIGHT", &type);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kItemKey)) << "Save leaves the registration alone";
}

TEST_F(SettingsStore, TextsLongerThanTheirFieldAreNotTaken)
{
    // The lengths sit on both sides of each limit, since the terminator needs room too: 259 + 1
    // fills 260 characters and is taken, 260 + 1 is not. For SMSC the edge is 31 + 1 = 32.
    const struct {
        const wchar_t* name;
        size_t length;
        bool taken;
    } cases[] = {
        { L"WAV", 259, true }, { L"WAV", 260, false }, { L"WAV", 400, false },
        { L"SMSC", 31, true }, { L"SMSC", 32, false },
    };
    for (const auto& c : cases) {
        const std::wstring value(c.length, L'ж');
        SetString(HKEY_CURRENT_USER, kRoot, c.name, value);
        CSettings s;
        const std::wstring got = std::wstring(c.name) == L"WAV" ? s.WAV : s.SMSC;
        const std::wstring before = std::wstring(c.name) == L"WAV" ? DEFAULT_WAV_PATH : L"";
        // A text that is too long is dropped whole rather than cut to fit, so the default is still
        // there.
        EXPECT_EQ(got, c.taken ? value : before) << c.length;
        // Each row must start without the key, or a value accepted in one round would still be
        // loaded in the next.
        RegDeleteTreeW(HKEY_CURRENT_USER, kRoot.c_str());
    }
}

TEST_F(SettingsStore, NumbersOfTheWrongSizeAndMissingValuesKeepTheirDefaults)
{
    // Two characters and the terminator at two bytes each are 6 bytes, where a DWORD has 4. The
    // misfit costs only its own field: HistSave beside it is still read.
    SetString(HKEY_CURRENT_USER, kRoot, L"Vibro", L"20");  // 6 bytes
    SetDword(HKEY_CURRENT_USER, kRoot, L"HistSave", 3);
    CSettings s;
    EXPECT_EQ(s.Vibro, 10);
    EXPECT_EQ(s.HistSave, 3);
    EXPECT_EQ(s.HistShow, 10);
}

TEST_F(SettingsStore, EnabledComesFromTheTodayItemRegistration)
{
    SetDword(HKEY_LOCAL_MACHINE, kItemKey, L"Enabled", 1);
    // With Page written the settings key exists as well, so this is the case where both keys are
    // present and Enabled comes from the item key.
    SetDword(HKEY_CURRENT_USER, kRoot, L"Page", 2);
    CSettings s;
    EXPECT_EQ(s.Enabled, 1);
}

TEST_F(SettingsStore, DeleteNumberedKeysStopsAtTheFirstGap)
{
    // Req2 is left out on purpose. Counting from 0, the deletion takes Req0 and Req1 together with
    // its subkey, finds no Req2 and ends there, so Req3 survives. SMS0 belongs to the other format
    // and must not be touched by the first call.
    for (const wchar_t* path : { L"\\Req0", L"\\Req1", L"\\Req1\\Sub", L"\\Req3", L"\\SMS0\\Tpl0" })
        SetDword(HKEY_CURRENT_USER, kRoot + path, L"x", 1);
    DeleteNumberedKeys(REQUEST_KEY_FORMAT);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kRoot + L"\\Req0"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kRoot + L"\\Req1"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kRoot + L"\\Req3"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kRoot + L"\\SMS0\\Tpl0"));
    DeleteNumberedKeys(PROFILE_KEY_FORMAT);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kRoot + L"\\SMS0"));
}

// Another party (the rule client) signals a new SMS twice before the Today item polls.
int SignalNewSms(int argc, char** argv)
{
    // The child constructs its own CSettings, and through it reaches the same named events as the
    // parent.
    CSettings s;
    for (int i = 0; i < argc; ++i) {
        // The data word goes in before the event is set, so a waiter that wakes on the signal
        // finds the word already in place.
        SetEventData(s.m_hNewMsgEvent, static_cast<DWORD>(atoi(argv[i])));
        EventModify(s.m_hNewMsgEvent, EVENT_SET);
    }
    return 0;
}
// The name must match the one the test below passes to RunChild.
ChildRole signalNewSms("signal-new-sms", SignalNewSms);

TEST_F(SettingsStore, NewSmsSignalledTwiceIsPolledOnceWithTheSecondProfile)
{
    CSettings s;
    ASSERT_NE(s.m_hNewMsgEvent, nullptr);
    ASSERT_NE(s.m_hNewSettingsEvent, nullptr);
    EXPECT_EQ(WaitForSingleObject(s.m_hNewMsgEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "created clear";

    // The parent's object holds the events open while the child runs and exits, so signal and data
    // are still there afterwards. Two signals with no wait between them collapse into one, and the
    // second word, 3, replaces 1.
    ASSERT_EQ(RunChild("signal-new-sms", { "1", "3" }), 0);
    EXPECT_EQ(WaitForSingleObject(s.m_hNewSettingsEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    ASSERT_EQ(WaitForSingleObject(s.m_hNewMsgEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(GetEventData(s.m_hNewMsgEvent), 3u);
    EXPECT_EQ(WaitForSingleObject(s.m_hNewMsgEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(SettingsStore, EveryObjectSharesTheSameTwoEvents)
{
    CSettings a, b;
    SetEvent(a.m_hNewSettingsEvent);
    // The signal set through one object is used up by the wait through the other. The event resets
    // itself, so the wait on the first object then finds nothing.
    EXPECT_EQ(WaitForSingleObject(b.m_hNewSettingsEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(a.m_hNewSettingsEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

}  // namespace
