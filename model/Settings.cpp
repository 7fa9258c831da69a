#include "Settings.h"

#include "RegKey.h"
#include "TodayRegistration.h"

#include <cwchar>

CSettings::CSettings()
    : WAV(), SMSC(), m_hNewSettingsEvent(nullptr), m_hNewMsgEvent(nullptr), HEIGHT(-1), Enabled(0),
      Page(1), Vibro(10), Group(-1), Groups(-1), Tap(0), HistRing(0), HistSave(10), HistShow(10),
      HistTOut(10), Dbg(0)
{
    wcscpy(WAV, DEFAULT_WAV_PATH);
    // Auto-reset and initially clear; whoever creates first, all parties share them.
    m_hNewSettingsEvent = CreateEventW(nullptr, FALSE, FALSE, NEW_SETTINGS_EVENT);
    m_hNewMsgEvent = CreateEventW(nullptr, FALSE, FALSE, NEW_SMS_EVENT);
    Load();
}

CSettings::~CSettings()
{
    if (m_hNewSettingsEvent)
        CloseHandle(m_hNewSettingsEvent);
    if (m_hNewMsgEvent)
        CloseHandle(m_hNewMsgEvent);
    Requests.Empty();
}

BOOL CSettings::Load()
{
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY) != ERROR_SUCCESS)
        return FALSE;
    const RegField fields[] = {
        TextField(L"WAV", WAV),
        TextField(L"SMSC", SMSC),
        DwordField(L"Page", Page),
        DwordField(L"HEIGHT", HEIGHT),
        DwordField(L"Vibro", Vibro),
        DwordField(L"Groups", Groups),
        DwordField(L"Tap", Tap),
        DwordField(L"HistRing", HistRing),
        DwordField(L"HistSave", HistSave),
        DwordField(L"HistShow", HistShow),
        DwordField(L"HistTOut", HistTOut),
        DwordField(L"Dbg", Dbg),
        DwordField(L"Group", Group),
    };
    ReadFields(key, fields);
    Enabled = IsTodayItemEnabled(TODAY_ITEM_NAME);
    return TRUE;
}

BOOL CSettings::Save()
{
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY) != ERROR_SUCCESS)
        return FALSE;
    const RegField fields[] = {
        TextField(L"WAV", WAV),
        TextField(L"SMSC", SMSC),
        DwordField(L"Page", Page),
        DwordField(L"HEIGHT", HEIGHT),
        DwordField(L"Vibro", Vibro),
        DwordField(L"Group", Group),
        DwordField(L"Groups", Groups),
        DwordField(L"Tap", Tap),
        DwordField(L"HistRing", HistRing),
        DwordField(L"HistSave", HistSave),
        DwordField(L"HistShow", HistShow),
        DwordField(L"HistTOut", HistTOut),
        DwordField(L"Dbg", Dbg),
    };
    WriteFields(key, fields);
    return TRUE;
}

void NumberedKeyPath(WCHAR (&path)[MAX_PATH], LPCWSTR format, int k)
{
    swprintf(path, MAX_PATH, format, SETTINGS_ROOT_KEY, k);
}

void DeleteNumberedKeys(LPCWSTR format)
{
    for (int k = 0;; ++k) {
        WCHAR path[MAX_PATH];
        NumberedKeyPath(path, format, k);
        if (RegDeleteTreeW(HKEY_CURRENT_USER, path) != ERROR_SUCCESS)
            break;
    }
}
