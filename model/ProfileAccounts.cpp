#include "ProfileAccounts.h"

#include "InstallPaths.h"
#include "ParseString.h"
#include "Profile.h"

#include <cwchar>

namespace {

template <size_t N>
bool MarkOfText(const WCHAR (&text)[N], AccountMark& mark)
{
    return FindAccountMark(text, BoundedLength(text, N), mark);
}

template <class T>
void CopyList(const CRecordArray<T>& from, CRecordArray<T>& to)
{
    to.Empty();
    for (int k = 0; k < from.GetCount(); ++k)
        to.Append(from[k]);
}

}  // namespace

bool NewAccountOf(const CProfile& profile, const WCHAR* sms, AccountMark& mark, AccountMark& taught)
{
    if (!sms || !FindAccountMark(sms, wcsnlen(sms, _countof(profile.SMS) - 1), mark))
        return false;
    bool named = false;
    for (int k = 0; k < profile.Examples.GetCount(); ++k) {
        AccountMark other;
        if (!MarkOfText(profile.Examples[k].Text, other))
            continue;
        if (SameAccount(mark, other))
            return false;
        if (!named)
            taught = other;
        named = true;
    }
    return named;
}

void MakeAccountProfile(const CProfile& from, const AccountMark& mark, CProfile& out)
{
    // The name keeps the mark whole; the profile's own name gives way.
    const size_t room = _countof(out.Capt) - 1;
    size_t name = BoundedLength(from.Capt, _countof(from.Capt));
    if (name + 1 + mark.length > room)
        name = mark.length + 1 < room ? room - 1 - mark.length : 0;
    wmemcpy(out.Capt, from.Capt, name);
    out.Capt[name] = 0;
    if (name)
        wcscat(out.Capt, L" ");
    wcsncat(out.Capt, mark.text, room - wcslen(out.Capt));
    CopyBounded(out.Numb, from.Numb, BoundedLength(from.Numb, _countof(from.Numb)));
    CopyBounded(out.Fltr, mark.text, mark.length);
    out.Both = 1;
    CopyBounded(out.Icon, from.Icon, BoundedLength(from.Icon, _countof(from.Icon)));
    CopyBounded(out.LogTmpl, from.LogTmpl, BoundedLength(from.LogTmpl, _countof(from.LogTmpl)));
    CopyBounded(out.Zero, from.Zero, BoundedLength(from.Zero, _countof(from.Zero)));
    out.Log[0] = 0;
    CopyList(from.Templates, out.Templates);
    CopyList(from.DisplayItems, out.DisplayItems);
    // Its name is longer by the mark: a line that shows it, drawn larger than the item's
    // usual size (the one a lesson makes for a bank), comes down to that size so that the
    // value after the name stays on the screen.
    CDisplayItem usual;
    usual.SetDefaults();
    for (int k = 0; k < out.DisplayItems.GetCount(); ++k) {
        CDisplayItem& item = out.DisplayItems[k];
        if (wcsstr(item.Capt, L"%C") && item.Fnt.bSize > usual.Fnt.bSize)
            item.Fnt.bSize = usual.Fnt.bSize;
    }
    CopyList(from.Examples, out.Examples);
    out.IconImage.LoadFile(out.Icon[0] ? out.Icon : ICON_DEFAULT_PATH);
}
