#include "TodayItemFixture.h"

#include "Canvas.h"
#include "GlanceLayout.h"
#include "Screen.h"
#include "StoreHelpers.h"
#include "kfuncs.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every character 6 pixels wide, «…» too.
int Fixed6(LPCWSTR, int n) { return 6 * n; }

struct HiResScope {
    explicit HiResScope(bool on) { g_bHiRes = on; }
    ~HiResScope() { g_bHiRes = false; }
};

TEST(GlanceLayout, LinesStackAndTheHeightFollowsTheirNumberAtBothSizes)
{
    const struct {
        bool hiRes;
        std::vector<int> heights;
        int minimum;
        std::vector<int> tops;
        int needed;
    } cases[] = {
        // Top 2, rows at least the icon's 16 pixels, 1 between, 2 below.
        { false, { 15, 11, 13 }, 20, { 2, 19, 36 }, 54 },
        { false, { 18, 13 }, 20, { 2, 21 }, 39 },       // a taller font makes its row taller
        { false, {}, 20, {}, 20 },                     // no profile: the icon's height
        { false, { 13 }, 30, { 2 }, 30 },              // never below the minimum
        { false, std::vector<int>(10, 15), 20, { 2, 19, 36, 53, 70, 87, 104, 121, 138, 155 }, 173 },
        // Twice everything on the high-resolution screen, where fonts are twice as tall.
        { true, { 30, 22, 26 }, 40, { 4, 38, 72 }, 108 },
        { true, { 36, 26 }, 40, { 4, 42 }, 78 },
    };
    for (const auto& c : cases) {
        HiResScope hiRes(c.hiRes);
        std::vector<GlanceLine> lines(c.heights.size());
        const int needed = LayOutGlanceLines(c.heights.data(), static_cast<int>(c.heights.size()), c.minimum,
                                             lines.data());
        EXPECT_EQ(needed, c.needed) << c.hiRes << " " << c.heights.size();
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].top, c.tops[i]) << c.hiRes << " line " << i;
    }
}

TEST(GlanceLayout, ATapFindsTheLineWhoseRowsItHits)
{
    const GlanceLine lines[] = { { 2, 16 }, { 19, 16 }, { 36, 20 } };
    const struct {
        int y, line;
    } cases[] = {
        { 0, -1 }, { 1, -1 }, { 2, 0 }, { 17, 0 }, { 18, -1 },  // the pixel between two lines
        { 19, 1 }, { 34, 1 }, { 35, -1 }, { 36, 2 }, { 55, 2 }, { 56, -1 }, { 300, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GlanceLineAt(lines, 3, c.y), c.line) << c.y;
    EXPECT_EQ(GlanceLineAt(lines, 0, 5), -1);
}

TEST(GlanceLayout, TheValueStaysWholeAndTheNameGivesWay)
{
    const struct {
        const wchar_t* name;
        const wchar_t* value;
        int width;
        GlanceFit fit;
    } cases[] = {
        // Both fit: the 6-pixel gap between them.
        { L"Банк", L"100.00", 120, { 4, false, 6, false } },
        // The name is cut with «…» where it meets the value: 120 - 36 - 6 = 78 = 12 chars + «…».
        { L"Очень длинное имя", L"100.00", 120, { 12, true, 6, false } },
        // No blank before the «…».
        { L"Сбер Банк России", L"1 250.00 руб.", 120, { 4, true, 13, false } },
        // Room for no more than «…»: no name at all.
        { L"Банк", L"12345678901234567", 110, { 0, false, 17, false } },
        { L"Банк", L"123456789012345678", 110, { 0, false, 18, false } },
        // A value wider than the line loses whole words from its end, never part of one.
        { L"Банк", L"1 250 000.00 руб. -12.35", 100, { 0, false, 12, true } },
        // A blank between digits groups a number's thousands: no cut there.
        { L"Банк", L"1 250 000.00 руб.", 60, { 0, false, 17, false } },
        { L"Банк", L"1 250 000.00 руб. -12.35", 90, { 0, false, 12, true } },
        { L"Банк", L"225.15 руб. -12.35", 60, { 0, false, 6, true } },
        // A first word wider than the line stays whole.
        { L"Банк", L"123456789012.00 руб.", 60, { 0, false, 20, false } },
        { L"", L"100.00", 120, { 0, false, 6, false } },
        { L"Банк", L"", 120, { 4, false, 0, false } },
    };
    for (const auto& c : cases) {
        const GlanceFit f = FitGlanceLine(c.name, c.value, c.width, Fixed6, Fixed6);
        EXPECT_EQ(f.nameChars, c.fit.nameChars) << c.name << " | " << c.value;
        EXPECT_EQ(f.nameEllipsis, c.fit.nameEllipsis) << c.name << " | " << c.value;
        EXPECT_EQ(f.valueChars, c.fit.valueChars) << c.name << " | " << c.value;
        EXPECT_EQ(f.valueEllipsis, c.fit.valueEllipsis) << c.name << " | " << c.value;
    }
}

// Three profiles at a glance: two banks and the operator, each in a folder of the store.
class Glance : public TodayItemTest {
protected:
    void SetUp() override
    {
        TodayItemTest::SetUp();
        ASSERT_TRUE(store.Ok());
        SetWindowPos(g_hwndItem, nullptr, 0, 0, 240, 80, SWP_NOZORDER);
        g_bProfileOpened = false;
        g_Settings.Glance = 1;
        g_Settings.Groups = 3;
        g_AnswerWatch.Clear();
    }
    void TearDown() override
    {
        g_Settings.Glance = 0;
        ForgetGlanceProfiles();
        TodayItemTest::TearDown();
    }

    // Profile n reading «Баланс: %bm», its first display item «%b руб.» in green (red below
    // `critical`), and the SMS `sms` in its folder.
    void Store(int n, TestFolder& folder, const wchar_t* number, const wchar_t* sms, float critical = 0.0f)
    {
        CProfile p;
        wcscpy(p.Capt, folder.name.c_str());
        wcscpy(p.Numb, number);
        p.Templates.Append(CParseTemplate{ L"b", L"Баланс", L"Баланс: %bm" });
        CDisplayItem d;
        d.SetDefaults();
        wcscpy(d.Capt, L"%b руб.");
        d.ThClr = 0;
        d.Clr = RGB(0, 255, 0);
        d.CrClr = RGB(255, 0, 0);
        d.CrV = critical;
        d.Fnt.bSmooth = 0;
        p.DisplayItems.Append(d);
        p.Save(n);
        p.RebuildVariables();
        store.Add(folder.folder, sms, number, TestTime(n + 1), L"");
    }
    std::vector<std::wstring> ShownLines()
    {
        std::vector<std::wstring> lines;
        std::wstring all(g_szShown);
        for (size_t at = 0, end; (end = all.find(L'\n', at)) != std::wstring::npos; at = end + 1)
            lines.push_back(all.substr(at, end - at));
        return lines;
    }

    StoreSession store;
    TestFolder bankA{ store, L"a" }, bankB{ store, L"b" }, op{ store, L"o" };
};

TEST_F(Glance, ALinePerProfileWithItsOwnStatesAndATapOpensIt)
{
    Store(0, bankA, L"900", L"Баланс: 1500.00");
    Store(1, bankB, L"BANKB", L"Ваша карта заблокирована");  // read by no template: unread
    Store(2, op, L"000100", L"Баланс: 12.50", 50.0f);       // below 50: critical
    Canvas s(240, 80, RGB(255, 255, 255));
    PaintTodayItem(s.dc());

    const std::vector<std::wstring> lines = ShownLines();
    ASSERT_EQ(lines.size(), 3u) << std::wstring(g_szShown);
    EXPECT_EQ(lines[0], bankA.name + L"\t1500.00 руб.\tcurrent");
    EXPECT_EQ(lines[1], bankB.name + L"\t руб.\tunread") << "no value read yet: the unread SMS keeps none";
    EXPECT_EQ(lines[2], op.name + L"\t12.50 руб.\tcritical");

    // Line 0 green, line 2 red, the blue dot on line 1 alone; rows 2-17, 19-34, 36-51.
    EXPECT_GT(s.count(RGB(0, 255, 0), 0, 2, 240, 18), 20);
    EXPECT_EQ(s.count(RGB(255, 0, 0), 0, 2, 240, 18), 0);
    EXPECT_GT(s.count(RGB(255, 0, 0), 0, 36, 240, 52), 20);
    EXPECT_EQ(s.count(RGB(0, 255, 0), 0, 36, 240, 52), 0);
    EXPECT_GT(s.count(RGB(0, 120, 215), 0, 19, 240, 35), 10);
    EXPECT_EQ(s.count(RGB(0, 120, 215), 0, 0, 240, 19) + s.count(RGB(0, 120, 215), 0, 35, 240, 80), 0);
    // The captions in the theme's colour, left of the values.
    EXPECT_GT(s.count(TEST_TEXT, 28, 2, 120, 18), 10);

    // The height follows the lines; the next poll hands it to the Today screen.
    EXPECT_EQ(g_nAutoHeight, 2 + 3 * 17 - 1 + 2);
    EXPECT_TRUE(Poll());
    EXPECT_EQ(listItem.cyp, static_cast<DWORD>(g_nAutoHeight));

    // A tap on the operator's line shows the operator alone, as the one-profile view.
    SendMessageW(g_hwndItem, WM_LBUTTONDOWN, 0, MAKELPARAM(150, 40));
    EXPECT_FALSE(GlanceShown());
    EXPECT_EQ(g_Profile.Index, 2);
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"Group"), 2u);
    PaintTodayItem(s.dc());
    EXPECT_EQ(std::wstring(g_szShown), L"12.50 руб.\tcritical\n");

    // Its icon menu brings every profile back; the menu offers it only while one is shown.
    UniqueMenu menu(BuildContextMenu(true));
    EXPECT_NE(GetMenuState(menu.Get(), IDM_ALL_PROFILES, MF_BYCOMMAND), static_cast<UINT>(-1));
    RunMenuCommand(IDM_ALL_PROFILES);
    EXPECT_TRUE(GlanceShown());
    UniqueMenu again(BuildContextMenu(true));
    EXPECT_EQ(GetMenuState(again.Get(), IDM_ALL_PROFILES, MF_BYCOMMAND), static_cast<UINT>(-1));
    PaintTodayItem(s.dc());
    EXPECT_EQ(ShownLines().size(), 3u);
}

TEST_F(Glance, ANewSmsIsShownOnItsLineAndNoAnswerOnlyWhereTheAnswerIsAwaited)
{
    Store(0, bankA, L"900", L"Баланс: 1500.00");
    Store(1, op, L"000100", L"Баланс: 80.00", 50.0f);
    g_Settings.Groups = 2;
    g_Settings.NoAnsw = 1;
    Canvas s(240, 80, RGB(255, 255, 255));
    PaintTodayItem(s.dc());
    ASSERT_EQ(ShownLines().size(), 2u);
    // What the rule client does once it filed an SMS of profile n.
    auto signalFiled = [](int n) {
        SetEventData(g_Settings.m_hNewMsgEvent, static_cast<DWORD>(n));
        SetEvent(g_Settings.m_hNewMsgEvent);
    };
    auto pollAndPaint = [&] {
        EXPECT_TRUE(Poll());
        PaintTodayItem(s.dc());
        return ShownLines();
    };

    // The rule client filed a new SMS of the operator: the item reads it at its next poll.
    store.Add(op.folder, L"Баланс: 30.00", L"000100", TestTime(10), L"");
    signalFiled(1);
    EXPECT_TRUE(Poll());
    EXPECT_TRUE(GlanceShown()) << "an SMS does not leave the glance view";
    PaintTodayItem(s.dc());
    std::vector<std::wstring> lines = ShownLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], bankA.name + L"\t1500.00 руб.\tcurrent");
    EXPECT_EQ(lines[1], op.name + L"\t30.00 руб.\tcritical");

    // Two SMS filed between two polls: the signal names only the last profile, and the
    // other's line must change too.
    store.Add(bankA.folder, L"Баланс: 1400.00", L"900", TestTime(11), L"");
    signalFiled(0);
    store.Add(op.folder, L"Баланс: 25.00", L"000100", TestTime(12), L"");
    signalFiled(1);
    lines = pollAndPaint();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], bankA.name + L"\t1400.00 руб.\tcurrent");
    EXPECT_EQ(lines[1], op.name + L"\t25.00 руб.\tcritical");
    // The bank's next SMS is not read: its line keeps the value read before.
    store.Add(bankA.folder, L"Ваша карта заблокирована", L"900", TestTime(13), L"");
    signalFiled(0);
    lines = pollAndPaint();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], bankA.name + L"\t1400.00 руб.\tunread");

    // A request to the operator's number unanswered for a minute: its line says so.
    CRequest r = {};
    wcscpy(r.Capt, L"Баланс");
    wcscpy(r.Numb, L"000100");
    g_AnswerWatch.Sent(0, r, SteadySeconds() - 61);
    PaintTodayItem(s.dc());
    lines = ShownLines();
    EXPECT_EQ(lines[0], bankA.name + L"\t1400.00 руб.\tunread");
    EXPECT_EQ(lines[1], op.name + L"\t25.00 руб.\tcritical,no-answer");
    g_AnswerWatch.Clear();
}

TEST_F(Glance, TheItemNeverWritesTheSettingItReadsAndApplyingShowsTheGlanceAgain)
{
    Store(0, bankA, L"900", L"Баланс: 1500.00");
    g_Settings.Groups = 1;
    g_Settings.SaveOnly({ L"Groups" });
    // Cfg turned the glance off meanwhile; the item, not told yet, writes what it owns.
    SetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"Glance", 0);
    OpenProfileFromGlance(0);
    RunMenuCommand(IDM_FIX_HEIGHT);
    NextGroup();
    DestroyWindow(g_hwndItem);
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"Glance"), 0u);

    // Cfg turns it on and applies: the item reloads and shows every profile again.
    SetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"Glance", 1);
    ReloadSettings();
    EXPECT_TRUE(GlanceShown());
}

TEST_F(Glance, ALongCaptionGivesWayToTheWholeValue)
{
    TestFolder bank{ store, L"Очень длинное имя банка " };
    Store(0, bank, L"900", L"Баланс: 1234567.89");
    g_Settings.Groups = 1;
    Canvas s(240, 80, RGB(255, 255, 255));
    PaintTodayItem(s.dc());
    EXPECT_EQ(std::wstring(g_szShown), bank.name + L"\t1234567.89 руб.\tcurrent\n");

    // The value's pixels span its whole width, right of the caption's last pixel.
    int valueLeft = 240, valueRight = -1, captionRight = -1;
    for (int y = 2; y < 18; ++y)
        for (int x = 0; x < 240; ++x) {
            if (s.at(x, y) == RGB(0, 255, 0)) {
                valueLeft = std::min(valueLeft, x);
                valueRight = std::max(valueRight, x);
            } else if (s.at(x, y) == TEST_TEXT) {
                captionRight = std::max(captionRight, x);
            }
        }
    ASSERT_GT(captionRight, 28) << "the caption is drawn, cut";
    EXPECT_LT(captionRight, valueLeft);
    EXPECT_LE(valueRight, 240 - GlanceDotSpace());
    EXPECT_GT(valueRight - valueLeft, 60) << "the whole value, not a part of it";
}

}  // namespace
