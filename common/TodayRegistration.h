// The Today screen's registration of the system's Today item.
#pragma once
#include <windows.h>

#include "InstallPaths.h"

#define TODAY_ITEM_NAME L"Saldovik"
#define TODAY_ITEMS_KEY L"SOFTWARE\\Microsoft\\Today\\Items\\"

// The shell's request to reload the Today items, posted as WM_WININICHANGE's wParam.
#define TODAY_RELOAD_ITEMS 0xF2

BOOL IsTodayItemEnabled(LPCWSTR itemName);
// Writes the whole registration; tells the Today screen to reload its items when the
// enabled state changed. TRUE when the key could be created or opened.
BOOL RegisterTodayItem(LPCWSTR itemName, LPCWSTR dllPath, DWORD options, DWORD selectability,
                       DWORD enabled);

// The Today item's window class and title. The window's text (WM_GETTEXT) is what it
// paints: one line per display item, its text, a tab, and its states ("stale",
// "critical", "unread", "no-answer", comma-separated) or "current".
#define TODAY_ITEM_CLASS L"Saldovik, версия 0.0.4"
