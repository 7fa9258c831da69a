// The global settings, the requests and the two named events shared by the Today item,
// the rule client and the configuration program.
#pragma once
#include <windows.h>

#include "InstallPaths.h"
#include "RecordArray.h"
#include "Request.h"

#define SETTINGS_ROOT_KEY    L"SOFTWARE\\Zarnik\\Saldovik"
#define NEW_SETTINGS_EVENT   L"SaldovikNSEv"
#define NEW_SMS_EVENT        L"SaldovikNSMSEv"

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
    CRecordArray<CRequest> Requests;

private:
    Scope m_scope;
};

// The process's settings (ProcessWide): defined by each program that holds them
// (Saldovik.dll, Cfg.exe, the test programs). The model itself does not use it.
extern CSettings g_Settings;

// Path of key k of a numbered list under the root key.
void NumberedKeyPath(WCHAR (&path)[MAX_PATH], LPCWSTR format, int k);

// Deletes the keys 0, 1, 2, ... of a numbered list (format with the root path and the
// number) with their subkeys, up to the first that cannot be deleted.
void DeleteNumberedKeys(LPCWSTR format);
