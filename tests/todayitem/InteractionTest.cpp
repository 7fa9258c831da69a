/*
 * Sends the item window the messages the Today screen and the stylus would produce, and checks
 * history navigation, the context menus, dragging and polling. The tests set the global profile
 * and settings directly, send a message or run a menu command, then read the same globals, or the
 * registry where a command must also save. Menus are flattened into rows so that a whole menu is
 * compared at once. The last test needs a second thread, because an open menu keeps the test's own
 * thread busy.
 */
#include "TodayItemFixture.h"

#include "Strings.h"

#include <string>
#include <vector>

// Hands the list item to the watcher thread of the last test, whose single thread parameter
// already carries the result pointer.
TODAYLISTITEM* g_pollItem = nullptr;

namespace {

using Navigation = TodayItemTest;

// Steps from a position with a key; the profile has no caption, so reading the store
// does not move the position any further.
int Step(int from, WPARAM key)
{
    g_Profile.SMS_N = from;
    SendMessageW(g_hwndItem, WM_TODAYCUSTOM_USERNAVIGATION, key, 0);
    return g_Profile.SMS_N;
}

// With 8 messages and 5 shown, the valid positions are 0 to 4. HistRing 0 wraps at both ends (0
// left gives 4, 4 right gives 0), while 1 stops there. HistShow -1 lifts the limit, so position 7,
// the last of the 8, can be reached.
TEST_F(Navigation, RingOrStopWithinTheShownHistory)
{
    g_Profile.SmsCount = 8;
    g_Settings.HistShow = 5;
    g_Settings.HistRing = 0;
    EXPECT_EQ(Step(0, VK_LEFT), 4) << "wraps to the fifth newest";
    EXPECT_EQ(Step(4, VK_RIGHT), 0) << "wraps to the newest";
    EXPECT_EQ(Step(1, VK_RIGHT), 2);

    g_Settings.HistRing = 1;
    EXPECT_EQ(Step(0, VK_LEFT), 0) << "stops at the newest";
    EXPECT_EQ(Step(4, VK_RIGHT), 4) << "stops at the oldest shown";

    g_Settings.HistShow = -1;
    EXPECT_EQ(Step(6, VK_RIGHT), 7) << "all messages reachable";
}

// A FALSE answer tells the shell that the key was not used, so it can move on to another Today
// item; the left key is answered TRUE.
TEST_F(Navigation, UpAndDownBelongToTheShell)
{
    g_Profile.SMS_N = 2;
    EXPECT_FALSE(SendMessageW(g_hwndItem, WM_TODAYCUSTOM_USERNAVIGATION, VK_UP, 0));
    EXPECT_FALSE(SendMessageW(g_hwndItem, WM_TODAYCUSTOM_USERNAVIGATION, VK_DOWN, 0));
    EXPECT_EQ(g_Profile.SMS_N, 2);
    EXPECT_TRUE(SendMessageW(g_hwndItem, WM_TODAYCUSTOM_USERNAVIGATION, VK_LEFT, 0));
}

// g_tHistoryShown is nonzero while the timer runs. A time-out of 10 starts it; 0 and -1 both leave
// it at 0.
TEST_F(Navigation, StepsBackStartTheHistoryTimerOnlyWithATimeOut)
{
    g_Profile.SmsCount = 3;
    g_Settings.HistTOut = 10;
    Step(0, VK_RIGHT);
    EXPECT_NE(g_tHistoryShown, 0u);

    g_tHistoryShown = 0;
    for (int timeOut : { 0, -1 }) {
        g_Settings.HistTOut = timeOut;
        Step(0, VK_RIGHT);
        EXPECT_EQ(g_tHistoryShown, 0u) << timeOut;
    }
}

// Covers the wrap from group 2 of 3 to 0, the start from no group (-1) to 0, the plain step from 0
// to 1, and an unset number of groups (-1), which stays at 0. Each step must also be saved and
// must load the profile of that number.
TEST_F(Navigation, NextGroupWrapsAfterTheLastProfile)
{
    for (int n = 0; n < 3; ++n)
        StoreProfile(n, L"");
    const struct {
        int group, groups, next;
    } cases[] = { { 2, 3, 0 }, { -1, 3, 0 }, { 0, 3, 1 }, { 0, -1, 0 } };
    for (const auto& c : cases) {
        g_Settings.Group = c.group;
        g_Settings.Groups = c.groups;
        NextGroup();
        EXPECT_EQ(g_Settings.Group, c.next) << c.group;
        EXPECT_EQ(GetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"Group"), static_cast<DWORD>(c.next));
        EXPECT_EQ(g_Profile.Index, c.next);
    }
}

// The menu as (id, text, flags) rows; a pop-up shows as id -1 followed by its rows.
struct Row {
    // Also 0 for a separator, and -2 for the row that closes a pop-up, so nesting survives in the
    // flat list.
    int id;
    std::wstring text;
    bool checked;
    bool operator==(const Row& o) const { return id == o.id && text == o.text && checked == o.checked; }
};

void Describe(HMENU menu, std::vector<Row>& rows)
{
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        WCHAR text[64] = {};
        // Built anew for each entry because GetMenuItemInfoW overwrites cch with the length of the
        // text it returned; reusing it would cut the next captions.
        MENUITEMINFOW mii = { sizeof(mii) };
        mii.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_SUBMENU | MIIM_FTYPE;
        mii.dwTypeData = text;
        mii.cch = 64;
        GetMenuItemInfoW(menu, i, TRUE, &mii);
        if (mii.fType & MFT_SEPARATOR) {
            rows.push_back({ 0, L"-", false });
        } else if (mii.hSubMenu) {
            rows.push_back({ -1, text, false });
            Describe(mii.hSubMenu, rows);
            rows.push_back({ -2, L"", false });
        } else {
            rows.push_back({ static_cast<int>(mii.wID), text, (mii.fState & MFS_CHECKED) != 0 });
        }
    }
}

std::vector<Row> Menu(bool onIcon)
{
    HMENU menu = BuildContextMenu(onIcon);
    std::vector<Row> rows;
    Describe(menu, rows);
    // Destroys the pop-ups inside it as well.
    DestroyMenu(menu);
    return rows;
}

using Menus = TodayItemTest;

// Without requests the menu has no pop-up. With two, they appear as 600 and 601, the base id plus
// their index. The check marks follow the state: unpinning clears the one on 102, and a HEIGHT of
// 40 instead of -1 sets the one on 103.
TEST_F(Menus, IconMenuListsTheRequestsWhenThereAreAny)
{
    const std::vector<Row> bare = {
        { 104, L"Отключить плагин", false }, { 105, L"Очистить лог", false }, { 101, L"Настройки", false },
        { 111, L"График…", false }, { 112, L"Экспорт истории…", false },
        { 0, L"-", false }, { 102, L"Закрепить элементы", true }, { 103, L"Зафиксировать высоту", false },
    };
    EXPECT_EQ(Menu(true), bare);

    g_Settings.Requests.Append(CRequest{ L"Баланс", L"000100", L"*100#" });
    g_Settings.Requests.Append(CRequest{ L"Пакеты", L"000100", L"*102#" });
    g_bUnpinned = true;
    g_Settings.HEIGHT = 40;
    const std::vector<Row> full = {
        { 104, L"Отключить плагин", false }, { 105, L"Очистить лог", false },
        { -1, L"Послать запрос", false }, { 600, L"Баланс", false }, { 601, L"Пакеты", false }, { -2, L"", false },
        { 0, L"-", false }, { 101, L"Настройки", false }, { 111, L"График…", false },
        { 112, L"Экспорт истории…", false }, { 0, L"-", false }, { 102, L"Закрепить элементы", false },
        { 103, L"Зафиксировать высоту", true },
    };
    EXPECT_EQ(Menu(true), full);
    // The settings are global, so the requests are removed before another test builds a menu.
    g_Settings.Requests.Empty();
}

// A hit number of 0 means that no item was hit, and then delete and properties are missing.
TEST_F(Menus, ItemsMenuOffersDeleteAndPropertiesOnlyForAHitItem)
{
    const std::vector<Row> empty = {
        { 106, L"Новый", false }, { 0, L"-", false }, { 102, L"Закрепить элементы", true },
        { 103, L"Зафиксировать высоту", false },
    };
    EXPECT_EQ(Menu(false), empty);
    g_nHitItem = 1;
    const std::vector<Row> hit = {
        { 106, L"Новый", false }, { 107, L"Удалить", false }, { 108, L"Свойства", false }, { 0, L"-", false },
        { 102, L"Закрепить элементы", true }, { 103, L"Зафиксировать высоту", false },
    };
    EXPECT_EQ(Menu(false), hit);
}

// Pin and fix height are toggles: the height command stores the automatic height of 37, and a
// second run returns to -1. Delete takes the 1-based hit number, so 1 removes the first item and
// leaves "b".
TEST_F(Menus, CommandsPinFixHeightAndDelete)
{
    RunMenuCommand(IDM_PIN);
    EXPECT_TRUE(g_bUnpinned);
    RunMenuCommand(IDM_PIN);
    EXPECT_FALSE(g_bUnpinned);

    g_nAutoHeight = 37;
    RunMenuCommand(IDM_FIX_HEIGHT);
    EXPECT_EQ(g_Settings.HEIGHT, 37);
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"HEIGHT"), 37u);
    RunMenuCommand(IDM_FIX_HEIGHT);
    EXPECT_EQ(g_Settings.HEIGHT, -1);

    CDisplayItem a, b;
    a.SetDefaults();
    b.SetDefaults();
    wcscpy(b.Capt, L"b");
    g_Profile.DisplayItems.Append(a);
    g_Profile.DisplayItems.Append(b);
    g_nHitItem = 1;
    RunMenuCommand(IDM_DELETE_ITEM);
    ASSERT_EQ(g_Profile.DisplayItems.GetCount(), 1);
    EXPECT_STREQ(g_Profile.DisplayItems[0].Capt, L"b");
    g_nHitItem = 5;
    RunMenuCommand(IDM_DELETE_ITEM);  // an item number from nowhere changes nothing
    EXPECT_EQ(g_Profile.DisplayItems.GetCount(), 1);
}

// The press at (40,5) and the move to (60,25) differ by 20 each way, so the item goes from (30,0)
// to (50,20). The same move while pinned must change nothing, including the point the drag is
// measured from, or the second move would fall short.
TEST_F(Menus, DraggingMovesTheHitItemOnlyWhenUnpinned)
{
    CDisplayItem d;
    d.SetDefaults();
    d.Pos.x = 30;
    d.Pos.y = 0;
    d.Width = 50;
    d.Height = 13;
    g_Profile.DisplayItems.Append(d);

    SendMessageW(g_hwndItem, WM_LBUTTONDOWN, 0, MAKELPARAM(40, 5));  // no stylus held: a tap
    EXPECT_EQ(g_nHitItem, 1);
    SendMessageW(g_hwndItem, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 25));
    EXPECT_EQ(g_Profile.DisplayItems[0].Pos.x, 30) << "pinned";
    g_bUnpinned = true;
    SendMessageW(g_hwndItem, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 25));
    EXPECT_EQ(g_Profile.DisplayItems[0].Pos.x, 50);
    EXPECT_EQ(g_Profile.DisplayItems[0].Pos.y, 20);
    SendMessageW(g_hwndItem, WM_LBUTTONUP, 0, MAKELPARAM(60, 25));
    EXPECT_EQ(g_nHitItem, 0);
}

TEST_F(Menus, ActionKeyTapsTheIcon)
{
    // With Tap 1 a plain tap on the icon goes to the next group.
    StoreProfile(0, L"");
    StoreProfile(1, L"");
    g_Settings.Tap = 1;
    g_Settings.Groups = 2;
    g_Settings.Group = 0;
    // The message carries no position; the item treats it as a tap on its icon.
    SendMessageW(g_hwndItem, WM_TODAYCUSTOM_ACTION, 0, 0);
    EXPECT_EQ(g_Settings.Group, 1);
}

TEST_F(Menus, AHitCapturesThePointerUntilTheButtonComesUp)
{
    CDisplayItem d;
    d.SetDefaults();
    d.Pos.x = 30;
    d.Pos.y = 0;
    d.Width = 50;
    d.Height = 13;
    g_Profile.DisplayItems.Append(d);
    g_bUnpinned = true;

    SendMessageW(g_hwndItem, WM_LBUTTONDOWN, 0, MAKELPARAM(40, 5));
    EXPECT_EQ(GetCapture(), g_hwndItem) << "a release outside the item still reaches it";
    // Far outside the item, where the button-up would arrive only through the capture.
    SendMessageW(g_hwndItem, WM_LBUTTONUP, 0, MAKELPARAM(400, 300));
    EXPECT_EQ(g_nHitItem, 0);
    EXPECT_NE(GetCapture(), g_hwndItem);

    // Capture taken by another window: the drag ends, the item no longer follows.
    SendMessageW(g_hwndItem, WM_LBUTTONDOWN, 0, MAKELPARAM(40, 5));
    ASSERT_EQ(g_nHitItem, 1);
    // The window that loses the capture is told by WM_CAPTURECHANGED, and the item drops its hit
    // there. The item is still unpinned, so only the forgotten hit keeps the next move from
    // shifting it.
    SetCapture(shell);
    EXPECT_EQ(g_nHitItem, 0);
    SendMessageW(g_hwndItem, WM_MOUSEMOVE, 0, MAKELPARAM(100, 40));
    EXPECT_EQ(g_Profile.DisplayItems[0].Pos.x, 30);
    ReleaseCapture();

    // A hit left over from a lost button-up is forgotten at the next press on empty space.
    g_nHitItem = 1;
    // The item covers x from 30 to 80 and y from 0 to 13, so this point misses it.
    SendMessageW(g_hwndItem, WM_LBUTTONDOWN, 0, MAKELPARAM(200, 40));
    EXPECT_EQ(g_nHitItem, 0);
    SendMessageW(g_hwndItem, WM_LBUTTONUP, 0, MAKELPARAM(200, 40));
}

// A pending settings change would reload the profile and take away the item the open menu refers
// to. The poll must therefore answer FALSE during the menu and leave the change to be picked up by
// the first poll after it.
TEST_F(Menus, APollWhileTheItemsMenuIsOpenReportsNoChange)
{
    CDisplayItem d;
    d.SetDefaults();
    g_Profile.DisplayItems.Append(d);
    StoreProfile(0, L"");  // what a reload would bring: no display items
    g_Settings.Group = 0;
    g_Settings.Save();
    SetEvent(g_Settings.m_hNewSettingsEvent);

    // The Today screen polls from inside the menu's loop; then the menu is closed.
    BOOL polledInMenu = -1;
    // ShowContextMenu does not return until the menu closes, so another thread has to poll. It
    // waits up to 500 times 10 ms for a window of the system's menu class, and its SendMessageW is
    // then handled inside the menu's message loop.
    HANDLE watcher = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
        BOOL* result = static_cast<BOOL*>(p);
        for (int i = 0; i < 500 && !FindWindowW(L"#32768", nullptr); ++i)
            Sleep(10);
        Sleep(50);
        *result = static_cast<BOOL>(SendMessageW(g_hwndItem, WM_TODAYCUSTOM_QUERYREFRESHCACHE,
                                                 reinterpret_cast<WPARAM>(g_pollItem), 0));
        // Closes the menu, which lets ShowContextMenu return on the test's thread.
        SendMessageW(g_hwndItem, WM_CANCELMODE, 0, 0);
        return 0;
    }, &polledInMenu, 0, nullptr);
    g_pollItem = &listItem;
    g_nHitItem = 1;
    ShowContextMenu(60, 5, false);
    // The watcher writes into a local of this test, so it is given up to 10 seconds to finish
    // before the result is read.
    WaitForSingleObject(watcher, 10000);
    CloseHandle(watcher);

    // The variable starts at -1, so FALSE here also proves that the poll took place.
    EXPECT_EQ(polledInMenu, FALSE);
    EXPECT_EQ(g_Profile.DisplayItems.GetCount(), 1) << "nothing reloaded under the menu";
    EXPECT_EQ(g_nModalDepth, 0);
    EXPECT_TRUE(Poll()) << "the settings change is taken at the next poll";
}

}  // namespace
