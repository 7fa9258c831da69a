/*
 * Checks how CProfile::FormatDisplayString expands the % escapes of a display string into a buffer
 * of 260 characters, and which float it returns: that of the first numeric escape, or 0 without
 * one. The DisplayStrings tests get a new profile each from their fixture, change its fields or
 * variables and run the formatter through Expand. ReadAnsiNumber is tested on plain text, and
 * IsBuiltInEscape against the formatter's own output. The last test feeds the formatter
 * pseudo-random strings and checks that it neither leaves out the terminator nor writes past the
 * buffer.
 */
#include <gtest/gtest.h>

#include "DisplayFormat.h"
#include "Profile.h"

#include <cfloat>
#include <cmath>
#include <string>

namespace {

// wcsncpy adds no terminator when the value has 47 characters or more; the zeroed struct supplies
// it, so tests may pass longer text and get it cut.
CVariable Var(wchar_t letter, wchar_t type, const std::wstring& value)
{
    CVariable v = {};
    v.Ch[0] = letter;
    v.Ch[1] = type;
    wcsncpy(v.WV, value.c_str(), 47);
    return v;
}

// A UTC FILETIME for a local date and time.
FILETIME LocalTime(WORD year, WORD month, WORD day, WORD hour, WORD minute)
{
    SYSTEMTIME local = {};
    local.wYear = year;
    local.wMonth = month;
    local.wDay = day;
    local.wHour = hour;
    local.wMinute = minute;
    SYSTEMTIME utc;
    // A null zone means the machine's current one, so the %D and %T texts expected below hold
    // wherever the tests run, as long as the formatter converts back to local time.
    TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc);
    FILETIME ft;
    SystemTimeToFileTime(&utc, &ft);
    return ft;
}

class DisplayStrings : public testing::Test {
protected:
    void SetUp() override
    {
        wcscpy(p.Capt, L"Баланс");
        p.Time = LocalTime(2008, 3, 15, 12, 5);
        // Counted from 0, while %S shows one more: 0 here gives the "1" expected of %S.
        p.SMS_N = 0;
        p.Variables.Append(Var('r', 'm', L"123.45"));
        p.Variables.Append(Var('d', 'd', L"15/03/2008"));
    }
    std::wstring Expand(const std::wstring& display, float* value = nullptr)
    {
        WCHAR out[260];
        const float v = p.FormatDisplayString(display.c_str(), out);
        if (value)
            *value = v;
        return out;
    }
    CProfile p;
};

TEST_F(DisplayStrings, ExampleRows)
{
    struct Row {
        const wchar_t* display;
        const wchar_t* output;
        float value;
    } rows[] = {
        { L"%C: %r р.", L"Баланс: 123.45 р.", 123.45f },
        { L"%D %T", L"15/03 12:05", 0.0f },
        { L"%d %r", L"15/03/2008 123.45", 123.45f },
        { L"%S) %r", L"1) 123.45", 1.0f },
        { L"%r%C", L"123.45%C", 123.45f },
        { L"%q!", L"!", 0.0f },
        { L"%r / %S", L"123.45 / 1", 123.45f },  // only the first numeric escape counts
        { L"", L"", 0.0f },
        { L"без escapes", L"без escapes", 0.0f },
        { L"%r%", L"123.45%", 123.45f },
        { L"итог %", L"итог ", 0.0f },           // a closing % adds nothing
        { L"%%r", L"r", 0.0f },                  // %% names the variable %, and r is copied
        { L"%rm руб", L"123.45m руб", 123.45f }, // the type letter is just the next character
    };
    for (const Row& r : rows) {
        float value = -1;
        EXPECT_EQ(Expand(r.display, &value), r.output) << r.display;
        // An exact comparison: the text must be read to the very float the compiler makes of the
        // same decimal literal.
        EXPECT_EQ(value, r.value) << r.display;
    }
}

TEST_F(DisplayStrings, BuiltInEscapes)
{
    wcscpy(p.Fltr, L"Связь");
    wcscpy(p.Tmpl, L"основной");
    wcscpy(p.Sender, L"Оператор");
    // Like SMS_N, Index is counted from 0, so %G shows 3. In the longer string below, %S is the
    // only numeric escape, which makes the value 5.
    p.Index = 2;
    p.SMS_N = 4;
    float value = -1;
    EXPECT_EQ(Expand(L"%G", &value), L"3");
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(Expand(L"%F|%O|%P|%S", &value), L"Связь|основной|Оператор|5");
    EXPECT_EQ(value, 5.0f);
    p.Capt[0] = 0;
    EXPECT_EQ(Expand(L"%C", &value), L"");
    EXPECT_EQ(value, 0.0f);

    // No SMS read yet: the time is unknown.
    p.Time = FILETIME{};
    EXPECT_EQ(Expand(L"%D %T"), L"--/-- --:--");
    p.Time = LocalTime(2009, 1, 2, 3, 4);
    EXPECT_EQ(Expand(L"%D %T"), L"02/01 03:04");
}

TEST_F(DisplayStrings, UpperCaseBuiltInsWinLowerCaseNameVariables)
{
    p.Variables.Empty();
    const struct {
        wchar_t letter;
        const wchar_t* value;
    } vars[] = { { 'C', L"9" }, { 'c', L"2c" }, { 'S', L"8" }, { 's', L"3s" }, { 'g', L"4g" }, { 'A', L"7" } };
    for (const auto& v : vars)
        p.Variables.Append(Var(v.letter, 'm', v.value));
    float value = -1;
    EXPECT_EQ(Expand(L"%C %c %S %s %g %A", &value), L"Баланс 2c 1 3s 4g 7");
    EXPECT_EQ(value, 2.0f) << "%c is the first numeric escape; the variable C is never shown";
}

// The letters the teaching and template dialogs refuse are exactly those whose variable
// the formatter never shows.
TEST_F(DisplayStrings, BuiltInEscapeSaysWhichVariablesCannotBeShown)
{
    // No built-in escape yields this text with the fixture's fields, so finding it in the output
    // proves that the variable was shown.
    const wchar_t marker[] = L"777.25";
    for (wchar_t x = 0x21; x < 0x7f; ++x) {
        p.Variables.Empty();
        p.Variables.Append(Var(x, 'm', marker));
        const std::wstring display = std::wstring(L"%") + x;
        const bool shown = Expand(display) == marker;
        EXPECT_EQ(IsBuiltInEscape(x), !shown) << char(x);
    }
    // The loop above only compares the two functions with each other and would still pass if both
    // lost a letter; this pins the eight letters themselves.
    for (const wchar_t x : { L'C', L'D', L'F', L'G', L'O', L'P', L'S', L'T' })
        EXPECT_TRUE(IsBuiltInEscape(x)) << char(x);
}

TEST_F(DisplayStrings, WhichEscapesAreNumeric)
{
    struct Row {
        wchar_t type;
        const wchar_t* text;
        float value;
    } rows[] = {
        { 'm', L"-12500.5", -12500.5f },
        { 'f', L"1.2.3", 1.2f },
        { 'f', L"", 0.0f },
        { 'm', L"abc", 0.0f },  // not a number, and still the turn
        { 'd', L"15/03/2008", 7.0f },  // not numeric: the next escape counts
        { 's', L"42", 7.0f },
        { 'm', L"99999999999999999999999999999999999999999999999", HUGE_VALF },
    };
    for (const Row& r : rows) {
        p.Variables.Empty();
        p.Variables.Append(Var('a', r.type, r.text));
        // The second escape is always worth 7, so a result of 7 means %a was passed over, and 0
        // means it took the turn without holding a number.
        p.Variables.Append(Var('b', 'f', L"7"));
        float value = -1;
        Expand(L"%a %b", &value);
        EXPECT_EQ(value, r.value) << r.type << L" " << r.text;
    }
    // The first variable of the letter decides, whatever the types of the others.
    p.Variables.Empty();
    p.Variables.Append(Var('a', 's', L"1"));
    p.Variables.Append(Var('a', 'm', L"2"));
    float value = -1;
    EXPECT_EQ(Expand(L"%a", &value), L"1");
    EXPECT_EQ(value, 0.0f);
}

TEST(DisplayNumbers, ReadAsAtofDoes)
{
    // Reading stops at the first character that does not fit: "0x10" gives the 0 before the x,
    // "1e+" drops the exponent that has no digits, and a comma or space ends the number. Too large
    // a number becomes an infinity of its sign.
    struct Row {
        const char* text;
        float value;
    } rows[] = {
        { "123.45", 123.45f }, { "  -1.5e3x", -1500.0f }, { "+.5", 0.5f }, { "-.5", -0.5f },
        { "7.", 7.0f },        { "1e", 1.0f },            { "1e+", 1.0f }, { "2E-1", 0.2f },
        { "0x10", 0.0f },      { "inf", 0.0f },           { "nan", 0.0f }, { ".", 0.0f },
        { "-", 0.0f },         { "", 0.0f },              { "1 234", 1.0f }, { "1,5", 1.0f },
        { "3.4028235e38", FLT_MAX }, { "1e39", HUGE_VALF }, { "-1e39", -HUGE_VALF }, { "1e-50", 0.0f },
        { "0.1", 0.1f },
    };
    for (const Row& r : rows)
        EXPECT_EQ(ReadAnsiNumber(r.text), r.value) << r.text;
    // Only the first 47 bytes are read.
    EXPECT_EQ(ReadAnsiNumber((std::string(46, '0') + "12").c_str()), 1.0f);
}

TEST_F(DisplayStrings, OutputStopsAt259Characters)
{
    // 33 escapes with a space each, every variable holding 47 characters.
    const std::wstring letters = L"abehijklmnqruvwxyzABEHIJKLMNQRUVW";
    ASSERT_EQ(letters.size(), 33u);
    p.Variables.Empty();
    std::wstring display, full;
    for (size_t i = 0; i < letters.size(); ++i) {
        // Each variable repeats a different character, so text from the wrong variable would show.
        // The letters leave out those of the built-in escapes, and o, which is needed below.
        std::wstring value(47, static_cast<wchar_t>(L'А' + i));
        p.Variables.Append(Var(letters[i], 's', value));
        display += L'%';
        display += letters[i];
        display += L' ';
        full += value + L' ';
    }
    ASSERT_EQ(display.size(), 99u);
    // Each escape yields 48 characters with its space, so the limit falls inside a value: five
    // whole ones make 240, and 19 characters of the sixth follow.
    EXPECT_EQ(Expand(display), full.substr(0, 259));

    // Plain text and a numeric escape beyond the limit: its value still counts.
    p.Variables.Append(Var('o', 'm', L"5"));
    float value = -1;
    EXPECT_EQ(Expand(std::wstring(300, L'я') + L"%o", &value), std::wstring(259, L'я'));
    EXPECT_EQ(value, 5.0f);
}

TEST_F(DisplayStrings, AnyContentIsCopiedAsItStands)
{
    // Unpaired surrogates are copied one by one, and one of them even names a variable, which
    // expands to 9.
    const wchar_t display[] = { 0xD800, L'%', L'r', 0xDC00, L'%', 0xDFFF, L'x', 0 };
    p.Variables.Append(Var(0xDFFF, 'm', L"9"));
    float value = -1;
    EXPECT_EQ(Expand(display, &value), std::wstring(L"\xD800") + L"123.45" + wchar_t(0xDC00) + L"9x");
    EXPECT_EQ(value, 123.45f);

    // Fields of the profile without terminator are read within their capacity.
    std::fill(std::begin(p.Capt), std::end(p.Capt), L'к');
    EXPECT_EQ(Expand(L"%C"), std::wstring(32, L'к'));
    WCHAR out[260];
    EXPECT_EQ(p.FormatDisplayString(nullptr, out), 0.0f);
    EXPECT_STREQ(out, L"");
}

}  // namespace

namespace {

TEST(DisplayRobustness, AnyDisplayStringStaysWithinTheOutput)
{
    CProfile p;
    wcscpy(p.Capt, std::wstring(31, L'К').c_str());
    for (wchar_t c : { L'a', L'%', L'm', wchar_t(0xD800), L' ' })
        p.Variables.Append(Var(c, 'm', std::wstring(47, L'7')));
    // The canary lies directly behind the buffer, so a write of even one character too many
    // changes it.
    struct Guarded {
        WCHAR out[260];
        unsigned canary;
    } g;
    static const wchar_t alphabet[] = { L'%', L'%', L'a', L'm', L'C', L'D', L'G', L'S', L'T', L' ', 0xD800, L'я' };
    unsigned seed = 7;
    for (int round = 0; round < 3000; ++round) {
        std::wstring display;
        seed = seed * 1103515245u + 12345u;
        // The fixed seed repeats the same strings in every run. Lengths go from 0 to 699, so many
        // outputs reach the limit.
        const size_t length = (seed >> 8) % 700;
        for (size_t i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            display += alphabet[(seed >> 8) % (sizeof(alphabet) / sizeof(alphabet[0]))];
        }
        g.canary = 0xC0FFEEu;
        const float value = p.FormatDisplayString(display.c_str(), g.out);
        ASSERT_LE(wcsnlen(g.out, 260), 259u) << display;
        ASSERT_EQ(g.canary, 0xC0FFEEu) << display;
        // Only these values exist here: none, a variable's 47 sevens, %G and %S.
        ASSERT_TRUE(value == 0.0f || std::isinf(value) || value == 1.0f || value == 30001.0f)
            << display;
    }
}

}  // namespace
