// The SMS rule client: files incoming SMS of a parse profile into the profile's folder
// and wakes the Today item. An in-process COM server of one class.
#pragma once
#include <windows.h>

#include "InstallPaths.h"
#include "mailrule.h"

// {5E2D7A41-9C03-4B8F-A6D2-71F0C3B98E24}
extern const CLSID CLSID_SaldovikRuleClient;
#define RULE_CLIENT_CLSID_TEXT L"{5E2D7A41-9C03-4B8F-A6D2-71F0C3B98E24}"
// Where the installer puts the library, on the device's current drive.
#define RULE_CLIENT_CLASS_KEY  L"CLSID\\" RULE_CLIENT_CLSID_TEXT

// LockServer's count, and the objects alive; the library stays loaded while either is
// not 0.
extern LONG g_cLocks;
extern LONG g_cObjects;

// Reference counting and QueryInterface of the server's objects: IUnknown and the one
// interface of the class, each object counted in g_cObjects while it lives.
template <class Iface, const IID& OwnIid>
class CServerObject : public Iface {
public:
    CServerObject() { InterlockedIncrement(&g_cObjects); }
    virtual ~CServerObject() { InterlockedDecrement(&g_cObjects); }
    CServerObject(const CServerObject&) = delete;
    CServerObject& operator=(const CServerObject&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_INVALIDARG;
        if (riid == IID_IUnknown || riid == OwnIid) {
            *ppv = static_cast<Iface*>(this);
            this->AddRef();  // through the object's own table
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }
    STDMETHODIMP_(ULONG) Release() override
    {
        LONG n = InterlockedDecrement(&m_cRef);
        if (n == 0)
            delete this;
        return static_cast<ULONG>(n);
    }

private:
    LONG m_cRef = 1;
};

class CRuleClient : public CServerObject<IMailRuleClient, IID_IMailRuleClient> {
public:
    STDMETHODIMP Initialize(IMsgStore* pMsgStore, MRCACCESS* pmaDesired) override;
    STDMETHODIMP ProcessMessage(IMsgStore* pMsgStore, ULONG cbMsg, LPENTRYID lpMsg, ULONG cbDestFolder,
                                LPENTRYID lpDestFolder, ULONG* pulEventType, MRCHANDLED* pHandled) override;
};

class CRuleClientFactory : public CServerObject<IClassFactory, IID_IClassFactory> {
public:
    STDMETHODIMP CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override;
    STDMETHODIMP LockServer(BOOL fLock) override;
};

// The running vibration thread, 0 when none runs; at most one at a time.
extern HANDLE volatile g_hVibrateThread;
// Switches the vibrator (LED 1) on for 600 ms and off for 400 ms, `seconds` times.
DWORD WINAPI VibrateThread(LPVOID seconds);

// Runs the vibrator for that many seconds (0: not at all) unless it runs already.
void StartVibration(int seconds);

// The COM entry points (exported by Saldovik.dll).
extern "C" {
HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
HRESULT STDAPICALLTYPE DllCanUnloadNow();
HRESULT STDAPICALLTYPE DllRegisterServer();
HRESULT STDAPICALLTYPE DllUnregisterServer();
}
