/*
 * Checks how kept SMS messages turn into a chart of balance points and into a CSV export. At() and
 * Kept() build messages at known minutes, OperatorProfile() supplies the templates, and
 * BuildBalanceHistory() and HistoryCsv() read the messages through them. Many messages are listed
 * out of time order, so the expected results also pin the sorting by sent time. The smaller tests
 * take single steps apart: which variable is charted, which critical value goes with it, how one
 * field is quoted and how one time is printed.
 */
#include <gtest/gtest.h>

#include "BalanceHistory.h"
#include "Clock.h"
#include "HistoryCsv.h"
#include "Profile.h"

#include <cwchar>
#include <string>
#include <vector>

namespace {

// 2026-12-16 09:00 UTC plus `minutes`.
unsigned long long At(int minutes)
{
    // The 3 is the day of the week, which SystemTimeToFileTime ignores; 16 is the day of the
    // month.
    SYSTEMTIME st = { 2026, 12, 3, 16, 9, 0, 0, 0 };
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    // The minutes are widened before the multiplication: a FILETIME tick is 100 ns, so 8 minutes
    // are already 4,800,000,000 ticks, more than 32 bits hold.
    return FileTimeTicks(ft) + static_cast<unsigned long long>(minutes) * TICKS_PER_MINUTE;
}

// An SMS sent at `sent` minutes and received a minute later (sent < 0: the network gave
// no sent time; received at -sent).
StoredSms Kept(const wchar_t* text, int sent, const wchar_t* sender = L"000100")
{
    // Zeroing first gives the two bounded copies below their terminator, since wcsncpy writes none
    // when the source fills the count. Text may hold a cut message; Whole is given all of it.
    StoredSms s = {};
    wcsncpy(s.Sender, sender, _countof(s.Sender) - 1);
    wcsncpy(s.Text, text, _countof(s.Text) - 1);
    s.Whole = text;
    // Received one minute after the absolute value of sent: -10 gives 09:11 and a zero Sent, which
    // places that message before one sent at 09:20. Zero is a real sent time, 09:00.
    s.Time = TicksFileTime(At((sent < 0 ? -sent : sent) + 1));
    s.Sent = sent < 0 ? FILETIME{} : TicksFileTime(At(sent));
    s.Filed = true;
    return s;
}

// The operator's balance, its packets, and its adverts (which hold no value).
void OperatorProfile(CProfile& p)
{
    wcscpy(p.Capt, L"Баланс");
    // The three templates set up three outcomes: a balance gives a point, while a packet or an
    // advert is recognised but gives none. A text that fits no template becomes a gap.
    p.Templates.Append(CParseTemplate{ L"Оператор", L"Баланс", L"Баланс: %bm руб." });
    p.Templates.Append(CParseTemplate{ L"Пакет", L"Пакет", L"Пакет: %pf МБ" });
    p.Templates.Append(CParseTemplate{ L"Реклама", L"Акция", L"Акция" });
    CDisplayItem balance = {};
    wcscpy(balance.Capt, L"%b руб.");
    balance.CrV = 50;
    p.DisplayItems.Append(balance);
    // Values held from the last SMS must never show in another SMS's point or row.
    CVariable b = { { L'b', L'm' }, L"999.99", L"" };
    p.Variables.Append(b);
}

// The four numbers are indexes into points, with the gaps counted, and not into sms.
struct PointCase {
    const char* name;
    std::vector<StoredSms> sms;
    std::vector<const wchar_t*> points;  // the value's text, or nullptr for a gap
    int first, last, min, max;
};

TEST(BalanceHistory, PointsWithGapsMinMaxAndDates)
{
    const std::vector<PointCase> cases = {
        { "unread is a gap, an advert and a packet no point, the earliest of equal lows",
          { Kept(L"Баланс: 80.50 руб.", 50), Kept(L"Баланс: 100.00 руб.", 0), Kept(L"Что-то иное", 10),
            Kept(L"Баланс: 80.50 руб.", 20), Kept(L"Акция! Звоните", 30), Kept(L"Пакет: 300 МБ", 35),
            Kept(L"Баланс: 120.00 руб.", 40) },
          { L"100.00", nullptr, L"80.50", L"120.00", L"80.50" }, 0, 4, 2, 3 },
        { "by sent time: a late delivery takes its place; no sent time: the received",
          { Kept(L"Баланс: 3.00 руб.", 30), Kept(L"Баланс: 1.00 руб.", -10), Kept(L"Баланс: 2.00 руб.", 20) },
          { L"1.00", L"2.00", L"3.00" }, 0, 2, 0, 2 },
        { "gaps at both ends and two together",
          { Kept(L"?", 0), Kept(L"Баланс: 5 руб.", 10), Kept(L"??", 20), Kept(L"???", 25),
            Kept(L"Баланс: -2,50 руб.", 30), Kept(L"????", 40) },
          { nullptr, L"5", nullptr, nullptr, L"-2.50", nullptr }, 1, 4, 4, 1 },
    };
    CProfile profile;
    OperatorProfile(profile);
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        BalanceHistory h;
        BuildBalanceHistory(profile, c.sms, h);
        EXPECT_EQ(h.letter, L'b');
        EXPECT_FLOAT_EQ(h.critical, 50.0f);
        // Must be fatal, because the loop below indexes h.points by the expected size.
        ASSERT_EQ(h.points.size(), c.points.size());
        int values = 0;
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_EQ(h.points[i].gap, c.points[i] == nullptr) << i;
            if (c.points[i]) {
                ++values;
                EXPECT_STREQ(h.points[i].text, c.points[i]) << i;
            }
            if (i > 0) {
                EXPECT_GT(h.points[i].sent, h.points[i - 1].sent) << i;
            }
        }
        EXPECT_EQ(h.values, values);
        EXPECT_EQ(h.first, c.first);
        EXPECT_EQ(h.last, c.last);
        EXPECT_EQ(h.min, c.min);
        EXPECT_EQ(h.max, c.max);
    }
    BalanceHistory h;
    // Point 4 is the message with -2,50, and point 1 was sent at 09:10 but received at 09:11, so a
    // mix-up of the two times would show.
    BuildBalanceHistory(profile, cases[2].sms, h);
    EXPECT_DOUBLE_EQ(h.points[4].value, -2.5) << "the scanner made the comma a point";
    EXPECT_EQ(h.points[1].sent, At(10)) << "the sent time, not the received";
}

// An item's CrV counts only if the first numeric escape of its caption is the charted letter. In
// the fourth case %^b is passed over, "%p %b" belongs to p, and "%C: %b руб." gives 40.
TEST(BalanceHistory, TheVariableAndTheCriticalValueCharted)
{
    struct Case {
        const char* name;
        std::vector<const wchar_t*> parse;
        std::vector<std::pair<const wchar_t*, float>> items;
        WCHAR letter;
        float critical;
    };
    const std::vector<Case> cases = {
        { "money before a number, whatever the order", { L"%pf МБ", L"Баланс %bm" }, { { L"%b", 50 } }, L'b', 50 },
        { "a number when there is no money", { L"%pf МБ %sw" }, { { L"%p МБ", 7 } }, L'p', 7 },
        { "no number at all", { L"%sw %ts" }, { { L"%s", 7 } }, 0, 0 },
        { "the item whose first numeric escape it is", { L"%bm %pf" },
          { { L"%D %T", 0 }, { L"%^b", 5 }, { L"%p %b", 6 }, { L"%C: %b руб.", 40 } }, L'b', 40 },
        { "an escaped %b is no escape; no item judges b", { L"%bm %pf" }, { { L"%%b", 9 }, { L"%b", 0 } }, L'b', 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProfile p;
        for (const wchar_t* parse : c.parse) {
            CParseTemplate t = {};
            wcscpy(t.Text, parse);
            p.Templates.Append(t);
        }
        for (const auto& item : c.items) {
            CDisplayItem d = {};
            wcscpy(d.Capt, item.first);
            d.CrV = item.second;
            p.DisplayItems.Append(d);
        }
        EXPECT_EQ(ChartVariable(p), c.letter);
        EXPECT_FLOAT_EQ(ChartCritical(p, c.letter), c.critical);
    }
}

// The apostrophe becomes part of the field's text, so it ends up inside the quotes when the field
// also needs quoting. The plain flag turns it off for values: -12.35 stays as it is with the flag
// and becomes '-12.35 without it.
TEST(HistoryCsv, FieldsQuotedAsRfc4180InUtf8)
{
    struct Case {
        std::wstring text;
        bool plain;
        std::string want;
    };
    const std::vector<Case> cases = {
        { L"plain", false, "plain" },
        { L"", false, "" },
        { L"a,b", false, "\"a,b\"" },
        { L"say \"hi\"", false, "\"say \"\"hi\"\"\"" },
        { L"\"", false, "\"\"\"\"" },
        { L"two\r\nlines", false, "\"two\r\nlines\"" },
        { L"lf\nonly", false, "\"lf\nonly\"" },
        { L"Баланс", false, "\xD0\x91\xD0\xB0\xD0\xBB\xD0\xB0\xD0\xBD\xD1\x81" },
        { L"\xD83D\xDE00", false, "\xF0\x9F\x98\x80" },                     // a pair: one character
        { L"x\xD83Dy\xDE00", false, "x\xEF\xBF\xBDy\xEF\xBF\xBD" },           // halves alone: U+FFFD
        { L"\xD83D", false, "\xEF\xBF\xBD" },
        { L"=HYPERLINK(1)", false, "'=HYPERLINK(1)" },                      // a stranger's formula stays text
        { L"@x", false, "'@x" },
        { L"-12.35", true, "-12.35" },                                       // a value is a value
        { L"-12.35", false, "'-12.35" },
        { L"+79161234567", false, "+79161234567" },                         // a phone number is no formula
        { L"=a,\"b\"", false, "\"'=a,\"\"b\"\"\"" },
    };
    for (const Case& c : cases) {
        std::string out;
        AppendCsvField(out, c.text.data(), c.text.size(), c.plain);
        EXPECT_EQ(out, c.want) << testing::PrintToString(c.want);
    }
}

// The second argument is the offset in minutes: -330 moves 09:41 to 04:11 and prints as -05:30. In
// the fourth check 15 * 60 minutes after 09:00 is midnight UTC of the 17th, and ten hours more
// give 10:00.
TEST(HistoryCsv, IsoTimesWithTheirOffset)
{
    EXPECT_EQ(IsoTime(At(41), 0), "2026-12-16T09:41:00+00:00");
    EXPECT_EQ(IsoTime(At(41), 180), "2026-12-16T12:41:00+03:00");
    EXPECT_EQ(IsoTime(At(41), -330), "2026-12-16T04:11:00-05:30");
    EXPECT_EQ(IsoTime(At(15 * 60), 600), "2026-12-17T10:00:00+10:00") << "past midnight";
    EXPECT_EQ(IsoTime(0, 180), "") << "no time";
}

TEST(HistoryCsv, OneRecordPerKeptSmsOldestFirst)
{
    CProfile profile;
    OperatorProfile(profile);
    std::wstring longText = L"Баланс: 7.00 руб.";
    // Grows from 17 characters in steps of 4 to 1001, to show that a long message is exported
    // entire.
    while (longText.size() < 1000)
        longText += L" ещё";
    const std::vector<StoredSms> sms = {
        Kept(L"Пакет: 300 МБ, \"ночной\"", 20, L"+79161234567"),
        Kept(L"Баланс: 237.50 руб.\r\nСпасибо", 0),
        Kept(L"=1+1", 10, L"=HACK"),
        Kept(longText.c_str(), 30),
    };
    // The fixed offset of 180 minutes keeps the result independent of the machine's time zone:
    // 09:00 UTC prints as 12:00+03:00.
    const std::string csv = HistoryCsv(profile, sms, [](unsigned long long) { return 180L; });
    std::string longUtf8 = "\xD0\x91\xD0\xB0\xD0\xBB\xD0\xB0\xD0\xBD\xD1\x81: 7.00 \xD1\x80\xD1\x83\xD0\xB1.";
    // Starts at the 17 characters already written and steps by 4, so it repeats the same 246
    // additions in UTF-8.
    for (size_t n = 17; n < longText.size(); n += 4)
        longUtf8 += " \xD0\xB5\xD1\x89\xD1\x91";
    // The row no template reads has b, p and the template name empty, hence four commas between
    // sender and text. The packet row leaves b empty too, although the profile holds 999.99 for
    // it.
    const std::string want =
        "\xEF\xBB\xBF"
        "\xD0\x9E\xD1\x82\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xBE,"  // Отправлено
        "\xD0\x9E\xD1\x82\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2\xD0\xB8\xD1\x82\xD0\xB5\xD0\xBB\xD1\x8C,"  // Отправитель
        "b,p,"
        "\xD0\xA8\xD0\xB0\xD0\xB1\xD0\xBB\xD0\xBE\xD0\xBD,"  // Шаблон
        "\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82\r\n"        // Текст
        "2026-12-16T12:00:00+03:00,000100,237.50,,"
        "\xD0\x9E\xD0\xBF\xD0\xB5\xD1\x80\xD0\xB0\xD1\x82\xD0\xBE\xD1\x80,"  // Оператор
        "\"\xD0\x91\xD0\xB0\xD0\xBB\xD0\xB0\xD0\xBD\xD1\x81: 237.50 \xD1\x80\xD1\x83\xD0\xB1.\r\n"
        "\xD0\xA1\xD0\xBF\xD0\xB0\xD1\x81\xD0\xB8\xD0\xB1\xD0\xBE\"\r\n"
        "2026-12-16T12:10:00+03:00,'=HACK,,,,'=1+1\r\n"
        "2026-12-16T12:20:00+03:00,+79161234567,,300,"
        "\xD0\x9F\xD0\xB0\xD0\xBA\xD0\xB5\xD1\x82,"  // Пакет
        "\"\xD0\x9F\xD0\xB0\xD0\xBA\xD0\xB5\xD1\x82: 300 \xD0\x9C\xD0\x91, \"\"\xD0\xBD\xD0\xBE\xD1\x87\xD0\xBD\xD0\xBE\xD0\xB9\"\"\"\r\n"
        "2026-12-16T12:30:00+03:00,000100,7.00,,"
        "\xD0\x9E\xD0\xBF\xD0\xB5\xD1\x80\xD0\xB0\xD1\x82\xD0\xBE\xD1\x80,"
        + longUtf8 + "\r\n";
    EXPECT_EQ(csv, want);
}

}  // namespace
