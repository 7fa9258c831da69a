/*
 * Checks the text format that stores a profile: round trips, hand-written input, refusals with a
 * line number, and the merging of a read file into a profile. Data goes from a CProfile through
 * WriteProfileFile to UTF-8 text, through ReadProfileFile into a ProfileFileContents, and from
 * there through TakeProfileFile into the target profile. Reading keeps the pixel sizes of the
 * file's own screen class; they are converted when the file is taken. g_bHiRes is a global that
 * outlives a test, so the tests that build a profile with FillProfile set it first.
 */
#include <gtest/gtest.h>

#include "Learner.h"
#include "Reading.h"
#include "ProfileFile.h"
#include "Screen.h"

#include <cstring>
#include <string>

namespace {

// Encodes wide text as UTF-8, both to print messages and to build input files from wide literals.
// Input built this way does not depend on the character set the compiler uses for narrow literals.
std::string Utf8(const std::wstring& w)
{
    std::string out;
    for (size_t i = 0; i < w.size(); ++i) {
        unsigned long c = w[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < w.size()) {
            // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600, which then takes the four-byte branch. The second unit is consumed
            // here, so the loop must skip it.
            c = 0x10000 + ((c - 0xD800) << 10) + (w[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // The lead byte carries the top five bits and the next byte the low six: Ж, U+0416,
            // becomes D0 96.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// N is deduced from the array, so each field is checked against its own size. The function returns
// void because ASSERT_LT needs that; a failed check leaves the field as it was and returns from
// here, not from the caller.
template <size_t N>
void Set(WCHAR (&field)[N], const std::wstring& text)
{
    // Strictly less, to leave room for the terminator: a field of 32 takes at most 31 characters.
    ASSERT_LT(text.size(), N);
    wcscpy(field, text.c_str());
}

// Builds a taught example from an SMS and the place of the value in it, counted in wide characters
// from 0. A start of -1 with length 0 stands for an SMS that holds no value. The text is copied
// without being measured, so it must fit e.Text with its terminator, and var must have at least
// two characters.
CTaughtExample Example(const std::wstring& sms, int start, int length, const wchar_t* var = L"bm")
{
    CTaughtExample e = {};
    wcscpy(e.Text, sms.c_str());
    e.Start = start;
    e.Length = length;
    e.Var[0] = var[0];
    e.Var[1] = var[1];
    return e;
}

// A profile that uses every field, with texts at their limits and characters that need escaping.
void FillProfile(CProfile& p, CRecordArray<CRequest>& requests)
{
    // 31 characters fill the field up to its terminator. They are Cyrillic, two bytes each in
    // UTF-8, so a limit counted in bytes would show up here.
    Set(p.Capt, std::wstring(31, L'Ж'));
    Set(p.Numb, L"000100");
    Set(p.Fltr, L"Баланс \"кавычки\"\tтаб");
    Set(p.Zero, L"b\"0\"");
    Set(p.Log, L"C:\\logs\\баланс.txt");
    Set(p.LogTmpl, std::wstring(259, L'я'));
    CParseTemplate t = {};
    Set(t.Capt, L"Оператор \\ «ёлка»");
    Set(t.Numb, std::wstring(31, L'k'));
    Set(t.Text, L"Баланс:%bm");
    p.Templates.Append(t);
    Set(t.Capt, L"");
    Set(t.Numb, L"");
    // 258 letters and a line break make 259 characters, the longest parse string accepted. The
    // line break has to be escaped, since a text in the file must close on the line where it
    // opens.
    Set(t.Text, std::wstring(258, L'ф') + L"\n");
    p.Templates.Append(t);
    CDisplayItem d;
    d.SetDefaults();
    Set(d.Capt, std::wstring(99, L'щ'));
    Set(d.FntN, L"Courier New");
    d.Fnt = { 50, 1, 1, 0 };
    d.Clr = RGB(0x12, 0x34, 0xAB);
    d.CrClr = RGB(1, 2, 3);
    // The critical values test how floats are written: a plain fraction, 0.1 which has no exact
    // binary form, a whole number, and one far beyond the integer range. Each must come back as
    // exactly the same float.
    d.CrV = 50.5f;
    d.ThClr = 0;
    // A negative position shows that the sign survives the trip.
    d.Pos.x = -7;
    d.Pos.y = 301;
    d.Stale = 36;
    d.StClr = RGB(0x80, 0x81, 0x82);
    d.Alert = 1;
    p.DisplayItems.Append(d);
    d.SetDefaults();
    d.CrV = 0.1f;
    p.DisplayItems.Append(d);
    d.CrV = 50.0f;  // written 50, not 5e+01
    p.DisplayItems.Append(d);
    d.CrV = 3.0e20f;
    p.DisplayItems.Append(d);
    CRequest r = {};
    Set(r.Capt, L"Баланс");
    Set(r.Numb, L"000100");
    Set(r.Text, std::wstring(31, L'#'));
    requests.Append(r);
    // This request goes to 900 and not to the profile's number 000100, so the export must leave it
    // out. It keeps the Text of the request before it.
    Set(r.Capt, L"Чужой");
    Set(r.Numb, L"900");
    requests.Append(r);
    // The value starts after «Баланс: », which is 8 characters, and «237.50» is 6 long.
    p.Examples.Append(Example(L"Баланс: 237.50 руб.", 8, 6));
    p.Examples.Append(Example(L"Спасибо \t за \"ответ\"", -1, 0));
    p.Examples.Append(Example(L"50 из 50 руб", 6, 2, L"xf"));                         // the second «50»
    // 253 letters, a space, «1.00» and a soft hyphen add up to 259. The value begins right after
    // the space, at 253 + 1 = 254.
    p.Examples.Append(Example(std::wstring(253, L'ы') + L" 1.00\x00AD", 254, 4));  // 259 characters
    p.Examples.Append(Example(L"emoji \xD83D\xDE00 and a lone \xD800 surrogate", 0, 5));
}

// Writes the full profile, reads it back and compares field by field, so that a failure names the
// field that was lost. A field added to the format needs a value in FillProfile and a comparison
// here.
TEST(ProfileFile, ExportThenImportGivesBackEveryField)
{
    g_bHiRes = false;
    CProfile p;
    CRecordArray<CRequest> requests;
    FillProfile(p, requests);
    // The screen class is passed as high while g_bHiRes is false, so the flag found after reading
    // must have come from the file and not from the global.
    const std::string text = WriteProfileFile(p, true, requests);

    ProfileFileContents back;
    ProfileFileError error;
    ASSERT_TRUE(ReadProfileFile(text.data(), text.size(), back, error)) << error.line << ": " << Utf8(error.message)
                                                                         << "\n" << text;
    const CProfile& q = back.Profile;
    EXPECT_STREQ(q.Capt, p.Capt);
    EXPECT_STREQ(q.Numb, p.Numb);
    EXPECT_STREQ(q.Fltr, p.Fltr);
    EXPECT_STREQ(q.Zero, p.Zero);
    EXPECT_STREQ(q.Log, p.Log);
    EXPECT_STREQ(q.LogTmpl, p.LogTmpl);
    EXPECT_TRUE(back.HiRes);
    // The counts are asserted, not just expected, because the loops below index up to them.
    ASSERT_EQ(q.Templates.GetCount(), 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_STREQ(q.Templates[k].Capt, p.Templates[k].Capt);
        EXPECT_STREQ(q.Templates[k].Numb, p.Templates[k].Numb);
        EXPECT_STREQ(q.Templates[k].Text, p.Templates[k].Text);
    }
    ASSERT_EQ(q.DisplayItems.GetCount(), 4);
    // The line break in the searched text matters: without it «critical 50.5» of the first item
    // would match too.
    EXPECT_NE(text.find("  critical 50\n"), std::string::npos);
    for (int k = 0; k < 4; ++k) {
        const CDisplayItem &a = p.DisplayItems[k], &b = q.DisplayItems[k];
        EXPECT_STREQ(b.Capt, a.Capt);
        EXPECT_STREQ(b.FntN, a.FntN);
        EXPECT_EQ(0, memcmp(&a.Fnt, &b.Fnt, sizeof(a.Fnt))) << k;
        EXPECT_EQ(b.Clr, a.Clr);
        EXPECT_EQ(b.CrClr, a.CrClr);
        // Compared without tolerance, so the writer must put out enough digits to restore the same
        // float.
        EXPECT_EQ(b.CrV, a.CrV);
        EXPECT_EQ(b.ThClr, a.ThClr);
        EXPECT_EQ(b.Pos.x, a.Pos.x);
        EXPECT_EQ(b.Pos.y, a.Pos.y);
        EXPECT_EQ(b.Stale, a.Stale);
        EXPECT_EQ(b.StClr, a.StClr);
        EXPECT_EQ(b.Alert, a.Alert);
    }
    ASSERT_EQ(back.Requests.GetCount(), 1) << "only the request to the profile's number";
    EXPECT_STREQ(back.Requests[0].Capt, L"Баланс");
    EXPECT_STREQ(back.Requests[0].Numb, L"000100");
    EXPECT_STREQ(back.Requests[0].Text, requests[0].Text);
    const CRecordArray<CTaughtExample>& examples = p.Examples;
    ASSERT_EQ(q.Examples.GetCount(), examples.GetCount());
    for (int k = 0; k < examples.GetCount(); ++k) {
        EXPECT_STREQ(q.Examples[k].Text, examples[k].Text) << k;
        EXPECT_EQ(q.Examples[k].Start, examples[k].Start) << k;
        EXPECT_EQ(q.Examples[k].Length, examples[k].Length) << k;
        EXPECT_EQ(q.Examples[k].Var[0], examples[k].Var[0]) << k;
        EXPECT_EQ(q.Examples[k].Var[1], examples[k].Var[1]) << k;
    }
    // Written again, the file is the same, byte for byte.
    EXPECT_EQ(WriteProfileFile(back.Profile, back.HiRes, back.Requests), text);
}

// A profile of one account of its number says so in one line, which the file of any other
// profile does not have (a reader of before reads those as it did).
TEST(ProfileFile, AnAccountsProfileKeepsItsKeywordWithItsNumber)
{
    g_bHiRes = false;
    CProfile p;
    CRecordArray<CRequest> requests;
    FillProfile(p, requests);
    // The line is absent while Both is unset, not written as «no».
    EXPECT_EQ(WriteProfileFile(p, false, requests).find("keyword-with-number"), std::string::npos);
    p.Both = 1;
    const std::string text = WriteProfileFile(p, false, requests);
    // The line breaks on both sides require a whole unindented line, that is a header key and not
    // a field of some block.
    EXPECT_NE(text.find("\nkeyword-with-number yes\n"), std::string::npos);
    ProfileFileContents back;
    ProfileFileError error;
    ASSERT_TRUE(ReadProfileFile(text.data(), text.size(), back, error)) << Utf8(error.message);
    EXPECT_EQ(back.Profile.Both, 1);
    // Reading and taking are separate steps, and a field can get lost in either, so Both is
    // checked after each.
    CProfile taken;
    TakeProfileFile(back, taken, false, false, false);
    EXPECT_EQ(taken.Both, 1);
    EXPECT_EQ(WriteProfileFile(back.Profile, back.HiRes, back.Requests), text);
}

// Covers the freedom a hand-written file has: a byte order mark, a comment before the first key
// line, mixed line endings, blank lines, any indentation, missing keys, and «value» placed before
// «sms».
TEST(ProfileFile, TheFileReadsAsAPersonWouldWriteIt)
{
    // The first example names its value before its SMS, so the value can be located only once the
    // whole block is known.
    const std::string text = Utf8(
        L"\xFEFF# a comment\r\n"
        L"saldovik-profile 1\r\n"
        L"caption \"Баланс\"\n"
        L"   number \"000100\"\n"
        L"\n"
        L"templates 1\n"
        L"template\n"
        L"\tparse \"Баланс:%bm\"\n"
        L"examples 2\n"
        L"example\n"
        L"  value \"237.50\"\n"
        L"  sms \"Баланс: 237.50 руб.\"\n"
        L"  variable bm\n"
        L"example\n"
        L"  sms \"50 и 50\"\n"
        L"  value 2 \"50\"\n"
        L"  variable bm\n"
        L"end\n");
    ProfileFileContents back;
    ProfileFileError error;
    ASSERT_TRUE(ReadProfileFile(text.data(), text.size(), back, error)) << error.line << ": " << Utf8(error.message);
    EXPECT_STREQ(back.Profile.Capt, L"Баланс");
    EXPECT_STREQ(back.Profile.Fltr, L"") << "keys left out keep their defaults";
    EXPECT_FALSE(back.HiRes);
    ASSERT_EQ(back.Profile.Templates.GetCount(), 1);
    EXPECT_STREQ(back.Profile.Templates[0].Capt, L"");
    ASSERT_EQ(back.Profile.Examples.GetCount(), 2);
    EXPECT_EQ(back.Profile.Examples[0].Start, 8);
    EXPECT_EQ(back.Profile.Examples[0].Length, 6);
    // «value 2» asks for the second occurrence: in «50 и 50» the first is at 0 and the second at
    // 5.
    EXPECT_EQ(back.Profile.Examples[1].Start, 5);
}

// One file that must be refused, with the line and the part of the message expected for it.
struct Malformed {
    const char* name;
    // A std::string because many cases are put together from parts; its data and size go to the
    // reader, so the end of the text is given by the size.
    std::string text;
    // Counted from 1. When something is missing, it is the line where that is noticed, which can
    // lie after the faulty block.
    int line;
    const wchar_t* says;  // part of the message
};

std::string Head()
{
    return "saldovik-profile 1\ncaption \"B\"\nnumber \"000100\"\n";  // lines 1-3
}

// Runs each broken file through the reader and checks the refusal, its line, its message and that
// the output stays as it was.
TEST(ProfileFile, MalformedFilesAreRefusedWithTheLine)
{
    const Malformed cases[] = {
        { "empty", "", 1, L"empty" },
        { "no magic", "caption \"B\"\nend\n", 1, L"saldovik-profile 1" },
        { "other version", "saldovik-profile 2\nend\n", 1, L"version 1" },
        { "truncated before end", Head() + "templates 0\n", 5, L"cut short" },
        { "truncated in a template list", Head() + "templates 2\ntemplate\n  parse \"%bm\"\n", 7, L"cut short" },
        { "truncated inside a text", Head() + "keyword \"Бала", 4, L"closing \"" },
        { "unknown header key", Head() + "colour \"x\"\nend\n", 4, L"unknown key «colour»" },
        { "unknown item key", Head() + "items 1\nitem\n  blink yes\nend\n", 6, L"unknown key «blink»" },
        { "unknown template key", Head() + "templates 1\ntemplate\n  text \"x\"\nend\n", 6, L"unknown key «text»" },
        { "caption of 32", Head() + "keyword \"" + std::string(32, 'k') + "\"\nend\n", 4, L"32 characters long; at most 31" },
        { "item text of 100", Head() + "items 1\nitem\n  text \"" + Utf8(std::wstring(100, L'щ')) + "\"\nend\n", 6,
          L"at most 99" },
        { "parse string of 260", Head() + "templates 1\ntemplate\n  parse \"" + std::string(260, 'p') + "\"\nend\n", 6,
          L"at most 259" },
        { "request text of 32", Head() + "requests 1\nrequest\n  text \"" + std::string(32, '#') + "\"\nend\n", 6,
          L"at most 31" },
        { "fewer templates than declared", Head() + "templates 2\ntemplate\nitems 0\nend\n", 6, L"1 template of the 2 declared on line 4" },
        { "more templates than declared", Head() + "templates 1\ntemplate\ntemplate\nend\n", 6, L"more templates than the 1" },
        { "invalid UTF-8", Head() + "keyword \"\xD0\"\nend\n", 4, L"UTF-8" },
        { "overlong UTF-8", Head() + "keyword \"\xC0\xAF\"\nend\n", 4, L"UTF-8" },
        { "UTF-8 surrogate", Head() + "keyword \"\xED\xA0\x80\"\nend\n", 4, L"UTF-8" },
        { "text twice", Head() + "caption \"C\"\nend\n", 4, L"twice" },
        { "sections out of order", Head() + "items 0\ntemplates 0\nend\n", 5, L"order" },
        { "text without quotes", Head() + "keyword Баланс\nend\n", 4, L"quotes" },
        { "unknown escape", Head() + "keyword \"a\\q\"\nend\n", 4, L"unknown escape" },
        { "NUL escape", Head() + "keyword \"a\\u0000\"\nend\n", 4, L"u0000" },
        { "bad colour", Head() + "items 1\nitem\n  colour red\nend\n", 6, L"#RRGGBB" },
        { "bad flag", Head() + "items 1\nitem\n  bold 1\nend\n", 6, L"yes or no" },
        { "size out of range", Head() + "items 1\nitem\n  size 0\nend\n", 6, L"from 1 to 255" },
        { "x out of range", Head() + "items 1\nitem\n  x 40000\nend\n", 6, L"-32768 to 32767" },
        { "bad critical value", Head() + "items 1\nitem\n  critical 5,5\nend\n", 6, L"number" },
        { "bad screen", Head() + "screen big\nend\n", 4, L"normal or high" },
        { "bad keyword-with-number", Head() + "keyword-with-number 1\nend\n", 4, L"yes or no" },
        { "keyword-with-number twice", Head() + "keyword-with-number no\nkeyword-with-number yes\nend\n", 5, L"twice" },
        { "value not in the SMS", Head() + "examples 1\nexample\n  sms \"Баланс 5\"\n  value \"6\"\n  variable bm\nend\n", 9,
          L"«6» does not occur" },
        { "second occurrence missing",
          Head() + "examples 1\nexample\n  sms \"Баланс 5\"\n  value 2 \"5\"\n  variable bm\nend\n", 9, L"2 times" },
        { "example without value", Head() + "examples 1\nexample\n  sms \"x\"\n  variable bm\nend\n", 8, L"lacks «value»" },
        { "bad variable", Head() + "examples 1\nexample\n  sms \"x\"\n  value none\n  variable b\nend\n", 8, L"two characters" },
        { "SMS of 260", Head() + "examples 1\nexample\n  sms \"" + std::string(260, 's') + "\"\n", 6, L"at most 259" },
        { "field before its block", Head() + "templates 1\n  parse \"x\"\nend\n", 5, L"expected «template»" },
        { "line after end", Head() + "end\ncaption \"x\"\n", 5, L"follow «end»" },
        { "requests without number", "saldovik-profile 1\nrequests 1\nrequest\nend\n", 2, L"«number» must not be empty" },
        { "count not a number", Head() + "templates two\nend\n", 4, L"whole number" },
        { "too many values", Head() + "keyword \"a\" \"b\"\nend\n", 4, L"one quoted text" },
    };
    for (const Malformed& c : cases) {
        ProfileFileContents out;
        wcscpy(out.Profile.Capt, L"untouched");
        ProfileFileError error;
        EXPECT_FALSE(ReadProfileFile(c.text.data(), c.text.size(), out, error)) << c.name;
        EXPECT_EQ(error.line, c.line) << c.name << ": " << Utf8(error.message);
        // A part of the message is enough, so the rest of the wording can change without touching
        // the table.
        EXPECT_NE(error.message.find(c.says), std::wstring::npos) << c.name << ": " << Utf8(error.message);
        EXPECT_STREQ(out.Profile.Capt, L"untouched") << c.name << ": nothing of a refused file is taken";
        EXPECT_EQ(out.Profile.Templates.GetCount() + out.Profile.Examples.GetCount() + out.Requests.GetCount(), 0)
            << c.name;
    }
}

// Normal to high doubles position and font size, high to normal halves them, and equal classes
// leave them alone. The second half checks the same conversion by way of a file.
TEST(ProfileFile, PixelSizesFollowTheScreenClass)
{
    // The third row halves 25, -3 and 13 to 12.5, -1.5 and 6.5, which become 13, -2 and 7. In the
    // fourth, 40000 and -40000 are cut to the range of a 16-bit position and 400 to the 255 that a
    // byte holds. The last row has an odd size and equal classes, so any scaling would show.
    struct Case {
        int x, y, size;
        bool from, to;
        int wantX, wantY, wantSize;
    } cases[] = {
        { 24, -1, 13, false, true, 48, -2, 26 },
        { 48, -2, 26, true, false, 24, -1, 13 },
        { 25, -3, 13, true, false, 13, -2, 7 },      // halves round away from zero
        { 20000, -20000, 200, false, true, 32767, -32768, 255 },  // kept within the field
        { 24, -1, 13, true, true, 24, -1, 13 },
    };
    for (const Case& c : cases) {
        CRecordArray<CDisplayItem> items;
        CDisplayItem d;
        d.SetDefaults();
        d.Pos.x = static_cast<SHORT>(c.x);
        d.Pos.y = static_cast<SHORT>(c.y);
        d.Fnt.bSize = static_cast<BYTE>(c.size);
        items.Append(d);
        ConvertDisplayItems(items, c.from, c.to);
        EXPECT_EQ(items[0].Pos.x, c.wantX) << c.x;
        EXPECT_EQ(items[0].Pos.y, c.wantY) << c.y;
        EXPECT_EQ(items[0].Fnt.bSize, c.wantSize) << c.size;
        // Colours are not pixel sizes and must pass through unchanged.
        EXPECT_EQ(items[0].Clr, d.Clr);
    }
    // An item whose position the file leaves out takes the default of the file's class,
    // then converts like any other.
    const std::string text = "saldovik-profile 1\nscreen high\nitems 1\nitem\n  text \"%b\"\nend\n";
    ProfileFileContents file;
    ProfileFileError error;
    ASSERT_TRUE(ReadProfileFile(text.data(), text.size(), file, error)) << Utf8(error.message);
    // Still in the file's high class: reading does not convert.
    EXPECT_EQ(file.Profile.DisplayItems[0].Pos.x, 48);
    CProfile target;
    TakeProfileFile(file, target, false, false, false);
    // Taking the file into a normal-class profile halves the default: 48 becomes 24.
    EXPECT_EQ(target.DisplayItems[0].Pos.x, 24);
    EXPECT_EQ(target.DisplayItems[0].Fnt.bSize, 13);
}

// Takes one file into a new and into an existing profile, with and without consent to its log
// path. An update replaces the settings, templates, items and examples, but keeps the caption,
// icon, last SMS, its count and the variables.
TEST(ProfileFile, UpdateKeepsHistoryAndDisplayValuesAndTheLogPathNeedsConsent)
{
    // These narrow literals go to the reader as they are, so the compiler must store them as
    // UTF-8. Backslashes are escaped twice, once for C++ and once for the file: four here are two
    // in the file and one in the path that is read.
    const std::string text = "saldovik-profile 1\ncaption \"Новое имя\"\nnumber \"000100\"\nkeyword \"Бал\"\n"
                             "reset \"b\"\nlog-file \"C:\\\\Windows\\\\win.ini\"\nlog-line \"%b\"\n"
                             "templates 1\ntemplate\n  parse \"Бал:%bm\"\nitems 1\nitem\n  text \"%b руб.\"\nend\n";
    ProfileFileContents file;
    ProfileFileError error;
    ASSERT_TRUE(ReadProfileFile(text.data(), text.size(), file, error)) << Utf8(error.message);

    // Without consent the path in the file is never used: a new profile ends with an empty path,
    // an existing one keeps its own.
    struct Case {
        const char* name;
        bool update, consent;
        const wchar_t *capt, *log;
    } cases[] = {
        { "new, no consent", false, false, L"Новое имя", L"" },
        { "new, consent", false, true, L"Новое имя", L"C:\\Windows\\win.ini" },
        { "update, no consent", true, false, L"Старое", L"C:\\mine.txt" },
        { "update, consent", true, true, L"Старое", L"C:\\Windows\\win.ini" },
    };
    for (const Case& c : cases) {
        CProfile p;
        if (c.update) {
            wcscpy(p.Capt, L"Старое");
            wcscpy(p.Numb, L"000100");
            wcscpy(p.Icon, L"C:\\icon.gif");
            wcscpy(p.Log, L"C:\\mine.txt");
            wcscpy(p.SMS, L"Бал: 5.00");
            p.SMS_N = 3;
            CVariable v = { { L'b', L'm' }, L"5.00" };
            p.Variables.Append(v);
            // Two old templates and one old example against one template and no examples in the
            // file: the counts below tell replacing from appending.
            CParseTemplate t = { L"old", L"", L"%bm" };
            p.Templates.Append(t);
            p.Templates.Append(t);
            p.Examples.Append(Example(L"old 1", 4, 1));
        } else {
            // A path already in the target must not survive in a new profile; without consent it
            // has to be cleared, not just left alone.
            wcscpy(p.Log, L"left over");
        }
        TakeProfileFile(file, p, c.update, c.consent, false);
        EXPECT_STREQ(p.Capt, c.capt) << c.name;
        EXPECT_STREQ(p.Log, c.log) << c.name;
        EXPECT_STREQ(p.Fltr, L"Бал") << c.name;
        EXPECT_STREQ(p.Zero, L"b") << c.name;
        // The log line is taken in all four cases; consent concerns the path alone.
        EXPECT_STREQ(p.LogTmpl, L"%b") << c.name;
        ASSERT_EQ(p.Templates.GetCount(), 1) << c.name;
        EXPECT_STREQ(p.Templates[0].Text, L"Бал:%bm") << c.name;
        ASSERT_EQ(p.DisplayItems.GetCount(), 1) << c.name;
        EXPECT_EQ(p.Examples.GetCount(), 0) << c.name << ": the examples come with the templates";
        if (c.update) {
            EXPECT_STREQ(p.Icon, L"C:\\icon.gif");
            EXPECT_STREQ(p.SMS, L"Бал: 5.00");
            EXPECT_EQ(p.SMS_N, 3);
            ASSERT_EQ(p.Variables.GetCount(), 1);
            EXPECT_STREQ(p.Variables[0].WV, L"5.00");
        } else {
            // A new profile has no message yet, so it gets the placeholder text.
            EXPECT_STREQ(p.SMS, NO_DATA_TEXT);
        }
    }
}

// A caption in use gets a number, starting from 2 and rising until the callback reports it free.
// The result must still fit the field of 32.
TEST(ProfileFile, AnExistingCaptionGetsAnother)
{
    // In the last row the caption already has 31 characters. The suffix « 2» needs two, so the
    // name is cut to 29 and the total stays 31.
    struct Case {
        std::wstring caption;
        std::wstring taken;  // ';'-separated
        std::wstring want;
    } cases[] = {
        { L"Баланс", L"", L"Баланс" },
        { L"Баланс", L"Баланс", L"Баланс 2" },
        { L"Баланс", L"Баланс;Баланс 2", L"Баланс 3" },
        { std::wstring(31, L'Ж'), std::wstring(31, L'Ж'), std::wstring(29, L'Ж') + L" 2" },
    };
    for (const Case& c : cases) {
        WCHAR caption[32];
        wcscpy(caption, c.caption.c_str());
        // Answers whether a caption is in use. The separators around both texts make it match
        // whole names: with «Баланс 2» alone in the list, «Баланс» still counts as free.
        UniqueCaption(caption, [&](const WCHAR* s) { return (L";" + c.taken + L";").find(L";" + std::wstring(s) + L";") != std::wstring::npos; });
        EXPECT_EQ(std::wstring(caption), c.want);
    }
}

// Runs the profile's templates over its examples and compares what they read with what was taught.
TEST(ProfileFile, ExamplesAreCheckedByTheEnginesOwnRun)
{
    const std::string text = Utf8(
        L"saldovik-profile 1\nreset \"b\\\"0\\\"\"\ntemplates 1\ntemplate\n  keyword \"Ostatok\"\n  parse \"Ostatok %bm\"\n"
        L"examples 6\n"
        L"example\n  sms \"Ostatok 9 RUB\"\n  value \"9\"\n  variable bm\n"
        L"example\n  sms \"Ostatok 1 250,00 RUB\"\n  value \"1 250,00\"\n  variable bm\n"
        L"example\n  sms \"Balans 99 RUB\"\n  value \"99\"\n  variable bm\n"
        L"example\n  sms \"Ostatok 5 000 RUB v podarok\"\n  value none\n  variable bm\n"
        L"example\n  sms \"Pokupka 7 RUB. Ostatok 9 RUB\"\n  value \"7\"\n  variable bm\n"
        L"example\n  sms \"Spasibo\"\n  value none\n  variable bm\n"
        L"end\n");
    ProfileFileContents file;
    ProfileFileError error;
    ASSERT_TRUE(ReadProfileFile(text.data(), text.size(), file, error)) << error.line << Utf8(error.message);
    // The second example matches by amount and not by spelling: «1 250,00» reads as 1250.00. The
    // third has no «Ostatok», so nothing is read. The fourth is wrong because 5000 is read where
    // none was taught, the fifth because 9 is read instead of 7. The last counts as read, since
    // none was expected and none was found.
    const struct {
        int verdict;
        const wchar_t* value;
    } want[] = {
        { LEARN_READ, L"9" },     { LEARN_READ, L"1250.00" }, { LEARN_UNREAD, L"" },
        { LEARN_WRONG, L"5000" }, { LEARN_WRONG, L"9" },      { LEARN_READ, L"" },
    };
    LearnOutcome outcomes[6];
    // The result is the number of examples that came out as LEARN_READ: the first, second and
    // sixth. The outcomes are in the order of the examples in the file.
    EXPECT_EQ(CheckProfileExamples(file.Profile, outcomes), 3);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(outcomes[k].verdict, want[k].verdict) << k;
        EXPECT_STREQ(outcomes[k].value, want[k].value) << k;
    }
}

}  // namespace
