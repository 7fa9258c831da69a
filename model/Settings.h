// The global settings, the requests and the two named events shared by the Today item,
// the rule client and the configuration program.
#pragma once
#include <windows.h>

#include <initializer_list>

#include "InstallPaths.h"
#include "RecordArray.h"
#include "Request.h"

#define SETTINGS_ROOT_KEY    L"SOFTWARE\\Zarnik\\Saldovik"
#define NEW_SETTINGS_EVENT   L"SaldovikNSEv"
#define NEW_SMS_EVENT        L"SaldovikNSMSEv"
// Held by the configuration program while it rewrites the profiles, and by the rule client
// while it matches an SMS against them: no SMS meets a half-written set.
#define PROFILES_MUTEX       L"SaldovikPrfMx"

// Key path formats of the numbered lists under the root key.
#define PROFILE_KEY_FORMAT   L"%ls\\SMS%d"
#define REQUEST_KEY_FORMAT   L"%ls\\Req%d"

class CSettings {
public:
    // The process's own settings (g_Settings) also switch the debug log; other copies,
    // such as the rule client's per-message look at the store, do not.
    enum Scope { Copy, ProcessWide };
    explicit CSettings(Scope scope = Copy);
    ~CSettings();
    CSettings(const CSettings&) = delete;
    CSettings& operator=(const CSettings&) = delete;

    // The values of a settings key that holds nothing; the events and the scope stay.
    void SetDefaults();
    BOOL Load();
    BOOL Save();
    // Only the named stored values, or all but them: each party writes only what it owns.
    BOOL SaveOnly(std::initializer_list<LPCWSTR> names);
    BOOL SaveAllBut(std::initializer_list<LPCWSTR> names);
    void LoadRequests();
    void SaveRequests();

    WCHAR WAV[260];
    WCHAR SMSC[32];
    HANDLE m_hNewSettingsEvent;
    HANDLE m_hNewMsgEvent;
    int HEIGHT;
    int Enabled;
    int Page;
    int Vibro;
    int Group;
    int Groups;
    int Tap;
    int HistRing;
    int HistSave;
    int HistShow;
    int HistTOut;
    int Dbg;
    int NoAnsw;          // minutes after a request without its answer; 0 = never said
    WCHAR AlertWAV[260]; // the sound of a display item's alert; empty = WAV
    int Glance;          // nonzero: the Today item shows a line per profile; 0 = one profile
    CRecordArray<CRequest> Requests;

private:
    BOOL SaveSelected(std::initializer_list<LPCWSTR> names, bool named);

    Scope m_scope;
};

// The process's settings (ProcessWide): defined by each program that holds them
// (Saldovik.dll, Cfg.exe, the test programs). The model itself does not use it.
extern CSettings g_Settings;

// Path of key k of a numbered list under the root key.
void NumberedKeyPath(WCHAR (&path)[MAX_PATH], LPCWSTR format, int k);

// Deletes the keys from, from + 1, ... of a numbered list (format with the root path and
// the number) with their subkeys, up to the first that cannot be deleted.
void DeleteNumberedKeys(LPCWSTR format, int from = 0);
