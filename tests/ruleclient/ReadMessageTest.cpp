/*
 * Checks how CProfile::ReadMessage picks one SMS from the folder named in Capt, fills the
 * profile's fields and hands the text to the parse. A test sets SMS_N, the position counted back
 * from the newest, calls ReadMessage and compares the fields. Tmpl is the witness for the parse:
 * cleared before a read, it names the template that applied afterwards. One test follows the
 * reading on to AcceptNewest, which decides whether it may replace the one on display.
 */
#include <gtest/gtest.h>

#include "Profile.h"
#include "StoreHelpers.h"
#include "TestSupport.h"

#include <string>

namespace {

class ReadMessageTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.Ok());
        // m1 is the oldest and m4 the newest. Number and display name differ, so a test can tell
        // which of the two reached Sender.
        for (int i = 1; i <= 4; ++i)
            s.Add(f.folder, L"m" + std::to_wstring(i), L"+7900" + std::to_wstring(i), TestTime(i),
                  L"Имя " + std::to_wstring(i));
        wcscpy(p.Capt, f.name.c_str());
        // A template that applies to every message read: Tmpl names it once parsed.
        p.Templates.Append(CParseTemplate{ L"parsed", L"m", L"" });
    }

    // The order matters: f is built from s, and members are destroyed in reverse, so the folder is
    // removed while the session still exists.
    StoreSession s;
    TestFolder f{ s };
    CProfile p;
};

TEST_F(ReadMessageTest, ReadsThePositionNewestFirst)
{
    // Position n gives text m(4 - n): 2 gives m2 and 3 gives m1. With four messages 3 is the last
    // position, so for 4 and -1 the read falls back to the newest and resets SMS_N to 0.
    struct Case {
        int smsN;
        const wchar_t* text;
        int time;
        int smsNAfter;
    } cases[] = {
        { HIST_NEWEST, L"m4", 4, 0 },
        { 2, L"m2", 2, 2 },
        { 3, L"m1", 1, 3 },
        { 4, L"m4", 4, 0 },
        { -1, L"m4", 4, 0 },
    };
    for (const Case& c : cases) {
        p.SMS_N = c.smsN;
        wcscpy(p.Tmpl, L"");
        EXPECT_TRUE(p.ReadMessage()) << c.smsN;
        EXPECT_STREQ(p.SMS, c.text) << c.smsN;
        EXPECT_EQ(p.SMS_N, c.smsNAfter);
        EXPECT_EQ(p.SmsCount, 4);
        std::wstring n(c.text + 1);
        EXPECT_EQ(std::wstring(p.Sender), L"Имя " + n) << "the display name, not the number";
        ULONGLONG t = (static_cast<ULONGLONG>(p.Time.dwHighDateTime) << 32) | p.Time.dwLowDateTime;
        EXPECT_EQ(t, TestTime(c.time));
        EXPECT_STREQ(p.Tmpl, L"parsed") << "handed to the parse after the fields were set";
    }
}

TEST_F(ReadMessageTest, TheHistoryRunsByTheTimeEachSmsWasSent)
{
    // Delivered in the order l1, l2, l3, l4, but l3 was sent first of all and l4 between
    // l1 and l2: networks deliver late.
    TestFolder late(s);
    s.Add(late.folder, L"l1", L"1", TestTime(10), L"", TestTime(9));
    s.Add(late.folder, L"l2", L"1", TestTime(20), L"", TestTime(19));
    s.Add(late.folder, L"l3", L"1", TestTime(30), L"", TestTime(1));
    s.Add(late.folder, L"l4", L"1", TestTime(40), L"", TestTime(15));
    s.Add(late.folder, L"l5 old", L"1", TestTime(50));  // no sent time: its delivery counts
    wcscpy(p.Capt, late.name.c_str());
    // By sent time, newest first, the order is 50, 19, 15, 9, 1. So l4, delivered at 40, comes
    // after l2, delivered at 20.
    struct Case {
        int smsN;
        const wchar_t* text;
        int delivered, sent;
    } cases[] = {
        { HIST_NEWEST, L"l5 old", 50, 50 }, { 1, L"l2", 20, 19 }, { 2, L"l4", 40, 15 },
        { 3, L"l1", 10, 9 },                { 4, L"l3", 30, 1 },
    };
    for (const Case& c : cases) {
        p.SMS_N = c.smsN;
        EXPECT_TRUE(p.ReadMessage()) << c.smsN;
        EXPECT_STREQ(p.SMS, c.text) << c.smsN;
        EXPECT_EQ(p.SmsCount, 5);
        const ULONGLONG delivered = (static_cast<ULONGLONG>(p.Time.dwHighDateTime) << 32) | p.Time.dwLowDateTime;
        const ULONGLONG sent = (static_cast<ULONGLONG>(p.Sent.dwHighDateTime) << 32) | p.Sent.dwLowDateTime;
        EXPECT_EQ(delivered, TestTime(c.delivered)) << c.smsN << ": %D and %T stay the delivery time";
        EXPECT_EQ(sent, TestTime(c.sent)) << c.smsN;
    }
}

TEST_F(ReadMessageTest, ALateSmsIsKeptInTheHistoryAndNotShown)
{
    TestFolder late(s);
    CProfile q;
    q.Index = 7;
    wcscpy(q.Capt, late.name.c_str());
    q.Templates.Append(CParseTemplate{ L"Оператор", L"Баланс", L"Баланс: %bm руб." });
    CVariable b = {};
    b.Ch[0] = 'b';
    b.Ch[1] = 'm';
    q.Variables.Append(b);
    RegistrySnapshot root(HKEY_CURRENT_USER, L"SOFTWARE\\Zarnik\\Saldovik");
    q.Save(7);
    // Adds an SMS, reads the newest position and offers that reading to AcceptNewest. The result
    // joins the balance shown, its change and whether the reading was taken.
    const auto arrive = [&](const wchar_t* text, int delivered, int sent) {
        s.Add(late.folder, text, L"000100", TestTime(delivered), L"", TestTime(sent));
        q.SMS_N = HIST_NEWEST;
        EXPECT_TRUE(q.ReadMessage());
        const bool taken = q.AcceptNewest(q.LastReading);
        q.Save(-1);
        WCHAR out[260];
        q.FormatDisplayString(L"%b %^b", out);
        return std::wstring(out) + (taken ? L" taken" : L" kept");
    };
    // There is no earlier reading here, so the change is blank and two spaces remain. The next one
    // gives 225.15 - 237.50 = -12.35.
    EXPECT_EQ(arrive(L"Баланс: 237.50 руб.", 10, 10), L"237.50  taken");
    EXPECT_EQ(arrive(L"Баланс: 225.15 руб.", 20, 20), L"225.15 -12.35 taken");
    // Sent at 5, before both others, so the read finds 225.15 again. Taking the same SMS twice
    // must not turn the change into 0.
    EXPECT_EQ(arrive(L"Баланс: 999.00 руб.", 30, 5), L"225.15 -12.35 taken")
        << "the late SMS sits at its place in the history: the newest is still the one shown";
    EXPECT_EQ(q.SmsCount, 3);
    q.SMS_N = 2;
    EXPECT_TRUE(q.ReadMessage());
    EXPECT_STREQ(q.SMS, L"Баланс: 999.00 руб.") << "kept in the history";
    // A folder that keeps one SMS only: the late one replaces it there, not on the screen.
    TestFolder one(s);
    wcscpy(q.Capt, one.name.c_str());
    // This SMS is the newest of its folder, yet it was sent at 3, before the reading accepted at
    // 20, so AcceptNewest has to refuse it.
    s.Add(one.folder, L"Баланс: 5.00 руб.", L"000100", TestTime(40), L"", TestTime(3));
    q.SMS_N = HIST_NEWEST;
    EXPECT_TRUE(q.ReadMessage());
    EXPECT_FALSE(q.AcceptNewest(q.LastReading));
    WCHAR out[260];
    q.FormatDisplayString(L"%b", out);
    EXPECT_STREQ(out, L"225.15");
}

TEST_F(ReadMessageTest, AnEmptyFolderIsCreatedAndReadsNothing)
{
    TestFolder empty(s);
    // TestFolder has just made the folder; with it removed, the read meets a name that has no
    // folder behind it.
    s.RemoveFolder(empty.name);
    wcscpy(p.Capt, empty.name.c_str());
    p.SmsCount = 9;
    wcscpy(p.Tmpl, L"");
    EXPECT_FALSE(p.ReadMessage());
    EXPECT_EQ(p.SmsCount, 0);
    EXPECT_STREQ(p.SMS, NO_DATA_TEXT);
    EXPECT_STREQ(p.Sender, L"");
    EXPECT_EQ(p.SMS_N, HIST_NEWEST);
    EXPECT_STREQ(p.Tmpl, L"") << "nothing parsed";
    EXPECT_TRUE(s.RemoveFolder(empty.name)) << "made by the read";
}

TEST_F(ReadMessageTest, AnEmptyCaptionReadsNothing)
{
    p.Capt[0] = 0;
    p.SmsCount = 7;
    EXPECT_FALSE(p.ReadMessage());
    // The count stays as it was, unlike for an empty folder, where it becomes 0: without a caption
    // there is no folder to count.
    EXPECT_EQ(p.SmsCount, 7);
    EXPECT_STREQ(p.SMS, NO_DATA_TEXT);
}

TEST_F(ReadMessageTest, OnlyAStoreNamedExactlySmsIsUsed)
{
    RegistrySnapshot names(HKEY_CURRENT_USER, L"Software\\HandheldPlatform\\MessageStores");
    SetString(HKEY_CURRENT_USER, L"Software\\HandheldPlatform\\MessageStores", L"SMS", L"sms");
    p.SmsCount = 5;
    EXPECT_FALSE(p.ReadMessage());
    EXPECT_EQ(p.SmsCount, 5);
    EXPECT_STREQ(p.SMS, NO_DATA_TEXT);
}

TEST_F(ReadMessageTest, LongTextsAreCutToTheirFields)
{
    TestFolder big(s);
    std::wstring text(1000, L'Я');
    std::wstring name(100, L'N');
    s.Add(big.folder, text, L"1", TestTime(1), name);
    wcscpy(p.Capt, big.name.c_str());
    wmemset(p.Sender, L'x', 31);
    EXPECT_TRUE(p.ReadMessage());
    EXPECT_EQ(std::wstring(p.SMS), text.substr(0, 259));
    EXPECT_EQ(std::wstring(p.Sender), name.substr(0, 31));
}

}  // namespace
