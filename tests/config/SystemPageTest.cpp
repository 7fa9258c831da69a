/*
 * Checks the page of general settings: which rows it shows, which field of g_Settings each row
 * edits, and how much can be typed into it. The first test reads the property list of a page built
 * alone under a recording parent window. The second types into the editors of the same page inside
 * the running configuration frame, and reads back what the row shows once editing has ended.
 */
#include "ConfigFixture.h"

#include "ShellTestWindows.h"
#include "SystemPage.h"

namespace {

class SystemPage : public ConfigTest {
protected:
    // Nothing is stored before the page is built, so the first test sees the values the base
    // fixture leaves in g_Settings. The base SetUp therefore has to run first.
    void SetUp() override
    {
        ConfigTest::SetUp();
        parent = CreateRecordingWindow(received, 240, 320);
        hwnd = CreateModeless(&page, g_hInstance, CSystemPage::IDD, parent);
        ASSERT_NE(hwnd, nullptr);
        SetWindowPos(hwnd, nullptr, 0, 0, 240, 300, SWP_NOZORDER | SWP_SHOWWINDOW);
    }
    void TearDown() override
    {
        DestroyWindow(parent);
        ConfigTest::TearDown();
    }

    CSystemPage page;
    Received received;
    HWND parent = nullptr;
    HWND hwnd = nullptr;
};

TEST_F(SystemPage, ShowsTheSettingsWithTheirDefaultsAndLimits)
{
    CSettings& s = g_Settings;
    // The position in the table is the row number in the list. The field address is compared as
    // well because the shown text can't tell rows apart: four of them show 10, and a row bound to
    // a neighbour's field would pass unnoticed.
    const struct {
        const wchar_t* label;
        const wchar_t* value;
        void* field;
        BYTE type;
        WORD limit;
    } rows[] = {
        { L"Включить плагин на тудей", L"Нет", &s.Enabled, PIT_CHOICE, 0 },
        { L"Высота плагина (-1 - авто)", L"-1", &s.HEIGHT, PIT_INT, 3 },
        { L"Номер службы СМС (нет - авто)", L"", s.SMSC, PIT_TEXT, 31 },
        { L"WAV на приход СМС", L"\\Program Files\\Zarnik\\Saldovik\\money.wav", s.WAV, PIT_FILE, 259 },
        { L"Вибро на приход СМС,сек (0-нет)", L"10", &s.Vibro, PIT_UINT, 3 },
        { L"Тап / тап с удержанием на иконе", L"Меню / След. группа", &s.Tap, PIT_CHOICE, 0 },
        { L"Хранить историю СМС (-1 - все)", L"10", &s.HistSave, PIT_INT, 3 },
        { L"Показ истории (-1 - все)", L"10", &s.HistShow, PIT_INT, 3 },
        { L"Таймаут истории, сек (-1 - нет)", L"10", &s.HistTOut, PIT_INT, 3 },
        { L"Листать в истории", L"По кольцу", &s.HistRing, PIT_CHOICE, 0 },
        { L"Режим отладки", L"Нет", &s.Dbg, PIT_CHOICE, 0 },
        { L"Нет ответа через (мин, 0 - нет)", L"3", &s.NoAnsw, PIT_UINT, 3 },
        { L"Звук сигнала (пусто - звук СМС)", L"", s.AlertWAV, PIT_FILE, 259 },
        { L"Все профили сразу", L"Нет", &s.Glance, PIT_CHOICE, 0 },
    };
    CPropList& list = *page.GetList();
    // Fatal on a mismatch, since the loop below asks the list for an item at each index of the
    // table.
    ASSERT_EQ(list.GetCount(), static_cast<int>(_countof(rows)));
    for (int i = 0; i < static_cast<int>(_countof(rows)); ++i) {
        EXPECT_EQ(RowLabel(list, i), rows[i].label) << i;
        EXPECT_EQ(RowValue(list, i), rows[i].value) << i;
        EXPECT_EQ(list.GetItem(i)->pValue, rows[i].field) << i;
        EXPECT_EQ(list.GetItem(i)->bType, rows[i].type) << i;
        EXPECT_EQ(list.GetItem(i)->cchMax, rows[i].limit) << i;
    }
    // The fields are changed behind the page's back, with no refresh: a row has to form its text
    // from the field each time it is asked.
    s.Tap = 1;
    s.HistRing = 1;
    EXPECT_EQ(RowValue(list, 5), L"След. группа / Меню");
    EXPECT_EQ(RowValue(list, 9), L"От последнего к первому");
}

using SystemPageInFrame = ConfigTest;

TEST_F(SystemPageInFrame, TypedValuesStopAtTheirLimits)
{
    // The limit counts characters, not digits, so the minus takes one of three places and -991
    // stops at -99. In 1a2b34 the letters are dropped without using up a place, which leaves 123
    // and no room for the 4. The last case types 36 digits, of which 31 stay.
    const struct {
        int row;
        const wchar_t* typed;
        const wchar_t* shown;
    } cases[] = {
        // Never the same row twice running: a second tap there would be a double tap.
        { 1, L"-991", L"-99" },  // height: three characters
        { 4, L"1a2b34", L"123" },  // vibration: digits only, three
        { 1, L"9999", L"999" },
        { 2, L"123456789012345678901234567890123456", L"1234567890123456789012345678901" },
    };
    RunFrame([&](HWND hwnd, CConfigFrame& frame) {
        TapTab(hwnd, PAGE_SYSTEM);
        CPropList& list = *static_cast<CSystemPage*>(frame.GetPage(PAGE_SYSTEM))->GetList();
        for (const auto& c : cases) {
            TapListRow(list.GetHwnd(), c.row);
            ASSERT_NE(list.GetEditorHwnd(), nullptr) << c.typed;
            // The editor opens with the current value, which would use up the limit: when row 1
            // comes round again it already holds -99, and nothing more would fit.
            SendMessageW(list.GetEditorHwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
            TypeText(c.typed);
            // No row has index -1, so this only ends the open edit and hands the typed text to the
            // field that RowValue reads.
            list.BeginEdit(-1);
            EXPECT_EQ(RowValue(list, c.row), c.shown) << c.typed;
        }
        TapKey(hwnd, L"Отмена");
    });
}

}  // namespace
