#include "DisplayItemDialog.h"

#include "Lifecycle.h"
#include "ProfileStore.h"
#include "Strings.h"
#include "TodayItem.h"

BOOL CDisplayItemDialog::InitList()
{
    SetTitle(IDS_ITEM_TITLE);
    m_pList.reset(new (std::nothrow) CPropList);
    if (!m_pList || !AttachList())
        return FALSE;
    static const int choiceData[2] = { 0, 1 };
    // The texts live as long as the library: g_pszNo and g_pszYes point into its table.
    static LPCWSTR choices[2];
    choices[0] = g_pszNo;
    choices[1] = g_pszYes;
    CPropList& list = *m_pList;
    list.AddProperty(IDS_ITEM_TEMPLATE, m_Item.Capt, 99, PIT_TEXT);
    list.AddProperty(IDS_ITEM_THEME_COLOUR, &m_Item.ThClr, 0, PIT_CHOICE, choices, choiceData, 2);
    list.AddProperty(IDS_ITEM_COLOUR, &m_Item.Clr, 0, PIT_COLOR);
    list.AddProperty(IDS_FONT, m_Item.FntN, 31, PIT_FONT, nullptr, nullptr, 0, &m_Item.Fnt);
    list.AddProperty(IDS_ITEM_CRIT_VALUE, &m_Item.CrV, 10, PIT_FLOAT);
    list.AddProperty(IDS_ITEM_CRIT_COLOUR, &m_Item.CrClr, 0, PIT_COLOR);
    list.AddProperty(IDS_ITEM_ALERT, &m_Item.Alert, 0, PIT_CHOICE, choices, choiceData, 2);
    list.AddProperty(IDS_ITEM_STALE, &m_Item.Stale, 5, PIT_UINT);
    list.AddProperty(IDS_ITEM_STALE_COLOUR, &m_Item.StClr, 0, PIT_COLOR);
    return TRUE;
}

namespace {

// Puts an item from the dialog into the profile it was made in (number and identity when
// the dialog opened): over item `index`, or appended when index is -1. Still the shown
// one, it is stored by the save after the menu; should another have become the shown
// one, the item goes straight to the registry, into its own profile wherever an Apply
// put it, never into the one shown now nor into one that took its number.
void StoreItem(int profile, DWORD id, int index, const CDisplayItem& item)
{
    auto put = [&](CRecordArray<CDisplayItem>& items) {
        if (index < 0)
            items.Append(item);
        else if (index < items.GetCount())
            items[index] = item;
        else
            return false;  // gone meanwhile
        return true;
    };
    if (g_Profile.Index == profile && g_Profile.Id == id)
        put(g_Profile.DisplayItems);
    else
        ChangeStoredDisplayItems(profile, id, put);
}

}  // namespace

void NewDisplayItem()
{
    CDisplayItem item;
    item.SetDefaults();
    const int profile = g_Profile.Index;
    const DWORD id = g_Profile.Id;
    CDisplayItemDialog dialog(item);
    if (DoModal(&dialog, g_hInstance, CDisplayItemDialog::IDD, nullptr) != IDOK)
        return;
    // Below everything painted so far.
    dialog.m_Item.Pos.y = static_cast<SHORT>(g_nAutoHeight);
    StoreItem(profile, id, -1, dialog.m_Item);
    g_Settings.HEIGHT = -1;
    SaveItemSettings(g_Settings, ITEM_HEIGHT);
}

void EditDisplayItem(int index)
{
    if (index < 0 || index >= g_Profile.DisplayItems.GetCount())
        return;
    const int profile = g_Profile.Index;
    const DWORD id = g_Profile.Id;
    const CDisplayItem before = g_Profile.DisplayItems[index];
    CDisplayItemDialog dialog(before);
    if (DoModal(&dialog, g_hInstance, CDisplayItemDialog::IDD, nullptr) != IDOK)
        return;
    // A new critical value, or the alert just chosen, starts from no reading: the next
    // value past it alerts.
    if (dialog.m_Item.CrV != before.CrV || (dialog.m_Item.Alert && !before.Alert))
        dialog.m_Item.CrSide = CRITICAL_SIDE_NONE;
    StoreItem(profile, id, index, dialog.m_Item);
}
