#include <gtest/gtest.h>

#include "ParseString.h"

#include <string>
#include <vector>

namespace {

// Records every value handed to the profile, as "letter type=value;" entries.
class RecordingSink : public IValueSink {
public:
    void Store(Utf16 letter, Utf16 type, const Utf16* value) override
    {
        stored += letter;
        stored += type;
        stored += L'=';
        stored += value;
        stored += L';';
    }
    std::wstring stored;
};

int Match(const std::wstring& parse, const std::wstring& sms, std::wstring& stored, int outcome = 0)
{
    ParseFieldList fields;
    SplitParseString(parse.c_str(), parse.size(), fields);
    RecordingSink sink;
    outcome = MatchFields(fields, sms.c_str(), sms.size(), outcome, sink);
    stored = sink.stored;
    return outcome;
}

// ---- splitting ----

TEST(ParseStringSplit, FieldsTakeLetterTypeAndTheLiteralBefore)
{
    const std::wstring parse = L"от %ns, сумма %sm руб";
    ParseFieldList f;
    SplitParseString(parse.c_str(), parse.size(), f);
    ASSERT_EQ(f.count, 2);
    EXPECT_EQ(f.fields[0].letter, L'n');
    EXPECT_EQ(f.fields[0].type, L's');
    EXPECT_STREQ(f.fields[0].literal, L"от ");
    EXPECT_EQ(f.fields[1].letter, L's');
    EXPECT_EQ(f.fields[1].type, L'm');
    EXPECT_STREQ(f.fields[1].literal, L", сумма ");
    EXPECT_STREQ(f.fields[1].value, L"");
}

TEST(ParseStringSplit, StrayPercentAndLongLiterals)
{
    struct Case {
        const wchar_t* parse;
        int count;
        const wchar_t* firstLiteral;  // of the last field
    } cases[] = {
        { L"Баланс %b", 0, nullptr },       // one character after %: no field
        { L"%", 0, nullptr },
        { L"Баланс %bm%", 1, L"Баланс " },  // a trailing % adds nothing
        { L"Баланс %bm%c", 1, L"Баланс " },
        { L"%%m", 1, L"" },                 // the letter is %: the matcher takes any character
        { L"Ваш баланс составляет %bf", 1, L"Ваш баланс сост" },
        { L"abcdefghijklmnopqrstuvwxyz%am0123456789abcdefghij%bm", 2, L"0123456789abcde" },
    };
    for (const Case& c : cases) {
        const std::wstring parse = c.parse;
        ParseFieldList f;
        SplitParseString(parse.c_str(), parse.size(), f);
        ASSERT_EQ(f.count, c.count) << parse;
        if (c.firstLiteral) {
            EXPECT_STREQ(f.fields[f.count - 1].literal, c.firstLiteral) << parse;
        }
    }
}

TEST(ParseStringSplit, AnOverlongParseStringKeepsTheFieldsThatFit)
{
    std::wstring parse;
    for (int i = 0; i < 200; ++i)
        parse += L"%am";
    ParseFieldList f;
    SplitParseString(parse.c_str(), parse.size(), f);
    EXPECT_EQ(f.count, PARSE_MAX_FIELDS);
}

// ---- scanners ----

struct ScanCase {
    wchar_t type;
    const wchar_t* text;
    const wchar_t* value;
    int result;
    size_t cursorAfter;
};

int Scan(wchar_t type, TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS])
{
    switch (type) {
    case 'd': return ScanDateTime(cur, value, '/');
    case 't': return ScanDateTime(cur, value, ':');
    case 'f': return ScanFloat(cur, value);
    case 'm': return ScanMoney(cur, value);
    case 'w': return ScanWord(cur, value);
    case 'c': return ScanChar(cur, value);
    default: return ScanString(cur, value, nullptr, 0);
    }
}

TEST(ParseStringScanners, ReadTheirValuesAndStopWhereTheTablesSay)
{
    const ScanCase cases[] = {
        { 'd', L"15.03.2008", L"15/03/2008", 10, 10 },
        { 't', L"12-30", L"12:30", 5, 5 },
        { 'd', L"15.03. ", L"15/03/", 6, 6 },  // finishes at the space in the third group's start
        { 'd', L"от 1,2:3 x", L"1/2/3", 5, 8 },
        { 'd', L"5 мая", L"5", 1, 1 },          // first group ended by a non-separator
        { 'd', L"без даты", L"", 0, 8 },
        { 't', L"..12..30-45", L"12:30:45", 8, 11 },
        { 'f', L"1.2.3", L"1.2.3", 5, 5 },
        { 'f', L"abc -5 x", L"-5", 2, 6 },
        { 'f', L"5-3", L"5", 1, 1 },           // a minus ends the number
        { 'f', L"- 7", L"7", 1, 3 },           // a minus without a digit is skipped
        { 'f', L",5", L"5", 1, 2 },            // separators before the number are skipped
        { 'f', L"1,", L"1.", 2, 2 },
        { 'f', L"нет цифр", L"", 0, 8 },
        { 'f', L"x-", L"", 0, 2 },
        { 'm', L"Баланс: 1 234,56 р.", L"1234.56", 7, 16 },
        { 'm', L"-12'500.5", L"-12500.5", 8, 9 },
        { 'm', L"7,", L"7.", 2, 2 },
        { 'm', L"1 р", L"1", 1, 1 },           // a space without a digit after it ends the amount
        { 'm', L"1,2,3", L"1.2", 3, 3 },       // one decimal point only
        { 'm', L"12.5 000", L"12.5", 4, 4 },
        { 'm', L"5-3", L"5", 1, 1 },
        { 'm', L"Остаток 50,00р", L"50.00", 5, 13 },
        { 'w', L", Привет123 мир", L"Привет123", 9, 11 },
        { 'w', L"...", L"", 0, 3 },
        { 'c', L"Ж!", L"Ж", 1, 1 },
        { 'c', L"", L"", 1, 0 },
        { 's', L"весь текст", L"весь текст", 1, 10 },
    };
    for (const ScanCase& c : cases) {
        const std::wstring text = c.text;
        TextCursor cur = { text.c_str(), text.size(), 0 };
        Utf16 value[PARSE_VALUE_CHARS];
        const int result = Scan(c.type, cur, value);
        EXPECT_STREQ(value, c.value) << c.type << L" on " << text;
        EXPECT_EQ(result, c.result) << c.type << L" on " << text;
        EXPECT_EQ(cur.pos, c.cursorAfter) << c.type << L" on " << text;
    }
}

TEST(ParseStringScanners, StopAtFortySevenCharacters)
{
    const std::wstring digits(60, L'7');
    const std::wstring letters(60, L'ж');
    for (wchar_t type : { L'd', L't', L'f', L'm', L'w' }) {
        const std::wstring text = L", " + (type == L'w' ? letters : digits) + L" y";
        TextCursor cur = { text.c_str(), text.size(), 0 };
        Utf16 value[PARSE_VALUE_CHARS];
        EXPECT_EQ(Scan(type, cur, value), 47) << type;
        EXPECT_EQ(std::wstring(value), text.substr(2, 47)) << type;
        EXPECT_EQ(cur.pos, 49u) << type << ": the scan ends after the 47th character";
    }
    // Separators count as characters of the value.
    const std::wstring date = L"1.2." + digits;
    TextCursor cur = { date.c_str(), date.size(), 0 };
    Utf16 value[PARSE_VALUE_CHARS];
    EXPECT_EQ(ScanDateTime(cur, value, '/'), 47);
    EXPECT_EQ(std::wstring(value), L"1/2/" + digits.substr(0, 43));

    const std::wstring text = letters;
    cur = { text.c_str(), text.size(), 0 };
    EXPECT_EQ(ScanString(cur, value, nullptr, 0), 1);
    EXPECT_EQ(std::wstring(value), letters.substr(0, 47));
    EXPECT_EQ(cur.pos, text.size()) << "the rest of the text is used up";
}

TEST(ParseStringScanners, StringEndsAtTheNextLiteralEvenWhenCut)
{
    const std::wstring text = std::wstring(50, L'a') + L", сумма 5";
    const std::wstring term = L", сумма ";
    TextCursor cur = { text.c_str(), text.size(), 0 };
    Utf16 value[PARSE_VALUE_CHARS];
    EXPECT_EQ(ScanString(cur, value, term.c_str(), term.size()), 1);
    EXPECT_EQ(std::wstring(value), std::wstring(47, L'a'));
    EXPECT_EQ(cur.pos, 50u) << "on the terminator, for the next field to find";

    cur.pos = 3;
    EXPECT_EQ(ScanString(cur, value, L"", 0), 1);
    EXPECT_STREQ(value, L"") << "an empty terminator";
    EXPECT_EQ(cur.pos, 3u);
}

// ---- matching ----

TEST(ParseStringMatch, ExamplesAndEdgeCases)
{
    const std::wstring sixty(60, L'9');
    const std::wstring rest(60, L'ё');
    struct Case {
        std::wstring parse, sms, stored;
        int outcome;
    } cases[] = {
        { L"%bm", L"Остаток 50,00р", L"bm=50.00;", 5 },
        { L"Баланс %bf руб", L"Баланс 1 234,56 руб", L"bf=1;", 1 },
        { L"Баланс:%bm Кредит:%cm", L"Баланс:10 Долг:5", L"bm=10;", 2 },
        { L"от %ns, сумма %sm", L"от Иванов, сумма 100", L"ns=Иванов;sm=100;", 3 },
        { L"Текст: %ts", L"Текст: " + rest, L"ts=" + rest.substr(0, 47) + L";", 1 },
        { L"Баланс %b", L"Баланс 5", L"", 0 },
        { L"%nf", sixty, L"nf=" + sixty.substr(0, 47) + L";", 47 },
        { L"%as, %bm", L"без запятой 5", L"as=без запятой 5;", 1 },  // b finds no ", "
        { L"%as%bf", L"x5", L"as=;bf=5;", 1 },                       // empty terminator
        { L"%bf %cf", L"1 x", L"bf=1;", 0 },                           // c finds nothing
        { L"%bm и %cm", L"1 и 2 и 3", L"bm=1;cm=2;", 1 },
        { L"%ac%bc%cc", L"ab", L"ac=a;bc=b;cc=;", 1 },                 // c at the end: empty
        // Literals are the first 15 characters of their run; the scanners read the rest.
        { L"abcdefghijklmnop7q %bf", L"abcdefghijklmnop7q 12", L"bf=7;", 1 },
        { L"abcdefghijklmnopq %bw", L"abcdefghijklmnopq xyz", L"bw=pq;", 2 },
        { L"abcdefghijklmnopq%bs", L"abcdefghijklmnopq-end", L"bs=pq-end;", 1 },
        // No scanner for x: an empty value when the field before succeeded.
        { L"%bm %ax", L"5 x", L"bm=5;ax=;", 1 },
        { L"%ax %bm", L"5 x", L"", 0 },
        { L"%bm", L"нет цифр", L"", 0 },
        { L"%bm", L"", L"", 0 },
    };
    for (const Case& c : cases) {
        std::wstring stored;
        EXPECT_EQ(Match(c.parse, c.sms, stored), c.outcome) << c.parse << L" on " << c.sms;
        EXPECT_EQ(stored, c.stored) << c.parse << L" on " << c.sms;
    }
}

TEST(ParseStringMatch, TheOutcomeIsCarriedIntoTheNextMatch)
{
    std::wstring stored;
    EXPECT_EQ(Match(L"%ax %bm", L"x 5", stored, 3), 1);
    EXPECT_EQ(stored, L"ax=;bm=5;") << "a field without scanner inherits the earlier outcome";

    // A literal that is not found leaves the outcome as it was.
    EXPECT_EQ(Match(L"нет%bm", L"5", stored, 4), 4);
    EXPECT_EQ(stored, L"");
    EXPECT_EQ(Match(L"%bm", L"x", stored, 4), 0);
}

TEST(ParseStringMatch, AnyTextStaysWithinItsBuffers)
{
    // A huge text, lone surrogates and a NUL within the given length.
    std::wstring big(200000, L'щ');
    big[1000] = 0xD800;
    big[1001] = 0;
    big[150000] = 0xDC00;
    big += L" итог 42";
    std::wstring stored;
    EXPECT_EQ(Match(L"итог %tm", big, stored), 2);
    EXPECT_EQ(stored, L"tm=42;");

    EXPECT_EQ(Match(L"%ss", big, stored), 1);
    EXPECT_EQ(stored.size(), 3u + 47 + 1);
    EXPECT_EQ(Match(L"%aw%bw", std::wstring(L"\xD800\xDFFFЯ\xDC00") + L"1", stored), 1);
    EXPECT_EQ(stored, L"aw=Я;bw=1;");

    const Utf16 surrogates[] = { 0xDBFF, 0xDFFF, 0xD800, L'5' };
    TextCursor cur = { surrogates, 4, 0 };
    Utf16 value[PARSE_VALUE_CHARS];
    EXPECT_EQ(ScanChar(cur, value), 1);
    EXPECT_EQ(value[0], 0xDBFF);
    EXPECT_EQ(ScanMoney(cur, value), 1);
    EXPECT_STREQ(value, L"5");
}

TEST(ParseStringText, KeywordAndSearch)
{
    const std::wstring sms = L"Баланс 5 руб";
    EXPECT_TRUE(ContainsKeyword(sms.c_str(), sms.size(), L"", 0));
    EXPECT_TRUE(ContainsKeyword(sms.c_str(), sms.size(), L"руб", 3));
    EXPECT_FALSE(ContainsKeyword(sms.c_str(), sms.size(), L"баланс", 6)) << "case-sensitive";
    EXPECT_FALSE(ContainsKeyword(sms.c_str(), 3, L"Баланс", 6)) << "only within the length";
    size_t at = 0;
    EXPECT_TRUE(FindText(sms.c_str(), sms.size(), sms.size(), L"", 0, at));
    EXPECT_EQ(at, sms.size());
    EXPECT_FALSE(FindText(sms.c_str(), sms.size(), sms.size() + 1, L"", 0, at));

    const wchar_t unterminated[3] = { L'a', L'b', L'c' };
    EXPECT_EQ(BoundedLength(unterminated, 3), 3u);
    EXPECT_EQ(BoundedLength(L"ab\0cd", 6), 2u);
}

TEST(ParseStringVariables, FieldsOfLettersOnly)
{
    const std::wstring parse = L"%rm руб %1m %a1 %бж %%ab %c";
    std::wstring found;
    ForEachVariableField(parse.c_str(), parse.size(), [&](Utf16 letter, Utf16 type) {
        found += letter;
        found += type;
        found += L' ';
    });
    EXPECT_EQ(found, L"rm бж ab ");
}

}  // namespace

namespace {

// Texts from a small alphabet rich in what the engine reacts to: %, digits, separators,
// letters of both scripts, surrogate halves, NUL.
std::wstring RandomText(unsigned& seed, size_t maxLength)
{
    static const wchar_t alphabet[] = { L'%', L'%', L'%', L'0', L'5', L'9', L'.', L',', L'-', L'\'', L' ', L':',
                                        L'/', L'a', L'm', L'f', L's', L'c', L'd', L't', L'w', L'x', L'Б', L'я',
                                        0xD800, 0xDFFF, 0x0660, L'"', 0 };
    seed = seed * 1103515245u + 12345u;
    const size_t length = (seed >> 8) % (maxLength + 1);
    std::wstring text;
    for (size_t i = 0; i < length; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += alphabet[(seed >> 8) % (sizeof(alphabet) / sizeof(alphabet[0]))];
    }
    return text;
}

class CheckingSink : public IValueSink {
public:
    void Store(Utf16, Utf16, const Utf16* value) override
    {
        ++stores;
        if (BoundedLength(value, PARSE_VALUE_CHARS) >= PARSE_VALUE_CHARS)
            ++overlong;
    }
    int stores = 0;
    int overlong = 0;
};

TEST(ParseStringRobustness, RandomParseStringsAndTextsStayWithinTheirBuffers)
{
    unsigned seed = 12345;
    struct Guarded {
        ParseFieldList fields;
        unsigned canary;
    };
    Guarded g;
    int stores = 0;
    for (int round = 0; round < 10000; ++round) {
        const std::wstring parse = RandomText(seed, 400);
        const std::wstring sms = RandomText(seed, 600);
        g.canary = 0xC0FFEEu;
        SplitParseString(parse.c_str(), parse.size(), g.fields);
        ASSERT_LE(g.fields.count, PARSE_MAX_FIELDS);
        for (int i = 0; i < g.fields.count; ++i)
            ASSERT_LT(BoundedLength(g.fields.fields[i].literal, PARSE_LITERAL_CHARS), size_t(PARSE_LITERAL_CHARS));
        CheckingSink sink;
        const int outcome = MatchFields(g.fields, sms.c_str(), sms.size(), round % 3, sink);
        ASSERT_GE(outcome, 0);
        ASSERT_LE(outcome, 47);
        ASSERT_EQ(sink.overlong, 0) << parse;
        ASSERT_EQ(g.canary, 0xC0FFEEu) << parse;
        stores += sink.stores;
    }
    EXPECT_GT(stores, 1000) << "the random inputs reach the scanners";
}

}  // namespace
