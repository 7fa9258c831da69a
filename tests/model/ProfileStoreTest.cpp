// The store shared by the three programs: an Apply stopped after any of its writes leaves
// the whole set before or the whole set after to every program's loader; the item's save
// lands in the profile it read or nowhere; a moved profile's key is read whole or the Apply
// does not start.
#include <gtest/gtest.h>

#include "Profile.h"
#include "ProfileStore.h"
#include "RegKey.h"
#include "Screen.h"
#include "Settings.h"
#include "TestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

const std::wstring kRoot = SETTINGS_ROOT_KEY;
std::wstring Sms(int n, const std::wstring& sub = L"")
{
    return kRoot + L"\\SMS" + std::to_wstring(n) + (sub.empty() ? L"" : L"\\" + sub);
}

// A profile as the Today item and the rule client left it: keyword kw<capt>, a template,
// a display item, a value, the last SMS.
void StoreProfile(int n, const std::wstring& capt, const std::wstring& value)
{
    SetString(HKEY_CURRENT_USER, Sms(n), L"Capt", capt);
    SetString(HKEY_CURRENT_USER, Sms(n), L"Fltr", L"kw" + capt);
    SetString(HKEY_CURRENT_USER, Sms(n), L"SMS", L"kw" + capt + L" " + value);
    SetString(HKEY_CURRENT_USER, Sms(n, L"Tpl0"), L"Text", L"kw" + capt + L" %bm");
    SetString(HKEY_CURRENT_USER, Sms(n, L"TI0"), L"Capt", capt + L" %b");
    SetRaw(HKEY_CURRENT_USER, Sms(n, L"Var0"), L"Ch", REG_SZ, L"bm", 4);
    SetString(HKEY_CURRENT_USER, Sms(n, L"Var0"), L"WV", value);
}

// Everything a program's start makes of the store, as one comparable text: the profiles
// the configuration program lists (caption, display items, value, SMS), the profile the
// item shows, where the rule client files each keyword, the counts and the requests.
std::wstring Describe(CProfile& p)
{
    std::wstring d = std::wstring(p.Capt) + L"[";
    for (int k = 0; k < p.DisplayItems.GetCount(); ++k)
        d += std::wstring(p.DisplayItems[k].Capt) + L";";
    d += L"]";
    for (int k = 0; k < p.Variables.GetCount(); ++k)
        d += std::wstring(1, p.Variables[k].Ch[0]) + L"=" + p.Variables[k].WV;
    return d + L" «" + p.SMS + L"»";
}

std::wstring WhatProgramsFind()
{
    // The next program to start takes the lock: an Apply stopped half-way is put back.
    const CProfilesLock lock(StoreParty::Config);
    std::wstring seen = L"cfg:";
    const int count = StoredProfileCount();
    for (int n = 0; n < count; ++n) {
        CProfile p;
        if (!p.Load(n))
            break;
        seen += L" " + Describe(p);
    }
    CSettings settings;
    settings.LoadRequests();
    CProfile shown;
    if (!shown.Load(settings.Group))
        shown.Load(0);
    seen += L"\nitem: " + Describe(shown);
    seen += L"\nrules:";
    for (const wchar_t* capt : { L"A", L"B", L"C", L"X", L"D" }) {
        CProfile matched;
        const std::wstring text = std::wstring(L"kw") + capt + L" 5";
        const int n = FindMatchingProfile(settings.Groups, text.c_str(), L"+7", matched);
        seen += std::wstring(L" ") + capt + L"->" + (n < 0 ? L"-" : matched.Capt);
    }
    seen += L"\nGroups " + std::to_wstring(settings.Groups) + L" Group " + std::to_wstring(settings.Group)
            + L" Vibro " + std::to_wstring(settings.Vibro) + L" requests";
    for (int k = 0; k < settings.Requests.GetCount(); ++k)
        seen += std::wstring(L" ") + settings.Requests[k].Capt;
    // Nothing of the Apply's own is left behind, nor a profile past the count.
    seen += KeyExists(HKEY_CURRENT_USER, kRoot + L"\\ApplyBefore") ? L"\ncopy left" : L"";
    for (int n = settings.Groups; n < settings.Groups + 3; ++n)
        if (n >= 0 && KeyExists(HKEY_CURRENT_USER, Sms(n)))
            seen += L"\nSMS" + std::to_wstring(n) + L" past the count";
    return seen;
}

class Store : public testing::Test {
protected:
    void SetUp() override
    {
        g_bHiRes = false;
        LockWaits() = { 2000, 2000, 2000 };
        StopStoreWritesAfter(-1);
        FailStoreTreeReads(0);
    }
    void TearDown() override
    {
        StopStoreWritesAfter(-1);
        FailStoreTreeReads(0);
        LockWaits() = { 5000, 30000, 2000 };
    }

    // A, B, C, X stored; the item shows B; two requests.
    void StoreFourProfiles()
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kRoot.c_str());
        const wchar_t* capt[4] = { L"A", L"B", L"C", L"X" };
        for (int n = 0; n < 4; ++n)
            StoreProfile(n, capt[n], std::to_wstring(n + 1));
        SetString(HKEY_CURRENT_USER, Sms(1, L"TI1"), L"Capt", L"B added by the item");
        SetDword(HKEY_CURRENT_USER, kRoot, L"Groups", 4);
        SetDword(HKEY_CURRENT_USER, kRoot, L"Group", 1);
        SetDword(HKEY_CURRENT_USER, kRoot, L"HEIGHT", 40);
        for (int k = 0; k < 2; ++k)
            SetString(HKEY_CURRENT_USER, kRoot + L"\\Req" + std::to_wstring(k), L"Capt", L"R" + std::to_wstring(k));
    }

    // The configuration program's rows after the user swapped A and B, deleted C and X,
    // added D, renamed A, set Vibro and kept one new request.
    void PlanSwapDeleteAdd()
    {
        rows.clear();
        for (int n : { 1, 0 }) {
            rows.emplace_back(new CProfile);
            rows.back()->Load(n);
        }
        wcscpy(rows[1]->Capt, L"A!");
        rows.emplace_back(new CProfile);
        wcscpy(rows[2]->Capt, L"D");
        wcscpy(rows[2]->Fltr, L"kwD");
        CParseTemplate t = {};
        wcscpy(t.Text, L"kwD %dm");
        rows[2]->Templates.Append(t);
        CDisplayItem item;
        item.SetDefaults();
        wcscpy(item.Capt, L"D %d");
        rows[2]->DisplayItems.Append(item);
        change = StoreChange();
        change.withProfiles = true;
        change.profiles = { { rows[0].get(), 1, false, false }, { rows[1].get(), 0, false, false },
                            { rows[2].get(), -1, false, false } };
        settings.reset(new CSettings);
        settings->Vibro = 3;
        settings->Requests.Empty();
        CRequest r = {};
        wcscpy(r.Capt, L"Rnew");
        settings->Requests.Append(r);
        change.settings = settings.get();
    }

    std::vector<std::unique_ptr<CProfile>> rows;
    std::unique_ptr<CSettings> settings;
    StoreChange change;
    RegistrySnapshot root{ HKEY_CURRENT_USER, SETTINGS_ROOT_KEY };
};

TEST_F(Store, AnApplyStoppedAfterAnyWriteLeavesTheWholeSetBeforeOrAfter)
{
    StoreFourProfiles();
    const std::wstring before = WhatProgramsFind();
    PlanSwapDeleteAdd();
    StopStoreWritesAfter(-1);
    ASSERT_EQ(ApplyStoreChange(change).outcome, ApplyOutcome::Applied);
    const long writes = StoreWriteCount();
    const std::wstring after = WhatProgramsFind();
    ASSERT_NE(before, after);
    // What the Apply means: B shown at its new number with the item's two display items,
    // A renamed, D new, C and X gone, the counts and requests the program's.
    EXPECT_NE(after.find(L"cfg: B[B %b;B added by the item;]b=2 «kwB 2» A![A %b;]b=1 «kwA 1» D[D %d;]d="),
              std::wstring::npos);
    EXPECT_NE(after.find(L"item: B[B %b;B added by the item;]"), std::wstring::npos);
    EXPECT_NE(after.find(L"A->A! B->B C->- X->- D->D"), std::wstring::npos);
    EXPECT_NE(after.find(L"Groups 3 Group 0 Vibro 3 requests Rnew"), std::wstring::npos);
    ASSERT_GT(writes, 20);

    int sawBefore = 0, sawAfter = 0;
    for (long k = 0; k < writes; ++k) {
        StoreFourProfiles();
        PlanSwapDeleteAdd();
        StopStoreWritesAfter(k);
        const ApplyOutcome outcome = ApplyStoreChange(change).outcome;
        StopStoreWritesAfter(-1);
        const std::wstring seen = WhatProgramsFind();
        EXPECT_TRUE(seen == before || seen == after) << "stopped after write " << k << ":\n" << seen.c_str();
        // Said to be applied exactly when it was: a failed write is never taken for success.
        EXPECT_EQ(outcome == ApplyOutcome::Applied, seen == after) << k;
        sawBefore += seen == before;
        sawAfter += seen == after;
    }
    EXPECT_GT(sawBefore, 0);
    EXPECT_GT(sawAfter, 0);
}

// The first Apply on a handheld finds no settings key at all: its set before is empty,
// and an Apply stopped half-way leaves nothing behind.
TEST_F(Store, TheFirstApplyIntoAnEmptyStoreIsWholeOrNothing)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, kRoot.c_str());
    PlanSwapDeleteAdd();
    change.profiles = { { rows[2].get(), -1, false, false } };
    ASSERT_EQ(ApplyStoreChange(change).outcome, ApplyOutcome::Applied);
    const long writes = StoreWriteCount();
    const std::wstring after = WhatProgramsFind();
    EXPECT_NE(after.find(L"D[D %d;]"), std::wstring::npos) << after.c_str();
    for (long k = 0; k < writes; ++k) {
        RegDeleteTreeW(HKEY_CURRENT_USER, kRoot.c_str());
        PlanSwapDeleteAdd();
        change.profiles = { { rows[2].get(), -1, false, false } };
        StopStoreWritesAfter(k);
        const ApplyOutcome outcome = ApplyStoreChange(change).outcome;
        StopStoreWritesAfter(-1);
        const std::wstring seen = WhatProgramsFind();
        EXPECT_EQ(outcome == ApplyOutcome::Applied, seen == after) << k;
        if (seen != after) {
            EXPECT_EQ(seen.find(L"D["), std::wstring::npos) << "stopped after write " << k << ":\n" << seen.c_str();
        }
    }
}

// Applies the stored profiles in a new order (stored numbers, -1 for a new profile).
void ApplyRows(const std::vector<int>& rows)
{
    std::vector<std::unique_ptr<CProfile>> loaded;
    StoreChange apply;
    apply.withProfiles = true;
    CSettings s;
    apply.settings = &s;
    for (int n : rows) {
        loaded.emplace_back(new CProfile);
        if (n >= 0)
            loaded.back()->Load(n);
        else
            wcscpy(loaded.back()->Capt, L"new");
        apply.profiles.push_back({ loaded.back().get(), n, false, false });
    }
    ASSERT_EQ(ApplyStoreChange(apply).outcome, ApplyOutcome::Applied);
}

bool HasItem(const CProfile& p, const wchar_t* capt)
{
    for (int k = 0; k < p.DisplayItems.GetCount(); ++k)
        if (wcscmp(p.DisplayItems[k].Capt, capt) == 0)
            return true;
    return false;
}

TEST_F(Store, TheItemsSaveLandsInTheProfileItReadOrNowhere)
{
    // The item read B; meanwhile the configuration program applied one of these.
    const struct {
        const char* what;
        bool applied;           // the store had an Apply (identities) before the item read
        std::vector<int> rows;  // stored numbers in the new order, -1 new; empty: none
        int lands;              // where B is after the Apply, -1 gone
    } cases[] = {
        { "no Apply, a store from before identities", false, {}, 1 },
        { "no Apply since", true, {}, 1 },
        { "A and B swapped", true, { 1, 0 }, 0 },
        { "B deleted", true, { 0 }, -1 },
        { "B deleted, a new profile at its number", true, { 0, -1 }, -1 },
        { "B moved past a new profile", true, { -1, 0, 1 }, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTreeW(HKEY_CURRENT_USER, kRoot.c_str());
        StoreProfile(0, L"A", L"1");
        StoreProfile(1, L"B", L"2");
        SetDword(HKEY_CURRENT_USER, kRoot, L"Groups", 2);
        if (c.applied)
            ApplyRows({ 0, 1 });
        CProfile item;
        ASSERT_TRUE(item.Load(1));
        if (!c.rows.empty())
            ApplyRows(c.rows);
        // What the item writes: its values after an SMS, then a display item from its menu.
        wcscpy(item.SMS, L"kwB 99");
        wcscpy(item.Variables[0].WV, L"99");
        EXPECT_EQ(SaveShownProfile(item, SHOWN_MESSAGE), c.lands >= 0);
        CDisplayItem added;
        added.SetDefaults();
        wcscpy(added.Capt, L"from the item");
        EXPECT_EQ(ChangeStoredDisplayItems(1, item.Id,
                                           [&](CRecordArray<CDisplayItem>& items) {
                                               items.Append(added);
                                               return true;
                                           }),
                  c.lands >= 0);
        const int count = StoredProfileCount();
        for (int n = 0; n < count; ++n) {
            CProfile p;
            ASSERT_TRUE(p.Load(n));
            const bool own = n == c.lands;
            EXPECT_EQ(own, wcscmp(p.Capt, L"B") == 0) << n;
            EXPECT_EQ(std::wstring(p.SMS) == L"kwB 99", own) << n;
            EXPECT_EQ(HasItem(p, L"from the item"), own) << n;
        }
        if (c.lands >= 0) {
            EXPECT_EQ(item.Index, c.lands) << "the item follows its profile";
        }
    }
}

TEST_F(Store, AMovedProfileIsReadWholeOrTheApplyWritesNothing)
{
    const struct {
        int failingReads;
        ApplyOutcome outcome;
    } cases[] = {
        { 1, ApplyOutcome::Applied },        // read again
        { 100, ApplyOutcome::ProfileUnread },  // never read: stopped, nothing written
    };
    for (const auto& c : cases) {
        StoreFourProfiles();
        const std::wstring before = WhatProgramsFind();
        PlanSwapDeleteAdd();
        FailStoreTreeReads(c.failingReads);
        const ApplyResult result = ApplyStoreChange(change);
        FailStoreTreeReads(0);
        EXPECT_EQ(result.outcome, c.outcome) << c.failingReads;
        const std::wstring seen = WhatProgramsFind();
        if (c.outcome == ApplyOutcome::Applied) {
            // B's display item added by the item went with it: it was not taken for new.
            EXPECT_NE(seen.find(L"cfg: B[B %b;B added by the item;]"), std::wstring::npos) << seen.c_str();
        } else {
            EXPECT_EQ(result.row, 0) << "B's row is named";
            EXPECT_EQ(seen, before);
        }
    }
}

TEST_F(Store, ProfilesPastTheStoredCountAreNotTheSets)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, kRoot.c_str());
    for (int n = 0; n < 3; ++n)
        StoreProfile(n, std::to_wstring(n), L"1");
    EXPECT_EQ(StoredProfileCount(), 3) << "no Groups stored: the keys without a gap";
    SetDword(HKEY_CURRENT_USER, kRoot, L"Groups", 2);
    EXPECT_EQ(StoredProfileCount(), 2);
    SetDword(HKEY_CURRENT_USER, kRoot, L"Groups", 0xFFFFFFFF);
    EXPECT_EQ(StoredProfileCount(), 3);
}

}  // namespace
