/*
 * Checks how CRegKey moves text and numbers between the registry and fixed fields. The tests store
 * chosen bytes under one key, then read them through CRegKey, or write through it and look at the
 * raw bytes. A refused read has to leave the caller's variable as it was, so fields and numbers
 * start with a recognisable value.
 */
#include <gtest/gtest.h>

#include "RegKey.h"
#include "TestSupport.h"

#include <string>

namespace {

const wchar_t kKey[] = L"SOFTWARE\\Zarnik\\SaldovikRegKeyTest";

class RegKeyText : public testing::Test {
protected:
    RegistrySnapshot snapshot{ HKEY_CURRENT_USER, kKey };
};

// Whatever bytes a value holds, the field ends up terminated inside its capacity, and a
// value too long for it is not taken.
TEST_F(RegKeyText, FieldIsAlwaysTerminatedWhateverTheStoredBytes)
{
    struct Case {
        const char* what;
        std::vector<BYTE> stored;
        // The result ReadText must give. Where it is false, expected is the text that was in the
        // field before.
        bool taken;
        std::wstring expected;
    };
    // Turns text into its stored bytes, two for a character. The terminator can be copied because
    // c_str() has one behind the last character.
    auto chars = [](const std::wstring& s, bool terminator) {
        std::vector<BYTE> b(reinterpret_cast<const BYTE*>(s.c_str()),
                            reinterpret_cast<const BYTE*>(s.c_str()) + (s.size() + (terminator ? 1 : 0)) * 2);
        return b;
    };
    const std::wstring seven(7, L'x'), eight(8, L'y');
    std::vector<BYTE> odd = chars(L"abc", false);
    // Seven bytes: three whole characters and half of a fourth.
    odd.push_back('d');
    const Case cases[] = {
        { "7 characters with terminator fill a field of 8", chars(seven, true), true, seven },
        { "8 characters with terminator are too long", chars(eight, true), false, L"old" },
        { "8 characters without terminator fill it with no room left", chars(eight, false), false, L"old" },
        { "a shorter text without terminator", chars(L"abc", false), true, L"abc" },
        { "an odd byte count drops the half character", odd, true, L"abc" },
        { "a REG_DWORD read as text", { 'A', 0, 'B', 0 }, true, L"AB" },
        { "an empty value", {}, true, L"" },
        { "an embedded terminator ends the text", chars(std::wstring(L"ab\0cd", 5), true), true, L"ab" },
    };
    for (const Case& c : cases) {
        SetRaw(HKEY_CURRENT_USER, kKey, L"T", REG_SZ, c.stored.data(), static_cast<DWORD>(c.stored.size()));
        // ReadText is told of 8 characters, so the ninth shows a write past the end.
        WCHAR field[8 + 1];
        field[8] = L'#';  // a guard behind the field
        wcscpy(field, L"old");
        CRegKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
        EXPECT_EQ(key.ReadText(L"T", field, 8), c.taken) << c.what;
        EXPECT_EQ(std::wstring(field), c.expected) << c.what;
        EXPECT_EQ(field[8], L'#') << c.what;
    }
}

TEST_F(RegKeyText, MissingValueLeavesTheField)
{
    // Another value makes the key exist, so Open succeeds and just the value T is missing.
    SetDword(HKEY_CURRENT_USER, kKey, L"Other", 1);
    WCHAR field[8] = L"keep";
    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    EXPECT_FALSE(key.ReadText(L"T", field, 8));
    EXPECT_STREQ(field, L"keep");
}

TEST_F(RegKeyText, DwordTakesExactlyFourBytesOfAnyType)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    int value = 5;
    key.WriteRaw(L"Two", REG_BINARY, "\x01\x02", 2);
    // Two characters and the terminator, two bytes each, make 6.
    key.WriteRaw(L"Six", REG_SZ, L"ab", 6);
    key.WriteRaw(L"Bin", REG_BINARY, "\x01\x02\x03\x04", 4);
    EXPECT_FALSE(key.ReadDword(L"Two", &value));
    EXPECT_FALSE(key.ReadDword(L"Six", &value));
    // Neither refused read, too short or too long, has touched the number.
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(key.ReadDword(L"Bin", &value));
    // The lowest byte is stored first, so 01 02 03 04 reads as 0x04030201.
    EXPECT_EQ(value, 0x04030201);
}

TEST_F(RegKeyText, WritesTextWithItsTerminator)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    key.WriteText(L"T", L"Баланс");
    DWORD type = 0;
    std::vector<BYTE> bytes = GetRaw(HKEY_CURRENT_USER, kKey, L"T", &type);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // Six letters and the terminator make 7 characters of two bytes.
    EXPECT_EQ(bytes.size(), 14u);
}

}  // namespace
