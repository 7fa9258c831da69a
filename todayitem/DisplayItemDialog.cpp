#include "DisplayItemDialog.h"

#include "Lifecycle.h"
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

// Puts an item from the dialog into profile `profile`: over item `index`, or appended when
// index is -1. The Today screen keeps polling while the dialog is up, so a new SMS may have
// made another profile the shown one: the item then goes to the profile it was made in,
// straight to the registry, never into the one shown now.
void StoreItem(int profile, int index, const CDisplayItem& item)
{
    CProfile other;
    const bool shown = g_Profile.Index == profile;
    CProfile& target = shown ? g_Profile : other;
    if (!shown) {
        other.Index = profile;
        if (!other.IsStored())
            return;  // deleted meanwhile: not made again
        other.LoadDisplayItems();
    }
    if (index < 0)
        target.DisplayItems.Append(item);
    else if (index < target.DisplayItems.GetCount())
        target.DisplayItems[index] = item;
    else
        return;  // gone meanwhile
    if (!shown)
        other.SaveDisplayItems();
}

}  // namespace

void NewDisplayItem()
{
    CDisplayItem item;
    item.SetDefaults();
    const int profile = g_Profile.Index;
    CDisplayItemDialog dialog(item);
    if (DoModal(&dialog, g_hInstance, CDisplayItemDialog::IDD, nullptr) != IDOK)
        return;
    // Below everything painted so far.
    dialog.m_Item.Pos.y = static_cast<SHORT>(g_nAutoHeight);
    StoreItem(profile, -1, dialog.m_Item);
    g_Settings.HEIGHT = -1;
    g_Settings.SaveOnly({ L"HEIGHT" });
}

void EditDisplayItem(int index)
{
    if (index < 0 || index >= g_Profile.DisplayItems.GetCount())
        return;
    const int profile = g_Profile.Index;
    const CDisplayItem before = g_Profile.DisplayItems[index];
    CDisplayItemDialog dialog(before);
    if (DoModal(&dialog, g_hInstance, CDisplayItemDialog::IDD, nullptr) != IDOK)
        return;
    // A new critical value, or the alert just chosen, starts from no reading: the next
    // value past it alerts.
    if (dialog.m_Item.CrV != before.CrV || (dialog.m_Item.Alert && !before.Alert))
        dialog.m_Item.CrSide = CRITICAL_SIDE_NONE;
    StoreItem(profile, index, dialog.m_Item);
}
