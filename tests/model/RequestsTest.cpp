/*
 * Checks how CSettings keeps its request list in the numbered subkeys Req0, Req1 and so on. The
 * tests store keys by hand, call LoadRequests, and in one case edit the list and call
 * SaveRequests, then look at the keys and at a second load.
 */
#include <gtest/gtest.h>

#include "Settings.h"
#include "TestSupport.h"

#include <string>

namespace {

const std::wstring kRoot = SETTINGS_ROOT_KEY;

class Requests : public testing::Test {
protected:
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kRoot.c_str()); }
    // A null capt or numb leaves that value out of the key, which is how the tests make incomplete
    // requests; the text is written in any case, so the key always exists.
    void Store(int k, const wchar_t* capt, const wchar_t* numb, const std::wstring& text)
    {
        const std::wstring key = kRoot + L"\\Req" + std::to_wstring(k);
        if (capt)
            SetString(HKEY_CURRENT_USER, key, L"Capt", capt);
        if (numb)
            SetString(HKEY_CURRENT_USER, key, L"Numb", numb);
        SetString(HKEY_CURRENT_USER, key, L"Text", text);
    }
    RegistrySnapshot root{ HKEY_CURRENT_USER, SETTINGS_ROOT_KEY };
};

TEST_F(Requests, TwoSavedOverFiveLeaveExactlyTwo)
{
    for (int k = 0; k < 5; ++k)
        Store(k, L"old", L"000", L"old");
    CSettings s;
    s.LoadRequests();
    ASSERT_EQ(s.Requests.GetCount(), 5);
    // Removed from the end, so the indexes still to be removed do not shift.
    s.Requests.Remove(4);
    s.Requests.Remove(3);
    s.Requests.Remove(2);
    wcscpy(s.Requests[0].Capt, L"Баланс");
    wcscpy(s.Requests[0].Numb, L"000100");
    wcscpy(s.Requests[0].Text, L"*100#");
    s.SaveRequests();

    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kRoot + L"\\Req1"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kRoot + L"\\Req2"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kRoot + L"\\Req4"));

    // A second object, so what it holds can have come only from the registry.
    CSettings loaded;
    loaded.LoadRequests();
    ASSERT_EQ(loaded.Requests.GetCount(), 2);
    EXPECT_STREQ(loaded.Requests[0].Capt, L"Баланс");
    EXPECT_STREQ(loaded.Requests[0].Numb, L"000100");
    EXPECT_STREQ(loaded.Requests[0].Text, L"*100#");
    EXPECT_STREQ(loaded.Requests[1].Capt, L"old");
}

// One record's fields carry into the next when a value is absent or does not fit. The 40
// characters of Req0 are refused and, with nothing before it, its text stays empty; the 31 of Req2
// fit whole. Req2 has no Capt and shows the B of Req1. Req3 is missing, so loading ends at three
// and Req4 is not read.
TEST_F(Requests, MissingOrOverlongValuesKeepTheRequestBefore)
{
    Store(0, L"A", L"1", std::wstring(40, L'x'));   // too long: Req0 keeps its empty text
    Store(1, L"B", nullptr, L"second");            // no Numb: keeps Req0's
    Store(2, nullptr, L"3", std::wstring(31, L'z'));
    Store(4, L"after the gap", L"5", L"t");
    CSettings s;
    s.LoadRequests();
    ASSERT_EQ(s.Requests.GetCount(), 3);
    EXPECT_STREQ(s.Requests[0].Text, L"");
    EXPECT_STREQ(s.Requests[1].Numb, L"1");
    EXPECT_STREQ(s.Requests[1].Text, L"second");
    EXPECT_STREQ(s.Requests[2].Capt, L"B");
    EXPECT_EQ(std::wstring(s.Requests[2].Text), std::wstring(31, L'z'));
}

TEST_F(Requests, NoKeysNoRequests)
{
    CSettings s;
    // Loading replaces the list rather than adding to it, so a request already in memory must go
    // even when no key is stored.
    s.Requests.Append(CRequest{ L"stale", L"", L"" });
    s.LoadRequests();
    EXPECT_EQ(s.Requests.GetCount(), 0);
}

}  // namespace
