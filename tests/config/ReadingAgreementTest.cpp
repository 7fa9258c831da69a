// One answer to "what does this profile read" and "which SMS is the newest": the Today
// item's reading of its folder, the configuration program's list of the profile's SMS
// with its coverage, and the learner's checker agree on every SMS.
#include <gtest/gtest.h>

#include "BalanceHistory.h"
#include "HistoryCsv.h"
#include "InboxMessages.h"
#include "Learner.h"
#include "Profile.h"
#include "ProfileFile.h"
#include "Reading.h"
#include "Settings.h"
#include "SmsStore.h"
#include "StoreHelpers.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace {

const wchar_t* kBalance = L"Balans: 120,50 RUB";
const wchar_t* kAdvert = L"Kredit nalichnymi bez spravok!";
const wchar_t* kCode = L"Kod podtverzhdeniya 4411";
const wchar_t* kOther = L"Platezh 300,00 RUB prinyat";
const wchar_t* kMistaught = L"Balans: 99,00 RUB, limit 500,00 RUB";

CTaughtExample Example(const wchar_t* text, const wchar_t* mark)
{
    CTaughtExample e = {};
    wcscpy(e.Text, text);
    e.Start = -1;
    if (mark) {
        e.Start = static_cast<int>(std::wstring(text).find(mark));
        e.Length = static_cast<int>(wcslen(mark));
    }
    e.Var[0] = L'b';
    e.Var[1] = L'm';
    return e;
}

class ReadingAgreement : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.Ok());
        RegDeleteTreeW(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY);
        wcscpy(p.Capt, bank.name.c_str());
        wcscpy(p.Numb, L"7777");
        p.Templates.Append(CParseTemplate{ L"Balans", L"Balans", L"Balans: %bm" });
        // What teaching adds for a code the templates would read: a template without fields.
        p.Templates.Append(CParseTemplate{ L"Bez znacheniya: Kod", L"Kod", L"" });
        p.Examples.Append(Example(kAdvert, nullptr));
        p.Examples.Append(Example(kBalance, L"120,50"));
        p.Examples.Append(Example(kMistaught, L"500,00"));  // the run reads 99.00
        p.Index = 0;
        p.RebuildVariables();
        p.Save(0);
        p.SaveExamples();
    }

    RegistrySnapshot root{ HKEY_CURRENT_USER, SETTINGS_ROOT_KEY };
    StoreSession store;
    TestFolder bank{ store, L"agree" };
    CProfile p;
};

TEST_F(ReadingAgreement, TheItemTheCoverageAndTheCheckerJudgeEachSmsAlike)
{
    const struct {
        const wchar_t* sms;
        bool unreadOnTheItem;  // and not counted as read by the coverage
        bool taught;
    } rows[] = {
        { kBalance, false, true },    { kAdvert, false, true }, { kCode, false, false },
        { kOther, true, false },      { kMistaught, true, true },
        { L"Balans: net dannyh", true, false },
    };
    std::vector<LearnOutcome> checked(static_cast<size_t>(p.Examples.GetCount()));
    CheckProfileExamples(p, checked.data());
    for (const auto& r : rows) {
        // The item: the SMS as the newest of the profile's folder, read and taken or not.
        const ULONGLONG t = TestTime(static_cast<int>(&r - rows) + 10);
        const std::vector<BYTE> id = store.Add(bank.folder, r.sms, L"7777", t, L"", t);
        CProfile item;
        ASSERT_TRUE(item.Load(0));
        item.SMS_N = HIST_NEWEST;
        ASSERT_TRUE(item.ReadMessage());
        ASSERT_STREQ(item.SMS, r.sms);
        item.AcceptNewest(item.LastReading);
        EXPECT_EQ(item.Unread, r.unreadOnTheItem) << "item: " << r.sms;

        // The coverage over the profile's SMS as the configuration program lists them.
        std::vector<StoredSms> listed;
        ASSERT_TRUE(ReadProfileSms(p.Capt, p.Numb, listed));
        ASSERT_FALSE(listed.empty());
        ASSERT_STREQ(listed.front().Text, r.sms) << "the newest of the list is the item's";
        EXPECT_EQ(CountsAsRead(ReadSms(p, r.sms).state), !r.unreadOnTheItem) << "coverage: " << r.sms;

        // The checker, for the SMS the user taught.
        const CTaughtExample* taught = FindExample(p, r.sms, wcslen(r.sms));
        EXPECT_EQ(taught != nullptr, r.taught) << r.sms;
        if (taught) {
            EXPECT_EQ(checked[static_cast<size_t>(taught - &p.Examples[0])].verdict == LEARN_READ,
                      !r.unreadOnTheItem)
                << "checker: " << r.sms;
        }
        store.Delete(bank.folder, id);
    }
}

TEST_F(ReadingAgreement, TheChartAndTheExportJudgeTheKeptSmsAsTheItem)
{
    // Oldest first: what the item reads is a point, what it marks unread a gap, an SMS
    // holding no value nothing; an SMS of the number left in the inbox is not kept.
    const wchar_t* kept[] = { kBalance, kAdvert, kOther, kCode, kMistaught, L"Balans: 80,00 RUB" };
    for (int i = 0; i < 6; ++i)
        store.Add(bank.folder, kept[i], L"7777", TestTime(10 + i), L"", TestTime(10 + i));
    InboxCleanup cleanup(store);
    cleanup.Remember(store.Add(store.inbox, L"Balans: 1,00 RUB", L"7777", TestTime(40), L"", TestTime(40)));

    std::vector<StoredSms> sms;
    ASSERT_TRUE(ReadKeptSms(p.Capt, sms));
    ASSERT_EQ(sms.size(), 6u);
    BalanceHistory h;
    BuildBalanceHistory(p, sms, h);
    std::wstring shape;
    for (const HistoryPoint& point : h.points)
        shape += point.gap ? std::wstring(L"_") : std::wstring(point.text) + L" ";
    EXPECT_EQ(shape, L"120.50 __80.00 ");
    for (const StoredSms& s : sms) {
        const bool gap = !CountsAsRead(ReadSms(p, s.Text).state);
        EXPECT_EQ(gap, s.Text == std::wstring(kOther) || s.Text == std::wstring(kMistaught)) << s.Text;
    }

    // The export: a record for every kept SMS; a value only where the SMS was read.
    const std::string csv = HistoryCsv(p, sms, [](unsigned long long) { return 0L; });
    size_t records = 0, at = 0;
    while ((at = csv.find("\r\n", at)) != std::string::npos) {
        ++records;
        at += 2;
    }
    EXPECT_EQ(records, 7u) << "a header and six SMS";
    EXPECT_NE(csv.find(",7777,120.50,Balans,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",7777,,Balans,\"Balans: 99,00"), std::string::npos) << "read otherwise than taught: no value";

    // A profile without SMS has no folder: nothing kept, and none is made.
    std::vector<StoredSms> none;
    EXPECT_TRUE(ReadKeptSms(L"no such profile", none));
    EXPECT_TRUE(none.empty());
}

TEST_F(ReadingAgreement, TheNewestIsTheLastSentInTheItemAndInTheLists)
{
    // Delivered in the order a, b, c; b was sent before a, c carries no sent time.
    struct Sms {
        const wchar_t* text;
        int delivered, sent;
    } sms[] = { { L"a", 10, 10 }, { L"b", 20, 5 }, { L"c", 30, 0 } };
    for (const Sms& s : sms)
        store.Add(bank.folder, s.text, L"7777", TestTime(s.delivered), L"",
                  s.sent ? TestTime(s.sent) : 0);
    // An SMS from the number that stayed in the inbox: listed, but never the item's.
    InboxCleanup cleanup(store);
    cleanup.Remember(store.Add(store.inbox, L"inbox", L"7777", TestTime(40), L"", TestTime(40)));

    std::vector<StoredSms> listed;
    ASSERT_TRUE(ReadProfileSms(p.Capt, p.Numb, listed));
    std::wstring order, filed;
    for (const StoredSms& s : listed) {
        order += s.Text;
        filed += s.Filed ? L"f" : L"-";
    }
    EXPECT_EQ(order, L"inboxcab");
    EXPECT_EQ(filed, L"-fff");

    CProfile item;
    ASSERT_TRUE(item.Load(0));
    const wchar_t* history[] = { L"c", L"a", L"b" };
    for (int n = 0; n < 3; ++n) {
        item.SMS_N = n == 0 ? HIST_NEWEST : n;
        ASSERT_TRUE(item.ReadMessage());
        EXPECT_STREQ(item.SMS, history[n]) << n;
    }
}

}  // namespace

// A profile taught new from an SMS takes the inbox SMS of its number that it reads, oldest
// first, and no more than its folder keeps; the others stay in the inbox.
TEST_F(ReadingAgreement, TheTaughtProfileTakesItsSmsFromTheInbox)
{
    InboxCleanup cleanup(store);
    cleanup.RememberPrefix(L"mv ");
    store.Add(store.inbox, L"mv Balans 1", L"7777", TestTime(10), L"", TestTime(10));
    store.Add(store.inbox, L"mv advert", L"7777", TestTime(20), L"", TestTime(20));
    store.Add(store.inbox, L"mv Balans 3", L"7777", TestTime(40), L"", TestTime(40));
    store.Add(store.inbox, L"mv Balans 2", L"7777", TestTime(30), L"", TestTime(30));
    store.Add(store.inbox, L"mv Balans other", L"8888", TestTime(50), L"", TestTime(50));

    const int moved = MoveInboxSms(bank.name.c_str(), L"7777", 2,
                                   [](const WCHAR* text) { return wcsstr(text, L"Balans") != nullptr; });
    EXPECT_EQ(moved, 3);
    std::vector<StoredSms> filed, inbox;
    ASSERT_TRUE(ReadFolderSms(bank.folder, nullptr, filed));
    ASSERT_TRUE(ReadFolderSms(store.inbox, nullptr, inbox));
    SortNewestFirst(filed);
    std::wstring kept, left;
    for (const StoredSms& s : filed)
        kept += std::wstring(s.Text) + L";";
    for (const StoredSms& s : inbox)
        if (wcsncmp(s.Text, L"mv ", 3) == 0)
            left += std::wstring(s.Text) + L";";
    EXPECT_EQ(kept, L"mv Balans 3;mv Balans 2;") << "the newest two, the oldest trimmed";
    EXPECT_EQ(left.find(L"Balans 1"), std::wstring::npos);
    EXPECT_NE(left.find(L"mv advert;"), std::wstring::npos);
    EXPECT_NE(left.find(L"mv Balans other;"), std::wstring::npos);
}
