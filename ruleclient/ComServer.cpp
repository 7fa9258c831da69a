#include "RuleClient.h"

#include <new>

// {5E2D7A41-9C03-4B8F-A6D2-71F0C3B98E24}
const CLSID CLSID_SaldovikRuleClient = { 0x5e2d7a41, 0x9c03, 0x4b8f, { 0xa6, 0xd2, 0x71, 0xf0, 0xc3, 0xb9, 0x8e, 0x24 } };

LONG g_cLocks = 0;
LONG g_cObjects = 0;

STDMETHODIMP CRuleClientFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    if (pUnkOuter)
        return CLASS_E_NOAGGREGATION;
    CRuleClient* client = new (std::nothrow) CRuleClient();
    if (!client)
        return E_OUTOFMEMORY;
    HRESULT hr = client->QueryInterface(riid, ppv);
    client->Release();  // the caller's reference, if any, is the only one left
    return hr;
}

STDMETHODIMP CRuleClientFactory::LockServer(BOOL fLock)
{
    if (fLock)
        InterlockedIncrement(&g_cLocks);
    else
        InterlockedDecrement(&g_cLocks);
    return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    if (rclsid != CLSID_SaldovikRuleClient)
        return CLASS_E_CLASSNOTAVAILABLE;
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    CRuleClientFactory* factory = new (std::nothrow) CRuleClientFactory();
    if (!factory)
        return E_OUTOFMEMORY;
    HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
    // Live objects keep the library too: their code is in it. (A running vibration holds
    // a reference of its own on the library.)
    return g_cLocks != 0 || g_cObjects != 0 ? S_FALSE : S_OK;
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer()
{
    HKEY classKey = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, RULE_CLIENT_CLASS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &classKey,
                        nullptr) == ERROR_SUCCESS) {
        HKEY server = nullptr;
        if (RegCreateKeyExW(classKey, L"InprocServer32", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &server, nullptr)
            == ERROR_SUCCESS) {
            RegSetValueExW(server, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(RULE_CLIENT_DLL_PATH),
                           sizeof(RULE_CLIENT_DLL_PATH));
            RegCloseKey(server);
        }
        RegCloseKey(classKey);
    }
    HKEY rules = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, SMS_RULES_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &rules, nullptr)
        != ERROR_SUCCESS)
        return S_OK;
    DWORD one = 1;
    RegSetValueExW(rules, RULE_CLIENT_CLSID_TEXT, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
    RegCloseKey(rules);
    return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    RegDeleteTreeW(HKEY_CLASSES_ROOT, RULE_CLIENT_CLASS_KEY);
    HKEY rules = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, SMS_RULES_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &rules, nullptr)
        != ERROR_SUCCESS)
        return S_OK;
    RegDeleteValueW(rules, RULE_CLIENT_CLSID_TEXT);
    RegCloseKey(rules);
    return S_OK;
}
