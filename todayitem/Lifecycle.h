// What the library does when a process loads it: the process-wide settings and shown
// profile, re-read whenever the configuration changes.
#pragma once
#include <windows.h>

#include "Profile.h"
#include "Settings.h"

// The profile that the Today item shows (defined with g_Settings by the library).
extern CProfile g_Profile;

// LocalTimeSeconds when the user last left the newest message; 0 = history timer off.
extern DWORD g_tHistoryShown;
// The labels of the yes/no choices (strings 5511 "Нет" and 5513 "Да").
extern LPCWSTR g_pszNo;
extern LPCWSTR g_pszYes;

// Local wall-clock time in whole seconds since 1970, truncated to 32 bits; only
// differences of it are used.
DWORD LocalTimeSeconds();

// Reloads the settings, the requests and the shown profile, and reads its message.
void ReloadSettings();

// The library's own steps at process attach and detach.
void OnLibraryAttach(HINSTANCE instance);
void OnLibraryDetach();
