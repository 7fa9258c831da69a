/*
 * Keeps the global settings in step with one registry key and builds the paths of the numbered
 * keys below it. A single field table, SettingsFields, serves loading, full saving and partial
 * saving, so a setting is added in one place. The constructor sets defaults, opens the two shared
 * events and then loads; the requests are loaded separately, through LoadRequests.
 */
#include "Settings.h"

#include "LogWriter.h"
#include "RegKey.h"
#include "TodayRegistration.h"

#include <array>
#include <cwchar>

namespace {

// Every stored global setting, named once for reading and writing.
std::array<RegField, 16> SettingsFields(CSettings& s)
{
    // Enabled is not in the table: Load asks for it from the Today item's registration, and no
    // save writes it.
    return { {
        TextField(L"WAV", s.WAV),
        TextField(L"SMSC", s.SMSC),
        DwordField(L"Page", s.Page),
        DwordField(L"HEIGHT", s.HEIGHT),
        DwordField(L"Vibro", s.Vibro),
        DwordField(L"Group", s.Group),
        DwordField(L"Groups", s.Groups),
        DwordField(L"Tap", s.Tap),
        DwordField(L"HistRing", s.HistRing),
        DwordField(L"HistSave", s.HistSave),
        DwordField(L"HistShow", s.HistShow),
        DwordField(L"HistTOut", s.HistTOut),
        DwordField(L"Dbg", s.Dbg),
        DwordField(L"NoAnsw", s.NoAnsw),
        TextField(L"AlertWAV", s.AlertWAV),
        DwordField(L"Glance", s.Glance),
    } };
}

}  // namespace

CSettings::CSettings(Scope scope)
    : m_hNewSettingsEvent(nullptr), m_hNewMsgEvent(nullptr), m_scope(scope)
{
    // Defaults come first because Load returns without touching a member when the key cannot be
    // opened.
    SetDefaults();
    // The address handed over is that of a member, so the destructor withdraws it before the
    // object is gone.
    if (m_scope == ProcessWide)
        UseDebugSetting(&Dbg);
    // Auto-reset and initially clear; whoever creates first, all parties share them.
    m_hNewSettingsEvent = CreateEventW(nullptr, FALSE, FALSE, NEW_SETTINGS_EVENT);
    m_hNewMsgEvent = CreateEventW(nullptr, FALSE, FALSE, NEW_SMS_EVENT);
    Load();
}

void CSettings::SetDefaults()
{
    wcscpy(WAV, DEFAULT_WAV_PATH);
    SMSC[0] = 0;
    HEIGHT = -1;
    Enabled = 0;
    Page = 1;
    Vibro = 10;
    Group = -1;
    Groups = -1;
    Tap = 0;
    HistRing = 0;
    HistSave = 10;
    HistShow = 10;
    HistTOut = 10;
    NoAnsw = 3;
    AlertWAV[0] = 0;
    Glance = 0;
    Dbg = 0;
    // Empties only the list in memory; the stored request keys stay.
    Requests.Empty();
}

CSettings::~CSettings()
{
    if (m_scope == ProcessWide)
        UseDebugSetting(nullptr);
    // Either handle is null if its creation failed. Closing them gives up only this object's
    // handles; an event lives on while another handle to it is open.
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
    ReadFields(key, SettingsFields(*this));
    Enabled = IsTodayItemEnabled(TODAY_ITEM_NAME);
    return TRUE;
}

BOOL CSettings::Save()
{
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY) != ERROR_SUCCESS)
        return FALSE;
    WriteFields(key, SettingsFields(*this));
    return TRUE;
}

BOOL CSettings::SaveOnly(std::initializer_list<LPCWSTR> names)
{
    return SaveSelected(names, true);
}

BOOL CSettings::SaveAllBut(std::initializer_list<LPCWSTR> names)
{
    return SaveSelected(names, false);
}

BOOL CSettings::SaveSelected(std::initializer_list<LPCWSTR> names, bool named)
{
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY) != ERROR_SUCCESS)
        return FALSE;
    for (const RegField& field : SettingsFields(*this)) {
        bool listed = false;
        for (LPCWSTR name : names)
            listed = listed || wcscmp(name, field.name) == 0;
        // One test serves both callers. With the single name "WAV", SaveOnly (named true) writes
        // just that field and SaveAllBut (named false) writes the other 15. Names are compared
        // with case, and one that is not in the table matches nothing.
        if (listed == named)
            WriteFields(key, &field, 1);
    }
    return TRUE;
}

void NumberedKeyPath(WCHAR (&path)[MAX_PATH], LPCWSTR format, int k)
{
    // The format must take the root path first and the number second, as PROFILE_KEY_FORMAT and
    // REQUEST_KEY_FORMAT do.
    swprintf(path, MAX_PATH, format, SETTINGS_ROOT_KEY, k);
}

void DeleteNumberedKeys(LPCWSTR format, int from)
{
    // The loop has no upper bound; the first failed deletion ends it. After 3 requests are saved,
    // SaveRequests passes 3, so keys 0 to 2 stay and deletion starts at Req3.
    for (int k = from;; ++k) {
        WCHAR path[MAX_PATH];
        NumberedKeyPath(path, format, k);
        if (DeleteStoreTree(HKEY_CURRENT_USER, path) != ERROR_SUCCESS)
            break;
    }
}
