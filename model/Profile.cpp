#include "Profile.h"

#include "RecordFields.h"
#include "RegKey.h"
#include "Screen.h"
#include "Settings.h"

#include <array>
#include <cwchar>

void CDisplayItem::SetDefaults()
{
    *this = CDisplayItem{};
    wcscpy(FntN, L"Tahoma");
    Fnt.bSize = static_cast<BYTE>(HiResPx(13, 26));
    Fnt.bBold = 0;
    Fnt.bItalic = 0;
    Fnt.bSmooth = 1;
    Clr = RGB(255, 255, 255);
    CrClr = RGB(255, 0, 0);
    CrV = 0.0f;
    ThClr = 1;
    Pos.x = static_cast<SHORT>(HiResPx(24, 48));
    Pos.y = static_cast<SHORT>(HiResPx(-1, -2));
    Width = static_cast<SHORT>(HiResPx(10, 20));
    Height = static_cast<SHORT>(HiResPx(13, 26));
}

CProfile::CProfile()
    : Capt(), Numb(), Fltr(), Icon(), Tmpl(), SMS(), Sender(), Log(), LogTmpl(), Zero(), Time(),
      Index(0), SMS_N(HIST_NEWEST), SmsCount(0)
{
    wcscpy(SMS, NO_DATA_TEXT);
}

CProfile::~CProfile()
{
    Templates.Empty();
    DisplayItems.Empty();
    Variables.Empty();
    Examples.Empty();
    IconImage.Release();
}

void CProfile::KeyPath(WCHAR (&path)[MAX_PATH]) const
{
    NumberedKeyPath(path, PROFILE_KEY_FORMAT, Index);
}

namespace {

// Paths of the numbered keys of one of a profile's lists ("Tpl", "TI", "Var").
struct ListKeys {
    int index;
    LPCWSTR list;
    void operator()(WCHAR (&path)[MAX_PATH], int k) const
    {
        swprintf(path, MAX_PATH, L"%ls\\SMS%d\\%ls%d", SETTINGS_ROOT_KEY, index, list, k);
    }
};

// The stored values of a profile's own key, named once for reading and writing.
const size_t kTmplField = 3;
std::array<RegField, 10> ProfileFields(CProfile& p)
{
    return { {
        TextField(L"Capt", p.Capt),
        TextField(L"Numb", p.Numb),
        TextField(L"Fltr", p.Fltr),
        TextField(L"Tmpl", p.Tmpl),
        TextField(L"Icon", p.Icon),
        TextField(L"Log", p.Log),
        TextField(L"LogTmpl", p.LogTmpl),
        TextField(L"SMS", p.SMS),
        TextField(L"Zero", p.Zero),
        DwordField(L"SMS_N", p.SMS_N),
    } };
}

}  // namespace

bool CProfile::Load(int n)
{
    // The number is taken only once its key opens: a failed load leaves the object,
    // Index included, as it was, so a later Save cannot write this profile over another.
    const int previous = Index;
    if (n >= 0)
        Index = n;
    WCHAR path[MAX_PATH];
    KeyPath(path);
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, path) != ERROR_SUCCESS) {
        Index = previous;
        return false;
    }
    // Tmpl is written for the configuration program and the log, which show the caption
    // of the last template applied; every parse sets it anew, so it is never read back.
    const std::array<RegField, 10> fields = ProfileFields(*this);
    ReadFields(key, fields.data(), kTmplField);
    ReadFields(key, fields.data() + kTmplField + 1, fields.size() - kTmplField - 1);

    LoadTemplates();
    LoadDisplayItems();
    LoadVariables();
    // A missing or unreadable icon leaves the profile without one; it still loads.
    IconImage.LoadFile(Icon[0] ? Icon : ICON_DEFAULT_PATH);
    return true;
}

void CProfile::Save(int n)
{
    if (n >= 0)
        Index = n;
    WCHAR path[MAX_PATH];
    KeyPath(path);
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, path) != ERROR_SUCCESS)
        return;
    WriteFields(key, ProfileFields(*this));

    SaveTemplates();
    SaveDisplayItems();
    SaveVariables();
}

void CProfile::LoadTemplates()
{
    // A value missing from Tpl<k> keeps the one of the template before.
    LoadRecordList(Templates, ListKeys{ Index, L"Tpl" },
                   CParseTemplate{}, MissingValue::KeepPrevious);
}

void CProfile::SaveTemplates()
{
    // Keys beyond the list stay; the configuration program deletes whole profiles first.
    SaveRecordList(Templates, ListKeys{ Index, L"Tpl" });
}

void CProfile::LoadDisplayItems()
{
    CDisplayItem defaults;
    defaults.SetDefaults();
    LoadRecordList(DisplayItems, ListKeys{ Index, L"TI" },
                   defaults, MissingValue::KeepPrevious);
}

void CProfile::SaveDisplayItems()
{
    // Display items are rewritten whole: no key of a removed item may survive.
    for (int k = 0;; ++k) {
        WCHAR path[MAX_PATH];
        ListKeys{ Index, L"TI" }(path, k);
        if (RegDeleteTreeW(HKEY_CURRENT_USER, path) != ERROR_SUCCESS)
            break;
    }
    SaveRecordList(DisplayItems, ListKeys{ Index, L"TI" });
}

void CProfile::LoadVariables()
{
    // A value missing from Var<k> reads as empty.
    LoadRecordList(Variables, ListKeys{ Index, L"Var" },
                   CVariable{}, MissingValue::FromStart);
}

void CProfile::SaveVariables()
{
    SaveRecordList(Variables, ListKeys{ Index, L"Var" });
}

void CProfile::LoadExamples()
{
    // A value missing from Ex<k> takes the example's defaults: an SMS with no value.
    CTaughtExample start = {};
    start.Start = -1;
    start.Var[0] = L'b';
    start.Var[1] = L'm';
    LoadRecordList(Examples, ListKeys{ Index, L"Ex" }, start, MissingValue::FromStart);
    for (int k = 0; k < Examples.GetCount(); ++k)
        Examples[k].Text[_countof(Examples[k].Text) - 1] = 0;
}

void CProfile::SaveExamples()
{
    // Rewritten whole: an example the user dropped must not come back.
    for (int k = 0;; ++k) {
        WCHAR path[MAX_PATH];
        ListKeys{ Index, L"Ex" }(path, k);
        if (RegDeleteTreeW(HKEY_CURRENT_USER, path) != ERROR_SUCCESS)
            break;
    }
    SaveRecordList(Examples, ListKeys{ Index, L"Ex" });
}
