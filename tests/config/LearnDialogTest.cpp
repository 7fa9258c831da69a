#include "ConfigFixture.h"

#include "Reading.h"
#include "InboxMessages.h"
#include "LearnDialog.h"
#include "Profile.h"
#include "ProfileDialog.h"
#include "ShellTestWindows.h"
#include "StoreHelpers.h"

#include <cwchar>

namespace {

using Teaching = ConfigTest;

const wchar_t kPurchase[] = L"Karta *1234: pokupka 1 250,00 RUB. Dostupno: 48 310,55 RUB";
const wchar_t kBalance[] = L"Dostupno sredstv: 52 200,65 RUB";
const wchar_t kAdvert[] = L"Zorkobank: Dostupno: kredit do 300 000 RUB bez spravok!";

int At(const wchar_t* sms, const wchar_t* what)
{
    return static_cast<int>(wcsstr(sms, what) - sms);
}

// The dialog over a profile, as the user drives it: a tap (or a selection) in the SMS
// text, then «ok».
struct Lesson {
    const wchar_t* sms;
    const wchar_t* tapOn;   // the tap lands on the first character of this text; null: «Здесь нет значения»
    const wchar_t* value;   // what the value row shows after the tap
};

bool Teach(CProfile& profile, const Lesson& l, std::wstring* value = nullptr, std::wstring* result = nullptr)
{
    CLearnDialog dialog(&profile, l.sms);
    HWND hwnd = CreateModeless(&dialog, g_hInstance, CLearnDialog::IDD, nullptr);
    if (!hwnd)
        return false;
    if (l.tapOn) {
        const int at = At(l.sms, l.tapOn) + 1;  // inside the number, not at its edge
        dialog.Select(at, at);
    } else {
        *static_cast<int*>(dialog.GetList()->GetItem(CLearnDialog::NoneRow)->pValue) = 1;
    }
    if (value)
        *value = dialog.GetValue();
    const bool taught = dialog.Teach(true);
    if (result)
        *result = dialog.GetResult();
    DestroyWindow(hwnd);
    return taught;
}

// A tap on a number selects the whole amount; OK gives templates that read every SMS
// taught so far, keeps each example and gives a profile without display items one.
TEST_F(Teaching, ATapSelectsTheAmountAndOkTeachesTheProfile)
{
    CProfile profile;
    std::wstring value, result;
    ASSERT_TRUE(Teach(profile, { kPurchase, L"48 310,55", nullptr }, &value, &result)) << result;
    EXPECT_EQ(value, L"48 310,55");
    ASSERT_GE(profile.Templates.GetCount(), 1);
    ASSERT_EQ(profile.DisplayItems.GetCount(), 1) << "the value is shown, not the SMS";
    EXPECT_STREQ(profile.DisplayItems[0].Capt, L"%b");
    ASSERT_EQ(profile.Examples.GetCount(), 1);
    EXPECT_EQ(profile.Examples[0].Start, At(kPurchase, L"48 310,55"));
    EXPECT_EQ(profile.Examples[0].Length, 9);
    EXPECT_STREQ(profile.SMS, kPurchase);

    // The SMS of the same kind with other amounts is read; a new kind is not, until taught.
    EXPECT_EQ(ReadSms(profile, L"Karta *1234: pokupka 730,00 RUB. Dostupno: 47 580,55 RUB").state, READING_READ);
    EXPECT_STREQ(ReadSms(profile, L"Karta *1234: pokupka 730,00 RUB. Dostupno: 47 580,55 RUB").value, L"47580.55");
    EXPECT_NE(ReadSms(profile, kBalance).state, READING_READ);
    ASSERT_TRUE(Teach(profile, { kBalance, L"52 200,65", nullptr }, &value, &result)) << result;
    EXPECT_EQ(value, L"52 200,65");
    EXPECT_EQ(profile.Examples.GetCount(), 2);
    EXPECT_EQ(profile.DisplayItems.GetCount(), 1) << "no second display item";
    EXPECT_STREQ(ReadSms(profile, L"Dostupno sredstv: 1 000,00 RUB").value, L"1000.00");
    EXPECT_EQ(ReadSms(profile, kPurchase).state, READING_READ) << "the first kind is still read";

    // An advert taught as holding no value reads nothing and counts as read.
    ASSERT_TRUE(Teach(profile, { kAdvert, nullptr, nullptr }, nullptr, &result)) << result;
    EXPECT_EQ(ReadSms(profile, kAdvert).state, READING_NO_VALUE);
    EXPECT_TRUE(CountsAsRead(ReadSms(profile, kAdvert).state));
    EXPECT_STREQ(ReadSms(profile, kAdvert).value, L"");
    EXPECT_EQ(profile.Examples[2].Start, -1);
    EXPECT_EQ(ReadSms(profile, kPurchase).state, READING_READ);
}

// What cannot be learned is said and changes nothing; a tap where no number stands selects
// nothing.
TEST_F(Teaching, WhatCannotBeLearnedIsSaidAndChangesNothing)
{
    CProfile profile;
    std::wstring value, result;
    EXPECT_FALSE(Teach(profile, { L"Karta *1234 spisano", L"spisano", nullptr }, &value, &result));
    EXPECT_EQ(value, L"");
    EXPECT_EQ(result, L"выделите значение в тексте СМС");
    EXPECT_FALSE(Teach(profile, { L"1 250,00 RUB", L"1 250", nullptr }, &value, &result));
    EXPECT_EQ(value, L"1 250,00");
    EXPECT_EQ(result, L"перед значением нет слова, по которому его найти");
    EXPECT_EQ(profile.Templates.GetCount(), 0);
    EXPECT_EQ(profile.Examples.GetCount(), 0);
    EXPECT_EQ(profile.DisplayItems.GetCount(), 0);
}

// «Отмена» in the dialog leaves the profile as it was.
TEST_F(Teaching, CancelChangesNothing)
{
    CProfile profile;
    WhenDialogShows(L"Из СМС", [](HWND dlg) { TapKey(dlg, L"Отмена"); });
    EXPECT_FALSE(TeachFromSms(nullptr, profile, kPurchase));
    EXPECT_EQ(profile.Templates.GetCount(), 0);
    EXPECT_EQ(profile.Examples.GetCount(), 0);
    EXPECT_STREQ(profile.SMS, NO_DATA_TEXT);
}

// The profile's SMS: its folder and the inbox SMS from its number, newest first, in one
// walk each; the coverage counts those read and lists the others.
TEST_F(Teaching, CoverageCountsTheFolderAndTheInboxSmsFromTheNumber)
{
    StoreSession store;
    ASSERT_TRUE(store.Ok());
    TestFolder bank(store, L"bank");
    InboxCleanup cleanup(store);
    const ULONGLONG t0 = 133000000000000000ull;
    store.Add(bank.folder, L"Karta *1: pokupka 5,00 RUB. Dostupno: 100,00 RUB", L"7777", t0 + 1);
    store.Add(bank.folder, kBalance, L"7777", t0 + 3);
    store.Add(bank.folder, kAdvert, L"7777", t0 + 4);
    cleanup.Remember(store.Add(store.inbox, kPurchase, L"7777", t0 + 2));
    cleanup.Remember(store.Add(store.inbox, L"Dostupno: 1,00 RUB (from another sender)", L"8888", t0 + 5));

    CProfile profile;
    wcscpy(profile.Capt, bank.name.c_str());
    wcscpy(profile.Numb, L"7777");
    std::vector<StoredSms> sms;
    ASSERT_TRUE(ReadProfileSms(profile.Capt, profile.Numb, sms));
    ASSERT_EQ(sms.size(), 4u);
    EXPECT_STREQ(sms[0].Text, kAdvert) << "newest first";
    EXPECT_STREQ(sms[2].Text, kPurchase) << "the inbox SMS from the number among them";
    EXPECT_STREQ(sms[2].Sender, L"7777");

    ProfileCoverage coverage;
    ASSERT_TRUE(Teach(profile, { kPurchase, L"48 310,55", nullptr }));
    MeasureCoverage(profile, sms, coverage);
    EXPECT_EQ(coverage.total, 4);
    EXPECT_EQ(coverage.read, 2) << "both purchase SMS";
    EXPECT_EQ(coverage.notRead, (std::vector<int>{ 0, 1 })) << "the advert and the new kind";

    // The profile's dialog: «Из СМС…» with the count, then a row per SMS not read.
    {
        CProfileDialog dialog(&profile);
        HWND hwnd = CreateModeless(&dialog, g_hInstance, CProfileDialog::IDD, nullptr);
        ASSERT_NE(hwnd, nullptr);
        CProfilePropList& list = *dialog.GetProfileList();
        EXPECT_EQ(list.Coverage().Figures().read, 2);
        EXPECT_EQ(list.Coverage().RowCount(), 3);
        EXPECT_EQ(list.GetCount(), CProfilePropList::AddTemplateRow + 1 + profile.Templates.GetCount() + 3);
        DestroyWindow(hwnd);
    }

    // A taught SMS the templates read otherwise counts as not read.
    profile.Examples[0].Start = At(kPurchase, L"1 250,00");
    profile.Examples[0].Length = 8;
    EXPECT_EQ(ReadSms(profile, kPurchase).state, READING_WRONG);
}

}  // namespace
