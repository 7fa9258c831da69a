/*
 * Checks the COM side of the rule client library: its class factory, the reference counts, the
 * unload decision and the registry entries. The tests call the exported functions directly and
 * compare g_cObjects or DllCanUnloadNow before and after, so a reference left behind by one test
 * would upset a later one. Objects come from the factory, and each test releases what it was
 * given.
 */
#include <gtest/gtest.h>

#include "RuleClient.h"
#include "TestSupport.h"

namespace {

const std::wstring kClassKey = RULE_CLIENT_CLASS_KEY;

// {00000000-1111-2222-3333-444444444444}
const IID kOther = { 0, 0x1111, 0x2222, { 0x33, 0x33, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44 } };

// The caller receives one reference and has to release it, or the library counts as in use from
// then on.
IClassFactory* Factory()
{
    IClassFactory* f = nullptr;
    EXPECT_EQ(DllGetClassObject(CLSID_SaldovikRuleClient, IID_IClassFactory, reinterpret_cast<void**>(&f)), S_OK);
    return f;
}

TEST(ComServer, ServesOnlyItsOwnClass)
{
    // A non-null marker shows whether the call writes to the output: an unknown class leaves it
    // alone, while an unsupported interface sets it to null.
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(DllGetClassObject(kOther, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, reinterpret_cast<void*>(0x1)) << "untouched";
    LONG objects = g_cObjects;
    IUnknown* unk = nullptr;
    EXPECT_EQ(DllGetClassObject(CLSID_SaldovikRuleClient, IID_IUnknown, reinterpret_cast<void**>(&unk)), S_OK);
    ASSERT_NE(unk, nullptr);
    EXPECT_EQ(unk->Release(), 0u);
    EXPECT_EQ(DllGetClassObject(CLSID_SaldovikRuleClient, IID_IMailRuleClient, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(g_cObjects, objects) << "every factory freed again";
}

TEST(ComServer, QueryInterfaceOfBothClasses)
{
    IClassFactory* f = Factory();
    IMailRuleClient* client = nullptr;
    ASSERT_EQ(f->CreateInstance(nullptr, IID_IMailRuleClient, reinterpret_cast<void**>(&client)), S_OK);
    // The two arrays run in parallel, so own[i] is the object's own interface and own[1 - i] the
    // one it must refuse.
    IUnknown* objects[] = { f, client };
    const IID* own[] = { &IID_IClassFactory, &IID_IMailRuleClient };
    for (int i = 0; i < 2; ++i) {
        IUnknown* o = objects[i];
        EXPECT_EQ(o->QueryInterface(IID_IUnknown, nullptr), E_INVALIDARG);
        void* p = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(o->QueryInterface(kOther, &p), E_NOINTERFACE);
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(o->QueryInterface(*own[1 - i], &p), E_NOINTERFACE) << "not the other class's interface";
        for (const IID* iid : { &IID_IUnknown, own[i] }) {
            EXPECT_EQ(o->QueryInterface(*iid, &p), S_OK);
            EXPECT_EQ(p, o);
            // The count is 1 before the query, 2 after it and 3 after this AddRef. The two
            // releases bring it back to 1, so the next interface starts from the same state.
            EXPECT_EQ(o->AddRef(), 3u) << "QueryInterface added one";
            EXPECT_EQ(o->Release(), 2u);
            EXPECT_EQ(o->Release(), 1u);
        }
    }
    client->Release();
    f->Release();
}

TEST(ComServer, CreateInstanceEdges)
{
    IClassFactory* f = Factory();
    // Taken after the factory exists, so the factory is part of the baseline and only instances
    // change the difference.
    LONG objects = g_cObjects;
    void* out = nullptr;
    EXPECT_EQ(f->CreateInstance(reinterpret_cast<IUnknown*>(f), IID_IUnknown, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(f->CreateInstance(nullptr, kOther, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(g_cObjects, objects) << "the refused object is freed again";
    IUnknown* unk = nullptr;
    ASSERT_EQ(f->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&unk)), S_OK);
    EXPECT_EQ(g_cObjects, objects + 1);
    EXPECT_EQ(unk->Release(), 0u) << "the caller held the only reference";
    EXPECT_EQ(g_cObjects, objects);
    f->Release();
}

TEST(ComServer, TheLibraryStaysWhileLockedOrInUse)
{
    // Needs a start with no live objects or locks; otherwise the later results would prove
    // nothing.
    ASSERT_EQ(DllCanUnloadNow(), S_OK);
    IClassFactory* f = Factory();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "a live factory";
    f->LockServer(TRUE);
    f->LockServer(TRUE);
    // Two locks remain and no object, so the locks alone must keep the library loaded.
    f->Release();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    f = Factory();
    f->LockServer(FALSE);
    IUnknown* client = nullptr;
    f->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&client));
    // One lock and the client are left here. The next factory removes that lock, after which the
    // client alone holds the library until its release.
    f->Release();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "one lock left";
    f = Factory();
    f->LockServer(FALSE);
    f->Release();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "a live rule client";
    client->Release();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(ComServer, RegistersOnceAndUnregistersCleanly)
{
    RegistrySnapshot classKey(HKEY_CLASSES_ROOT, RULE_CLIENT_CLASS_KEY);
    RegistrySnapshot rules(HKEY_LOCAL_MACHINE, SMS_RULES_KEY);
    // Stands for another client's registration, which has to survive both registering and
    // unregistering.
    SetDword(HKEY_LOCAL_MACHINE, SMS_RULES_KEY, L"{11111111-2222-3333-4444-555555555555}", 1);
    // Registering twice must give the same result as once, with no second value added.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(DllRegisterServer(), S_OK);
        DWORD type = 0;
        std::vector<BYTE> path = GetRaw(HKEY_CLASSES_ROOT, kClassKey + L"\\InprocServer32", L"", &type);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        // GetRaw returns the stored bytes, and sizeof a string literal counts its terminator, so a
        // value written one character short would be caught.
        EXPECT_EQ(path.size(), sizeof(SALDOVIK_DLL_PATH)) << "with its terminator";
        EXPECT_EQ(GetString(HKEY_CLASSES_ROOT, kClassKey + L"\\InprocServer32", L""), SALDOVIK_DLL_PATH);
        EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, SMS_RULES_KEY, RULE_CLIENT_CLSID_TEXT), 1u);
    }
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, SMS_RULES_KEY, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD values = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(key);
    EXPECT_EQ(values, 2u) << "one value of ours beside the other client's";
    // The second round finds nothing left to remove and must still succeed.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(DllUnregisterServer(), S_OK);
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
        EXPECT_TRUE(GetRaw(HKEY_LOCAL_MACHINE, SMS_RULES_KEY, RULE_CLIENT_CLSID_TEXT).empty());
        EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, SMS_RULES_KEY, L"{11111111-2222-3333-4444-555555555555}"), 1u)
            << "other clients stay";
    }
}

}  // namespace
