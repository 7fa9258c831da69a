/*
 * Drives the list of profiles and the list of templates inside one profile without the frame,
 * through their menus and commands. One fixture opens the page in a parent window and loads what
 * was stored before Open; the other opens the dialog on a profile held in memory. WhenDialogShows
 * has to be called before the command that opens a dialog, because that command returns only after
 * the dialog has closed. Results are read from the lists or the profile, and in the renumbering
 * test from the registry.
 */
#include "ConfigFixture.h"

#include "IncomingPage.h"
#include "Profile.h"
#include "ProfileDialog.h"
#include "ShellTestWindows.h"

#include <commctrl.h>

namespace {

// What is offered when no row was hit: nothing to move, delete or export, and no separator.
const std::vector<std::wstring> kNewOnly = { L"Новый", L"Новый из СМС…", L"Импорт…" };

class IncomingPage : public ConfigTest {
protected:
    // The page in a window of its own, with the profiles stored so far loaded.
    void Open()
    {
        parent = CreateRecordingWindow(received, 240, 320);
        hwnd = CreateModeless(&page, g_hInstance, CIncomingPage::IDD, parent);
        ASSERT_NE(hwnd, nullptr);
        SetWindowPos(hwnd, nullptr, 0, 0, 240, 300, SWP_NOZORDER | SWP_SHOWWINDOW);
    }
    // The parent takes the page's window down with it while page and received are still alive, as
    // members are destroyed only after TearDown. It is null when a test ended before Open created
    // it.
    void TearDown() override
    {
        if (parent)
            DestroyWindow(parent);
        ConfigTest::TearDown();
    }
    CProfileList& List() { return *page.GetProfileList(); }

    CIncomingPage page;
    Received received;
    HWND parent = nullptr;
    HWND hwnd = nullptr;
};

TEST_F(IncomingPage, MenusOfferWhatTheTappedRowAllows)
{
    // Row -1 means no row. A move is offered only where there is room for it: of three profiles
    // the first can go down, the middle one both ways, the last up. A single profile has neither,
    // yet its menu keeps the leading separator.
    const struct {
        int profiles;
        int row;
        std::vector<std::wstring> menu;
    } cases[] = {
        { 0, -1, kNewOnly },
        { 1, -1, kNewOnly },
        { 1, 0, { L"-", L"Новый", L"Новый из СМС…", L"Удалить", L"Свойства", L"Экспорт…", L"Импорт…",
            L"График…", L"Экспорт истории…" } },
        { 3, 0, { L"Вниз", L"-", L"Новый", L"Новый из СМС…", L"Удалить", L"Свойства", L"Экспорт…", L"Импорт…",
            L"График…", L"Экспорт истории…" } },
        { 3, 1, { L"Вверх", L"Вниз", L"-", L"Новый", L"Новый из СМС…", L"Удалить", L"Свойства", L"Экспорт…", L"Импорт…",
            L"График…", L"Экспорт истории…" } },
        { 3, 2, { L"Вверх", L"-", L"Новый", L"Новый из СМС…", L"Удалить", L"Свойства", L"Экспорт…", L"Импорт…",
            L"График…", L"Экспорт истории…" } },
    };
    Open();
    for (const auto& c : cases) {
        // Brings the one open list to the size the case needs. In the order of the table it goes
        // from 0 to 1 to 3, so the cases must not assume a fresh list.
        while (List().GetCount() > c.profiles)
            List().RemoveProfile(-1);
        while (List().GetCount() < c.profiles)
            List().AddProfile(-1);
        // MenuTexts destroys the menu that BuildMenu returns, so nothing is left to free here.
        EXPECT_EQ(MenuTexts(List().BuildMenu(c.row)), c.menu) << c.profiles << " " << c.row;
    }
}

TEST_F(IncomingPage, LoadsStoredProfilesUpToTheFirstGap)
{
    StoreProfile(0, L"Связь", L"000100", L"Баланс");
    StoreProfile(1, L"Банк", L"900");
    // Number 2 is missing, so loading ends with two profiles and this one is not reached.
    StoreProfile(3, L"после пропуска");
    Open();
    ASSERT_EQ(List().GetCount(), 2);
    EXPECT_STREQ(List().GetProfile(0)->Capt, L"Связь");
    EXPECT_STREQ(List().GetProfile(1)->Numb, L"900");
}

TEST_F(IncomingPage, ANewProfileStaysOnlyAfterOk)
{
    Open();
    // The new profile is cancelled here, and the count of 0 shows that no trace of it stays in the
    // list.
    WhenDialogShows(L"Свойства группы", [](HWND dlg) { TapKey(dlg, L"Отмена"); });
    List().RunCommand(IDM_LIST_NEW, -1);
    EXPECT_EQ(List().GetCount(), 0);

    WhenDialogShows(L"Свойства группы", [](HWND dlg) {
        // Row 0 is the name, which ends up in Capt. The ok is tapped right after typing, so the
        // dialog has to take the text from the editor as it closes.
        TapListRow(GetDlgItem(dlg, IDC_PROP_LIST), 0);
        TypeText(L"Связь");
        TapKey(dlg, nullptr);
    });
    List().RunCommand(IDM_LIST_NEW, -1);
    ASSERT_EQ(List().GetCount(), 1);
    EXPECT_STREQ(List().GetProfile(0)->Capt, L"Связь");
}

TEST_F(IncomingPage, MovingTheThirdProfileUpRenumbersTheStoredKeys)
{
    StoreProfile(0, L"первый");
    StoreProfile(1, L"второй");
    StoreProfile(2, L"третий");
    StoreProfile(3, L"четвёртый");
    Open();
    ASSERT_EQ(List().GetCount(), 4);
    // Moving row 2 up gives первый, третий, второй, четвёртый. Deleting row 3 then removes
    // четвёртый, which leaves keys 0 to 2.
    List().RunCommand(IDM_LIST_UP, 2);
    List().RunCommand(IDM_LIST_DELETE, 3);
    ASSERT_TRUE(ApplyProfiles(page));
    g_Settings.Save();
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, ProfileKey(0), L"Capt"), L"первый");
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, ProfileKey(1), L"Capt"), L"третий");
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, ProfileKey(2), L"Capt"), L"второй");
    // Key 3 was there before, so applying has to remove it. Left behind, it would follow key 2
    // without a gap and the next load would bring the deleted profile back.
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, ProfileKey(3)));
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"Groups"), 3u);
}

// The profile dialog of a profile with templates «A» and «B», hidden so that only the
// template dialog it opens is on the screen.
class ProfileTemplates : public ConfigTest {
protected:
    // The base SetUp comes first because it sets g_hInstance, used below. The templates are added
    // before the dialog is created so that its list starts with rows for them.
    void SetUp() override
    {
        ConfigTest::SetUp();
        for (const wchar_t* name : { L"A", L"B" }) {
            CParseTemplate tpl = {};
            wcscpy(tpl.Capt, name);
            profile.Templates.Append(tpl);
        }
        hwnd = CreateModeless(&dialog, g_hInstance, CProfileDialog::IDD, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_HIDE);
    }
    void TearDown() override
    {
        DestroyWindow(hwnd);
        ConfigTest::TearDown();
    }
    CProfilePropList& List() { return *dialog.GetProfileList(); }
    // Joins the captions in order. With one-letter names a whole arrangement can be compared as a
    // single word, such as ABDC.
    std::wstring Names()
    {
        std::wstring names;
        for (int t = 0; t < profile.Templates.GetCount(); ++t)
            names += profile.Templates[t].Capt;
        return names;
    }

    // Declared before the dialog, which holds its address. Members are destroyed in reverse order,
    // so the profile outlives the dialog.
    CProfile profile;
    CProfileDialog dialog{ &profile };
    HWND hwnd = nullptr;
};

TEST_F(ProfileTemplates, RowsAreTheEightPropertiesTheActionAndOnePerTemplate)
{
    // These nine labels belong to rows 0 to 8. Templates A and B follow in rows 9 and 10, which
    // makes the 11 expected below.
    const wchar_t* labels[] = { L"Имя группы", L"Номер телефона", L"Ключевое слово", L"Путь к иконе",
                                L"Лог-файл (не вести, если пусто)", L"Шаблон вывода в лог-файл", L"Последнее СМС",
                                L"Набор обнуляемых переменных", L"Добавить новый разбор" };
    // No SMS stored for the profile: nothing to teach from, no rows below the templates.
    ASSERT_EQ(List().GetCount(), 11);
    EXPECT_EQ(List().Coverage().RowCount(), 0);
    EXPECT_EQ(List().Coverage().Figures().total, 0);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(RowLabel(List(), i), labels[i]) << i;
    // The row refers to the profile's own SMS buffer and not to a copy.
    EXPECT_EQ(List().GetItem(6)->pValue, profile.SMS);
    EXPECT_EQ(List().GetItem(6)->cchMax, 259);
    EXPECT_EQ(List().GetItem(8)->bType, PIT_ACTION);
}

TEST_F(ProfileTemplates, NewTemplatesGoToTheEndOrBeforeTheTappedOne)
{
    // The cases build on one another, starting from AB. AddTemplateRow + 1 is the first template,
    // so + 3 is C in ABC and D goes before it, giving ABDC; + 1 then puts E in front of them all.
    const struct {
        int row;  // -1: the action row
        const wchar_t* name;
        const wchar_t* order;
    } cases[] = {
        { -1, L"C", L"ABC" },
        { CProfilePropList::AddTemplateRow + 3, L"D", L"ABDC" },  // before the third
        { CProfilePropList::AddTemplateRow + 1, L"E", L"EABDC" },
    };
    for (const auto& c : cases) {
        // The lambda holds c by reference, which works because the dialog opens and closes within
        // the same pass of the loop.
        WhenDialogShows(L"Свойства разбора", [&](HWND dlg) {
            TapListRow(GetDlgItem(dlg, IDC_PROP_LIST), 0);
            TypeText(c.name);
            TapKey(dlg, nullptr);
        });
        if (c.row < 0) {
            // The stylus on "Добавить новый разбор" (the hidden dialog takes it as sent).
            RECT rc = {};
            rc.left = LVIR_BOUNDS;
            SendMessageW(List().GetHwnd(), LVM_GETITEMRECT, CProfilePropList::AddTemplateRow,
                         reinterpret_cast<LPARAM>(&rc));
            // Sent and not posted, so the call comes back only when the dialog opened by the press
            // has closed, and Names can be read at once.
            SendMessageW(List().GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.left + 20, rc.top + 5));
        } else {
            List().RunCommand(IDM_LIST_NEW, c.row);
        }
        EXPECT_EQ(Names(), c.order) << c.name;
        // Rows up to and including the action, then one per template, then the coverage rows: 9 +
        // 3 + RowCount() after the first case.
        EXPECT_EQ(List().GetCount(),
                  CProfilePropList::AddTemplateRow + 1 + profile.Templates.GetCount() + List().Coverage().RowCount());
    }
    // A new template cancelled is not added.
    WhenDialogShows(L"Свойства разбора", [](HWND dlg) { TapKey(dlg, L"Отмена"); });
    List().RunCommand(IDM_LIST_NEW, CProfilePropList::AddTemplateRow + 1);
    EXPECT_EQ(Names(), L"EABDC");
}

TEST_F(ProfileTemplates, TemplateMenusAndMoves)
{
    const int first = CProfilePropList::AddTemplateRow + 1;
    EXPECT_EQ(MenuTexts(List().BuildMenu(first)),
              (std::vector<std::wstring>{ L"Вниз", L"-", L"Новый", L"Удалить", L"Свойства" }));
    EXPECT_EQ(MenuTexts(List().BuildMenu(first + 1)),
              (std::vector<std::wstring>{ L"Вверх", L"-", L"Новый", L"Удалить", L"Свойства" }));
    // The swap turns AB into BA, so deleting the same row next removes B and leaves A.
    List().RunCommand(IDM_LIST_DOWN, first);
    EXPECT_EQ(Names(), L"BA");
    List().RunCommand(IDM_LIST_DELETE, first);
    EXPECT_EQ(Names(), L"A");
    EXPECT_EQ(List().GetCount(), first + 1 + List().Coverage().RowCount());
    // With one template left there is no move to offer, and the separator goes too, unlike in the
    // menu of a single profile.
    EXPECT_EQ(MenuTexts(List().BuildMenu(first)), (std::vector<std::wstring>{ L"Новый", L"Удалить", L"Свойства" }));
}

}  // namespace
