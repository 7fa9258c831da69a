/*
 * Tests the engine that reads values out of a message by a parse string such as "Баланс %bm".
 * SplitParseString cuts the string into fields, each with a letter, a type and the literal before
 * it. MatchFields then walks the text with one cursor: it finds a field's literal, runs the
 * scanner for its type and hands the value to an IValueSink, while an outcome number passes from
 * field to field. The scanners are tested alone on a TextCursor first, then through whole matches,
 * and finally with pseudo-random input and with explanations of each field. Most tests are tables
 * whose numbers are value lengths and cursor positions.
 */
#include <gtest/gtest.h>

#include "ParseString.h"

#include <cwchar>
#include <string>
#include <vector>

namespace {

// Records every value handed to the profile, as "letter type=value;" entries.
class RecordingSink : public IValueSink {
public:
    // Values are appended and never cleared, so each match needs a sink of its own. Returning true
    // tells the matcher that the value was taken.
    bool Store(Utf16 letter, Utf16 type, const Utf16* value) override
    {
        stored += letter;
        stored += type;
        stored += L'=';
        stored += value;
        stored += L';';
        return true;
    }
    std::wstring stored;
};

// Splits and matches in one step. The given outcome is the one the match starts from, the returned
// one is where it ended, and stored is overwritten with what this match alone produced. Lengths
// are passed explicitly, so a NUL inside a string does not shorten it.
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
    // A literal belongs to the field that follows it, so "от " goes to n and ", сумма " to s. The
    // closing " руб" has no field after it and appears nowhere in the list.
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
    // A field needs two characters after the percent sign. A literal keeps its first 15
    // characters: "Ваш баланс составляет " becomes "Ваш баланс сост". Where no field is expected,
    // the null literal skips the second check.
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
    // Surplus fields are dropped without an error, and count must stop at the capacity because
    // callers use it as the bound when they index the array.
    EXPECT_EQ(f.count, PARSE_MAX_FIELDS);
}

// ---- scanners ----

struct ScanCase {
    wchar_t type;
    const wchar_t* text;
    const wchar_t* value;
    // The length of the value for types d, t, f, m and w, with 0 for nothing found. Types c and s
    // give 1 even when their value is empty.
    int result;
    size_t cursorAfter;
};

// Dates and times share one scanner and differ in the separator written to the value. Any other
// type is read as a string without terminator, which takes the rest of the text. The array
// reference makes the compiler reject buffers of another size.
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
    // In "Баланс: 1 234,56 р." the amount begins at 8 and covers 8 characters, so the cursor ends
    // at 16 while the value "1234.56" has 7. In "..12..30-45" the leading dots are skipped and the
    // doubled ones count as one separator, giving "12:30:45". A scanner that finds nothing uses
    // the text up, as "без даты" with the cursor at 8 shows.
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
        // The cursor points into text without owning it, so the string has to live as long as the
        // cursor is used.
        TextCursor cur = { text.c_str(), text.size(), 0 };
        Utf16 value[PARSE_VALUE_CHARS];
        const int result = Scan(c.type, cur, value);
        EXPECT_STREQ(value, c.value) << c.type << L" on " << text;
        EXPECT_EQ(result, c.result) << c.type << L" on " << text;
        EXPECT_EQ(cur.pos, c.cursorAfter) << c.type << L" on " << text;
    }
}

TEST(ParseStringScanners, MoneyReadsGroupsOfDigitsAsBanksWriteThem)
{
    // A comma before exactly three digits groups thousands if one to three digits other than a
    // lone 0 stand before it: "5,000" is 5000, but "0,500" and "1234,567" are decimals. A single
    // point stays decimal, so "12.500" keeps it, unless a second point or a decimal comma follows,
    // as in "1.892,00". If the groups do not work out, the first separator is taken as the decimal
    // one: "1,234,567,89" gives 1.234.
    struct Case {
        // Some literals in the table are split after a \x escape because the escape would
        // otherwise swallow the digits that follow it.
        const wchar_t* text;
        const wchar_t* value;
        size_t cursorAfter;
    } cases[] = {
        // Groups of thousands with commas, a decimal point after them.
        { L"Spisano 1,892.00 RUB", L"1892.00", 16 },
        { L"45,250.50", L"45250.50", 9 },
        { L"-1,234,567.89 ", L"-1234567.89", 13 },
        { L"Rs.5,000 debited", L"5000", 8 },
        { L"1,234,567", L"1234567", 9 },
        { L"5,000, karta", L"5000", 5 },
        { L"5,000.", L"5000.", 6 },           // a point ending the amount, as «7,» does
        { L"1,234,567,89", L"1.234", 5 },     // groups of two after three: no grouping
        // Indian grouping: two-digit groups before the last three.
        { L"INR 1,50,000.00", L"150000.00", 15 },
        { L"12,34,567", L"1234567", 9 },
        { L"123,45,678", L"123.45", 6 },      // not a grouping: three digits before two
        // Groups with points, a decimal comma after them.
        { L"1.892,00", L"1892.00", 8 },
        { L"1.000.000 руб", L"1000000", 9 },
        { L"1.234.567,5", L"1234567.5", 11 },
        // Spaces of every kind between groups.
        { L"1\x00A0" L"234,56", L"1234.56", 8 },
        { L"12\x202F" L"500", L"12500", 6 },
        { L"1 234,56 р.", L"1234.56", 8 },
        // A minus sign right before the digits.
        { L"\x2212" L"150,00", L"-150.00", 7 },
        { L"\x2212 150", L"150", 5 },
        { L"Покупка - 500", L"500", 13 },     // a detached minus is not a sign
        // What is a decimal stays one.
        { L"-12'500.5", L"-12500.5", 9 },
        { L"7,", L"7.", 2 },
        { L"12.50", L"12.50", 5 },
        { L"1,5", L"1.5", 3 },
        { L"12,50 р", L"12.50", 5 },
        { L"BHD 12.500", L"12.500", 10 },     // a single point with three digits
        { L"0,500", L"0.500", 5 },            // a lone 0 before the comma
        { L"-0,500", L"-0.500", 6 },
        { L"1234,567", L"1234.567", 8 },      // four digits before: no grouping
        { L"1 234,567", L"1234.567", 9 },
        { L"1,2,3", L"1.2", 3 },
    };
    for (const Case& c : cases) {
        const std::wstring text = c.text;
        TextCursor cur = { text.c_str(), text.size(), 0 };
        Utf16 value[PARSE_VALUE_CHARS];
        const int result = ScanMoney(cur, value);
        EXPECT_STREQ(value, c.value) << text;
        // The result counts the characters written to the value, not those read: "1,892.00" gives
        // 7 for its 8 characters.
        EXPECT_EQ(result, static_cast<int>(std::wcslen(c.value))) << text;
        EXPECT_EQ(cur.pos, c.cursorAfter) << text;
        EXPECT_FALSE(cur.tooLong) << text;
    }
}

TEST(ParseStringScanners, ANumberThatDoesNotFitStoresNothing)
{
    // 47 characters are the most a value holds. The expected values in the table point into this
    // string, so it has to outlive them.
    const std::wstring fits(47, L'9');
    // The limit applies to the finished value, separators included: 46 digits and ",5" make 46 + 1
    // + 1 = 48 characters, one too many. Group spaces are not stored, yet 1 followed by sixteen
    // groups of three still makes 49 digits.
    struct Case {
        wchar_t type;
        std::wstring text;
        const wchar_t* value;
        bool tooLong;
    } cases[] = {
        { 'f', L"x " + fits + L" y", fits.c_str(), false },
        { 'm', L"x " + fits + L" y", fits.c_str(), false },
        { 'f', L"x " + fits + L"9", L"", true },
        { 'm', L"x " + fits + L"9", L"", true },
        { 'f', std::wstring(60, L'9'), L"", true },
        { 'm', std::wstring(60, L'9'), L"", true },
        { 'm', std::wstring(46, L'1') + L",5", L"", true },             // the fraction too
        { 'f', std::wstring(47, L'1') + L".", L"", true },
        { 'm', L"1,234" + std::wstring(44, L'0'), L"", true },
        { 'm', L"1" + std::wstring(47, L'2'), L"", true },
        { 'm', [] { std::wstring t = L"1"; for (int i = 0; i < 16; ++i) t += L" 222"; return t; }(), L"", true },  // across group spaces
    };
    for (const Case& c : cases) {
        TextCursor cur = { c.text.c_str(), c.text.size(), 0 };
        Utf16 value[PARSE_VALUE_CHARS];
        const int result = Scan(c.type, cur, value);
        EXPECT_STREQ(value, c.value) << c.type << L" on " << c.text;
        EXPECT_EQ(result, static_cast<int>(std::wcslen(c.value))) << c.type << L" on " << c.text;
        // An amount that does not fit leaves an empty value and a result of 0, just like a text
        // without digits; this flag tells the two apart.
        EXPECT_EQ(cur.tooLong, c.tooLong) << c.type << L" on " << c.text;
    }
}

TEST(ParseStringScanners, StopAtFortySevenCharacters)
{
    const std::wstring digits(60, L'7');
    const std::wstring letters(60, L'ж');
    // Numbers that do not fit store nothing (above); dates, times and words are cut.
    for (wchar_t type : { L'd', L't', L'w' }) {
        // The two leading characters are skipped as separators, so the value starts at index 2 and
        // its 47 characters end at 49, where the cursor must stop.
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
    // A word leaves the cursor behind its 47th character, but a string without terminator moves it
    // to the end: 47 characters are kept and all 60 are consumed.
    EXPECT_EQ(ScanString(cur, value, nullptr, 0), 1);
    EXPECT_EQ(std::wstring(value), letters.substr(0, 47));
    EXPECT_EQ(cur.pos, text.size()) << "the rest of the text is used up";
}

TEST(ParseStringScanners, StringEndsAtTheNextLiteralEvenWhenCut)
{
    // The terminator starts at index 50, behind the 47 characters that fit. Cutting the value must
    // not cut the search, or the next field would not find its literal at the cursor.
    const std::wstring text = std::wstring(50, L'a') + L", сумма 5";
    const std::wstring term = L", сумма ";
    TextCursor cur = { text.c_str(), text.size(), 0 };
    Utf16 value[PARSE_VALUE_CHARS];
    EXPECT_EQ(ScanString(cur, value, term.c_str(), term.size()), 1);
    EXPECT_EQ(std::wstring(value), std::wstring(47, L'a'));
    EXPECT_EQ(cur.pos, 50u) << "on the terminator, for the next field to find";

    cur.pos = 3;
    // An empty terminator is found at the cursor itself, so nothing is read and the cursor stays.
    // That differs from nullptr, which means no terminator and takes the rest.
    EXPECT_EQ(ScanString(cur, value, L"", 0), 1);
    EXPECT_STREQ(value, L"") << "an empty terminator";
    EXPECT_EQ(cur.pos, 3u);
}

// ---- matching ----

TEST(ParseStringMatch, ExamplesAndEdgeCases)
{
    const std::wstring sixty(60, L'9');
    const std::wstring rest(60, L'ё');
    // The outcome is the result of the field scanned last, so "Баланс:10 Долг:5" ends with 2, the
    // length of "10", although the literal of c is missing. A scan that finds nothing sets it to
    // 0. With "abcdefghijklmnop7q %bf" the literal ends after its 15th character, so the scanner
    // starts at p and meets the 7 long before the 12.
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
        { L"%nf", sixty, L"", 0 },                                      // too long: nothing
        { L"%nw", sixty, L"nw=" + sixty.substr(0, 47) + L";", 47 },      // a word is cut
        { L"%nm x%bf", sixty.substr(0, 47) + L" x5", L"nm=" + sixty.substr(0, 47) + L";bf=5;", 1 },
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
    // The 3 passed in counts as success, so a stores an empty value; b then scans 5, and its
    // length 1 replaces the 3.
    EXPECT_EQ(Match(L"%ax %bm", L"x 5", stored, 3), 1);
    EXPECT_EQ(stored, L"ax=;bm=5;") << "a field without scanner inherits the earlier outcome";

    // A literal that is not found leaves the outcome as it was.
    EXPECT_EQ(Match(L"нет%bm", L"5", stored, 4), 4);
    EXPECT_EQ(stored, L"");
    // Here a scan did run and found nothing, so its 0 replaces the 4, while the missing literal
    // above left the 4 alone.
    EXPECT_EQ(Match(L"%bm", L"x", stored, 4), 0);
}

TEST(ParseStringMatch, AnyTextStaysWithinItsBuffers)
{
    // A huge text, lone surrogates and a NUL within the given length.
    std::wstring big(200000, L'щ');
    big[1000] = 0xD800;
    // The length is passed along, so this NUL must not end the search: the literal lies beyond
    // index 200000.
    big[1001] = 0;
    big[150000] = 0xDC00;
    big += L" итог 42";
    std::wstring stored;
    EXPECT_EQ(Match(L"итог %tm", big, stored), 2);
    EXPECT_EQ(stored, L"tm=42;");

    EXPECT_EQ(Match(L"%ss", big, stored), 1);
    // The entry is "ss=", 47 characters of value and the semicolon, 51 in all, although the field
    // consumed more than 200000.
    EXPECT_EQ(stored.size(), 3u + 47 + 1);
    // Surrogate halves are no word characters: the first word is Я alone, and the second field
    // skips the half after it to reach the 1.
    EXPECT_EQ(Match(L"%aw%bw", std::wstring(L"\xD800\xDFFFЯ\xDC00") + L"1", stored), 1);
    EXPECT_EQ(stored, L"aw=Я;bw=1;");

    // The text is handled unit by unit. ScanChar takes the first half by itself without looking
    // for its partner, and ScanMoney passes over the next two units to the 5.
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
    // An empty text is found at the starting position, the end of the text included, but a start
    // beyond the end fails.
    EXPECT_TRUE(FindText(sms.c_str(), sms.size(), sms.size(), L"", 0, at));
    EXPECT_EQ(at, sms.size());
    EXPECT_FALSE(FindText(sms.c_str(), sms.size(), sms.size() + 1, L"", 0, at));

    const wchar_t unterminated[3] = { L'a', L'b', L'c' };
    EXPECT_EQ(BoundedLength(unterminated, 3), 3u);
    // The literal has 6 elements with its own terminator, and counting stops at the first NUL,
    // index 2. Without any NUL, as above, the limit itself is returned.
    EXPECT_EQ(BoundedLength(L"ab\0cd", 6), 2u);
}

TEST(ParseStringText, SearchAgreesWithAPlainSearchAtEveryPlace)
{
    // Texts of every length around the eight characters tested at once, the keyword at
    // every place, near misses (first and last character right, middle wrong) before it.
    const std::wstring keywords[] = { L"Б", L"Ба", L"Бал", L"Баланс", L"abcdefghijklmnopq" };
    int checked = 0;
    for (const std::wstring& k : keywords) {
        for (size_t length = 0; length <= 40; ++length) {
            for (size_t place = 0; place <= length; ++place) {
                std::wstring text(length, L'x');
                // A near miss needs a middle character to spoil, so keywords of one or two letters
                // go without. A long keyword placed three characters further on overwrites the
                // tail of its own miss.
                if (k.size() >= 3 && place + k.size() <= length) {
                    std::wstring miss = k;
                    miss[1] = L'?';
                    text.replace(place, k.size(), miss);
                }
                if (place + k.size() + 3 <= length)
                    text.replace(place + 3, k.size(), k);
                for (size_t from = 0; from <= length; from += 3) {
                    size_t at = 12345;
                    // The standard library's search is the reference, for absent keywords too:
                    // when place is close to the end, no real keyword fits into the text.
                    const size_t want = text.find(k, from);
                    const bool found = FindText(text.c_str(), text.size(), from, k.c_str(), k.size(), at);
                    ASSERT_EQ(found, want != std::wstring::npos) << text << L" " << k << L" from " << from;
                    if (found) {
                        ASSERT_EQ(at, want) << text << L" " << k << L" from " << from;
                    }
                    ++checked;
                }
            }
        }
    }
    // Guards against loops that run through too few combinations and would pass without testing
    // much.
    EXPECT_GT(checked, 10000);
}

TEST(ParseStringVariables, FieldsOfLettersOnly)
{
    // Both characters must be letters, so %1m and %a1 give nothing, and %c ends too early. After
    // %% the search resumes at the second percent sign and finds ab, whereas SplitParseString
    // takes the second % as a letter.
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
    // The percent sign fills 3 of the 29 places, so that fields come up often enough to keep the
    // matcher busy.
    static const wchar_t alphabet[] = { L'%', L'%', L'%', L'0', L'5', L'9', L'.', L',', L'-', L'\'', L' ', L':',
                                        L'/', L'a', L'm', L'f', L's', L'c', L'd', L't', L'w', L'x', L'Б', L'я',
                                        0xD800, 0xDFFF, 0x0660, L'"', 0 };
    // The seed is passed by reference and starts from a fixed number, so every run sees the same
    // sequence of texts. Unsigned overflow simply wraps. The shift by 8 leaves out the low bits,
    // which repeat quickly in this kind of generator.
    seed = seed * 1103515245u + 12345u;
    // The remainder by maxLength + 1 allows lengths from 0 to maxLength, so empty texts occur as
    // well.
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
    bool Store(Utf16, Utf16, const Utf16* value) override
    {
        ++stores;
        // BoundedLength returns its limit when it meets no NUL, so reaching the limit means the
        // value is not terminated within its buffer.
        if (BoundedLength(value, PARSE_VALUE_CHARS) >= PARSE_VALUE_CHARS)
            ++overlong;
        return true;
    }
    int stores = 0;
    int overlong = 0;
};

TEST(ParseStringRobustness, RandomParseStringsAndTextsStayWithinTheirBuffers)
{
    unsigned seed = 12345;
    struct Guarded {
        ParseFieldList fields;
        // Placed behind the field list, so a write past the end of the list would change it. It is
        // set anew before each split and checked after the match.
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
        // The starting outcome cycles through 0, 1 and 2, so that fields without a scanner are
        // tried both after a failure and after a success.
        const int outcome = MatchFields(g.fields, sms.c_str(), sms.size(), round % 3, sink);
        ASSERT_GE(outcome, 0);
        // 47 is the longest value and with it the largest result of a scanner; the outcomes passed
        // in are smaller.
        ASSERT_LE(outcome, 47);
        ASSERT_EQ(sink.overlong, 0) << parse;
        ASSERT_EQ(g.canary, 0xC0FFEEu) << parse;
        stores += sink.stores;
    }
    EXPECT_GT(stores, 1000) << "the random inputs reach the scanners";
}

}  // namespace

namespace {

// ---- the amount found by the text after it ----

TEST(ParseStringAmountBefore, SplitsItsTextsAndMakesAMoneyVariable)
{
    // The texts between < and > belong to the field before them, not to the next literal, so c
    // gets " остаток ". Without a > they run up to the next percent sign: d keeps the space in
    // "EUR ", and f is left with an empty literal.
    const std::wstring parse = L"%b<RUB|RUR|р.> остаток %cm %d<EUR %e<USD%fm";
    ParseFieldList f;
    SplitParseString(parse.c_str(), parse.size(), f);
    ASSERT_EQ(f.count, 5);
    EXPECT_EQ(f.fields[0].type, FIELD_AMOUNT_BEFORE);
    EXPECT_STREQ(f.fields[0].follow, L"RUB|RUR|р.");
    EXPECT_STREQ(f.fields[1].literal, L" остаток ");
    EXPECT_STREQ(f.fields[2].follow, L"EUR ") << "without >: up to the next field";
    EXPECT_STREQ(f.fields[3].follow, L"USD");
    EXPECT_STREQ(f.fields[4].literal, L"");

    std::wstring found;
    ForEachVariableField(parse.c_str(), parse.size(), [&](Utf16 letter, Utf16 type) {
        found += letter;
        found += type;
        found += L' ';
    });
    // The < is not a letter, yet b, d and e are reported with type m, so they become ordinary
    // money variables.
    EXPECT_EQ(found, L"bm cm dm em fm ");
}

TEST(ParseStringAmountBefore, TakesTheNumberRightBeforeOneOfItsTexts)
{
    // One digit more than a value holds. The amount is then refused as a whole, not cut.
    const std::wstring digits48(48, L'9');
    // The texts are searched from the cursor on, and an occurrence without a number before it is
    // passed over: "RUB: pokupka 99,90RUB" gives 99.90. With several texts the earliest in the
    // message wins, not the first in the list, so <EUR|RUB> takes 150.00 from "150.00 EUR = 13 000
    // RUB". The cursor then stands behind the text found, which is why a second %b<RUB> reads the
    // next amount. Numbers in front of the field's own literal are out of reach.
    struct Case {
        std::wstring parse, sms, stored;
        int outcome;
    } cases[] = {
        { L"%b<RUB|RUR|р.>", L"Pokupka 150.00 RUB", L"bm=150.00;", 6 },
        { L"%b<RUB|RUR|р.>", L"Spisanie: 150.00 RUB", L"bm=150.00;", 6 },
        { L"%b<RUB|RUR|р.>", L"150.00 RUB, karta *1234", L"bm=150.00;", 6 },
        { L"%b<RUB|RUR|р.>", L"Karta *1234: 1,892.00RUR", L"bm=1892.00;", 7 },
        { L"%b<RUB|RUR|р.>", L"Остаток 1 234,56 р.", L"bm=1234.56;", 7 },
        { L"%b<RUB|RUR|р.>", L"Остаток 1\x00A0" L"234,56\x00A0р.", L"bm=1234.56;", 7 },
        { L"%b<RUB>", L"RUB: pokupka 99,90RUB", L"bm=99.90;", 5 },          // the first RUB has no number
        { L"%b<RUB>", L"15.03 150.00 RUB", L"bm=150.00;", 6 },              // not the date before it
        { L"%b<RUB>", L"\x2212" L"500 RUB", L"bm=-500;", 4 },
        { L"%b<RUB>", L"150.00 EUR = 13 000 RUB", L"bm=13000;", 5 },
        { L"%b<EUR|RUB>", L"150.00 EUR = 13 000 RUB", L"bm=150.00;", 6 },   // the earliest text
        { L"Ostatok: %b<RUB>", L"Pokupka 150.00 RUB. Ostatok: 2 000,50 RUB", L"bm=2000.50;", 7 },
        { L"%a<RUB> karta *%cw", L"150.00 RUB karta *1234", L"am=150.00;cw=1234;", 4 },
        { L"%a<RUB>%b<RUB>", L"1 RUB 2 RUB", L"am=1;bm=2;", 1 },            // the cursor moves past it
        // Glued to a currency by a point: the number after the point.
        { L"%b<debited>", L"Rs.5,000.00 debited", L"bm=5000.00;", 7 },
        { L"%b<debited>", L"INR.500 debited", L"bm=500;", 3 },
        { L"%b<RUB>", L"Limit RUB", L"", 0 },
        { L"%b<RUB>", L"150.00", L"", 0 },
        { L"%b<>", L"150.00", L"", 0 },                                     // no text: nothing
        { L"%b<RUB>", digits48 + L" RUB", L"", 0 },                         // too long
        { L"Ostatok %b<RUB>", L"5 RUB Ostatok RUB", L"", 0 },               // not before the literal's end
        // Not a letter before <: no scanner, as before.
        { L"%bm %1<RUB>", L"5 RUB", L"bm=5;1<=;", 1 },
    };
    for (const Case& c : cases) {
        std::wstring stored;
        EXPECT_EQ(Match(c.parse, c.sms, stored), c.outcome) << c.parse << L" on " << c.sms;
        EXPECT_EQ(stored, c.stored) << c.parse << L" on " << c.sms;
    }
}

TEST(ParseStringScanners, ASpaceJoinsOnlyGroupsOfThousands)
{
    // A space joins when one to three digits stand before it and exactly three after it. "1 234
    // 567,89" is thus one amount, while "8512 1870.00" stops after 8512 with the cursor at 5, and
    // "1 234 56" keeps 1234 and leaves the last group.
    struct Case {
        const wchar_t* text;
        const wchar_t* value;
        size_t cursorAfter;
    } cases[] = {
        { L"*8512 1870.00 RUB", L"8512", 5 },      // a card number, then the amount
        { L"8512 187", L"8512", 4 },                 // four digits before: no grouping
        { L"12 34", L"12", 2 },                      // a group of two: not a grouping
        { L"1 2345", L"1", 1 },
        { L"48 310,55 RUB", L"48310.55", 9 },
        { L"1 234 567,89", L"1234567.89", 12 },
        { L"300 000 RUB", L"300000", 7 },
        { L"1 234 56", L"1234", 5 },                 // the group after is not of three
        { L"-1 250,00", L"-1250.00", 9 },
    };
    for (const Case& c : cases) {
        const std::wstring text = c.text;
        TextCursor cur = { text.c_str(), text.size(), 0 };
        Utf16 value[PARSE_VALUE_CHARS];
        ScanMoney(cur, value);
        EXPECT_STREQ(value, c.value) << text;
        EXPECT_EQ(cur.pos, c.cursorAfter) << text;
    }
}

TEST(ParseStringAmountHere, TakesOnlyTheNumberRightAfterTheLiteral)
{
    // Between the literal and the number nothing but spaces may stand, no-break ones included, so
    // "kredit do 300 000" is refused instead of searched. In "Zahlung -45,00" the hyphen is the
    // literal of b: it ends the string before it and is used up, so the amount is 45.00 without a
    // sign.
    struct Case {
        std::wstring parse, sms, stored;
        int outcome;
    } cases[] = {
        { L"%b<RUB>", L"Karta *8512 1870.00 RUB", L"bm=1870.00;", 7 },
        { L"Dostupno: %b=", L"Karta *1234: pokupka 1 250,00 RUB. Dostupno: 48 310,55 RUB", L"bm=48310.55;", 8 },
        { L"Dostupno: %b=", L"Zorkobank: Dostupno: kredit do 300 000 RUB bez spravok!", L"", 0 },
        { L"Dostupno:%b=", L"Dostupno:\x00A0-12,50", L"bm=-12.50;", 6 },
        { L"Bal: INR %b=", L"Avl Bal: INR 1,250.50 as on 12-03", L"bm=1250.50;", 7 },
        { L"Ostatok %b= RUB %cm", L"Ostatok 5 RUB 7", L"bm=5;cm=7;", 1 },  // matching goes on after the amount
        { L"Ostatok %b=", L"Ostatok", L"", 0 },
        { L"%b=", L"  15", L"bm=15;", 2 },
        // Text passed over by a field of no variable, then the amount right after its glue.
        { L"Bal%_sINR %b=", L"Avl Bal as of 12/05: INR 5,000", L"_s= as of 12/05: ;bm=5000;", 4 },
        { L"KARTA%_s;%b=", L"POKUPKA;KARTA *1234;1250.00 RUB", L"_s= *1234;bm=1250.00;", 7 },
        { L"KARTA%_s;%b=", L"BLOK;KARTA *1234;OSTATOK 5.00 RUB", L"_s= *1234;", 0 },
        { L"Zahlung%_s-%b=", L"Zahlung -45,00 EUR", L"_s= ;bm=45.00;", 5 },
        // Not a letter before =: no scanner, as before.
        { L"%bm %1=", L"5 RUB", L"bm=5;1==;", 1 },
    };
    for (const Case& c : cases) {
        std::wstring stored;
        EXPECT_EQ(Match(c.parse, c.sms, stored), c.outcome) << c.parse << L" on " << c.sms;
        EXPECT_EQ(stored, c.stored) << c.parse << L" on " << c.sms;
    }
    // The explanation says why it stopped, and %b= makes a money variable.
    const std::wstring parse = L"Dostupno: %b=", sms = L"Dostupno: kredit 300 RUB";
    ParseFieldList fields;
    SplitParseString(parse.c_str(), parse.size(), fields);
    RecordingSink sink;
    static TemplateExplanation e;
    MatchFields(fields, sms.c_str(), sms.size(), 0, sink, &e);
    // The 300 further on must not be taken: "kredit" stands where the number should be, so
    // matching stops at field 0.
    EXPECT_EQ(e.stoppedAt, 0);
    EXPECT_EQ(e.fields[0].verdict, FIELD_NO_AMOUNT_HERE);
    std::wstring found;
    ForEachVariableField(parse.c_str(), parse.size(), [&](Utf16 l, Utf16 t) { found += l; found += t; });
    EXPECT_EQ(found, L"bm");
}

// ---- explanations ----

// Stores only letters a to m, like a profile without variables for the rest.
class PickySink : public IValueSink {
public:
    // Returning false refuses the value. The matcher then reports FIELD_DROPPED but goes on with
    // the next field.
    bool Store(Utf16 letter, Utf16, const Utf16*) override { return letter >= 'a' && letter <= 'm'; }
};

TEST(ParseStringExplain, EachFieldSaysWhatItReadOrWhyMatchingStopped)
{
    const std::wstring fits(47, L'9');
    // In "x 5 RUB 7" the first field is scanned from the 5 at index 2 to 7, just behind RUB,
    // although its value is one character; the next literal is then the space at 7. A stop at -1
    // means that every field was passed, even if a value was dropped, as z is in the "1 x 2" case.
    struct Case {
        std::wstring parse, sms;
        int stoppedAt;
        // per field: verdict, literalAt, scanFrom, scanEnd, value
        struct Field {
            // Positions are indexes into the message, with scanEnd just behind the last character
            // used. A literalAt of -1 stands both for a field without a literal and for a literal
            // that was not found; the verdict tells which.
            int verdict, literalAt, scanFrom, scanEnd;
            const wchar_t* value;
        } fields[3];
    } cases[] = {
        { L"Баланс: %bm р.", L"Баланс: 12,50 р.", -1,
          { { FIELD_STORED, 0, 8, 13, L"12.50" } } },
        { L"Баланс:%bm Кредит:%cm", L"Баланс:10 Долг:5", 1,
          { { FIELD_STORED, 0, 7, 9, L"10" }, { FIELD_LITERAL_MISSING, -1, -1, -1, L"" } } },
        { L"Баланс %bm", L"Баланс нет", 0,
          { { FIELD_NOTHING_SCANNED, 0, 7, 10, L"" } } },
        { L"%nm", fits + L"9", 0,
          { { FIELD_TOO_LONG, -1, 0, 47, L"" } } },
        { L"%b<RUB> %cm", L"x 5 RUB 7", -1,
          { { FIELD_STORED, -1, 2, 7, L"5" }, { FIELD_STORED, 7, 8, 9, L"7" } } },
        { L"%b<RUB>", L"RUB", 0,
          { { FIELD_NO_AMOUNT_BEFORE, -1, 0, 0, L"" } } },
        { L"%zm %ax %bm", L"1 x 2", -1,
          { { FIELD_DROPPED, -1, 0, 1, L"1" }, { FIELD_NO_SCANNER, 1, 2, 2, L"" }, { FIELD_STORED, 3, 4, 5, L"2" } } },
        { L"%ax %bm %cm", L"1 2", 0,
          { { FIELD_NO_SCANNER_FIRST, -1, 0, 0, L"" }, { FIELD_NOT_REACHED, -1, -1, -1, L"" } } },
    };
    for (const Case& c : cases) {
        ParseFieldList fields;
        SplitParseString(c.parse.c_str(), c.parse.size(), fields);
        PickySink sink;
        // Being static, the record keeps the contents of the previous case, so the match has to
        // rewrite what is checked here, the fields it never reached included.
        static TemplateExplanation e;
        MatchFields(fields, c.sms.c_str(), c.sms.size(), 0, sink, &e);
        EXPECT_EQ(e.stoppedAt, c.stoppedAt) << c.parse;
        EXPECT_EQ(e.fieldCount, fields.count) << c.parse;
        // Rows may list fewer than three fields; the rest are zero-initialized, and a null value
        // ends the comparison. The bound on i comes before the array access.
        for (int i = 0; i < fields.count && i < 3 && c.fields[i].value; ++i) {
            const auto& want = c.fields[i];
            const FieldExplanation& got = e.fields[i];
            EXPECT_EQ(got.verdict, want.verdict) << c.parse << L" field " << i;
            EXPECT_EQ(got.literalAt, want.literalAt) << c.parse << L" field " << i;
            EXPECT_EQ(got.scanFrom, want.scanFrom) << c.parse << L" field " << i;
            EXPECT_EQ(got.scanEnd, want.scanEnd) << c.parse << L" field " << i;
            EXPECT_STREQ(got.value, want.value) << c.parse << L" field " << i;
        }
    }
}

}  // namespace
