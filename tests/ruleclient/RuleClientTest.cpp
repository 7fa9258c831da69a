/*
 * Runs CRuleClient::ProcessMessage on messages put into the inbox and checks what becomes of them:
 * whether they move to a profile's folder, whether the new-SMS event brings the profile's number,
 * and whether the vibration starts. Groups, HistSave and the profiles reach the client through the
 * registry, while Vibro, WAV and Dbg are set on g_Settings in memory. A test writes the settings
 * first, then calls Deliver, and compares the Outcome and the folders. The event, the registry
 * keys and the vibration thread can outlast a test, so the fixture clears up around each one.
 */
#include <gtest/gtest.h>

#include "LogWriter.h"
#include "LockHolder.h"
#include "Profile.h"
#include "ProfileStore.h"
#include "RegKey.h"
#include "RuleClient.h"
#include "Settings.h"
#include "StoreHelpers.h"
#include "TestSupport.h"
#include "kfuncs.h"
#include "nled.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

CSettings g_Settings(CSettings::ProcessWide);

namespace {

const std::wstring kRoot = SETTINGS_ROOT_KEY;

// What one message led to. data is the profile number that came with the event, or 0xFFFFFFFF when
// there was no signal.
struct Outcome {
    MRCHANDLED handled;
    ULONG eventType;
    bool signalled;
    DWORD data;
};

// The count runs on from test to test, so tests compare it with a value taken before the delivery.
// 0xDEADBEEF is counted as 0 switches.
DWORD LedSwitches()
{
    DWORD n = GetDword(HKEY_CURRENT_USER, NLED_STATE_KEY, L"Led1Switches");
    return n == 0xDEADBEEF ? 0 : n;
}

// Polls for up to 200 * 50 ms = 10 s until the thread handle is null again, then returns either
// way, so a caller that depends on the end has to check the handle.
void WaitVibrationEnd()
{
    for (int i = 0; i < 200 && g_hVibrateThread; ++i)
        Sleep(50);
}

class RuleClientTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kRoot.c_str());
        newSms = CreateEventW(nullptr, FALSE, FALSE, NEW_SMS_EVENT);
        // The event is named, so it may exist already and be signalled. A zero wait on an
        // auto-reset event uses up such a leftover signal.
        WaitForSingleObject(newSms, 0);
        g_Settings.WAV[0] = 0;
        g_Settings.Vibro = 0;
        g_Settings.Dbg = 0;
        ASSERT_TRUE(s.Ok());
    }
    void TearDown() override
    {
        // A thread still running would change the switch count and the handle under the next test.
        WaitVibrationEnd();
        WaitForSingleObject(newSms, 0);
        CloseHandle(newSms);
    }

    // A -1 is stored as 0xFFFFFFFF, so it means -1 only to a reader that takes the value as
    // signed.
    void Settings(int groups, int histSave)
    {
        SetDword(HKEY_CURRENT_USER, kRoot, L"Groups", static_cast<DWORD>(groups));
        SetDword(HKEY_CURRENT_USER, kRoot, L"HistSave", static_cast<DWORD>(histSave));
    }
    // Profile n lives in the subkey SMSn. Both is not written here, so a value stored earlier
    // stays until the key is deleted.
    void Profile(int n, const std::wstring& capt, const std::wstring& numb, const std::wstring& fltr)
    {
        std::wstring key = kRoot + L"\\SMS" + std::to_wstring(n);
        SetString(HKEY_CURRENT_USER, key, L"Capt", capt);
        SetString(HKEY_CURRENT_USER, key, L"Numb", numb);
        SetString(HKEY_CURRENT_USER, key, L"Fltr", fltr);
    }

    // Puts an SMS into the inbox and hands it to a rule client, as the messaging
    // service does.
    Outcome Deliver(const std::wstring& text, const std::wstring& sender, int time = 100)
    {
        std::vector<BYTE> id = s.Add(s.inbox, text, sender, TestTime(time));
        cleanup.Remember(id);
        return Process(id);
    }
    Outcome Process(const std::vector<BYTE>& id)
    {
        CRuleClient* client = new CRuleClient();
        // Unlikely starting values show whether the client wrote to its outputs: 0x1234 must still
        // be there when no message was moved.
        Outcome o = { static_cast<MRCHANDLED>(77), 0x1234, false, 0 };
        EXPECT_EQ(client->ProcessMessage(s.store, static_cast<ULONG>(id.size()), (LPENTRYID)id.data(),
                                         static_cast<ULONG>(s.inboxId.size()), (LPENTRYID)s.inboxId.data(),
                                         &o.eventType, &o.handled),
                  S_OK);
        client->Release();
        // The wait also resets the event, so the next delivery starts unsignalled. The event data
        // is read only after a signal, since otherwise it could belong to an earlier message.
        o.signalled = WaitForSingleObject(newSms, 0) == WAIT_OBJECT_0;
        o.data = o.signalled ? GetEventData(newSms) : 0xFFFFFFFF;
        return o;
    }
    // Gives the texts in the order of List, which the comparisons with whole vectors rely on. The
    // folder pointer is released here, after the listing.
    std::vector<std::wstring> InFolder(const std::wstring& name)
    {
        std::vector<std::wstring> texts;
        IMAPIFolder* f = s.Folder(name);
        for (const StoredMessage& m : s.List(f))
            texts.push_back(m.text);
        f->Release();
        return texts;
    }
    bool InInbox(const std::wstring& text)
    {
        for (const StoredMessage& m : s.List(s.inbox))
            if (m.text == text)
                return true;
        return false;
    }

    // Members are destroyed in reverse order: cleanup deletes its messages while s is still open,
    // and the registry snapshots go last, after the session has ended.
    RegistrySnapshot root{ HKEY_CURRENT_USER, SETTINGS_ROOT_KEY };
    RegistrySnapshot eventData{ HKEY_CURRENT_USER, L"Software\\HandheldPlatform\\EventData" };
    RegistrySnapshot leds{ HKEY_CURRENT_USER, NLED_STATE_KEY };
    StoreSession s;
    InboxCleanup cleanup{ s };
    HANDLE newSms = nullptr;
};

TEST_F(RuleClientTest, NoProfilesMeansNothingIsTried)
{
    TestFolder f(s);
    for (int groups : { 0, -1 }) {
        Settings(groups, 10);
        // This profile matches the message by number and by keyword, so Groups alone keeps it from
        // being tried.
        Profile(0, f.name, L"000100", L"Баланс");
        std::wstring text = L"Баланс 1 р. groups " + std::to_wstring(groups);
        Outcome o = Deliver(text, L"000100");
        EXPECT_EQ(o.handled, MRC_NOT_HANDLED) << groups;
        EXPECT_EQ(o.eventType, 0x1234u) << "left as it was";
        EXPECT_FALSE(o.signalled);
        EXPECT_TRUE(InInbox(text));
    }
    EXPECT_TRUE(InFolder(f.name).empty());
}

TEST_F(RuleClientTest, UnreadableMessagesAreNotHandled)
{
    Settings(1, 10);
    Profile(0, L"x", L"", L"");
    std::vector<BYTE> gone = s.Add(s.inbox, L"gone", L"1", TestTime(0));
    s.Delete(s.inbox, gone);
    // The first identifier was valid until its message was deleted, the other two are made up.
    // Process expects S_OK for them too: a message that cannot be opened is no error to the
    // caller.
    const std::vector<BYTE> ids[] = { gone, std::vector<BYTE>(3, 0), std::vector<BYTE>(40, 0xAB) };
    for (const std::vector<BYTE>& id : ids) {
        Outcome o = Process(id);
        EXPECT_EQ(o.handled, MRC_NOT_HANDLED);
        EXPECT_FALSE(o.signalled);
    }
}

TEST_F(RuleClientTest, MatchesByKeywordOrExactSender)
{
    TestFolder f(s), empty(s);
    Settings(2, -1);
    // An empty keyword is contained in any text, and an empty number equals the empty sender of
    // the last case, so both have to count as not set.
    Profile(0, empty.name, L"", L"");  // neither keyword nor number: never matches
    Profile(1, f.name, L"+79161234567", L"Баланс");
    struct Case {
        const wchar_t* text;
        const wchar_t* sender;
        bool match;
    } cases[] = {
        { L"Ваш Баланс 12 р.", L"000100", true },      // keyword alone
        { L"ваш баланс 12 р.", L"000100", false },     // case-sensitive keyword
        { L"Пополнение 1", L"+79161234567", true },    // number alone
        { L"Пополнение 2", L"89161234567", false },    // national form is another number
        { L"Пополнение 3", L"+7916123456", false },
        { L"Пополнение 4", L"+791612345678", false },
        { L"Пополнение 5", L"+79161234567 ", false },
        { L"", L"", false },
    };
    for (const Case& c : cases) {
        Outcome o = Deliver(c.text, c.sender);
        EXPECT_EQ(o.handled, c.match ? MRC_HANDLED_DONTCONTINUE : MRC_NOT_HANDLED) << c.sender;
        EXPECT_EQ(o.signalled, c.match) << c.sender;
        if (c.match) {
            EXPECT_EQ(o.data, 1u);
            EXPECT_EQ(o.eventType, static_cast<ULONG>(fnevObjectMoved));
        }
        EXPECT_EQ(InInbox(c.text), !c.match);
    }
    EXPECT_EQ(InFolder(f.name), (std::vector<std::wstring>{ L"Ваш Баланс 12 р.", L"Пополнение 1" }));
    EXPECT_TRUE(InFolder(empty.name).empty());
}

TEST_F(RuleClientTest, TheLowerOfTwoMatchingProfilesWins)
{
    TestFolder first(s), second(s);
    Settings(2, 10);
    // The message fits profile 0 by keyword and profile 1 by number. The order of the profiles
    // decides, not the kind of match, and the message is filed once.
    Profile(0, first.name, L"", L"Баланс");
    Profile(1, second.name, L"000100", L"");
    Outcome o = Deliver(L"Баланс 5 р.", L"000100");
    EXPECT_EQ(o.handled, MRC_HANDLED_DONTCONTINUE);
    EXPECT_EQ(o.data, 0u);
    EXPECT_EQ(InFolder(first.name), std::vector<std::wstring>{ L"Баланс 5 р." });
    EXPECT_TRUE(InFolder(second.name).empty());
}

TEST_F(RuleClientTest, EachCardOfOneBankGoesToItsAccountsProfile)
{
    // Two profiles of one number: the card *4411 taught apart (keyed by its account, before
    // the bank's own), the bank's own with no keyword, which was taught on *5522.
    TestFolder card(s), bank(s), other(s);
    Settings(3, 10);
    Profile(0, card.name, L"7777", L"*4411");
    // Without Both, number or keyword alone would do: profile 0 would take the *5522 message by
    // its number and the one from 900 by its keyword, before profiles 1 and 2 had their turn.
    SetDword(HKEY_CURRENT_USER, kRoot + L"\\SMS0", L"Both", 1);
    Profile(1, bank.name, L"7777", L"");
    Profile(2, other.name, L"900", L"");
    struct Case {
        const wchar_t* text;
        const wchar_t* sender;
        int profile;  // -1: stays in the inbox
    } cases[] = {
        { L"Karta *4411: pokupka 100,00 RUB. Dostupno: 900,00 RUB", L"7777", 0 },
        { L"Karta *5522: pokupka 50,00 RUB. Dostupno: 1 950,00 RUB", L"7777", 1 },
        { L"Dostupno sredstv: 3 000,00 RUB", L"7777", 1 },              // names no account: as before
        { L"Vash kod 1234", L"7777", 1 },
        { L"Karta *4411: pokupka 1,00 RUB", L"900", 2 },                // another bank's card *4411
        { L"Karta *4411: pokupka 2,00 RUB", L"000100", -1 },            // nobody's number
    };
    for (const Case& c : cases) {
        Outcome o = Deliver(c.text, c.sender);
        EXPECT_EQ(o.handled, c.profile >= 0 ? MRC_HANDLED_DONTCONTINUE : MRC_NOT_HANDLED) << c.sender;
        EXPECT_EQ(o.data, c.profile >= 0 ? static_cast<DWORD>(c.profile) : 0xFFFFFFFFu) << c.sender;
        EXPECT_EQ(InInbox(c.text), c.profile < 0);
    }
    EXPECT_EQ(InFolder(card.name), std::vector<std::wstring>{ cases[0].text });
    EXPECT_EQ(InFolder(bank.name), (std::vector<std::wstring>{ cases[1].text, cases[2].text, cases[3].text }));
    EXPECT_EQ(InFolder(other.name), std::vector<std::wstring>{ cases[4].text });
}

TEST_F(RuleClientTest, AnAccountsProfileNeedsEachOfKeywordAndNumberThatIsSet)
{
    // Both set: each condition given must hold; an empty one asks nothing. Without it
    // (missing, as stored by every profile before) either suffices, whatever the profile
    // loaded before it had.
    struct Case {
        const wchar_t* numb;
        const wchar_t* fltr;
        int both;  // -1: not stored
        const wchar_t* text;
        const wchar_t* sender;
        bool takes;
    } cases[] = {
        { L"7777", L"*4411", 1, L"Karta *4411", L"7777", true },
        { L"7777", L"*4411", 1, L"Karta *5522", L"7777", false },
        { L"7777", L"*4411", 1, L"Karta *4411", L"900", false },
        { L"7777", L"", 1, L"Karta *5522", L"7777", true },
        { L"", L"*4411", 1, L"Karta *4411", L"900", true },
        { L"", L"", 1, L"Karta *4411", L"7777", false },
        { L"7777", L"*4411", 0, L"Karta *5522", L"7777", true },
        { L"7777", L"*4411", -1, L"Karta *5522", L"7777", true },
        { L"7777", L"*4411", -1, L"Karta *4411", L"900", true },
    };
    for (const Case& c : cases) {
        TestFolder f(s);
        Settings(2, 10);
        // Profile 0 has Both set and matches nothing: its value must not carry over.
        Profile(0, L"unused", L"", L"no such keyword");
        SetDword(HKEY_CURRENT_USER, kRoot + L"\\SMS0", L"Both", 1);
        // Profile leaves Both alone, so the value of the case before would still be stored in the
        // cases that need it missing.
        RegDeleteTreeW(HKEY_CURRENT_USER, (kRoot + L"\\SMS1").c_str());
        Profile(1, f.name, c.numb, c.fltr);
        if (c.both >= 0)
            SetDword(HKEY_CURRENT_USER, kRoot + L"\\SMS1", L"Both", static_cast<DWORD>(c.both));
        Outcome o = Deliver(c.text, c.sender);
        EXPECT_EQ(o.handled == MRC_HANDLED_DONTCONTINUE, c.takes)
            << c.numb << " " << c.fltr << " " << c.both << " " << c.text << " " << c.sender;
    }
}

TEST_F(RuleClientTest, AnEmptyCaptionFilesNothingButStillSignalsAndAlerts)
{
    Settings(2, 10);
    Profile(0, L"unused", L"", L"nomatch");
    // Matches by number but names no folder. The message stays where it is, hence "not handled"
    // and an untouched event type, but the match still counts for the signal and the alert.
    Profile(1, L"", L"000100", L"");
    g_Settings.Vibro = 1;
    wcscpy(g_Settings.WAV, L"C:\\no\\such\\sound.wav");
    DWORD switches = LedSwitches();
    Outcome o = Deliver(L"Баланс без папки", L"000100");
    EXPECT_EQ(o.handled, MRC_NOT_HANDLED);
    EXPECT_EQ(o.eventType, 0x1234u);
    EXPECT_TRUE(o.signalled);
    EXPECT_EQ(o.data, 1u);
    EXPECT_TRUE(InInbox(L"Баланс без папки"));
    // The vibration has a thread of its own and is still going when ProcessMessage has returned.
    // Vibro 1 adds one to the switch count.
    EXPECT_NE(g_hVibrateThread, nullptr);
    WaitVibrationEnd();
    EXPECT_EQ(g_hVibrateThread, nullptr);
    EXPECT_EQ(LedSwitches(), switches + 1);
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, NLED_STATE_KEY, L"Led1"), 0u) << "off at the end";
}

TEST_F(RuleClientTest, TrimsTheFolderToHistSave)
{
    // Five messages and the new one make 6. HistSave 3 drops the three oldest, 5 drops one and 6
    // none; 0 and -1 set no limit.
    struct Case {
        int histSave;
        std::vector<std::wstring> after;
    } cases[] = {
        { 3, { L"old4", L"old5", L"new" } },
        { -1, { L"old1", L"old2", L"old3", L"old4", L"old5", L"new" } },
        { 0, { L"old1", L"old2", L"old3", L"old4", L"old5", L"new" } },
        { 6, { L"old1", L"old2", L"old3", L"old4", L"old5", L"new" } },
        { 5, { L"old2", L"old3", L"old4", L"old5", L"new" } },
    };
    for (const Case& c : cases) {
        TestFolder f(s);
        for (int i = 1; i <= 5; ++i)
            s.Add(f.folder, L"old" + std::to_wstring(i), L"000100", TestTime(i));
        Settings(1, c.histSave);
        Profile(0, f.name, L"000100", L"");
        // Time 50 is later than the 1 to 5 of the old messages, so the new one is the last that
        // trimming would reach.
        Outcome o = Deliver(L"new", L"000100", 50);
        EXPECT_EQ(o.handled, MRC_HANDLED_DONTCONTINUE);
        EXPECT_EQ(InFolder(f.name), c.after) << "HistSave " << c.histSave;
    }
}

TEST_F(RuleClientTest, ARunningVibrationIsNeitherRestartedNorLengthened)
{
    TestFolder f(s);
    Settings(1, 10);
    Profile(0, f.name, L"000100", L"");
    // Two cycles keep the thread busy while the second message is delivered. A restart or an added
    // run would push the count past 2; the third message, sent after the end, brings it to 4.
    g_Settings.Vibro = 2;
    DWORD switches = LedSwitches();
    Deliver(L"first", L"000100");
    HANDLE running = g_hVibrateThread;
    ASSERT_NE(running, nullptr);
    Outcome second = Deliver(L"second", L"000100");
    EXPECT_TRUE(second.signalled);
    EXPECT_EQ(g_hVibrateThread, running) << "the same vibration goes on";
    WaitVibrationEnd();
    EXPECT_EQ(LedSwitches(), switches + 2) << "two cycles of one vibration";
    // Once it has ended, the next message vibrates again.
    Deliver(L"third", L"000100");
    EXPECT_NE(g_hVibrateThread, nullptr);
    WaitVibrationEnd();
    EXPECT_EQ(LedSwitches(), switches + 4);
}

TEST_F(RuleClientTest, NoVibrationWhenVibroIsZeroOrNegative)
{
    TestFolder f(s);
    Settings(1, 10);
    Profile(0, f.name, L"000100", L"");
    // Taken before both deliveries, so the comparison at the end also catches a vibration that was
    // over before the handle was looked at.
    DWORD switches = LedSwitches();
    for (int vibro : { 0, -3 }) {
        g_Settings.Vibro = vibro;
        Outcome o = Deliver(L"quiet", L"000100");
        EXPECT_TRUE(o.signalled);
        EXPECT_EQ(g_hVibrateThread, nullptr) << vibro;
    }
    EXPECT_EQ(LedSwitches(), switches);
}

TEST_F(RuleClientTest, StrangersTextsOfAnyLengthAndContentAreFiledAndLogged)
{
    TestFolder f(s);
    Settings(1, 10);
    Profile(0, f.name, L"", L"Итого");
    // 0xD800 is one half of a surrogate pair and not valid text alone. The keyword comes after
    // 20000 of them, so a search in a shortened copy would miss it, and the folder must give back
    // all 20005 characters.
    std::wstring text(20000, static_cast<wchar_t>(0xD800));
    text += L"Итого";
    g_Settings.Dbg = 1;
    bool hadLog = GetFileAttributesW(DEBUG_LOG_FILE) != INVALID_FILE_ATTRIBUTES;
    Outcome o = Deliver(text, std::wstring(5000, L'9'));
    g_Settings.Dbg = 0;
    EXPECT_EQ(o.handled, MRC_HANDLED_DONTCONTINUE);
    EXPECT_EQ(InFolder(f.name), std::vector<std::wstring>{ text });
    std::ifstream log(DEBUG_LOG_FILE, std::ios::binary);
    std::stringstream content;
    content << log.rdbuf();
    // Closed first, because Windows does not delete a file that is open without delete sharing.
    log.close();
    EXPECT_NE(content.str().find("\xC8\xF2\xEE\xE3\xEE\n"), std::string::npos) << "the keyword line, in code page 1251";
    if (!hadLog)
        DeleteFileW(DEBUG_LOG_FILE);
}

// The lock shared with the configuration program's Apply: an SMS is matched only against
// a whole set. A holder that outlasts the wait leaves the SMS in the inbox, said in the
// debug log; an Apply killed half-way is put back before the match.
TEST_F(RuleClientTest, AnSmsIsNeverFiledAgainstASetBeingWritten)
{
    TestFolder a(s), b(s);
    const struct {
        const char* what;
        bool hold;     // another party holds the lock past the wait
        bool halfway;  // an Apply swapping the two profiles stopped half-way
        bool filed;
    } cases[] = {
        { "the lock free", false, false, true },
        { "the lock held past the wait", true, false, false },
        { "an Apply stopped half-way", false, true, true },
    };
    // A short wait, so that the case with the held lock does not have to sit out the usual 30000
    // set back at the end.
    LockWaits().ruleClient = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTreeW(HKEY_CURRENT_USER, kRoot.c_str());
        Settings(2, 10);
        Profile(0, a.name, L"", L"alpha");
        Profile(1, b.name, L"", L"beta");
        if (c.halfway) {
            CProfile first, second;
            first.Load(0);
            second.Load(1);
            CSettings settings;
            StoreChange swap;
            swap.withProfiles = true;
            swap.settings = &settings;
            // The list puts beta first, so the swap would make it profile 0. Matched against the
            // half-written set, the SMS would signal 0; the 1 expected below shows that the old
            // set was restored before the match.
            swap.profiles = { { &second, 1, false, false }, { &first, 0, false, false } };
            StopStoreWritesAfter(20);  // the copy made, the first profile written over
            ApplyStoreChange(swap);
            // Lifts the limit before the delivery, which has to write to the registry itself to
            // put the old set back.
            StopStoreWritesAfter(-1);
            ASSERT_TRUE(KeyExists(HKEY_CURRENT_USER, kRoot + L"\\ApplyBefore"));
        }
        // The constructor waits until its thread has the mutex, so the delivery meets a lock
        // already held. It takes another thread, because a Windows mutex lets the thread that owns
        // it in again.
        std::unique_ptr<LockHolder> holder(c.hold ? new LockHolder : nullptr);
        g_Settings.Dbg = 1;
        DeleteFileW(DEBUG_LOG_FILE);
        // The case number, 0 to 2, keeps the texts apart: the SMS of the held lock stays in the
        // inbox while the next case looks there for its own.
        const std::wstring text = L"beta 5, case " + std::to_wstring(&c - cases);
        Outcome o = Deliver(text, L"+7");
        g_Settings.Dbg = 0;
        holder.reset();
        std::ifstream log(DEBUG_LOG_FILE, std::ios::binary);
        std::stringstream content;
        content << log.rdbuf();
        log.close();
        DeleteFileW(DEBUG_LOG_FILE);
        EXPECT_EQ(o.handled, c.filed ? MRC_HANDLED_DONTCONTINUE : MRC_NOT_HANDLED);
        EXPECT_EQ(o.signalled, c.filed);
        if (c.filed) {
            EXPECT_EQ(o.data, 1u) << "beta's number in the whole set";
        }
        EXPECT_EQ(InInbox(text), !c.filed);
        EXPECT_EQ(content.str().find("profiles lock not had") != std::string::npos, c.hold);
        EXPECT_EQ(GetString(HKEY_CURRENT_USER, kRoot + L"\\SMS1", L"Fltr"), L"beta") << "the set before stands";
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kRoot + L"\\ApplyBefore"));
    }
    LockWaits().ruleClient = 30000;
    // Two of the three cases file their SMS, and both belong to beta.
    EXPECT_EQ(InFolder(b.name).size(), 2u);
    EXPECT_TRUE(InFolder(a.name).empty());
}

// access starts as none, so the write access seen afterwards comes from Initialize. The client
// needs it because it moves messages out of the inbox. No store or settings are involved, hence a
// plain TEST without the fixture.
TEST(RuleClient, InitializeAsksForWriteAccess)
{
    CRuleClient* client = new CRuleClient();
    MRCACCESS access = MRC_ACCESS_NONE;
    EXPECT_EQ(client->Initialize(nullptr, &access), S_OK);
    EXPECT_EQ(access, MRC_ACCESS_WRITE);
    client->Release();
}

}  // namespace
