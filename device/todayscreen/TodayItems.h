// The Today items registered with the shell, as the Today screen reads them.
#pragma once
#include <windows.h>

#include "todaycmn.h"

#include <string>
#include <vector>

struct CTodayItemEntry {
    std::wstring name;  // the registration's key name; the list item holds a cut copy
    TODAYLISTITEM tli;  // name, type, order, options, flags and the resolved DLL path
};

// The enabled items ("Enabled" = 1) that name a DLL, ordered by their "Order" value and
// then by name; items without an order come after the ordered ones.
std::vector<CTodayItemEntry> ReadTodayItems();

// A registered DLL path as a path of the device: "\Program Files\..." lies on drive C:.
// False when the result does not fit into cch characters.
bool ResolveDevicePath(LPCWSTR path, WCHAR* resolved, size_t cch);
