#include "Profile.h"

#include "Clock.h"
#include "LogWriter.h"
#include "RecordFields.h"
#include "ReadingRun.h"
#include "RegKey.h"
#include "Screen.h"
#include "Settings.h"

#include <array>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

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
    Stale = 0;
    StClr = RGB(128, 128, 128);
    Alert = 0;
    CrSide = CRITICAL_SIDE_NONE;
}

bool CrossingAlert(int& side, bool hasReading, bool critical)
{
    if (!hasReading)
        return false;
    const int now = critical ? CRITICAL_SIDE_CRITICAL : CRITICAL_SIDE_SAFE;
    const bool alert = critical && side != CRITICAL_SIDE_CRITICAL;
    side = now;
    return alert;
}

CProfile::CProfile()
    : Capt(), Numb(), Fltr(), Both(0), Icon(), Tmpl(), SMS(), Sender(), Log(), LogTmpl(), Zero(), Time(), Sent(),
      ValTime(), ValSent(), Unread(false), LastReading(0), Index(0), Id(0), SMS_N(HIST_NEWEST), SmsCount(0)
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
std::array<RegField, 16> ProfileFields(CProfile& p)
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
        DwordField(L"ValTL", p.ValTime.dwLowDateTime),
        DwordField(L"ValTH", p.ValTime.dwHighDateTime),
        DwordField(L"ValSL", p.ValSent.dwLowDateTime),
        DwordField(L"ValSH", p.ValSent.dwHighDateTime),
        DwordField(L"Id", p.Id),
        DwordField(L"Both", p.Both),
    } };
}

// Deletes every key of the list numbered `count` or more, those past a gap included: none
// of a shortened list comes back at a later load.
void DeleteListPast(const ListKeys& keys, int count)
{
    WCHAR path[MAX_PATH];
    NumberedKeyPath(path, PROFILE_KEY_FORMAT, keys.index);
    CRegKey profile;
    if (profile.Open(HKEY_CURRENT_USER, path, KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
        return;
    const size_t prefix = wcslen(keys.list);
    std::vector<std::wstring> past;
    WCHAR name[256];
    for (DWORD i = 0;; ++i) {
        DWORD cch = _countof(name);
        const LONG status = RegEnumKeyExW(profile.Get(), i, name, &cch, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS || _wcsnicmp(name, keys.list, prefix) != 0 || !name[prefix])
            continue;
        WCHAR* end = nullptr;
        const long k = wcstol(name + prefix, &end, 10);
        if (*end == 0 && iswdigit(name[prefix]) && k >= count)
            past.push_back(name);
    }
    for (const std::wstring& key : past)
        DeleteStoreTree(profile.Get(), key.c_str());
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
    // Each profile its own identity; one stored without (before any was given) has none.
    Id = 0;
    // Stored only for a profile of one account of its number: missing, it is the rule of
    // every other profile, not the one of the profile this object held before.
    Both = 0;
    const std::array<RegField, 16> fields = ProfileFields(*this);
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

bool ForgetValuesSms(int n)
{
    WCHAR path[MAX_PATH];
    NumberedKeyPath(path, PROFILE_KEY_FORMAT, n);
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, path, KEY_SET_VALUE) != ERROR_SUCCESS)
        return false;
    // Missing, they read as "none yet", as before the profile's first SMS.
    for (LPCWSTR name : { L"ValTL", L"ValTH", L"ValSL", L"ValSH" })
        RegDeleteValueW(key.Get(), name);
    return true;
}

bool ProfileTakes(const CProfile& profile, LPCWSTR text, LPCWSTR from)
{
    const bool keyword = profile.Fltr[0] && wcsstr(text, profile.Fltr);
    const bool number = profile.Numb[0] && wcscmp(from, profile.Numb) == 0;
    if (profile.Both)
        return (keyword || number) && (keyword || !profile.Fltr[0]) && (number || !profile.Numb[0]);
    return keyword || number;
}

int FindMatchingProfile(int groups, LPCWSTR text, LPCWSTR from, CProfile& profile)
{
    for (int n = 0; n < groups; ++n) {
        if (!profile.Load(n))
            continue;
        DebugLine(profile.Fltr);
        if (ProfileTakes(profile, text, from))
            return n;
    }
    return -1;
}

void CProfile::LoadTemplates()
{
    // A value missing from Tpl<k> keeps the one of the template before.
    LoadRecordList(Templates, ListKeys{ Index, L"Tpl" },
                   CParseTemplate{}, MissingValue::KeepPrevious);
}

void CProfile::SaveTemplates()
{
    // Keys beyond the list stay; the configuration program deletes them (TrimTemplates).
    SaveRecordList(Templates, ListKeys{ Index, L"Tpl" });
}

void CProfile::TrimTemplates()
{
    DeleteListPast(ListKeys{ Index, L"Tpl" }, Templates.GetCount());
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
    // No key of a removed item may survive.
    SaveRecordList(DisplayItems, ListKeys{ Index, L"TI" });
    DeleteListPast(ListKeys{ Index, L"TI" }, DisplayItems.GetCount());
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
    DeleteListPast(ListKeys{ Index, L"Var" }, Variables.GetCount());
}

bool CProfile::AcceptNewest(int reading)
{
    Unread = reading == READING_UNREAD || reading == READING_WRONG;
    const bool known = FileTimeTicks(ValTime) != 0;
    const bool late = known && FileTimeTicks(Sent) < FileTimeTicks(ValSent);
    if (Unread || late || reading == READING_NO_VALUE) {
        // The values last saved are those of the SMS read before.
        LoadVariables();
        if (known) {
            Time = ValTime;
            Sent = ValSent;
        }
        return false;
    }
    if (known && FileTimeTicks(Time) == FileTimeTicks(ValTime) && FileTimeTicks(Sent) == FileTimeTicks(ValSent))
        return true;  // the same SMS read again: its change stays

    CRecordArray<CVariable> before;
    LoadRecordList(before, ListKeys{ Index, L"Var" }, CVariable{}, MissingValue::FromStart);
    for (int i = 0; i < Variables.GetCount(); ++i) {
        CVariable& v = Variables[i];
        v.PV[0] = 0;
        // The values last saved are those of the SMS read before (empty before the first).
        for (int k = 0; k < before.GetCount(); ++k) {
            if (before[k].Ch[0] == v.Ch[0]) {
                wcsncpy(v.PV, before[k].WV, _countof(v.PV) - 1);
                v.PV[_countof(v.PV) - 1] = 0;
                break;
            }
        }
    }
    ValTime = Time;
    ValSent = Sent;
    return true;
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
    // An example the user dropped must not come back.
    SaveRecordList(Examples, ListKeys{ Index, L"Ex" });
    DeleteListPast(ListKeys{ Index, L"Ex" }, Examples.GetCount());
}
