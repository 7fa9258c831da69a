#include "ConfigFixture.h"

#include "Reading.h"
#include "AccountMark.h"
#include "InboxMessages.h"
#include "LearnDialog.h"
#include "Profile.h"
#include "ProfileAccounts.h"
#include "ProfileDialog.h"
#include "IncomingPage.h"
#include "Settings.h"
#include "ShellTestWindows.h"
#include "StoreHelpers.h"
#include "TemplateResult.h"
#include "kfuncs.h"

#include <cwchar>
#include <memory>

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
    EXPECT_STREQ(profile.DisplayItems[0].Capt, L"%C %b RUB") << "the profile's name and the currency beside the value";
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
    EXPECT_EQ(result, L"выделите число: тапните по сумме в тексте СМС");
    EXPECT_FALSE(Teach(profile, { L"1 250,00 RUB", L"1 250", nullptr }, &value, &result));
    EXPECT_EQ(value, L"1 250,00");
    EXPECT_EQ(result, L"перед значением нет слова, по которому его найти");
    EXPECT_EQ(profile.Templates.GetCount(), 0);
    EXPECT_EQ(profile.Examples.GetCount(), 0);
    EXPECT_EQ(profile.DisplayItems.GetCount(), 0);
}

// A variable named by a built-in escape's letter would be read but never shown: refused,
// said, and nothing taught; its lower-case letter is a variable like any other.
TEST_F(Teaching, TheLettersOfBuiltInEscapesAreRefused)
{
    const struct {
        wchar_t letter;
        bool refused;
    } cases[] = { { L'C', true },  { L'D', true },  { L'F', true },  { L'G', true },  { L'O', true },
                  { L'P', true },  { L'S', true },  { L'T', true },  { L'c', false }, { L's', false },
                  { L't', false }, { L'B', false }, { L'b', false } };
    for (const auto& c : cases) {
        CProfile profile;
        CLearnDialog dialog(&profile, kPurchase);
        HWND hwnd = CreateModeless(&dialog, g_hInstance, CLearnDialog::IDD, nullptr);
        ASSERT_NE(hwnd, nullptr);
        static_cast<WCHAR*>(dialog.GetList()->GetItem(CLearnDialog::VarRow)->pValue)[0] = c.letter;
        const int at = At(kPurchase, L"48 310,55") + 1;
        dialog.Select(at, at);
        const bool taught = dialog.Teach(true);
        const std::wstring result = dialog.GetResult();
        DestroyWindow(hwnd);
        const std::wstring said = std::wstring(L"буква ") + c.letter + L" занята";
        EXPECT_EQ(taught, !c.refused) << char(c.letter) << ": " << testing::PrintToString(result);
        EXPECT_EQ(result.compare(0, said.size(), said) == 0, c.refused) << char(c.letter);
        EXPECT_EQ(profile.Templates.GetCount() == 0, c.refused) << char(c.letter);
        EXPECT_EQ(profile.Examples.GetCount() == 0, c.refused) << char(c.letter);
    }
}

// The template dialog's result row says so for a field whose letter no display string can
// show; the parse string itself is left as it is.
TEST_F(Teaching, TheTemplateResultNamesAFieldThatCannotBeShown)
{
    const struct {
        const wchar_t* parse;
        const wchar_t* note;  // what the row starts with; null: nothing added
    } cases[] = {
        { L"Dostupno: %bm", nullptr },
        { L"Dostupno: %sm", nullptr },
        { L"Dostupno: %Sm", L"поле S не показать: %S показывает данные группы; " },
        { L"pokupka %a< RUB %Pf", L"поле P не показать: %P показывает данные группы; " },
        { L"%T<RUB", L"поле T не показать: %T показывает данные группы; " },
    };
    for (const auto& c : cases) {
        CParseTemplate tpl = {};
        wcscpy(tpl.Text, c.parse);
        WCHAR out[260];
        ExplainTemplate(tpl, kPurchase, _countof(kPurchase), out);
        const std::wstring explained = out;
        NoteHiddenField(tpl, out);
        EXPECT_EQ(std::wstring(out), (c.note ? c.note : L"") + explained) << c.parse;
        EXPECT_STREQ(tpl.Text, c.parse);
    }
}

// A refusal says why: a word where a number is wanted.
TEST_F(Teaching, AWordSelectedForAnAmountIsRefusedWithWhy)
{
    CProfile profile;
    CLearnDialog dialog(&profile, kPurchase);
    HWND hwnd = CreateModeless(&dialog, g_hInstance, CLearnDialog::IDD, nullptr);
    ASSERT_NE(hwnd, nullptr);
    const int at = At(kPurchase, L"pokupka");
    dialog.Select(at, at + 7);
    EXPECT_FALSE(dialog.Teach(true));
    EXPECT_STREQ(dialog.GetResult(), L"выделите число: «pokupka» — не сумма");
    dialog.Select(at + 2, at + 2);
    EXPECT_FALSE(dialog.Teach(true));
    EXPECT_STREQ(dialog.GetResult(), L"выделите число: тапните по сумме в тексте СМС");
    DestroyWindow(hwnd);
    EXPECT_EQ(profile.Templates.GetCount(), 0);
}

// A long SMS is shown whole; a value past what the engine reads is answered with why, one
// before it is taught.
TEST_F(Teaching, ALongSmsIsShownWholeAndAValuePastTheEngineIsSaid)
{
    std::wstring whole = L"Zorkobank: pokupka 1 250,00 RUB.";
    while (whole.size() < 262)
        whole += L" Spasibo, chto vy s nami.";
    const size_t balanceAt = whole.size();
    whole += L" Dostupno: 48 310,55 RUB";
    ASSERT_GT(balanceAt, 259u);
    const std::wstring engine = whole.substr(0, 259);
    const struct {
        const wchar_t* tapOn;
        size_t from;  // where the text tapped on is searched
        bool taught;
    } cases[] = { { L"48 310,55", balanceAt, false }, { L"1 250,00", 0, true } };
    for (const auto& c : cases) {
        CProfile profile;
        CLearnDialog dialog(&profile, engine.c_str(), whole.c_str());
        HWND hwnd = CreateModeless(&dialog, g_hInstance, CLearnDialog::IDD, nullptr);
        ASSERT_NE(hwnd, nullptr);
        EXPECT_EQ(TextOf(dialog.GetTextBox()), whole);
        const int at = static_cast<int>(whole.find(c.tapOn, c.from)) + 1;
        dialog.Select(at, at);
        EXPECT_EQ(dialog.Teach(true), c.taught) << testing::PrintToString(std::wstring(dialog.GetResult()));
        if (!c.taught) {
            EXPECT_STREQ(dialog.GetResult(), L"за красной чертой: СМС читается только до 259-го знака");
        }
        DestroyWindow(hwnd);
        EXPECT_EQ(profile.Templates.GetCount() > 0, c.taught);
    }
}

// What a new profile taught from an SMS is called, and the currency its value shows.
TEST(NewProfileNames, TheNameAnSmsGivesItself)
{
    const struct {
        const wchar_t* sms;
        const wchar_t* name;  // null: none
    } cases[] = {
        { L"Zorkobank: Dostupno 18 330,65 RUB", L"Zorkobank" },
        { L"Зоркобанк:Покупка 100 р.", L"Зоркобанк" },
        { L"Z-Bank.ru: karta *1234", L"Z-Bank.ru" },
        { L"Balans: 100 RUB", nullptr },  // a label before a number
        { L"Karta *1234: pokupka", nullptr },
        { L"900: text", nullptr },
        { L"Zorkobank", nullptr },
        { L"Z: text", nullptr },
        { L"", nullptr },
        { L"AVeryLongBankNameThatGoesOnAndOn: text", nullptr },
    };
    for (const auto& c : cases) {
        WCHAR name[32] = L"x";
        EXPECT_EQ(SmsSelfName(c.sms, name), c.name != nullptr) << testing::PrintToString(std::wstring(c.sms));
        EXPECT_EQ(std::wstring(name), c.name ? c.name : L"") << testing::PrintToString(std::wstring(c.sms));
    }
}

TEST(NewProfileNames, TheSmsNameElseTheSendersNameElseTheNumber)
{
    const struct {
        const wchar_t* text;
        const wchar_t* sender;
        const wchar_t* storeName;
        const wchar_t* wanted;
    } cases[] = {
        { L"Zorkobank: Dostupno 18 330,65 RUB", L"900", L"Bank", L"Zorkobank" },
        { L"Dostupno 18 330,65 RUB", L"900", L"Зоркобанк", L"Зоркобанк" },
        { L"Dostupno 18 330,65 RUB", L"900", L"900", L"900" },  // no contact: the store repeats the number
        { L"Dostupno 18 330,65 RUB", L"+79001234567", L"", L"+79001234567" },
        { L"Balans: 100 RUB", L"+79001234567", L"Мама", L"Мама" },
        // a full-length name without a terminator stays within the caption
        { L"100 RUB", L"900", L"0123456789012345678901234567890123", L"0123456789012345678901234567890" },
    };
    for (const auto& c : cases) {
        StoredSms sms{};
        wcsncpy(sms.Text, c.text, _countof(sms.Text) - 1);
        wcsncpy(sms.Sender, c.sender, _countof(sms.Sender) - 1);
        wcsncpy(sms.Name, c.storeName, _countof(sms.Name));  // may fill the field without a terminator
        WCHAR name[32];
        wmemset(name, L'x', _countof(name));
        NewProfileName(sms, name);
        EXPECT_EQ(std::wstring(name), c.wanted) << testing::PrintToString(std::wstring(c.text));
    }
}

TEST(NewProfileNames, TheCurrencyBesideTheValue)
{
    const struct {
        const wchar_t* sms;
        const wchar_t* value;
        const wchar_t* currency;
    } cases[] = {
        { L"Dostupno 18 330,65 RUB.", L"18 330,65", L"RUB" },
        { L"Ostatok 500,00 руб. Спасибо", L"500,00", L"руб." },
        { L"Balance INR 5,000.00 as of", L"5,000.00", L"INR" },
        { L"Bal: $120.50", L"120.50", L"$" },
        { L"Остаток 120,50₽", L"120,50", L"₽" },
        { L"Dostupno 100,00 na karte", L"100,00", L"" },
        { L"Dostupno 100,00 dlya oplaty", L"100,00", L"" },
        { L"100,00", L"100,00", L"" },
        { L"Rs.5000.00 debited", L"5000.00", L"" },
    };
    for (const auto& c : cases) {
        const int start = At(c.sms, c.value);
        WCHAR currency[8] = L"x";
        SmsCurrency(c.sms, start, static_cast<int>(wcslen(c.value)), currency);
        EXPECT_STREQ(currency, c.currency) << testing::PrintToString(std::wstring(c.sms));
    }
    WCHAR currency[8] = L"x";
    SmsCurrency(L"10 RUB", 0, 40, currency);  // a mark past the end
    EXPECT_STREQ(currency, L"");
}

// The message box's text, and the box closed as its «ОК» would.
std::wstring AnswerBox(HWND box)
{
    std::wstring text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR cls[16] = L"";
        GetClassNameW(child, cls, 16);
        if (_wcsicmp(cls, L"Static") == 0)
            text += TextOf(child);
    }
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return text;
}

int VisibleDialogsTitled(const wchar_t* title)
{
    struct Count {
        const wchar_t* title;
        int n;
    } count = { title, 0 };
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM lParam) {
            Count& c = *reinterpret_cast<Count*>(lParam);
            if (IsWindowVisible(hwnd) && TextOf(hwnd) == c.title)
                ++c.n;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count.n;
}

CProfileList& Profiles(CConfigFrame& frame)
{
    return *static_cast<CIncomingPage*>(frame.GetPage(PAGE_INCOMING))->GetProfileList();
}

// «Научить…» from the Today item (a second start with -learn) while a dialog is open over
// the frame: that dialog comes to the front with a word on what to close first; no second
// profile dialog opens and the template array it edits stays whole.
TEST_F(Teaching, ASecondLessonWithADialogOpenSaysWhatToCloseFirst)
{
    StoreProfile(0, L"Банк", L"7777", L"Dostupno");
    SetString(HKEY_CURRENT_USER, ProfileKey(0) + L"\\Tpl0", L"Text", L"Dostupno: %bm");
    SetString(HKEY_CURRENT_USER, ProfileKey(0) + L"\\Tpl0", L"Numb", L"Dostupno");
    SetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"Groups", 1);
    g_Settings.Load();
    const struct {
        const wchar_t* open;  // the dialog open when the lesson is asked for
        bool templateToo;     // the template dialog over the profile dialog
    } cases[] = { { L"Свойства группы", false }, { L"Свойства разбора", true } };
    for (const auto& c : cases) {
        std::wstring said;
        int profileDialogs = -1;
        bool inFront = false;
        std::wstring parse;
        RunFrame([&](HWND hwnd, CConfigFrame& frame) {
            TapTab(hwnd, PAGE_INCOMING);
            auto ask = [&](HWND open) {
                WhenDialogShows(L"Из СМС", [&](HWND box) { said = AnswerBox(box); });
                PostMessageW(hwnd, LearnMessage(), 0, 0);
                Pump(300);
                inFront = GetForegroundWindow() == open;
                profileDialogs = VisibleDialogsTitled(L"Свойства группы");
                parse = Profiles(frame).GetProfile(0)->Templates.GetCount() == 1
                            ? Profiles(frame).GetProfile(0)->Templates[0].Text
                            : L"";
                PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
            };
            WhenDialogShows(L"Свойства группы", [&](HWND dlg) {
                if (!c.templateToo) {
                    ask(dlg);
                    return;
                }
                WhenDialogShows(L"Свойства разбора", [&, dlg](HWND tpl) {
                    ask(tpl);
                    PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
                });
                PostTapOnRow(GetDlgItem(dlg, IDC_PROP_LIST), CProfilePropList::AddTemplateRow + 1);
            });
            PostTapOnRow(Profiles(frame).GetHwnd(), 0);
            TapKey(hwnd, L"Отмена");
        });
        EXPECT_EQ(said, std::wstring(L"Сначала закройте «") + c.open + L"», затем снова «Научить…».") << c.open;
        EXPECT_TRUE(inFront) << c.open;
        EXPECT_EQ(profileDialogs, 1) << c.open;
        EXPECT_EQ(parse, L"Dostupno: %bm") << c.open;
    }
}

// -learn N names the profile stored as N: after a move not yet applied it is another row.
TEST_F(Teaching, ALessonAskedForByStoreNumberOpensThatProfile)
{
    StoreProfile(0, L"Связь", L"000100", L"Баланс");
    StoreProfile(1, L"Банк", L"7777", L"Dostupno");
    SetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"Groups", 2);
    g_Settings.Load();
    for (int stored : { 0, 1 }) {
        std::wstring opened;
        RunFrame([&](HWND hwnd, CConfigFrame& frame) {
            TapTab(hwnd, PAGE_INCOMING);
            Profiles(frame).SwapProfiles(0, 1);
            // The lesson finds no SMS to teach from and says so over the profile's dialog,
            // which then closes.
            WhenDialogShows(L"Выберите СМС", [&](HWND box) {
                HWND dlg = GetWindow(box, GW_OWNER);
                auto* dialog = dynamic_cast<CProfileDialog*>(
                    reinterpret_cast<CDialogBase*>(GetWindowLongPtrW(dlg, GWLP_USERDATA)));
                if (dialog && dialog->GetProfileList())
                    opened = RowValue(*dialog->GetProfileList(), 0);
                AnswerBox(box);
                PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
            });
            PostMessageW(hwnd, LearnMessage(), static_cast<WPARAM>(stored), 0);
            Pump(200);
            TapKey(hwnd, L"Отмена");
        });
        EXPECT_EQ(opened, stored == 0 ? L"Связь" : L"Банк") << stored;
    }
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

namespace {

// The profile list's part in «Отдельный счёт»: the profile made for the account, kept here.
class MadeAccounts : public IAccountProfiles {
public:
    CProfile* AddBefore(const CProfile& of, const AccountMark& mark) override
    {
        made.reset(new CProfile);
        MakeAccountProfile(of, mark, *made);
        return made.get();
    }
    void Drop(CProfile* p) override
    {
        if (p == made.get())
            made.reset();
    }
    std::unique_ptr<CProfile> made;
};

}  // namespace

// An SMS about another card than those taught is offered a profile of its own: «Да» teaches
// that one (the same number and templates, the card as its keyword, taken only with the
// number) and leaves the profile as it was; «Нет» teaches the profile; «Отмена» goes back
// to the dialog. The card taught, another SMS of it, an SMS naming no account, or no list
// to put a profile in: nothing is asked.
TEST_F(Teaching, AnotherCardIsOfferedAProfileOfItsOwn)
{
    const wchar_t kCard[] = L"Karta *4411: pokupka 2 500,00 RUB. Dostupno: 2 000,00 RUB";
    const struct {
        const wchar_t* sms;
        const wchar_t* tapOn;
        bool sink;
        int answer;  // 0: nothing asked
    } cases[] = {
        { kCard, L"2 000,00", true, IDYES },
        { kCard, L"2 000,00", true, IDNO },
        { kCard, L"2 000,00", true, IDCANCEL },
        { L"Karta *5522: pokupka 9,00 RUB. Dostupno: 1 900,00 RUB", L"1 900,00", true, 0 },
        { kBalance, L"52 200,65", true, 0 },
        { kCard, L"2 000,00", false, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.sms)) + " " + std::to_string(c.answer));
        CProfile bank;
        wcscpy(bank.Capt, L"Zorkobank");
        wcscpy(bank.Numb, L"7777");
        ASSERT_TRUE(Teach(bank, { L"Karta *5522: pokupka 1 250,00 RUB. Dostupno: 48 310,55 RUB", L"48 310,55", nullptr }));
        const int templates = bank.Templates.GetCount();
        MadeAccounts accounts;
        IAccountProfiles* before = SetAccountProfiles(c.sink ? &accounts : nullptr);
        std::wstring asked;
        WhenDialogShows(L"Отдельный счёт", [&](HWND box) {
            for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                asked += TextOf(child) + L"|";
            PostMessageW(box, WM_COMMAND, c.answer ? c.answer : IDNO, 0);
        });
        CLearnDialog dialog(&bank, c.sms);
        HWND hwnd = CreateModeless(&dialog, g_hInstance, CLearnDialog::IDD, nullptr);
        ASSERT_TRUE(hwnd);
        const int at = At(c.sms, c.tapOn) + 1;
        dialog.Select(at, at);
        dialog.OnOK();
        DestroyWindow(hwnd);
        CancelWhenDialogShows();
        SetAccountProfiles(before);

        EXPECT_EQ(!asked.empty(), c.answer != 0) << asked;
        if (c.answer) {
            EXPECT_NE(asked.find(L"о счёте «*4411», а группа учена на «*5522»"), std::wstring::npos) << asked;
        }
        EXPECT_EQ(accounts.made != nullptr, c.answer == IDYES);
        const int bankExamples = c.answer == IDYES || c.answer == IDCANCEL ? 1 : 2;
        EXPECT_EQ(bank.Examples.GetCount(), bankExamples) << "the lesson went to the bank's own profile";
        if (c.answer == IDYES) {
            const CProfile& card = *accounts.made;
            EXPECT_STREQ(card.Capt, L"Zorkobank *4411");
            EXPECT_STREQ(card.Numb, L"7777");
            EXPECT_STREQ(card.Fltr, L"*4411");
            EXPECT_EQ(card.Both, 1);
            EXPECT_GE(card.Templates.GetCount(), templates);
            EXPECT_EQ(card.Examples.GetCount(), 2) << "the bank's example and this one";
            EXPECT_STREQ(ReadSms(card, kCard).value, L"2000.00");
            ASSERT_EQ(card.DisplayItems.GetCount(), 1);
            EXPECT_STREQ(card.DisplayItems[0].Capt, bank.DisplayItems[0].Capt);
            EXPECT_EQ(card.DisplayItems[0].Fnt.bSize, 13) << "the longer name at the usual size, not the bank's 15";
            EXPECT_EQ(bank.DisplayItems[0].Fnt.bSize, 15);
            EXPECT_EQ(bank.Templates.GetCount(), templates);
            EXPECT_STREQ(bank.Fltr, L"");
            EXPECT_EQ(bank.Both, 0);
        }
    }
}

// «Да» in the program: the card's profile stands above the bank's in the list; a second
// SMS of the card before Apply goes to that one rather than a third, and a lesson that
// fails there leaves it. Apply stores it above the bank's, moves the card's SMS from the
// bank's folder to its own, tells the item to show it, and the bank's values are read
// again from what its folder keeps.
TEST_F(Teaching, TheCardsProfileIsStoredAboveTheBanksAndTakesItsSms)
{
    StoreSession store;
    ASSERT_TRUE(store.Ok());
    TestFolder bank(store, L"bank");
    const std::wstring cardFolder = bank.name + L" *4411";
    store.RemoveFolder(cardFolder);
    const ULONGLONG t0 = 133000000000000000ull;
    const wchar_t kCard[] = L"Karta *4411: pokupka 2 500,00 RUB. Dostupno: 2 000,00 RUB";
    store.Add(bank.folder, kPurchase, L"7777", t0 + 1);
    store.Add(bank.folder, kCard, L"7777", t0 + 2);
    store.Add(bank.folder, kBalance, L"7777", t0 + 3);

    StoreProfile(0, L"Связь", L"000100", L"Баланс");
    StoreProfile(1, bank.name.c_str(), L"7777", L"");
    SetDword(HKEY_CURRENT_USER, ProfileKey(1), L"ValTH", 1);  // the values of the card's SMS
    SetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"Groups", 2);
    g_Settings.Load();
    HANDLE newSms = OpenEventW(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, NEW_SMS_EVENT);
    ASSERT_NE(newSms, nullptr);
    WaitForSingleObject(newSms, 0);
    int rows = 0, rowsAfterSecond = 0;
    bool dropKeepsIt = false;
    RunFrame([&](HWND hwnd, CConfigFrame& frame) {
        TapTab(hwnd, PAGE_INCOMING);
        CProfileList& list = Profiles(frame);
        CProfile& banks = *list.GetProfile(1);
        ASSERT_TRUE(Teach(banks, { kPurchase, L"48 310,55", nullptr }));
        AccountMark mark;
        ASSERT_TRUE(FindAccountMark(kCard, wcslen(kCard), mark));
        CProfile* card = list.AddBefore(banks, mark);
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(Teach(*card, { kCard, L"2 000,00", nullptr }));
        rows = list.GetCount();
        AccountMark again;
        ASSERT_TRUE(FindAccountMark(L"MIR-4411", 8, again));
        CProfile* second = list.AddBefore(banks, again);
        rowsAfterSecond = list.GetCount();
        EXPECT_EQ(second, card);
        list.Drop(second);
        dropKeepsIt = list.GetCount() == rows && list.GetProfile(1) == card;
        TapKey(hwnd, nullptr);
    });
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(rowsAfterSecond, 3);
    EXPECT_TRUE(dropKeepsIt);

    CProfile stored;
    ASSERT_TRUE(stored.Load(1));
    EXPECT_EQ(std::wstring(stored.Capt), cardFolder);
    EXPECT_STREQ(stored.Fltr, L"*4411");
    EXPECT_EQ(stored.Both, 1);
    ASSERT_TRUE(stored.Load(2));
    EXPECT_EQ(std::wstring(stored.Capt), bank.name);
    EXPECT_EQ(stored.Both, 0);
    EXPECT_TRUE(GetRaw(HKEY_CURRENT_USER, ProfileKey(2), L"ValTH").empty()) << "the bank's values read again";

    std::vector<std::wstring> inCard, inBank;
    for (const StoredMessage& m : store.List(store.Folder(cardFolder)))
        inCard.push_back(m.text);
    for (const StoredMessage& m : store.List(bank.folder))
        inBank.push_back(m.text);
    EXPECT_EQ(inCard, std::vector<std::wstring>{ kCard });
    EXPECT_EQ(inBank, (std::vector<std::wstring>{ kPurchase, kBalance }));
    EXPECT_EQ(WaitForSingleObject(newSms, 0), WAIT_OBJECT_0);
    EXPECT_EQ(GetEventData(newSms), 1u) << "the item shows the card";
    CloseHandle(newSms);
    store.RemoveFolder(cardFolder);
}
