#include <gtest/gtest.h>

#include "Strings.h"

#include <cwchar>

namespace {

TEST(Strings, ResourceModuleIsSelectedOnce)
{
    g_hInstance = GetModuleHandleW(nullptr);
    g_hResModule = nullptr;
    EXPECT_FALSE(SelectResourceModule());
    EXPECT_EQ(g_hResModule, g_hInstance);

    HINSTANCE other = reinterpret_cast<HINSTANCE>(GetModuleHandleW(L"kernel32.dll"));
    g_hInstance = other;
    EXPECT_TRUE(SelectResourceModule());
    EXPECT_EQ(g_hResModule, GetModuleHandleW(nullptr)) << "a later call changes nothing";
    g_hInstance = GetModuleHandleW(nullptr);
}

TEST(Strings, LoadedStringsEndAtTheirLastCharacter)
{
    g_hInstance = g_hResModule = GetModuleHandleW(nullptr);
    const struct {
        UINT id;
        const wchar_t* text;
    } cases[] = {
        { 5511, L"Нет" },
        { 5513, L"Да" },
        { 5519, L"Конец блока" },  // last of its block: nothing in the table terminates it
        { 5512, L"" },             // even ids are empty
        { 7001, L"" },             // no such string
    };
    for (const auto& c : cases) {
        LPCWSTR text = LoadStr(c.id);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.text) << c.id;
        EXPECT_EQ(wcslen(text), wcslen(c.text)) << c.id;
    }
    EXPECT_EQ(LoadStr(5511), LoadStr(5511)) << "the same text stays where it is";
}

}  // namespace
