/*
 * Exercises how a profile turns an incoming text into variable values, running real templates
 * against registry-backed variables. A test fills the profile's templates, saves starting
 * variables through Stored, sets the text with Sms and calls ParseMessage, then compares the
 * variables flattened by Vars. The order matters because an applied template reloads the saved
 * variables before it writes its own values. Further tests cover rebuilding the variable list from
 * the parse strings, the debug log, the message log and the per-template explanations. The global
 * settings, the registry key and the current directory are shared by the process, so the tests put
 * back what they change.
 */
#include <gtest/gtest.h>

#include "LogWriter.h"
#include "Profile.h"
#include "Settings.h"
#include "TemplateRun.h"
#include "TestSupport.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

// ParseMessage takes its debug mode from this object, so a test that sets Dbg must not leave it on
// for the next one; SetUp and TearDown both clear it.
CSettings g_Settings(CSettings::ProcessWide);

namespace {

// The registry paths in Stored and in the rebuild test spell this number out as "SMS4", so the
// three places have to change together.
const int kIndex = 4;

// Zero initialization leaves every member not copied here empty. The copies are unchecked, so the
// texts must fit the arrays of CParseTemplate.
CParseTemplate Template(const wchar_t* capt, const wchar_t* keyword, const wchar_t* text)
{
    CParseTemplate t = {};
    wcscpy(t.Capt, capt);
    wcscpy(t.Numb, keyword);
    wcscpy(t.Text, text);
    return t;
}

CVariable Var(wchar_t letter, wchar_t type, const wchar_t* value)
{
    CVariable v = {};
    v.Ch[0] = letter;
    v.Ch[1] = type;
    wcscpy(v.WV, value);
    return v;
}

// "letter type=value;" for every variable, in order.
std::wstring Vars(const CProfile& p)
{
    std::wstring s;
    for (int i = 0; i < p.Variables.GetCount(); ++i) {
        const CVariable& v = p.Variables[i];
        s += v.Ch[0];
        s += v.Ch[1];
        s += L'=';
        s += v.WV;
        s += L';';
    }
    return s;
}

class MessageProcessing : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test begins with no saved variables, whatever an earlier test or run left under the
        // key.
        RegDeleteTreeW(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY);
        g_Settings.Dbg = 0;
        p.Index = kIndex;
    }
    void TearDown() override { g_Settings.Dbg = 0; }

    // The variables as last saved: each applied template starts from these.
    void Stored(std::initializer_list<CVariable> vars)
    {
        // The saved list goes first, so that nothing of an earlier, longer one can remain beside
        // the new one, as when a test stores three variables and later one.
        RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(SETTINGS_ROOT_KEY) + L"\\SMS4").c_str());
        p.Variables.Empty();
        for (const CVariable& v : vars)
            p.Variables.Append(v);
        // Filling the list in memory is not enough: the next applied template would replace it by
        // what is in the registry. Saving relies on the Index given in SetUp.
        p.SaveVariables();
    }
    // The text stays in the profile until the next call, and several tests parse the same one
    // twice.
    void Sms(const wchar_t* text) { wcscpy(p.SMS, text); }

    // Declared before the profile, so it is constructed first, ahead of the deletion in SetUp, and
    // destroyed last.
    RegistrySnapshot root{ HKEY_CURRENT_USER, SETTINGS_ROOT_KEY };
    CProfile p;
};

TEST_F(MessageProcessing, TheLastApplicableTemplateDecides)
{
    p.Templates.Append(Template(L"первый", L"Баланс", L"Баланс %bm, бонус %cf"));
    p.Templates.Append(Template(L"не тот", L"Долг", L"%bm"));
    p.Templates.Append(Template(L"второй", L"руб", L"Баланс %bm"));
    // The first template reads b as 10.50 and c as 3. The second lacks its keyword. The third
    // reloads both saved values and then reads b alone, so c ends as "old c".
    Stored({ Var('b', 'm', L"old b"), Var('c', 'f', L"old c") });
    Sms(L"Баланс 10,50, бонус 3 руб");
    p.ParseMessage();
    EXPECT_STREQ(p.Tmpl, L"второй");
    EXPECT_EQ(Vars(p), L"bm=10.50;cf=old c;") << "c, set only by the first template, is reloaded";
}

TEST_F(MessageProcessing, NothingChangesWithoutAnApplicableTemplate)
{
    p.Templates.Append(Template(L"т", L"Долг", L"%bm"));
    Stored({ Var('b', 'm', L"7") });
    wcscpy(p.Tmpl, L"прежний");
    p.Variables[0].WV[0] = L'8';  // in memory only: no template reloads it
    Sms(L"Баланс 10");
    p.ParseMessage();
    EXPECT_STREQ(p.Tmpl, L"прежний");
    EXPECT_EQ(Vars(p), L"bm=8;");

    // An empty SMS or no templates: not even the keyword is looked at.
    p.Templates[0].Numb[0] = 0;
    Sms(L"");
    p.ParseMessage();
    EXPECT_EQ(Vars(p), L"bm=8;");
    p.Templates.Empty();
    Sms(L"5");
    p.ParseMessage();
    EXPECT_EQ(Vars(p), L"bm=8;");
}

TEST_F(MessageProcessing, TheResetSetClearsOrSetsBeforeMatching)
{
    // Letters before the quote name the variables to reset and the quoted part is the value they
    // get; without a quote they are emptied. For example bc"0" sets b and c to 0 and leaves a at
    // 1.
    struct Case {
        const wchar_t* zero;
        const wchar_t* expected;
    } cases[] = {
        { L"ab", L"am=;bm=;cm=3;" },           // a does not match and stays empty
        { L"a\"-\"", L"am=-;bm=2;cm=3;" },
        { L"bc\"0\"", L"am=1;bm=0;cm=0;" },
        { L"a\"12", L"am=12;bm=2;cm=3;" },      // no closing quote: to the end
        { L"x\"c\"", L"am=1;bm=2;cm=c;" },      // letters in the quoted part count too
        { L"", L"am=1;bm=2;cm=3;" },
    };
    // The empty keyword makes the template apply, but its literal does not occur in the SMS, so no
    // field stores anything and the result shows the reset alone.
    p.Templates.Append(Template(L"т", L"", L"Нет такого %am"));
    for (const Case& c : cases) {
        Stored({ Var('a', 'm', L"1"), Var('b', 'm', L"2"), Var('c', 'm', L"3") });
        wcscpy(p.Zero, c.zero);
        Sms(L"Баланс 5");
        p.ParseMessage();
        EXPECT_EQ(Vars(p), c.expected) << c.zero;
    }
    // A matching field overrides the reset value.
    Stored({ Var('a', 'm', L"1") });
    wcscpy(p.Zero, L"a\"0\"");
    // The SMS is still "Баланс 5" from the loop: a is loaded as 1, reset to 0 and then read as 5.
    p.Templates[0] = Template(L"т", L"", L"%am");
    p.ParseMessage();
    EXPECT_EQ(Vars(p), L"am=5;");
}

TEST_F(MessageProcessing, TheOutcomeIsCarriedFromTemplateToTemplate)
{
    // A field without scanner takes the outcome of the field scanned last, even in the
    // template before.
    p.Templates.Append(Template(L"1", L"", L"%bm"));
    p.Templates.Append(Template(L"2", L"", L"%ax"));
    // The empty saved b makes the reload visible: the first template reads 5 into b, and "bm=" in
    // the result shows that the second one took it away again.
    Stored({ Var('a', 'x', L"old"), Var('b', 'm', L"") });
    Sms(L"Баланс 5");
    p.ParseMessage();
    EXPECT_EQ(Vars(p), L"ax=;bm=;") << "the second template reloads b; its a became empty";

    Sms(L"Баланс без цифр");
    Stored({ Var('a', 'x', L"old"), Var('b', 'm', L"") });
    p.ParseMessage();
    EXPECT_EQ(Vars(p), L"ax=old;bm=;") << "the first template found nothing: a stops";
}

TEST_F(MessageProcessing, AValueWithoutItsVariableIsDropped)
{
    p.Templates.Append(Template(L"д", L"", L"%ad"));
    p.Templates.Append(Template(L"ф", L"", L"%af"));
    // Both templates use the letter a, so one variable is made, with type d from the first field.
    // The value scanned as type f then matches no variable.
    p.RebuildVariables();
    EXPECT_EQ(Vars(p), L"ad=;");
    Sms(L"15.03.2008");
    p.ParseMessage();
    EXPECT_EQ(Vars(p), L"ad=;") << "the second template reloads a and its f value has no variable";
    p.Templates.Remove(1);
    p.ParseMessage();
    EXPECT_EQ(Vars(p), L"ad=15/03/2008;");
}

TEST_F(MessageProcessing, TextsWithoutTerminatorOrWithNulStayInTheirBuffers)
{
    p.Templates.Append(Template(L"т", L"", L"%bm"));
    Stored({ Var('b', 'm', L"") });
    // No element is NUL any more, so reading has to stop at the size of the array. The 9 at index
    // 259 shows that the text is read that far, and the equally unterminated keyword must still be
    // found among the other characters.
    std::fill(std::begin(p.SMS), std::end(p.SMS), L'ж');
    p.SMS[259] = L'9';
    std::fill(std::begin(p.Templates[0].Numb), std::end(p.Templates[0].Numb), L'ж');
    p.ParseMessage();
    EXPECT_EQ(Vars(p), L"bm=9;");

    wcscpy(p.SMS, L"Баланс ");
    // The first copy ends with a NUL at index 7, so the 5 at index 8 lies behind the end of the
    // text. The template still applies and reloads the empty b, which removes the 9 read before.
    wcscpy(p.SMS + 8, L"5");  // after a NUL, as the store cuts a text
    p.Templates[0].Numb[0] = 0;
    p.ParseMessage();
    EXPECT_EQ(Vars(p), L"bm=;");
}

TEST_F(MessageProcessing, DebugModeLogsEachParseStringAndTheAppliedOnesTwice)
{
    WCHAR temp[MAX_PATH], previous[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    GetCurrentDirectoryW(MAX_PATH, previous);
    const std::wstring dir = std::wstring(temp) + L"saldovik-parse-debug";
    CreateDirectoryW(dir.c_str(), nullptr);
    ASSERT_TRUE(SetCurrentDirectoryW(dir.c_str()));
    DeleteFileW(DEBUG_LOG_FILE);

    p.Templates.Append(Template(L"1", L"Связь", L"первый %am"));
    p.Templates.Append(Template(L"2", L"Баланс", L"второй %am"));
    p.Templates.Append(Template(L"3", L"Сеть", L"третий %am"));
    Stored({ Var('a', 'm', L"") });
    Sms(L"Баланс 5");
    g_Settings.Dbg = 1;
    p.ParseMessage();
    g_Settings.Dbg = 0;
    p.ParseMessage();  // and nothing more without debug mode

    std::string log;
    HANDLE f = CreateFileW(DEBUG_LOG_FILE, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    char buf[4096];
    DWORD got = 0;
    // A successful read of zero bytes marks the end of the file, hence the test of got beside the
    // return value.
    while (ReadFile(f, buf, sizeof(buf), &got, nullptr) && got)
        log.append(buf, got);
    CloseHandle(f);
    DeleteFileW(DEBUG_LOG_FILE);
    // The current directory belongs to the whole process, and Windows does not remove a directory
    // that is still current, so it is restored before the removal.
    SetCurrentDirectoryW(previous);
    RemoveDirectoryW(dir.c_str());

    // Each line: "dd/mm hh:mm:ss " and the parse string in code page 1251.
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = log.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(log.substr(start, end - start));
    // Templates 1 and 3 lack their keywords and give one line each, template 2 applies and gives
    // two: 1 + 2 + 1 = 4. The run with Dbg at 0 adds none.
    ASSERT_EQ(lines.size(), 4u) << log;
    const char* texts[] = { "\xEF\xE5\xF0\xE2\xFB\xE9 %am", "\xE2\xF2\xEE\xF0\xEE\xE9 %am",
                            "\xE2\xF2\xEE\xF0\xEE\xE9 %am", "\xF2\xF0\xE5\xF2\xE8\xE9 %am" };
    for (size_t i = 0; i < lines.size(); ++i) {
        // The stamp takes 5 + 1 + 8 + 1 = 15 characters, which puts the slash at index 2, the
        // second colon at 11 and the text at 15. The size check keeps these accesses in range.
        ASSERT_GT(lines[i].size(), 15u);
        EXPECT_EQ(lines[i][2], '/');
        EXPECT_EQ(lines[i][11], ':');
        EXPECT_EQ(lines[i].substr(15), texts[i]) << i;
    }
}

TEST_F(MessageProcessing, RebuildVariablesFollowsTheParseStrings)
{
    p.Templates.Append(Template(L"", L"", L"%rm руб %km коп"));
    // The second r adds no variable and does not change the type of the first, %1m has no letter
    // and is passed over, and ж shows that Cyrillic letters count.
    p.Templates.Append(Template(L"", L"", L"Бонус %bf, %rf, %1m %жs"));
    p.RebuildVariables();
    EXPECT_EQ(Vars(p), L"rm=;km=;bf=;жs=;") << "one per letter, the type of its first field";

    p.Variables[0].Ch[1] = L'x';  // a changed type is kept
    wcscpy(p.Variables[0].WV, L"12");
    wcscpy(p.Variables[1].WV, L"34");
    wcscpy(p.Variables[2].WV, L"5");
    // With this template go b and ж. The letters r and k are still in use and keep their values,
    // and n joins with an empty one.
    p.Templates.Remove(1);
    p.Templates.Append(Template(L"", L"", L"%nw"));
    p.RebuildVariables();
    EXPECT_EQ(Vars(p), L"rx=12;km=34;nw=;");

    // Saved as they are: a removed variable does not come back with the next load.
    p.LoadVariables();
    EXPECT_EQ(Vars(p), L"rx=12;km=34;nw=;");
    const std::wstring var = std::wstring(SETTINGS_ROOT_KEY) + L"\\SMS4\\Var";
    // Saved entries count from 0, so three variables occupy Var0 to Var2, and Var3 is what the
    // earlier list of four would have left behind.
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, var + L"3"));

    p.Templates.Empty();
    p.RebuildVariables();
    EXPECT_EQ(p.Variables.GetCount(), 0);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, var + L"0"));
}

TEST_F(MessageProcessing, TheMessageLogGetsTheExpandedLineWithoutStamp)
{
    WCHAR temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring path = std::wstring(temp) + L"saldovik-profile-log.txt";
    DeleteFileW(path.c_str());
    wcscpy(p.Log, path.c_str());
    p.Variables.Append(Var('b', 'm', L"10.50"));

    EXPECT_FALSE(p.WriteMessageLog()) << "no LogTmpl";
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);

    // A display placeholder is the letter alone, whereas a field in a parse string needs a letter
    // and a type.
    wcscpy(p.LogTmpl, L"Баланс %b");
    EXPECT_TRUE(p.WriteMessageLog());
    EXPECT_TRUE(p.WriteMessageLog());
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    char buf[256];
    DWORD got = 0;
    ReadFile(f, buf, sizeof(buf), &got, nullptr);
    CloseHandle(f);
    DeleteFileW(path.c_str());
    // Two calls give two lines, so the file is appended to rather than rewritten. The bytes are
    // code page 1251, with a single \n ending each line.
    EXPECT_EQ(std::string(buf, got), "\xC1\xE0\xEB\xE0\xED\xF1 10.50\n\xC1\xE0\xEB\xE0\xED\xF1 10.50\n");

    p.Log[0] = 0;
    EXPECT_FALSE(p.WriteMessageLog()) << "no Log";
}

TEST_F(MessageProcessing, TheRunExplainsEachTemplateAsItMatchedIt)
{
    p.Templates.Append(Template(L"Op", L"Баланс", L"Баланс: %bm р."));
    p.Templates.Append(Template(L"Долг", L"Долг", L"%bm"));
    p.Templates.Append(Template(L"Без слова", L"", L"Баланс: %bm"));
    p.Templates.Append(Template(L"Рубли", L"р.", L"%bm"));
    Stored({ Var('b', 'm', L"") });
    Sms(L"Ваш баланс 12,50 р.");
    std::vector<TemplateExplanation> e(4);
    p.ParseMessage(e.data(), 4);
    EXPECT_EQ(Vars(p), L"bm=12.50;");

    // The text has "баланс" in lower case at index 4: the place is reported, but the template does
    // not apply. The third template has no keyword and so passes that test, then fails on the
    // capital letter of its literal.
    EXPECT_EQ(e[0].keyword, KEYWORD_OTHER_CASE);
    EXPECT_EQ(e[0].keywordAt, 4);
    EXPECT_EQ(e[1].keyword, KEYWORD_ABSENT);
    EXPECT_EQ(e[1].keywordAt, -1);
    EXPECT_EQ(e[2].keyword, KEYWORD_FOUND);
    EXPECT_EQ(e[2].stoppedAt, 0);
    EXPECT_EQ(e[2].fields[0].verdict, FIELD_LITERAL_MISSING);
    EXPECT_EQ(e[3].keyword, KEYWORD_FOUND);
    EXPECT_EQ(e[3].keywordAt, 17);
    EXPECT_EQ(e[3].stoppedAt, -1);
    EXPECT_EQ(e[3].fields[0].verdict, FIELD_STORED);
    EXPECT_EQ(e[3].fields[0].scanFrom, 0);
    EXPECT_STREQ(e[3].fields[0].value, L"12.50");

    // Fewer records than templates: the rest is simply not explained.
    TemplateExplanation one;
    p.ParseMessage(&one, 1);
    EXPECT_EQ(one.keyword, KEYWORD_OTHER_CASE);

    Sms(L"");
    // The records still hold the results of the first run, so the fourth has to be overwritten
    // from KEYWORD_FOUND.
    p.ParseMessage(e.data(), 4);
    EXPECT_EQ(e[3].keyword, KEYWORD_NOT_TESTED) << "an empty SMS is not tried";
}

TEST_F(MessageProcessing, AnAmountFoundByTheTextAfterItIsAnOrdinaryMoneyVariable)
{
    p.Templates.Append(Template(L"Карта", L"karta", L"%s<RUB|RUR|р.> karta *%kw"));
    p.RebuildVariables();
    EXPECT_EQ(Vars(p), L"sm=;kw=;");
    const wchar_t* messages[] = { L"Pokupka 150.00 RUB karta *1234", L"Spisanie: 150.00 RUR karta *1234",
                                  L"150,00 р. karta *1234" };
    for (const wchar_t* sms : messages) {
        Sms(sms);
        p.ParseMessage();
        EXPECT_EQ(Vars(p), L"sm=150.00;kw=1234;") << sms;
        WCHAR out[260];
        // The %s stands for the variable with the letter s, not for a printf argument; the amount
        // put in its place is also returned as a number.
        EXPECT_FLOAT_EQ(p.FormatDisplayString(L"%s р.", out), 150.0f);
        EXPECT_STREQ(out, L"150.00 р.");
    }
}

}  // namespace
