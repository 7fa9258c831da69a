#include <gtest/gtest.h>

#include "Strings.h"

#include <cwchar>
#include <string>
#include <vector>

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

namespace {

TEST(Strings, LimitedTextsAreCutAtWholeCharacters)
{
    const std::wstring emoji = L"\xD83D\xDE00";  // one character, two code units
    const std::wstring thirty(30, L'ж');
    const struct {
        std::wstring text;
        size_t limit;
        size_t kept;
    } cases[] = {
        { thirty + emoji, 31, 30 },     // the pair would be split: both halves go
        { thirty + emoji, 32, 32 },     // it fits whole
        { thirty + emoji, 40, 32 },     // the terminator comes first
        { emoji + emoji, 1, 0 },
        { emoji + emoji, 3, 2 },
        { L"abc", 2, 2 },
        { L"", 5, 0 },
        { std::wstring(1, L'\xDC00') + L"x", 1, 1 },  // a lone second half is no pair to keep
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WholeCharsLength(c.text.c_str(), c.limit), c.kept) << c.limit << " " << c.text.size();
        std::vector<WCHAR> out(c.limit + 1, L'#');
        CopyWholeChars(out.data(), out.size(), c.text.c_str());
        EXPECT_EQ(std::wstring(out.data()), c.text.substr(0, c.kept));
    }
}

}  // namespace
