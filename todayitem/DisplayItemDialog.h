// The properties dialog of one display item, opened from the items menu: it edits its
// own copy, which the caller takes back only after OK.
#pragma once
#include "PropHosts.h"
#include "Profile.h"
#include "SaldovikDll.h"

class CDisplayItemDialog : public CPropDialog {
public:
    enum { IDD = IDD_DISPLAY_ITEM };

    explicit CDisplayItemDialog(const CDisplayItem& item) : m_Item(item) {}

    // OK and "Отмена" end the dialog (an open editor committed first); "Применить" does
    // nothing here.
    BOOL InitList() override;

    CDisplayItem m_Item;
};

// The items menu's "Новый": a new item with the defaults, appended after OK.
void NewDisplayItem();
// The items menu's "Свойства" for display item `index` of the shown profile.
void EditDisplayItem(int index);
