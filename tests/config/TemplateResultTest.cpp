#include "ConfigFixture.h"

#include "Profile.h"
#include "ShellTestWindows.h"
#include "TemplateDialog.h"

namespace {

using TemplateResult = ConfigTest;

// The row below «Строка разбора» for a profile's last SMS and a template, then after
// the parse string has been typed anew.
TEST_F(TemplateResult, ShowsWhatTheTemplateTakesOrWhyItStops)
{
    const struct {
        const wchar_t* sms;
        const wchar_t* keyword;
        const wchar_t* parse;
        const wchar_t* shown;
    } cases[] = {
        { L"Баланс: 237.50 руб. Бонус 12", L"Баланс", L"Баланс: %bm руб. Бонус %nf", L"b=237.50, n=12" },
        { L"Баланс: 237.50 руб.", L"Остаток", L"Баланс: %bm", L"ключевого слова «Остаток» нет в тексте" },
        { L"баланс: 1", L"Баланс", L"%bm", L"ключевого слова «Баланс» нет в тексте (есть в другом регистре)" },
        { L"Баланс: 237.50 руб.", L"", L"Баланс: %bm Бонус %nf", L"b=237.50; не найден текст « Бонус »" },
        { L"Баланс: нет", L"", L"Баланс: %bm", L"нечего взять для %bm" },
        { L"Dostupno: 5 RUB", L"", L"Dostupno: %b=", L"b=5" },
        { L"Dostupno: kredit 300 RUB", L"", L"Dostupno: %b=", L"нет числа сразу после «Dostupno: »" },
        { L"", L"", L"Баланс: %bm", L"СМС ещё не было: впишите «Последнее СМС» группы" },
        { L"Нет данных", L"Баланс", L"Баланс: %bm", L"СМС ещё не было: впишите «Последнее СМС» группы" },
    };
    for (const auto& c : cases) {
        CProfile profile;
        wcscpy(profile.SMS, c.sms);
        CParseTemplate tpl = {};
        wcscpy(tpl.Numb, c.keyword);
        wcscpy(tpl.Text, c.parse);
        CTemplateDialog dialog(&tpl, &profile);
        HWND hwnd = CreateModeless(&dialog, g_hInstance, CTemplateDialog::IDD, nullptr);
        ASSERT_NE(hwnd, nullptr);
        CPropList& list = *dialog.GetList();
        ASSERT_EQ(list.GetCount(), 5);
        EXPECT_EQ(RowLabel(list, CTemplateDialog::ResultRow), L"Из последнего СМС берётся");
        EXPECT_TRUE(list.GetItem(CTemplateDialog::ResultRow)->dwFlags & PIF_READONLY);
        EXPECT_EQ(RowValue(list, CTemplateDialog::ResultRow), c.shown) << c.parse;
        DestroyWindow(hwnd);
    }
}

TEST_F(TemplateResult, IsWorkedOutAgainWhenARowIsCommittedAndStoresNothing)
{
    CProfile profile;
    wcscpy(profile.SMS, L"Баланс: 237.50 руб.");
    CParseTemplate tpl = {};
    wcscpy(tpl.Text, L"Остаток %bm");
    CTemplateDialog dialog(&tpl, &profile);
    HWND hwnd = CreateModeless(&dialog, g_hInstance, CTemplateDialog::IDD, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    CPropList& list = *dialog.GetList();
    EXPECT_EQ(RowValue(list, 3), L"не найден текст «Остаток »");
    TapListRow(list.GetHwnd(), 2);
    SendMessageW(list.GetEditorHwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    TypeText(L"Баланс: %bm");
    TapListRow(list.GetHwnd(), 0);  // another row: the parse string is committed
    EXPECT_EQ(RowValue(list, 3), L"b=237.50");
    EXPECT_STREQ(profile.SMS, L"Баланс: 237.50 руб.");
    EXPECT_EQ(profile.Variables.GetCount(), 0);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY));
    DestroyWindow(hwnd);
}

// Below the template's own result: what the whole run of the profile's templates leaves,
// since the last applied template decides (the one edited counts where it stands, or
// after the others when it is new).
TEST_F(TemplateResult, RunRowShowsWhatAllTheProfilesTemplatesLeave)
{
    const struct {
        const wchar_t* sms;
        bool editFirst;  // edit the profile's first template; else a new one
        const wchar_t* newParse;
        const wchar_t* run;
    } cases[] = {
        // The second template applies after the first and decides.
        { L"Karta: pokupka 150,00 RUB. Dostupno: 4 000,00 RUB", true, nullptr, L"b=4000.00 (решает «Dostupno»)" },
        { L"Dostupno: 12,00 RUB", true, nullptr, L"b=12.00 (решает «Dostupno»)" },
        { L"Reklama", true, nullptr, L"ни один разбор не применяется" },
        // A new template with no keyword applies to every SMS, last.
        { L"Dostupno: 12,00 RUB", false, L"%bm", L"b=12.00 (решает «new»)" },
    };
    for (const auto& c : cases) {
        CProfile profile;
        wcscpy(profile.SMS, c.sms);
        profile.Templates.Append(CParseTemplate{ L"Karta", L"Karta", L"pokupka %bm" });
        profile.Templates.Append(CParseTemplate{ L"Dostupno", L"Dostupno", L"Dostupno: %b<RUB>" });
        CParseTemplate fresh = { L"new", L"", L"" };
        if (c.newParse)
            wcscpy(fresh.Text, c.newParse);
        CTemplateDialog dialog(c.editFirst ? &profile.Templates[0] : &fresh, &profile);
        HWND hwnd = CreateModeless(&dialog, g_hInstance, CTemplateDialog::IDD, nullptr);
        ASSERT_NE(hwnd, nullptr);
        CPropList& list = *dialog.GetList();
        EXPECT_EQ(RowLabel(list, CTemplateDialog::RunRow), L"Все разборы группы оставляют");
        EXPECT_EQ(RowValue(list, CTemplateDialog::RunRow), c.run) << c.sms;
        DestroyWindow(hwnd);
    }
}

}  // namespace
