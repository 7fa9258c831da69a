/*
 * Turns the registry's list of Today items into a sorted vector that the shell can load from. Each
 * subkey is read as one registration, its values are checked and copied into a list item, and its
 * DLL path is resolved on the way. A registration that cannot be used is skipped without stopping
 * the rest, and a root key that does not open gives an empty list.
 */
#include "TodayItems.h"

#include "RegKey.h"

#include <algorithm>
#include <cwchar>

bool ResolveDevicePath(LPCWSTR path, WCHAR* resolved, size_t cch)
{
    // A rooted path without a drive ("\dir\file", not "\\server\share") is on C:.
    const bool rooted = path[0] == L'\\' && path[1] != L'\\';
    // "\Windows\a.dll" becomes "C:\Windows\a.dll", while "\\server\share\a.dll" and "D:\a.dll"
    // pass unchanged.
    const int written = swprintf(resolved, cch, L"%ls%ls", rooted ? L"C:" : L"", path);
    return written >= 0 && static_cast<size_t>(written) < cch;
}

std::vector<CTodayItemEntry> ReadTodayItems()
{
    std::vector<CTodayItemEntry> items;
    CRegKey root;
    if (root.Open(HKEY_LOCAL_MACHINE, TODAY_ITEMS_REGISTRY_KEY) != ERROR_SUCCESS)
        return items;

    WCHAR name[256];
    for (DWORD index = 0;; ++index) {
        // The call overwrites cch with the length of the name it found, so the full size is set
        // again each round.
        DWORD cch = ARRAYSIZE(name);
        LONG rc = RegEnumKeyExW(root.Get(), index, name, &cch, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_MORE_DATA)
            continue;  // a name longer than any registry key name may be: not ours
        if (rc != ERROR_SUCCESS)
            break;
        CRegKey key;
        if (key.Open(root.Get(), name) != ERROR_SUCCESS)
            continue;

        // These defaults stand for values the registration lacks; MAXDWORD as the order sorts such
        // an item last.
        DWORD enabled = 0, type = tlitCustom, order = MAXDWORD, options = 0, flags = 0;
        WCHAR dll[MAX_PATH] = L"";
        key.ReadDword(L"Enabled", &enabled);
        if (enabled != 1 || !key.ReadText(L"DLL", dll, ARRAYSIZE(dll)) || !dll[0])
            continue;
        key.ReadDword(L"Type", &type);
        key.ReadDword(L"Order", &order);
        key.ReadDword(L"Options", &options);
        key.ReadDword(L"Flags", &flags);

        CTodayItemEntry entry;
        entry.name = name;
        entry.tli = {};
        if (!ResolveDevicePath(dll, entry.tli.szDLLPath, ARRAYSIZE(entry.tli.szDLLPath)))
            continue;
        lstrcpynW(entry.tli.szName, name, ARRAYSIZE(entry.tli.szName));
        // A type outside the known range is treated as a custom item.
        entry.tli.tlit = type < tlitNil ? static_cast<TODAYLISTITEMTYPE>(type) : tlitCustom;
        entry.tli.dwOrder = order;
        entry.tli.fEnabled = TRUE;
        entry.tli.fOptions = options != 0;
        entry.tli.grfFlags = flags;
        items.push_back(entry);
    }

    std::stable_sort(items.begin(), items.end(), [](const CTodayItemEntry& a, const CTodayItemEntry& b) {
        if (a.tli.dwOrder != b.tli.dwOrder)
            return a.tli.dwOrder < b.tli.dwOrder;
        return _wcsicmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    return items;
}
