/*
 * Reads and writes one item's key below TODAY_ITEMS_KEY in HKEY_LOCAL_MACHINE. Both functions
 * build the same path from the item name, and the writer asks the reader for the old state first,
 * so that it can tell whether the Today screen needs a reload.
 */
#include "TodayRegistration.h"

#include "RegKey.h"
#include "shelldesktop.h"

#include <cwchar>

namespace {

void ItemKeyPath(WCHAR (&path)[MAX_PATH], LPCWSTR itemName)
{
    swprintf(path, MAX_PATH, L"%ls%ls", TODAY_ITEMS_KEY, itemName);
}

}  // namespace

BOOL IsTodayItemEnabled(LPCWSTR itemName)
{
    WCHAR path[MAX_PATH];
    ItemKeyPath(path, itemName);
    DWORD enabled = 0;
    CRegKey key;
    // When the key cannot be opened, enabled keeps its 0 and the item counts as off.
    if (key.Open(HKEY_LOCAL_MACHINE, path) == ERROR_SUCCESS)
        key.ReadDword(L"Enabled", &enabled);
    return enabled == 1;
}

BOOL RegisterTodayItem(LPCWSTR itemName, LPCWSTR dllPath, DWORD options, DWORD selectability,
                       DWORD enabled)
{
    // Must come before the writes below, which replace the stored state.
    BOOL wasEnabled = IsTodayItemEnabled(itemName);

    WCHAR path[MAX_PATH];
    ItemKeyPath(path, itemName);
    CRegKey key;
    if (key.Create(HKEY_LOCAL_MACHINE, path) != ERROR_SUCCESS)
        return FALSE;
    key.WriteText(L"DLL", dllPath);
    key.WriteDword(L"Options", options);
    key.WriteDword(L"Enabled", enabled);
    key.WriteDword(L"Selectability", selectability);
    key.WriteDword(L"Type", 4);
    key.WriteDword(L"Flags", 4);
    key.Close();

    if (static_cast<DWORD>(wasEnabled) != enabled)
        CePostWinIniChange(GetDesktopWindow(), TODAY_RELOAD_ITEMS, 0);
    return TRUE;
}
