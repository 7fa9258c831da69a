// How old the shown values are, how much they changed, which SMS may replace them, the
// answer a request waits for and the alert once per crossing of a critical value.
#include <gtest/gtest.h>

#include "AnswerWatch.h"
#include "DisplayFormat.h"
#include "Profile.h"
#include "ProfileStore.h"
#include "Reading.h"
#include "Settings.h"
#include "TestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

const ULONGLONG kMinute = 600000000ULL;  // in 100 ns
// The times below are offsets from this one. It must not be 0, since a profile without a time and
// a clock of 0 both mean that no age can be shown.
const ULONGLONG kBase = 0x01D9000000000000ULL;

FILETIME Ft(ULONGLONG t)
{
    // The first cast keeps the low 32 bits and the shift brings down the high ones, the two halves
    // in which FILETIME stores its count.
    FILETIME f;
    f.dwLowDateTime = static_cast<DWORD>(t);
    f.dwHighDateTime = static_cast<DWORD>(t >> 32);
    return f;
}

// The type is fixed to m, so such a variable is numeric in a display string. Both texts are copied
// without a length check and must fit their arrays.
CVariable Var(wchar_t letter, const wchar_t* value, const wchar_t* previous)
{
    CVariable v = {};
    v.Ch[0] = letter;
    v.Ch[1] = 'm';
    wcscpy(v.WV, value);
    wcscpy(v.PV, previous);
    return v;
}

// Calls the overload that takes the current time, which the age needs, and fills a DisplayReading,
// which tells an empty value from a real 0.
std::wstring Expand(const CProfile& p, const wchar_t* display, ULONGLONG now, float* value = nullptr,
                    DisplayReading* reading = nullptr)
{
    WCHAR out[260];
    DisplayReading r;
    const float v = p.FormatDisplayString(display, out, now, r);
    if (value)
        *value = v;
    if (reading)
        *reading = r;
    return out;
}

TEST(AgeEscape, ReadsAsAPersonSaysIt)
{
    // Ages are cut down to whole units, not rounded: 185 minutes show 3 hours and 23:59 still
    // shows 23. Hours begin at 60 minutes and days at 24 hours. A sent time in the future counts
    // as age 0.
    struct Row {
        long long minutesAfter;  // now minus the sent time; negative: the clock was set back
        const wchar_t* shown;
    } rows[] = {
        { 0, L"0 мин" },       { 5, L"5 мин" },      { 59, L"59 мин" },     { 60, L"1 ч" },
        { 185, L"3 ч" },       { 23 * 60 + 59, L"23 ч" }, { 24 * 60, L"1 дн" }, { 50 * 60, L"2 дн" },
        { 400 * 24 * 60, L"400 дн" }, { -10, L"0 мин" }, { -3 * 24 * 60, L"0 мин" },
    };
    CProfile p;
    p.Sent = Ft(kBase);
    p.Time = Ft(kBase + 90 * kMinute);  // delivered later: the age counts from the sending
    for (const Row& r : rows) {
        // The product is signed. A negative one wraps in the cast, and the unsigned addition wraps
        // back, so -10 gives the time ten minutes before kBase.
        const ULONGLONG now = kBase + static_cast<ULONGLONG>(r.minutesAfter * static_cast<long long>(kMinute));
        EXPECT_EQ(Expand(p, L"%~", now), r.shown) << r.minutesAfter;
    }
    // Seconds short of a minute still count as the minute before.
    EXPECT_EQ(Expand(p, L"%~", kBase + 5 * kMinute - 1), L"4 мин");
}

TEST(AgeEscape, IsNoValueAndFollowsTheEscapeRules)
{
    CProfile p;
    p.Variables.Append(Var('r', L"123.45", L""));
    p.Sent = Ft(kBase);
    const ULONGLONG now = kBase + 7 * kMinute;
    float value = 0;
    DisplayReading reading;
    // The age is printed first, yet the returned value is that of %r, because the age is not a
    // numeric escape.
    EXPECT_EQ(Expand(p, L"%~ назад, %r", now, &value, &reading), L"7 мин назад, 123.45");
    EXPECT_FLOAT_EQ(value, 123.45f) << "the age does not take the critical value's turn";
    EXPECT_EQ(Expand(p, L"%~!", now), L"7 мин!") << "the character after it is copied";
    EXPECT_EQ(Expand(p, L"(%~", now), L"(7 мин");
    // No SMS yet, or no clock: nothing.
    CProfile none;
    EXPECT_EQ(Expand(none, L"[%~]", now), L"[]");
    EXPECT_EQ(Expand(p, L"[%~]", 0), L"[]");
    // Without a sent time, the delivery time.
    CProfile delivered;
    delivered.Time = Ft(kBase);
    EXPECT_EQ(Expand(delivered, L"%~", kBase + 120 * kMinute), L"2 ч");
}

TEST(ChangeEscape, SignedAgainstThePreviousValue)
{
    // number and empty are separate because a change of 0 and a missing change both return 0:
    // "5.00" against "5.00" is a reading, while a missing or unreadable side is not. A closing %^
    // names no variable, so it is not even an empty reading.
    struct Row {
        const wchar_t* value;
        const wchar_t* previous;
        const wchar_t* display;
        const wchar_t* shown;
        float number;
        bool empty;
    } rows[] = {
        { L"225.15", L"237.50", L"%^b", L"-12.35", -12.35f, false },
        { L"1000.00", L"500.00", L"%^b", L"+500.00", 500.0f, false },
        { L"1000", L"500", L"%^b", L"+500", 500.0f, false },
        { L"10.5", L"10", L"%^b", L"+0.5", 0.5f, false },        // the wider decimals
        { L"5.00", L"5.00", L"%^b", L"0.00", 0.0f, false },       // no sign without a change
        { L"-3.20", L"4", L"%^b", L"-7.20", -7.2f, false },
        { L"225.15", L"", L"%^b", L"", 0.0f, true },              // no previous SMS
        { L"", L"237.50", L"%^b", L"", 0.0f, true },              // no value now
        { L"225.15", L"нет", L"%^b", L"", 0.0f, true },
        { L"225.15", L"237.50", L"%^bр.", L"-12.35р.", -12.35f, false },  // copied after the letter
        { L"225.15", L"237.50", L"%^b%b", L"-12.35%b", -12.35f, false },
        { L"225.15", L"237.50", L"%^q", L"", 0.0f, true },        // no such variable
        { L"225.15", L"237.50", L"итог %^", L"итог ", 0.0f, false },  // closing: nothing
        { L"225.15", L"237.50", L"%b (%^b)", L"225.15 (-12.35)", 225.15f, false },
    };
    for (const Row& r : rows) {
        CProfile p;
        // The change is shown only for the newest SMS, number 0; the case after the loop shows it
        // disappear at 1.
        p.SMS_N = 0;
        p.Variables.Append(Var('b', r.value, r.previous));
        float number = 1;
        DisplayReading reading;
        EXPECT_EQ(Expand(p, r.display, kBase, &number, &reading), r.shown) << r.display << " " << r.value;
        // Compared with a tolerance, unlike the text: a difference of two floats, such as 225.15 -
        // 237.50, need not be the float nearest to -12.35.
        EXPECT_FLOAT_EQ(number, r.number) << r.display << " " << r.value;
        EXPECT_EQ(reading.empty, r.empty) << r.display << " " << r.value;
    }
    // An older SMS of the history shows no change: it is not kept for it.
    CProfile back;
    back.SMS_N = 1;
    back.Variables.Append(Var('b', L"225.15", L"237.50"));
    EXPECT_EQ(Expand(back, L"[%^b]", kBase), L"[]");
}

TEST(ChangeEscape, FormsThatNameAVariableToday)
{
    // Letters of any script, upper case included, stay variables; ^ and ~ never are.
    CProfile p;
    p.SMS_N = 0;
    p.Variables.Append(Var(L'Ж', L"7", L"2"));
    p.Variables.Append(Var(L'Z', L"9", L"1"));
    EXPECT_EQ(Expand(p, L"%Ж %Z %^Ж %^Z", kBase), L"7 9 +5 +8");
}

// Runs profiles through the real registry key of the settings. The two templates fill different
// variables, b and d, so an SMS about the debt leaves b alone unless Zero resets it. Tests that
// loop over cases call SetUp again by hand, so it has to rebuild everything.
class NewSms : public testing::Test {
protected:
    void SetUp() override
    {
        // Values saved by an earlier case would otherwise still be there when a test loads the
        // profile again.
        RegDeleteTreeW(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY);
        owner.reset(new CProfile);
        CProfile& p = *owner;
        // The tests that reload the profile ask for Load(4), so the two numbers must agree.
        p.Index = 4;
        CParseTemplate balance = { L"Оператор", L"Баланс", L"Баланс: %bm руб." };
        CParseTemplate debt = { L"Долг", L"Долг", L"Долг: %dm" };
        p.Templates.Append(balance);
        p.Templates.Append(debt);
        p.RebuildVariables();
    }
    // An SMS that has just arrived, read as the newest; true when its values are shown.
    bool Arrive(const wchar_t* text, int deliveredMinute, int sentMinute)
    {
        CProfile& p = *owner;
        wcscpy(p.SMS, text);
        // Delivery and sending are given apart because a late SMS is told by its sending:
        // delivered at minute 9 but sent at 3, it is older than one sent at 5.
        p.Time = Ft(kBase + static_cast<ULONGLONG>(deliveredMinute) * kMinute);
        p.Sent = Ft(kBase + static_cast<ULONGLONG>(sentMinute) * kMinute);
        p.SMS_N = 0;
        // The parse comes first and its result goes to AcceptNewest, which decides whether the new
        // values stay or the last ones read come back. The times and SMS_N must be set before,
        // since that decision compares them.
        const bool taken = p.AcceptNewest(p.ParseMessage());
        // Saved even when the SMS was not taken, so that a reloaded profile gives the same values
        // as the one in memory.
        p.Save(-1);
        return taken;
    }
    std::wstring Show(const wchar_t* display) { return Expand(*owner, display, kBase + 1000 * kMinute); }

    // As a member it is constructed before SetUp deletes the key, and being declared before owner
    // it is destroyed after it.
    RegistrySnapshot root{ HKEY_CURRENT_USER, SETTINGS_ROOT_KEY };
    std::unique_ptr<CProfile> owner;
};

TEST_F(NewSms, TheChangeIsAgainstTheLastSmsRead)
{
    struct Step {
        const wchar_t* sms;
        int delivered, sent;
        bool taken;
        const wchar_t* shown;  // "%b|%^b|%D %T unread?"
        bool unread;
    };
    struct Case {
        const char* name;
        // Variables to reset when another SMS is read. With b the value becomes empty, so the next
        // balance has nothing to be compared with; with b"0" it becomes 0, and the change after
        // 237.50 is -237.50.
        const wchar_t* zero;
        std::vector<Step> steps;
    } cases[] = {
        { "no previous SMS", L"", { { L"Баланс: 237.50 руб.", 1, 1, true, L"237.50|", false } } },
        { "two read", L"",
          { { L"Баланс: 237.50 руб.", 1, 1, true, L"237.50|", false },
            { L"Баланс: 225.15 руб.", 5, 5, true, L"225.15|-12.35", false } } },
        { "a previous SMS not read", L"",
          { { L"Баланс: 237.50 руб.", 1, 1, true, L"237.50|", false },
            { L"Спасибо, что вы с нами", 3, 3, false, L"237.50|", true },
            { L"Баланс: 225.15 руб.", 5, 5, true, L"225.15|-12.35", false } } },
        { "applied but stored nothing", L"b",
          { { L"Баланс: 237.50 руб.", 1, 1, true, L"237.50|", false },
            { L"Долг: нет", 3, 3, false, L"237.50|", true } } },
        { "a reset variable", L"b",
          { { L"Баланс: 237.50 руб.", 1, 1, true, L"237.50|", false },
            { L"Долг: 5", 3, 3, true, L"|", false },
            { L"Баланс: 225.15 руб.", 5, 5, true, L"225.15|", false },
            { L"Баланс: 200.15 руб.", 7, 7, true, L"200.15|-25.00", false } } },
        { "a reset to zero", L"b\"0\"",
          { { L"Баланс: 237.50 руб.", 1, 1, true, L"237.50|", false },
            { L"Долг: 5", 3, 3, true, L"0|-237.50", false } } },
        { "a late SMS", L"",
          { { L"Баланс: 237.50 руб.", 1, 1, true, L"237.50|", false },
            { L"Баланс: 225.15 руб.", 5, 5, true, L"225.15|-12.35", false },
            { L"Баланс: 999.00 руб.", 9, 3, false, L"225.15|-12.35", false } } },
        { "the same SMS again", L"",
          { { L"Баланс: 237.50 руб.", 1, 1, true, L"237.50|", false },
            { L"Баланс: 225.15 руб.", 5, 5, true, L"225.15|-12.35", false },
            { L"Баланс: 225.15 руб.", 5, 5, true, L"225.15|-12.35", false } } },
    };
    for (const Case& c : cases) {
        SetUp();
        // Taken only after SetUp, which replaces the owner; a reference from before the call would
        // point to a deleted profile.
        CProfile& p = *owner;
        wcscpy(p.Zero, c.zero);
        // Stores Zero as well before the first SMS arrives.
        p.Save(-1);
        int i = 0;
        for (const Step& s : c.steps) {
            ++i;
            EXPECT_EQ(Arrive(s.sms, s.delivered, s.sent), s.taken) << c.name << " step " << i;
            EXPECT_EQ(Show(L"%b|%^b"), s.shown) << c.name << " step " << i;
            EXPECT_EQ(p.Unread, s.unread) << c.name << " step " << i;
        }
        // Reloaded, the values and their time are those of the last SMS read.
        CProfile again;
        // A new object shows that the previous values are stored too: without them the change
        // would be empty after a restart.
        ASSERT_TRUE(again.Load(4));
        EXPECT_EQ(Expand(again, L"%b|%^b", kBase), c.steps.back().shown) << c.name << " reloaded";
    }
}

TEST_F(NewSms, AnSmsNotReadOrLateKeepsTheTimeOfTheValues)
{
    CProfile& p = *owner;
    Arrive(L"Баланс: 237.50 руб.", 10, 10);
    const std::wstring when = Show(L"%D %T");
    Arrive(L"Непонятное", 20, 20);
    EXPECT_EQ(Show(L"%D %T"), when);
    // The values were sent at minute 10, which makes 60 minutes and shows as one hour; counted
    // from the unread SMS of minute 20 it would be 50 minutes.
    EXPECT_EQ(Expand(p, L"%~", kBase + 70 * kMinute), L"1 ч") << "the age of the values, not of the SMS";
    // Sent at minute 5, before the values shown, so it changes nothing although it is delivered
    // last.
    Arrive(L"Баланс: 1.00 руб.", 30, 5);
    EXPECT_EQ(Show(L"%D %T %b"), when + L" 237.50");
    Arrive(L"Баланс: 2.00 руб.", 40, 40);
    EXPECT_NE(Show(L"%D %T"), when);
    // 2.00 - 237.50: the late 1.00 has not become the previous value.
    EXPECT_EQ(Show(L"%b %^b"), L"2.00 -235.50");
}

TEST(Reading, OneVerdictFromWhatTheRunDidAndWhatWasTaught)
{
    // A last template without any field says the SMS holds no value: not unread. A taught
    // SMS is judged by the variable it names.
    const TaughtMark none = { TaughtMark::NONE, false, {} };
    const TaughtMark noValue = { TaughtMark::NO_VALUE, false, {} };
    const TaughtMark value = { TaughtMark::VALUE, true, L"12.50" };
    // Marked as a value, but its flag says that the text is not one of the variable's type, so the
    // verdict falls back to what the run did.
    const TaughtMark badMark = { TaughtMark::VALUE, false, {} };
    const struct {
        // -1 when no template applied. The other inputs say whether the last applied template asks
        // for a value, whether it stored one, and whether the variable named by the taught SMS was
        // stored, with the text it got.
        int lastApplied;
        bool asks, stored, watched;
        const wchar_t* watchedValue;
        // The rows refer to the four marks above instead of copying them, so those must outlive
        // the table.
        const TaughtMark& taught;
        int state;
    } rows[] = {
        { -1, false, false, false, L"", none, READING_UNREAD },
        { 0, true, false, false, L"", none, READING_UNREAD },
        { 1, true, true, false, L"", none, READING_READ },
        { 0, false, false, false, L"", none, READING_NO_VALUE },
        // taught as holding no value: unread no more, whether a template applied or not
        { -1, false, false, false, L"", noValue, READING_NO_VALUE },
        { 0, true, false, false, L"", noValue, READING_NO_VALUE },
        { 0, true, true, false, L"", noValue, READING_NO_VALUE },  // another variable read
        { 0, true, true, true, L"5.00", noValue, READING_WRONG },
        // taught with its value
        { 0, true, true, true, L"12.50", value, READING_READ },
        { 0, true, true, true, L"5.00", value, READING_WRONG },
        { 0, true, true, false, L"", value, READING_UNREAD },
        { -1, false, false, false, L"", value, READING_UNREAD },
        { 0, false, false, false, L"", value, READING_UNREAD },
        // a mark that is no value of its type says nothing
        { 0, false, false, false, L"", badMark, READING_NO_VALUE },
        { 0, true, true, false, L"", badMark, READING_READ },
    };
    int row = 0;
    for (const auto& r : rows) {
        RunRecord record = {};
        record.lastApplied = r.lastApplied;
        record.lastAsksValue = r.asks;
        record.lastStored = r.stored;
        record.watchedStored = r.watched;
        wcscpy(record.watched, r.watchedValue);
        // With 12.50 taught, a run that stored 5.00 is wrong, and one that did not store the
        // variable is unread, even if it stored another.
        EXPECT_EQ(JudgeReading(record, r.taught), r.state) << "row " << row;
        ++row;
    }
}

TEST_F(NewSms, BrowsingTheHistoryLeavesTheValuesLastRead)
{
    // 237.50, then 225.15 read; the item steps back to the 237.50 SMS; then comes...
    const wchar_t* kAdvert = L"Kredit do 300 000 rub. bez spravok!";
    // The shown SMS and the last one read differ here, and the new SMS must be held against the
    // latter. The late one, sent at minute 3, is newer than the browsed SMS of minute 1 but older
    // than the last read of minute 5. 200.00 changes by -25.15 against 225.15, not by -37.50
    // against the browsed 237.50.
    const struct {
        const char* name;
        const wchar_t* sms;
        int delivered, sent;
        bool taken, unread;
        const wchar_t* shown;  // "%b|%^b" after it
    } cases[] = {
        { "an SMS not read", L"Спасибо, что вы с нами", 20, 20, false, true, L"225.15|-12.35" },
        { "an SMS taught as holding no value", kAdvert, 20, 20, false, false, L"225.15|-12.35" },
        { "a late SMS", L"Баланс: 999.00 руб.", 20, 3, false, false, L"225.15|-12.35" },
        { "a newer SMS read", L"Баланс: 200.00 руб.", 20, 20, true, false, L"200.00|-25.15" },
    };
    for (const auto& c : cases) {
        SetUp();
        CProfile& p = *owner;
        // What «Здесь нет значения» keeps: the advert as an example with no value.
        CTaughtExample advert = {};
        wcscpy(advert.Text, kAdvert);
        // There is no position of a value in the text; the example still names b with type m, the
        // variable it says is absent.
        advert.Start = -1;
        advert.Var[0] = L'b';
        advert.Var[1] = L'm';
        p.Examples.Append(advert);
        p.Save(-1);
        // Examples are stored by a call of their own, and the item loaded below gets them only
        // through LoadExamples.
        p.SaveExamples();
        Arrive(L"Баланс: 237.50 руб.", 1, 1);
        Arrive(L"Баланс: 225.15 руб.", 5, 5);

        // One step back, as the item's navigation does it: read, parse, save what is shown.
        wcscpy(p.SMS, L"Баланс: 237.50 руб.");
        p.Time = p.Sent = Ft(kBase + kMinute);
        // Any number but 0 means an SMS of the history, for which %^b stays empty.
        p.SMS_N = 1;
        // AcceptNewest is left out on purpose: the parse changes what is shown, while the values
        // last read have to survive for the next new SMS.
        p.ParseMessage();
        ASSERT_TRUE(SaveShownProfile(p));
        EXPECT_EQ(Show(L"%b|%^b"), L"237.50|") << c.name << ": the browsed SMS is shown, without a change";

        // The new SMS, as the item reads it from a fresh load of the profile.
        CProfile item;
        ASSERT_TRUE(item.Load(4));
        wcscpy(item.SMS, c.sms);
        item.Time = Ft(kBase + static_cast<ULONGLONG>(c.delivered) * kMinute);
        item.Sent = Ft(kBase + static_cast<ULONGLONG>(c.sent) * kMinute);
        item.SMS_N = 0;
        // Must come before the verdict: without the example the advert would fit no template and
        // count as unread.
        item.LoadExamples();  // as reading it from the store does
        EXPECT_EQ(item.AcceptNewest(item.ParseMessage()), c.taken) << c.name;
        ASSERT_TRUE(SaveShownProfile(item));
        EXPECT_EQ(item.Unread, c.unread) << c.name;
        EXPECT_EQ(Expand(item, L"%b|%^b", kBase), c.shown) << c.name;
        CProfile reloaded;
        ASSERT_TRUE(reloaded.Load(4));
        EXPECT_EQ(Expand(reloaded, L"%b|%^b", kBase), c.shown) << c.name << " reloaded";
    }
}

TEST_F(NewSms, AnSmsTaughtToHoldNoValueKeepsTheValuesAndIsNotUnread)
{
    CProfile& p = *owner;
    // What teaching adds for an advert: a template with its keyword and no field.
    CParseTemplate advert = { L"Без значения: kredit", L"kredit", L"" };
    p.Templates.Append(advert);
    Arrive(L"Баланс: 237.50 руб.", 10, 10);
    const std::wstring shown = Show(L"%D %T %b");
    // The text holds the keywords of two templates. The one without a field was appended last and
    // so has the last word: the SMS holds no value, which is neither a new reading nor an unread
    // SMS.
    EXPECT_FALSE(Arrive(L"Баланс: kredit do 300 000 руб. bez spravok!", 20, 20));
    EXPECT_FALSE(p.Unread);
    EXPECT_EQ(Show(L"%D %T %b"), shown);
    Arrive(L"Что-то непонятное", 30, 30);
    EXPECT_TRUE(p.Unread);
}

TEST(CriticalAlert, OncePerCrossing)
{
    const float kNone = -1.0f;  // an empty value: no reading
    struct Case {
        const char* name;
        // One expected alert for each reading, at the same index.
        std::vector<float> readings;
        std::vector<bool> alerts;
    } cases[] = {
        { "the first reading below alerts", { 225.15f }, { true } },
        { "the first reading above is silent", { 237.50f }, { false } },
        { "above then below alerts once", { 237.50f, 225.15f, 212.80f }, { false, true, false } },
        { "below then below is silent", { 225.15f, 212.80f, 200.45f }, { true, false, false } },
        { "below, above, below alerts again", { 225.15f, 240.0f, 212.80f }, { true, false, true } },
        { "an empty value is no reading", { 225.15f, kNone, 212.80f }, { true, false, false } },
        { "nor is it 0", { 237.50f, kNone, kNone, 225.15f }, { false, false, false, true } },
        { "the critical value itself is not below it", { 240.0f, 230.0f, 229.99f }, { false, false, true } },
    };
    for (const Case& c : cases) {
        CProfile p;
        p.SMS_N = 0;
        // Lives through all readings of a case, because CrSide remembers on which side of the
        // critical value the last one was. The alert depends on that memory, not on the single
        // value.
        CDisplayItem item;
        item.SetDefaults();
        wcscpy(item.Capt, L"%b руб.");
        item.CrV = 230.0f;
        item.Alert = 1;
        for (size_t i = 0; i < c.readings.size(); ++i) {
            p.Variables.Empty();
            WCHAR value[48] = L"";
            // An exact comparison is enough, as kNone is copied and not computed. The text stays
            // empty then, and %b is still numeric but has no value.
            if (c.readings[i] != kNone)
                swprintf(value, 48, L"%.2f", c.readings[i]);
            p.Variables.Append(Var('b', value, L""));
            DisplayReading reading;
            // The lambda fills reading through its reference, so it has to run before
            // CrossingAlert looks at it.
            const float v = [&] {
                WCHAR out[260];
                return p.FormatDisplayString(item.Capt, out, kBase, reading);
            }();
            // An empty value formats as 0, which is below 230, so the second argument must hold it
            // back. After 237.50 and two empty values the side is still above, and 225.15 alerts
            // then. Below is strict: 230.00 is silent, 229.99 alerts.
            const bool alert = CrossingAlert(item.CrSide, reading.numeric && !reading.empty, v < item.CrV);
            EXPECT_EQ(alert, c.alerts[i]) << c.name << " reading " << i;
        }
    }
}

TEST(AnswerWatch, NoAnswerAfterTheTimeUntilTheAnswer)
{
    const CRequest balance = { L"Баланс", L"000100", L"*100#" };
    const CRequest other = { L"Бонусы", L"000200", L"*200#" };
    enum Op { SENT, SENT_OTHER, FILED, CLEAR, CHECK };
    struct Step {
        Op op;
        // In seconds, while the setting is in minutes: sent at 100 with 3 minutes, the answer is
        // overdue from 280 on and not yet at 279.
        ULONGLONG at;
        const wchar_t* number;  // FILED: the profile's number
        int minutes;            // CHECK: the setting
        bool overdue;
    };
    struct Case {
        const char* name;
        // Only one request is watched. After the second one at 250, an SMS from the first number
        // no longer counts as the answer, and the time runs from 250: 250 + 180 = 430. With a
        // setting of 0 the answer is not overdue however long it takes.
        std::vector<Step> steps;
    } cases[] = {
        { "nothing sent", { { CHECK, 1000, nullptr, 3, false } } },
        { "due after the time",
          { { SENT, 100, nullptr, 0, false }, { CHECK, 279, nullptr, 3, false }, { CHECK, 280, nullptr, 3, true },
            { CHECK, 5000, nullptr, 3, true } } },
        { "the answer clears it",
          { { SENT, 100, nullptr, 0, false }, { CHECK, 400, nullptr, 3, true }, { FILED, 401, L"000100", 0, false },
            { CHECK, 402, nullptr, 3, false } } },
        { "an answer before the time",
          { { SENT, 100, nullptr, 0, false }, { FILED, 150, L"000100", 0, false }, { CHECK, 400, nullptr, 3, false } } },
        { "an SMS of another number is no answer",
          { { SENT, 100, nullptr, 0, false }, { FILED, 150, L"000101", 0, false }, { FILED, 151, L"", 0, false },
            { CHECK, 400, nullptr, 3, true } } },
        { "the next request starts again",
          { { SENT, 100, nullptr, 0, false }, { SENT_OTHER, 250, nullptr, 0, false }, { CHECK, 300, nullptr, 3, false },
            { FILED, 310, L"000100", 0, false }, { CHECK, 430, nullptr, 3, true } } },
        { "cleared by a request being sent", { { SENT, 100, nullptr, 0, false }, { CLEAR, 101, nullptr, 0, false },
                                                { CHECK, 900, nullptr, 3, false } } },
        { "0 minutes: never said", { { SENT, 100, nullptr, 0, false }, { CHECK, 100000, nullptr, 0, false } } },
        { "one minute", { { SENT, 100, nullptr, 0, false }, { CHECK, 159, nullptr, 1, false },
                          { CHECK, 160, nullptr, 1, true } } },
    };
    for (const Case& c : cases) {
        CAnswerWatch w;
        int i = 0;
        for (const Step& s : c.steps) {
            ++i;
            switch (s.op) {
            case SENT: w.Sent(0, balance, s.at); break;
            case SENT_OTHER: w.Sent(1, other, s.at); break;
            case FILED: w.Filed(s.number); break;
            case CLEAR: w.Clear(); break;
            // The only step that checks anything; the overdue column of the others is a filler.
            case CHECK: EXPECT_EQ(w.Overdue(s.at, s.minutes), s.overdue) << c.name << " step " << i; break;
            }
        }
    }
    CAnswerWatch w;
    // A sending time of 0 is a time like another: the caption and index of the request are still
    // kept.
    w.Sent(3, balance, 0);
    EXPECT_STREQ(w.Caption(), L"Баланс");
    EXPECT_EQ(w.Index(), 3);
}

}  // namespace
