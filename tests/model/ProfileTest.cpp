/*
 * Writes CProfile records to the settings key under HKEY_CURRENT_USER and reads them back,
 * checking both the objects and the raw registry values. Profile n lives in the subkey SMSn, with
 * its lists in numbered subkeys below it: Tpl, TI, Var and Ex. The tests start from a deleted
 * settings key, fill it by hand or through Save, then call Load and compare. Together they pin the
 * stored format and the rules for absent keys and values. Taught examples take a separate path,
 * through SaveExamples and LoadExamples.
 */
#include <gtest/gtest.h>

#include "Profile.h"
#include "Screen.h"
#include "Settings.h"
#include "TestSupport.h"

#include <cstring>
#include <string>

namespace {

const std::wstring kRoot = SETTINGS_ROOT_KEY;
// Sms(0, L"TI1") gives the root followed by \SMS0\TI1; without a subkey the path ends at the
// number, with no trailing backslash.
std::wstring Sms(int n, const std::wstring& sub = L"")
{
    return kRoot + L"\\SMS" + std::to_wstring(n) + (sub.empty() ? L"" : L"\\" + sub);
}

class Profiles : public testing::Test {
protected:
    void SetUp() override
    {
        // SetDefaults chooses its sizes by this global, so tests that expect font size 13 or Pos
        // 24,-1 need it off.
        g_bHiRes = false;
        RegDeleteTreeW(HKEY_CURRENT_USER, kRoot.c_str());
    }
    // As a member it is constructed before SetUp runs, so before the key is deleted, and destroyed
    // after the test body has ended.
    RegistrySnapshot root{ HKEY_CURRENT_USER, SETTINGS_ROOT_KEY };
};

// SetDefaults runs first, so the caption is the one field the caller chooses and the rest follow
// the screen flag.
CDisplayItem Item(const wchar_t* capt)
{
    CDisplayItem d;
    d.SetDefaults();
    wcscpy(d.Capt, capt);
    return d;
}

TEST_F(Profiles, NewProfileHasNoDataYet)
{
    CProfile p;
    EXPECT_STREQ(p.SMS, L"Нет данных");
    EXPECT_EQ(p.SMS_N, HIST_NEWEST);
    // The number itself is pinned because Save writes it to the registry as SMS_N; another value
    // would no longer match profiles already stored.
    EXPECT_EQ(HIST_NEWEST, 30000);
    EXPECT_EQ(p.Index, 0);
    EXPECT_EQ(p.SmsCount, 0);
    EXPECT_STREQ(p.Capt, L"");
    EXPECT_EQ(p.Templates.GetCount() + p.DisplayItems.GetCount() + p.Variables.GetCount(), 0);
    EXPECT_EQ(p.IconImage.m_hBitmap, nullptr);
    EXPECT_FALSE(p.Load(0)) << "no key";
}

TEST_F(Profiles, DisplayItemDefaultsFollowTheScreen)
{
    CDisplayItem d;
    d.SetDefaults();
    EXPECT_STREQ(d.FntN, L"Tahoma");
    EXPECT_EQ(d.Fnt.bSize, 13);
    EXPECT_EQ(d.Fnt.bSmooth, 1);
    EXPECT_EQ(d.Clr, RGB(255, 255, 255));
    EXPECT_EQ(d.CrClr, RGB(255, 0, 0));
    EXPECT_EQ(d.CrV, 0.0f);
    EXPECT_EQ(d.ThClr, 1);
    EXPECT_EQ(d.Pos.x, 24);
    EXPECT_EQ(d.Pos.y, -1);
    EXPECT_EQ(d.Width, 10);
    EXPECT_EQ(d.Height, 13);

    // The same object is filled again, so SetDefaults must overwrite the earlier values. Sizes and
    // positions double, the negative one too: 13 becomes 26, 24 becomes 48, -1 becomes -2.
    g_bHiRes = true;
    d.SetDefaults();
    EXPECT_EQ(d.Fnt.bSize, 26);
    EXPECT_EQ(d.Pos.x, 48);
    EXPECT_EQ(d.Pos.y, -2);
    EXPECT_EQ(d.Width, 20);
    EXPECT_EQ(d.Height, 26);
    // The flag is global to the process, and tests outside this fixture do not reset it.
    g_bHiRes = false;
}

TEST_F(Profiles, SaveThenLoadRoundTrips)
{
    {
        CProfile p;
        wcscpy(p.Capt, L"Связь");
        wcscpy(p.Numb, L"111");
        wcscpy(p.Fltr, L"Баланс");
        wcscpy(p.Icon, L"\\My Documents\\op.gif");
        wcscpy(p.Tmpl, L"основной");
        wcscpy(p.SMS, L"Баланс 50,50 руб");
        wcscpy(p.Log, L"\\My Documents\\op.log");
        wcscpy(p.LogTmpl, L"%D %bm");
        wcscpy(p.Zero, L"b\"0\"");
        p.SMS_N = 2;
        p.Templates.Append(CParseTemplate{ L"основной", L"Баланс", L"Баланс %bm" });
        CDisplayItem d = Item(L"%bm руб");
        d.Fnt = FontStyle{ 20, 1, 1, 0 };
        d.Clr = RGB(1, 2, 3);
        // 50.5 has an exact float form, so the loaded value can be compared for equality.
        d.CrV = 50.5f;
        d.ThClr = 0;
        d.Pos.x = 100;
        // A negative y shows that the sign survives packing into half of a DWORD.
        d.Pos.y = -7;
        p.DisplayItems.Append(d);
        p.Variables.Append(CVariable{ { L'b', L'm' }, L"50,50" });
        p.Save(3);
        EXPECT_EQ(p.Index, 3);
    }
    CProfile p;
    // Set beforehand so that a Load which touched Tmpl would show; a fresh object could not tell
    // an unread value from an empty one.
    wcscpy(p.Tmpl, L"kept");
    ASSERT_TRUE(p.Load(3));
    EXPECT_EQ(p.Index, 3);
    EXPECT_STREQ(p.Capt, L"Связь");
    EXPECT_STREQ(p.Numb, L"111");
    EXPECT_STREQ(p.Fltr, L"Баланс");
    EXPECT_STREQ(p.Icon, L"\\My Documents\\op.gif");
    EXPECT_STREQ(p.Tmpl, L"kept") << "Tmpl is written, never read back";
    EXPECT_STREQ(p.SMS, L"Баланс 50,50 руб");
    EXPECT_STREQ(p.Log, L"\\My Documents\\op.log");
    EXPECT_STREQ(p.LogTmpl, L"%D %bm");
    EXPECT_STREQ(p.Zero, L"b\"0\"");
    EXPECT_EQ(p.SMS_N, 2);
    ASSERT_EQ(p.Templates.GetCount(), 1);
    EXPECT_STREQ(p.Templates[0].Text, L"Баланс %bm");
    ASSERT_EQ(p.DisplayItems.GetCount(), 1);
    const CDisplayItem& d = p.DisplayItems[0];
    EXPECT_STREQ(d.Capt, L"%bm руб");
    EXPECT_EQ(d.Fnt.bSize, 20);
    EXPECT_EQ(d.Fnt.bItalic, 1);
    EXPECT_EQ(d.Fnt.bSmooth, 0);
    EXPECT_EQ(d.Clr, RGB(1, 2, 3));
    EXPECT_EQ(d.CrV, 50.5f);
    EXPECT_EQ(d.ThClr, 0);
    EXPECT_EQ(d.Pos.x, 100);
    EXPECT_EQ(d.Pos.y, -7);
    ASSERT_EQ(p.Variables.GetCount(), 1);
    // Ch is a pair of characters rather than a terminated string, so the two are compared singly.
    EXPECT_EQ(p.Variables[0].Ch[0], L'b');
    EXPECT_EQ(p.Variables[0].Ch[1], L'm');
    EXPECT_STREQ(p.Variables[0].WV, L"50,50");
    // Load skips Tmpl, so the registry is read directly to show that Save did write it.
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, Sms(3), L"Tmpl"), L"основной");
}

// Pins the exact words in the registry. CrV is the bit pattern of the float, 50.5 being
// 0x424A0000. Pos holds x in the low half and y in the high half: 24 is 0x0018 and -1 is 0xFFFF.
// Fnt is the four style bytes with the first lowest, so 13,0,0,1 reads 0x0100000D.
TEST_F(Profiles, PackedValuesAreStoredAsTheseWords)
{
    CProfile p;
    CDisplayItem d = Item(L"x");
    d.CrV = 50.5f;
    p.DisplayItems.Append(d);  // Pos 24,-1 and Fnt {13,0,0,1} by default
    p.Variables.Append(CVariable{ { L'r', L'm' }, L"" });
    p.Save(0);

    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, Sms(0, L"TI0"), L"CrV"), 0x424A0000u);
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, Sms(0, L"TI0"), L"Pos"), 0xFFFF0018u);
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, Sms(0, L"TI0"), L"Fnt"), 0x0100000Du);
    DWORD type = 0;
    const std::vector<BYTE> ch = GetRaw(HKEY_CURRENT_USER, Sms(0, L"Var0"), L"Ch", &type);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(ch, (std::vector<BYTE>{ 'r', 0, 'm', 0 })) << "two characters, no terminator";
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, Sms(0), L"SMS_N"), 30000u);
}

// Five old records of both kinds are stored, then a profile with two of each is saved over them.
// Save deletes TI2 to TI4, but writes Tpl0 and Tpl1 and leaves Tpl2 to Tpl4 as they were.
TEST_F(Profiles, DisplayItemsAreRewrittenWholeTemplatesOnlyOverwritten)
{
    for (int k = 0; k < 5; ++k) {
        SetString(HKEY_CURRENT_USER, Sms(0, L"TI" + std::to_wstring(k)), L"Capt", L"old");
        SetString(HKEY_CURRENT_USER, Sms(0, L"Tpl" + std::to_wstring(k)), L"Text", L"old");
    }
    CProfile p;
    p.DisplayItems.Append(Item(L"one"));
    p.DisplayItems.Append(Item(L"two"));
    p.Templates.Append(CParseTemplate{ L"a", L"", L"new" });
    p.Templates.Append(CParseTemplate{ L"b", L"", L"new" });
    p.Save(0);

    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, Sms(0, L"TI1")));
    for (int k = 2; k < 5; ++k) {
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, Sms(0, L"TI" + std::to_wstring(k)))) << k;
        EXPECT_EQ(GetString(HKEY_CURRENT_USER, Sms(0, L"Tpl" + std::to_wstring(k)), L"Text"), L"old") << k;
    }
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, Sms(0, L"Tpl1"), L"Text"), L"new");
}

// A value absent from a record keeps what the record before it had: Tpl1 stores no Numb and gets
// the one from Tpl0, and TI1 takes its font name and colour from TI0. Variables differ, since Var1
// must not inherit the 12 of Var0 and show it as its own.
TEST_F(Profiles, MissingValuesCarryOverFromTheRecordBefore)
{
    SetString(HKEY_CURRENT_USER, Sms(0), L"Capt", L"p");
    SetString(HKEY_CURRENT_USER, Sms(0, L"Tpl0"), L"Capt", L"first");
    SetString(HKEY_CURRENT_USER, Sms(0, L"Tpl0"), L"Numb", L"Баланс");
    SetString(HKEY_CURRENT_USER, Sms(0, L"Tpl1"), L"Capt", L"second");  // no Numb
    SetString(HKEY_CURRENT_USER, Sms(0, L"TI0"), L"FntN", L"Arial");
    SetDword(HKEY_CURRENT_USER, Sms(0, L"TI0"), L"Clr", RGB(9, 9, 9));
    SetString(HKEY_CURRENT_USER, Sms(0, L"TI1"), L"Capt", L"only a caption");
    SetString(HKEY_CURRENT_USER, Sms(0, L"Var0"), L"WV", L"12");
    SetRaw(HKEY_CURRENT_USER, Sms(0, L"Var0"), L"Ch", REG_SZ, L"bm", 4);
    SetRaw(HKEY_CURRENT_USER, Sms(0, L"Var1"), L"Ch", REG_SZ, L"cf", 4);  // no WV

    CProfile p;
    ASSERT_TRUE(p.Load(0));
    ASSERT_EQ(p.Templates.GetCount(), 2);
    EXPECT_STREQ(p.Templates[1].Numb, L"Баланс");
    EXPECT_STREQ(p.Templates[1].Capt, L"second");
    ASSERT_EQ(p.DisplayItems.GetCount(), 2);
    EXPECT_STREQ(p.DisplayItems[1].FntN, L"Arial");
    EXPECT_EQ(p.DisplayItems[1].Clr, RGB(9, 9, 9));
    EXPECT_EQ(p.DisplayItems[0].Fnt.bSize, 13) << "TI0 starts from the defaults";
    ASSERT_EQ(p.Variables.GetCount(), 2);
    EXPECT_STREQ(p.Variables[1].WV, L"") << "a variable without WV is empty";
    EXPECT_EQ(p.Variables[1].Ch[0], L'c');
}

// Load counts up from 0 and stops at the first absent key, so with Tpl1 missing Tpl2 is not
// reached and the count is 1.
TEST_F(Profiles, AMissingListKeyEndsTheList)
{
    SetString(HKEY_CURRENT_USER, Sms(0), L"Capt", L"p");
    SetString(HKEY_CURRENT_USER, Sms(0, L"Tpl0"), L"Text", L"a");
    SetString(HKEY_CURRENT_USER, Sms(0, L"Tpl2"), L"Text", L"c");
    CProfile p;
    ASSERT_TRUE(p.Load(0));
    EXPECT_EQ(p.Templates.GetCount(), 1);
}

// Load has to find the key before it changes the object. Here profile 1 is loaded and SMS7 does
// not exist, so number, caption and templates must all still be those of profile 1.
TEST_F(Profiles, FailedLoadLeavesEverythingAsItWas)
{
    SetString(HKEY_CURRENT_USER, Sms(1), L"Capt", L"one");
    SetString(HKEY_CURRENT_USER, Sms(1, L"Tpl0"), L"Text", L"t");
    CProfile p;
    ASSERT_TRUE(p.Load(1));
    EXPECT_FALSE(p.Load(7));
    EXPECT_EQ(p.Index, 1) << "a later Save must not write profile 1 into SMS7";
    EXPECT_STREQ(p.Capt, L"one");
    EXPECT_EQ(p.Templates.GetCount(), 1);
    // No number is named here, so had the failed Load left Index at 7, this call could create
    // SMS7.
    p.Save(-1);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, Sms(7)));
}

TEST_F(Profiles, IconComesFromItsPathOrTheDefaultAndMayBeMissing)
{
    const wchar_t* folder = L"C:\\Program Files\\Zarnik\\Saldovik";
    const std::wstring defaultIcon = std::wstring(folder) + L"\\icon.gif";
    // Remembered so that the cleanup deletes the icon only if this test put it there.
    const bool hadDefault = GetFileAttributesW(defaultIcon.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!hadDefault) {
        CreateDirectoryW(L"C:\\Program Files\\Zarnik", nullptr);
        CreateDirectoryW(folder, nullptr);
        // TRUE makes the copy fail rather than overwrite an existing file. The directory calls go
        // unchecked because the folders may already exist; if they could not be made, the copy
        // fails and stops the test.
        ASSERT_TRUE(CopyFileW(Fixture(L"icon_white_mask.gif").c_str(), defaultIcon.c_str(), TRUE));
    }
    SetString(HKEY_CURRENT_USER, Sms(0), L"Capt", L"default icon");
    SetString(HKEY_CURRENT_USER, Sms(1), L"Icon", Fixture(L"icon_grey16_mask.gif"));
    SetString(HKEY_CURRENT_USER, Sms(2), L"Icon", L"\\no\\such.gif");

    // A path with a leading backslash and no drive letter is resolved against the current drive,
    // so the drive is fixed to C:, where the default icon is.
    SetCurrentDirectoryW(L"C:\\");
    CProfile p;
    ASSERT_TRUE(p.Load(0));
    EXPECT_NE(p.IconImage.m_hBitmap, nullptr);
    ASSERT_TRUE(p.Load(1));
    EXPECT_EQ(p.IconImage.m_Bitmap.bmHeight, 32);
    // The object still holds the bitmap from profile 1, so the null check below also shows that a
    // failed icon load drops the previous picture.
    ASSERT_TRUE(p.Load(2)) << "an unreadable icon does not stop the profile";
    EXPECT_EQ(p.IconImage.m_hBitmap, nullptr);

    if (!hadDefault)
        DeleteFileW(defaultIcon.c_str());
}

}  // namespace

// Not part of the fixture, so it takes its own snapshot and deletes the key itself, in that order.
TEST(TaughtExamples, RoundTripAsRecordsOfTheirOwnAndDropWhatWasRemoved)
{
    RegistrySnapshot root{ HKEY_CURRENT_USER, SETTINGS_ROOT_KEY };
    RegDeleteTreeW(HKEY_CURRENT_USER, kRoot.c_str());
    {
        CProfile p;
        // Start and Length mark the value inside the text: "Dostupno: " is 10 characters, so the
        // value begins at index 10, and "48 310,55" is 9 long, counting the space and the comma.
        CTaughtExample marked = { L"Dostupno: 48 310,55 RUB", 10, 9, { L'b', L'm' } };
        // A Start of -1 means that the text holds no value; stored as a DWORD it reads 0xFFFFFFFF.
        CTaughtExample none = { L"Kod: 1234", -1, 0, { L'b', L'm' } };
        CTaughtExample third = { L"x", 0, 1, { L'c', L'f' } };
        p.Examples.Append(marked);
        p.Examples.Append(none);
        p.Examples.Append(third);
        p.Save(0);
        p.SaveExamples();
        // The first SaveExamples wrote Ex0 to Ex2, so the second has to delete Ex2 as well as
        // write the two that remain.
        p.Examples.Remove(2);
        p.SaveExamples();
    }
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, Sms(0, L"Ex2"))) << "a removed example leaves no key";
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, Sms(0, L"Ex1"), L"Start"), 0xFFFFFFFFu);
    // An example written by hand with only its text reads as one with no value.
    SetString(HKEY_CURRENT_USER, Sms(0, L"Ex2"), L"Text", L"Reklama");

    CProfile q;
    ASSERT_TRUE(q.Load(0));
    EXPECT_EQ(q.Examples.GetCount(), 0) << "loading a profile leaves the examples to whoever needs them";
    q.LoadExamples();
    ASSERT_EQ(q.Examples.GetCount(), 3);
    EXPECT_STREQ(q.Examples[0].Text, L"Dostupno: 48 310,55 RUB");
    EXPECT_EQ(q.Examples[0].Start, 10);
    EXPECT_EQ(q.Examples[0].Length, 9);
    EXPECT_EQ(q.Examples[0].Var[0], L'b');
    EXPECT_EQ(q.Examples[0].Var[1], L'm');
    EXPECT_EQ(q.Examples[1].Start, -1);
    EXPECT_STREQ(q.Examples[2].Text, L"Reklama");
    EXPECT_EQ(q.Examples[2].Start, -1);
    EXPECT_EQ(q.Examples[2].Var[0], L'b');
}
