/*
 * Drives the display item's property dialog as a user would, by taps and typed characters, and
 * checks what reaches the profile and the registry. Most tests register a callback with
 * WhenDialogShows first and then call RunMenuCommand, which opens the dialog; the callback does
 * the editing and ends it, and the expectations run after the command returns. The first test
 * instead creates the dialog modeless to look at its rows directly. The last one compares GDI and
 * USER object counts before and after 200 openings.
 */
#include "TodayItemFixture.h"

#include "DisplayItemDialog.h"
#include "ModalDriver.h"
#include "Screen.h"
#include "Strings.h"
#include "ScopedHandles.h"
#include "ShellTestWindows.h"
#include "aygshell.h"
#include "shellscreen.h"

#include <commctrl.h>

#include <cstdio>
#include <string>

namespace {

// Gives each test a profile with one known item already hit. g_nHitItem counts from 1, so 1 stands
// for DisplayItems[0]; the properties command then edits that item. ThClr is 1 so that the choice
// row has a "yes" to show.
class DisplayItemDialog : public TodayItemTest {
protected:
    void SetUp() override
    {
        TodayItemTest::SetUp();
        CDisplayItem item;
        item.SetDefaults();
        wcscpy(item.Capt, L"%b руб.");
        item.Clr = RGB(255, 255, 255);
        item.ThClr = 1;
        g_Profile.DisplayItems.Append(item);
        g_nHitItem = 1;
        g_pszNo = LoadStr(IDS_NO);
        g_pszYes = LoadStr(IDS_YES);
    }
};

// Taps inside a row by asking the list for the row's rectangle. LVM_GETITEMRECT reads the wanted
// part from rc.left and then overwrites the whole rectangle, so LVIR_BOUNDS must be set before the
// call. The point lies 20 pixels from the left edge and 5 above the bottom.
void TapListRow(HWND dlg, int row)
{
    HWND list = GetDlgItem(dlg, IDC_PROP_LIST);
    RECT rc = {};
    rc.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rc));
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.left + 20, rc.bottom - 5));
    SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(rc.left + 20, rc.bottom - 5));
}

// Characters go to the window that has the focus at the call, so a row must be tapped first to
// open its editor.
void TypeText(const std::wstring& text)
{
    HWND focus = GetFocus();
    for (wchar_t c : text)
        SendMessageW(focus, WM_CHAR, c, 1);
}

// Taps a soft key of the dialog, or its title-bar ok (key null), on the screen.
void TapKey(HWND dlg, const wchar_t* key)
{
    RECT rc = {};
    if (key)
        GetWindowRect(FindWindowExW(SHFindMenuBar(dlg), nullptr, SOFTKEY_CLASS, key), &rc);
    else
        CeGetDoneButtonRect(dlg, &rc);
    Tap(Centre(rc));
}

// Moves the sliders of the colour dialog (captioned with its row's label) to a colour and
// confirms it.
void ChooseColour(const wchar_t* caption, COLORREF colour)
{
    // Only registers the callback, so it must be called before the tap that opens the colour
    // dialog. The colour is captured by value because the callback runs after this function has
    // returned.
    WhenDialogShows(caption, [colour](HWND dlg) {
        const int ids[3] = { IDC_COLOR_RED, IDC_COLOR_GREEN, IDC_COLOR_BLUE };
        const BYTE parts[3] = { GetRValue(colour), GetGValue(colour), GetBValue(colour) };
        for (int i = 0; i < 3; ++i) {
            SendDlgItemMessageW(dlg, ids[i], TBM_SETPOS, TRUE, parts[i]);
            // TBM_SETPOS moves the thumb without notifying the parent, so the scroll message is
            // sent by hand to make the dialog read the new position.
            SendMessageW(dlg, WM_HSCROLL, SB_THUMBPOSITION, reinterpret_cast<LPARAM>(GetDlgItem(dlg, ids[i])));
        }
        // Posted, so the dialog handles it only after this callback has finished.
        PostMessageW(dlg, WM_COMMAND, IDOK, 0);
    });
}

// Compares each row's value pointer with the address of a field in dialog.m_Item. That shows the
// list edits the dialog's own copy and not the item in the profile, which is what lets Cancel
// discard changes.
TEST_F(DisplayItemDialog, ShowsTheItemsPropertiesInOrder)
{
    CDisplayItemDialog dialog(g_Profile.DisplayItems[0]);
    HWND hwnd = CreateModeless(&dialog, g_hInstance, CDisplayItemDialog::IDD, nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(TextOf(hwnd), L"Свойства элемента");
    CPropList* list = dialog.GetList();
    ASSERT_NE(list, nullptr);
    const struct {
        const wchar_t* label;
        void* value;
        BYTE type;
        WORD cchMax;
    } rows[] = {
        { L"Шаблон отображения", dialog.m_Item.Capt, PIT_TEXT, 99 },
        { L"Использовать цвет темы", &dialog.m_Item.ThClr, PIT_CHOICE, 0 },
        { L"Цвет", &dialog.m_Item.Clr, PIT_COLOR, 0 },
        { L"Шрифт", dialog.m_Item.FntN, PIT_FONT, 31 },
        { L"Критическое значение (0 - нет)", &dialog.m_Item.CrV, PIT_FLOAT, 10 },
        { L"Критический цвет", &dialog.m_Item.CrClr, PIT_COLOR, 0 },
        { L"Сигнал о критическом", &dialog.m_Item.Alert, PIT_CHOICE, 0 },
        { L"Устаревает через (ч, 0 - нет)", &dialog.m_Item.Stale, PIT_UINT, 5 },
        { L"Цвет устаревшего", &dialog.m_Item.StClr, PIT_COLOR, 0 },
    };
    ASSERT_EQ(list->GetCount(), static_cast<int>(_countof(rows)));
    for (int i = 0; i < static_cast<int>(_countof(rows)); ++i) {
        WCHAR label[260] = L"";
        LVITEMW lvi = {};
        lvi.pszText = label;
        lvi.cchTextMax = 260;
        // The row goes in wParam; iSubItem stays 0 from the zeroed structure, which selects the
        // label column.
        SendMessageW(list->GetHwnd(), LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&lvi));
        const CPropItem* item = list->GetItem(i);
        ASSERT_NE(item, nullptr);
        EXPECT_STREQ(label, rows[i].label);
        EXPECT_EQ(item->pValue, rows[i].value) << i;
        EXPECT_EQ(item->bType, rows[i].type) << i;
        EXPECT_EQ(item->cchMax, rows[i].cchMax) << i;
        EXPECT_EQ(item->dwFlags, 0u) << i;
    }
    // The font row needs two targets: the face name through pValue and the remaining font data
    // through pExtra.
    EXPECT_EQ(list->GetItem(3)->pExtra, &dialog.m_Item.Fnt);
    WCHAR yes[260];
    FormatPropValue(*list->GetItem(1), yes);
    EXPECT_STREQ(yes, L"Да");
    DestroyWindow(hwnd);
}

// Row 0 is edited twice with the colour row in between. The second text replaces the first
// completely, so the expected caption is "Баланс %b" with nothing left of "Остаток: %b". Ok is
// tapped while the editor is still open, so the dialog has to collect the pending text itself.
TEST_F(DisplayItemDialog, OkKeepsTextTypedWithoutLeavingTheRowAndTheNewColour)
{
    WhenDialogShows(L"Свойства элемента", [](HWND dlg) {
        TapListRow(dlg, 0);
        TypeText(L"Остаток: %b");
        ChooseColour(L"Цвет", RGB(0, 128, 255));
        TapListRow(dlg, 2);
        TapListRow(dlg, 0);
        TypeText(L"Баланс %b");
        TapKey(dlg, nullptr);  // the title-bar ok, with the editor still open
    });
    RunMenuCommand(IDM_ITEM_PROPERTIES);
    EXPECT_STREQ(g_Profile.DisplayItems[0].Capt, L"Баланс %b");
    EXPECT_EQ(g_Profile.DisplayItems[0].Clr, RGB(0, 128, 255));
}

// Edits the caption, the critical value (row 4) and the critical colour (row 5), taps Apply, then
// Cancel. Apply must leave the dialog open, and after Cancel the profile's item must equal the
// copy taken beforehand, byte for byte.
TEST_F(DisplayItemDialog, CancelAfterEditsAndApplyChangeNothing)
{
    CDisplayItem before = g_Profile.DisplayItems[0];
    bool openAfterApply = false;
    WhenDialogShows(L"Свойства элемента", [&](HWND dlg) {
        TapListRow(dlg, 0);
        TypeText(L"другой");
        TapListRow(dlg, 4);
        TypeText(L"50");
        ChooseColour(L"Критический цвет", RGB(1, 2, 3));
        TapListRow(dlg, 5);
        TapKey(dlg, L"Применить");
        ::Pump(0);
        openAfterApply = IsWindowVisible(dlg) != FALSE;
        TapKey(dlg, L"Отмена");
    });
    RunMenuCommand(IDM_ITEM_PROPERTIES);
    EXPECT_TRUE(openAfterApply);
    EXPECT_EQ(memcmp(&before, &g_Profile.DisplayItems[0], sizeof(before)), 0);
}

// 120 characters are typed and 99 kept, the cchMax of the caption row.
TEST_F(DisplayItemDialog, DisplayStringStopsAt99Characters)
{
    WhenDialogShows(L"Свойства элемента", [](HWND dlg) {
        TapListRow(dlg, 0);
        TypeText(std::wstring(120, L'ж'));
        TapKey(dlg, nullptr);
    });
    RunMenuCommand(IDM_ITEM_PROPERTIES);
    EXPECT_EQ(std::wstring(g_Profile.DisplayItems[0].Capt), std::wstring(99, L'ж'));
}

// The new item's top is the current automatic height, 57, so it starts below what is already
// shown. The fixed height of 80 would hide it, so adding an item also returns HEIGHT to -1, in
// memory and in the registry.
TEST_F(DisplayItemDialog, NewAddsAnItemBelowTheOthersWithAutomaticHeight)
{
    g_nAutoHeight = 57;
    g_Settings.HEIGHT = 80;
    WhenDialogShows(L"Свойства элемента", [](HWND dlg) {
        TapListRow(dlg, 0);
        TypeText(L"%t");
        TapKey(dlg, nullptr);
    });
    RunMenuCommand(IDM_NEW_ITEM);
    ASSERT_EQ(g_Profile.DisplayItems.GetCount(), 2);
    CDisplayItem defaults;
    defaults.SetDefaults();
    const CDisplayItem& added = g_Profile.DisplayItems[1];
    EXPECT_STREQ(added.Capt, L"%t");
    EXPECT_EQ(added.Pos.y, 57);
    EXPECT_EQ(added.Pos.x, defaults.Pos.x);
    EXPECT_STREQ(added.FntN, defaults.FntN);
    EXPECT_EQ(g_Settings.HEIGHT, -1);
    EXPECT_EQ(static_cast<int>(GetDword(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY, L"HEIGHT")), -1);

    WhenDialogShows(L"Свойства элемента", [](HWND dlg) { TapKey(dlg, L"Отмена"); });
    RunMenuCommand(IDM_NEW_ITEM);
    EXPECT_EQ(g_Profile.DisplayItems.GetCount(), 2) << "cancelled: nothing added";
}

// Both profiles are stored first, so the dialog opens on profile 0 while its callback replaces
// g_Profile with profile 1. Ok must then write the edit to SMS0\TI0 in the registry and leave
// profile 1 alone, both in memory and under SMS1\TI0, although both items have the same index.
TEST_F(DisplayItemDialog, AnItemEditedWhileAnotherProfileCameUpStaysWithItsOwnProfile)
{
    g_Profile.SaveDisplayItems();
    CProfile second;
    second.Index = 1;
    CDisplayItem other;
    other.SetDefaults();
    wcscpy(other.Capt, L"другой");
    second.DisplayItems.Append(other);
    second.SaveDisplayItems();

    WhenDialogShows(L"Свойства элемента", [](HWND dlg) {
        g_Profile.Load(1);  // a new SMS of profile 1 arrived while the dialog was up
        TapListRow(dlg, 0);
        TypeText(L"Новое");
        TapKey(dlg, nullptr);
    });
    RunMenuCommand(IDM_ITEM_PROPERTIES);
    ASSERT_EQ(g_Profile.Index, 1);
    ASSERT_EQ(g_Profile.DisplayItems.GetCount(), 1);
    EXPECT_STREQ(g_Profile.DisplayItems[0].Capt, L"другой");
    const std::wstring root = SETTINGS_ROOT_KEY;
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, root + L"\\SMS0\\TI0", L"Capt"), L"Новое");
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, root + L"\\SMS1\\TI0", L"Capt"), L"другой");
}

// GDI objects of this process. Wine answers GetGuiResources with nothing, but takes a
// handle's table index alone for the handle: count the live ones.
DWORD GdiObjects()
{
    // Cleared first so that a count of 0 with no error can be told from a call that failed; only
    // the latter goes on to the handle scan.
    SetLastError(0);
    const DWORD n = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (n || GetLastError() == 0)
        return n;
    DWORD live = 0;
    for (ULONG_PTR h = 1; h < 0x10000; ++h)
        live += GetObjectType(reinterpret_cast<HGDIOBJ>(h)) != 0;
    return live;
}

// USER objects: the same, for windows and menus (user handles are even indices from 0x20).
DWORD UserObjects()
{
    SetLastError(0);
    const DWORD n = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    if (n || GetLastError() == 0)
        return n;
    DWORD live = 0;
    for (ULONG_PTR h = 0x20; h < 0x10000; h += 2) {
        const HWND hwnd = reinterpret_cast<HWND>(h);
        // Windows of other threads are left out, since their coming and going would disturb the
        // comparison.
        live += (IsWindow(hwnd) && GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId()) ||
                IsMenu(reinterpret_cast<HMENU>(h));
    }
    return live;
}

// A measurement, not a timing: opening and closing the dialog leaves no GDI or USER
// object behind.
TEST_F(DisplayItemDialog, OpeningAndClosing200TimesLeavesNoObjects)
{
    auto cycle = [](int command) {
        WhenDialogShows(L"Свойства элемента", [command](HWND dlg) {
            TapListRow(dlg, 0);  // an editor open when the dialog ends
            PostMessageW(dlg, WM_COMMAND, command, 0);
        });
        RunMenuCommand(IDM_ITEM_PROPERTIES);
    };
    // The baseline is taken after this first cycle; otherwise those lasting objects would look
    // like a leak.
    cycle(IDOK);  // first use: classes, fonts and strings are made once
    const DWORD gdi = GdiObjects(), user = UserObjects();
    {
        // The counts see one object more of each kind.
        UniqueBrush brush(CreateSolidBrush(RGB(1, 2, 3)));
        UniqueMenu menu(CreatePopupMenu());
        // Proves that the counters notice a single new object. Without this, a counter stuck at
        // one number would pass the final comparison. Both objects are freed at the end of the
        // block, which brings the counts back to the baseline.
        ASSERT_EQ(GdiObjects(), gdi + 1);
        ASSERT_EQ(UserObjects(), user + 1);
    }
    // Even rounds cancel and odd rounds confirm, 100 of each, so both ways out are covered.
    for (int i = 0; i < 200; ++i)
        cycle(i % 2 ? IDOK : IDCANCEL);
    const DWORD gdiAfter = GdiObjects(), userAfter = UserObjects();
    printf("[ measured ] 200 dialogs: GDI objects %lu -> %lu, USER objects %lu -> %lu\n",
           static_cast<unsigned long>(gdi), static_cast<unsigned long>(gdiAfter), static_cast<unsigned long>(user),
           static_cast<unsigned long>(userAfter));
    // A zero baseline would mean that nothing was counted at all.
    EXPECT_GT(gdi, 0u);
    EXPECT_GT(user, 0u);
    EXPECT_EQ(gdiAfter, gdi);
    EXPECT_EQ(userAfter, user);
}

}  // namespace
