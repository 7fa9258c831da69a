#include <gtest/gtest.h>

#include "Profile.h"
#include "StoreHelpers.h"
#include "TestSupport.h"

#include <string>

namespace {

class ReadMessageTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.Ok());
        for (int i = 1; i <= 4; ++i)
            s.Add(f.folder, L"m" + std::to_wstring(i), L"+7900" + std::to_wstring(i), TestTime(i),
                  L"Имя " + std::to_wstring(i));
        wcscpy(p.Capt, f.name.c_str());
        // A template that applies to every message read: Tmpl names it once parsed.
        p.Templates.Append(CParseTemplate{ L"parsed", L"m", L"" });
    }

    StoreSession s;
    TestFolder f{ s };
    CProfile p;
};

TEST_F(ReadMessageTest, ReadsThePositionNewestFirst)
{
    struct Case {
        int smsN;
        const wchar_t* text;
        int time;
        int smsNAfter;
    } cases[] = {
        { HIST_NEWEST, L"m4", 4, 0 },
        { 2, L"m2", 2, 2 },
        { 3, L"m1", 1, 3 },
        { 4, L"m4", 4, 0 },
        { -1, L"m4", 4, 0 },
    };
    for (const Case& c : cases) {
        p.SMS_N = c.smsN;
        wcscpy(p.Tmpl, L"");
        EXPECT_TRUE(p.ReadMessage()) << c.smsN;
        EXPECT_STREQ(p.SMS, c.text) << c.smsN;
        EXPECT_EQ(p.SMS_N, c.smsNAfter);
        EXPECT_EQ(p.SmsCount, 4);
        std::wstring n(c.text + 1);
        EXPECT_EQ(std::wstring(p.Sender), L"Имя " + n) << "the display name, not the number";
        ULONGLONG t = (static_cast<ULONGLONG>(p.Time.dwHighDateTime) << 32) | p.Time.dwLowDateTime;
        EXPECT_EQ(t, TestTime(c.time));
        EXPECT_STREQ(p.Tmpl, L"parsed") << "handed to the parse after the fields were set";
    }
}

TEST_F(ReadMessageTest, AnEmptyFolderIsCreatedAndReadsNothing)
{
    TestFolder empty(s);
    s.RemoveFolder(empty.name);
    wcscpy(p.Capt, empty.name.c_str());
    p.SmsCount = 9;
    wcscpy(p.Tmpl, L"");
    EXPECT_FALSE(p.ReadMessage());
    EXPECT_EQ(p.SmsCount, 0);
    EXPECT_STREQ(p.SMS, NO_DATA_TEXT);
    EXPECT_STREQ(p.Sender, L"");
    EXPECT_EQ(p.SMS_N, HIST_NEWEST);
    EXPECT_STREQ(p.Tmpl, L"") << "nothing parsed";
    EXPECT_TRUE(s.RemoveFolder(empty.name)) << "made by the read";
}

TEST_F(ReadMessageTest, AnEmptyCaptionReadsNothing)
{
    p.Capt[0] = 0;
    p.SmsCount = 7;
    EXPECT_FALSE(p.ReadMessage());
    EXPECT_EQ(p.SmsCount, 7);
    EXPECT_STREQ(p.SMS, NO_DATA_TEXT);
}

TEST_F(ReadMessageTest, OnlyAStoreNamedExactlySmsIsUsed)
{
    RegistrySnapshot names(HKEY_CURRENT_USER, L"Software\\HandheldPlatform\\MessageStores");
    SetString(HKEY_CURRENT_USER, L"Software\\HandheldPlatform\\MessageStores", L"SMS", L"sms");
    p.SmsCount = 5;
    EXPECT_FALSE(p.ReadMessage());
    EXPECT_EQ(p.SmsCount, 5);
    EXPECT_STREQ(p.SMS, NO_DATA_TEXT);
}

TEST_F(ReadMessageTest, LongTextsAreCutToTheirFields)
{
    TestFolder big(s);
    std::wstring text(1000, L'Я');
    std::wstring name(100, L'N');
    s.Add(big.folder, text, L"1", TestTime(1), name);
    wcscpy(p.Capt, big.name.c_str());
    wmemset(p.Sender, L'x', 31);
    EXPECT_TRUE(p.ReadMessage());
    EXPECT_EQ(std::wstring(p.SMS), text.substr(0, 259));
    EXPECT_EQ(std::wstring(p.Sender), name.substr(0, 31));
}

}  // namespace
