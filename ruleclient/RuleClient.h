// The SMS rule client: files incoming SMS of a parse profile into the profile's folder
// and wakes the Today item. An in-process COM server of one class.
#pragma once
#include <windows.h>

#include "mailrule.h"

// {5E2D7A41-9C03-4B8F-A6D2-71F0C3B98E24}
extern const CLSID CLSID_SaldovikRuleClient;
#define RULE_CLIENT_CLSID_TEXT L"{5E2D7A41-9C03-4B8F-A6D2-71F0C3B98E24}"
// Where the installer puts the library, on the device's current drive.
#define RULE_CLIENT_DLL_PATH   L"\\Program Files\\Zarnik\\Saldovik\\Saldovik.dll"
#define RULE_CLIENT_CLASS_KEY  L"CLSID\\" RULE_CLIENT_CLSID_TEXT

class CRuleClient : public IMailRuleClient {
public:
    CRuleClient();
    virtual ~CRuleClient();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP Initialize(IMsgStore* pMsgStore, MRCACCESS* pmaDesired) override;
    STDMETHODIMP ProcessMessage(IMsgStore* pMsgStore, ULONG cbMsg, LPENTRYID lpMsg, ULONG cbDestFolder,
                                LPENTRYID lpDestFolder, ULONG* pulEventType, MRCHANDLED* pHandled) override;

private:
    LONG m_cRef;
};

class CRuleClientFactory : public IClassFactory {
public:
    CRuleClientFactory();
    virtual ~CRuleClientFactory();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override;
    STDMETHODIMP LockServer(BOOL fLock) override;

private:
    LONG m_cRef;
};

// LockServer's count, and the objects alive; the library stays loaded while either is
// not 0.
extern LONG g_cLocks;
extern LONG g_cObjects;

// The running vibration thread, 0 when none runs; at most one at a time.
extern HANDLE volatile g_hVibrateThread;
// Switches the vibrator (LED 1) on for 600 ms and off for 400 ms, `seconds` times.
DWORD WINAPI VibrateThread(LPVOID seconds);

// Deletes the oldest messages of a folder so that histSave remain after one more is
// moved in.
void TrimFolder(IMAPIFolder* folder, int histSave);

// The COM entry points (exported by Saldovik.dll).
extern "C" {
HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
HRESULT STDAPICALLTYPE DllCanUnloadNow();
HRESULT STDAPICALLTYPE DllRegisterServer();
HRESULT STDAPICALLTYPE DllUnregisterServer();
}
