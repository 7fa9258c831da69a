#include "Lifecycle.h"

#include "Clock.h"
#include "LogWriter.h"
#include "ProfileStore.h"
#include "SaldovikDll.h"
#include "Strings.h"
#include "TodayItem.h"

DWORD g_tHistoryShown = 0;
LPCWSTR g_pszNo = L"";
LPCWSTR g_pszYes = L"";

DWORD LocalTimeSeconds()
{
    SYSTEMTIME st;
    FILETIME ft;
    GetLocalTime(&st);
    SystemTimeToFileTime(&st, &ft);
    return static_cast<DWORD>(FileTimeTicks(ft) / 10000000ULL - 11644473600ULL);
}

void ReloadSettings()
{
    {
        // Read from a whole set only (an Apply killed half-way is put back first); while
        // one is being written, read again at the next poll.
        const CProfilesLock lock(StoreParty::Item);
        if (lock.Held()) {
            g_Settings.Load();
            g_Settings.LoadRequests();
            // A negative Group keeps the profile's current number (0 after start); one
            // deleted meanwhile gives way to the first.
            if (!g_Profile.Load(g_Settings.Group))
                g_Profile.Load(0);
        } else {
            SetEvent(g_Settings.m_hNewSettingsEvent);
        }
    }
    ReadShownMessage();
    // The configuration changed: every profile is read again, and the glance view, when
    // it is on, is what the item shows.
    g_bProfileOpened = false;
    ForgetGlanceProfiles();
    SelectResourceModule();
    g_pszNo = LoadStr(IDS_NO);
    g_pszYes = LoadStr(IDS_YES);
    // A profile left on an older message returns to the newest after the time-out.
    if (g_Profile.SMS_N != 0 && g_Settings.HistTOut > 0)
        g_tHistoryShown = LocalTimeSeconds();
}

void OnLibraryAttach(HINSTANCE instance)
{
    DebugLine(L"DLL_ATTACH");
    g_hInstance = instance;
    ReloadSettings();
    RegisterTodayItemClass();
}

void OnLibraryDetach()
{
    DebugLine(L"DLL_DETACH");
    UnregisterTodayItemClass();
}
