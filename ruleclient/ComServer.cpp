/*
 * Serves the rule client as an in-process COM class: DllGetClassObject makes a factory, the
 * factory makes clients, and the registration functions write and remove the keys that announce
 * the class. A new object starts with one reference owned by its creator, so both creation paths
 * query for the wanted interface and then drop their own reference. The lock and object counts
 * defined here decide in DllCanUnloadNow whether the library may go.
 */
#include "RuleClient.h"

#include "RegKey.h"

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
    // If the interface was refused, the count falls from 1 to 0 and the client deletes itself; on
    // success it falls from 2 to 1.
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
    CRegKey classKey, server, rules;
    if (classKey.Create(HKEY_CLASSES_ROOT, RULE_CLIENT_CLASS_KEY) == ERROR_SUCCESS
        && server.Create(classKey.Get(), L"InprocServer32") == ERROR_SUCCESS)
        server.WriteText(nullptr, SALDOVIK_DLL_PATH);
    if (rules.Create(HKEY_LOCAL_MACHINE, SMS_RULES_KEY) == ERROR_SUCCESS)
        rules.WriteDword(RULE_CLIENT_CLSID_TEXT, 1);
    return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    RegDeleteTreeW(HKEY_CLASSES_ROOT, RULE_CLIENT_CLASS_KEY);
    // Only the value named by this class id goes; the rules key itself stays.
    CRegKey rules;
    if (rules.Create(HKEY_LOCAL_MACHINE, SMS_RULES_KEY) == ERROR_SUCCESS)
        RegDeleteValueW(rules.Get(), RULE_CLIENT_CLSID_TEXT);
    return S_OK;
}
