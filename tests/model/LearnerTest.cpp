/*
 * Teaches the learner from marked SMS texts and checks that the templates it makes read other
 * messages of the same kind and stay silent on the rest. An Ex from a table becomes a LearnExample
 * through Mark(), LearnTemplates() or LearnAddExample() turns examples into a LearnedSet, and
 * CheckTemplates() runs that set over further messages. LearnTemplates() builds a set from
 * nothing, while LearnAddExample() extends the one it is given, so a first call needs an empty
 * set. The last tests check the checker itself with templates written by hand, and the choice of a
 * value from a tapped position.
 */
#include <gtest/gtest.h>

#include "Learner.h"

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

// The variable's letter, then its type: the pair that appears as %bm in a profile's parse string.
const LearnVariable kMoney = { 'b', 'm' };

// An example given as the SMS and the value as written in it (the n-th occurrence);
// an empty value: the SMS must read nothing.
struct Ex {
    std::wstring sms;
    std::wstring value;
    // Left out in most rows and then 0, which Mark() treats like 1, the first occurrence.
    int occurrence;
};

LearnExample Mark(const Ex& e)
{
    // Starts as an example without a value, which is also the final result when e.value is empty.
    // It is given the buffer of e.sms, so keep e alive while the example is in use.
    LearnExample x = { e.sms.c_str(), e.sms.size(), LEARN_NO_VALUE, 0 };
    if (e.value.empty())
        return x;
    size_t at = std::wstring::npos;
    // Each further search starts one character after the last hit. For "5,00" with occurrence 2 in
    // "Покупка 5,00 RUB, METRO. Доступно 5,00 RUB" the first pass finds the purchase and the
    // second the balance.
    for (int k = 0; k < (e.occurrence ? e.occurrence : 1); ++k)
        at = e.sms.find(e.value, at == std::wstring::npos ? 0 : at + 1);
    // Catches a table row whose value is not written in its SMS exactly as given, down to spaces
    // and commas.
    EXPECT_NE(at, std::wstring::npos) << e.sms;
    x.markStart = static_cast<int>(at);
    x.markLength = static_cast<int>(e.value.size());
    return x;
}

std::vector<LearnExample> Marks(const std::vector<Ex>& ex)
{
    std::vector<LearnExample> out;
    for (const Ex& e : ex)
        out.push_back(Mark(e));
    return out;
}

// Holds the learner's working memory for one test. The memory member must stay declared before ws:
// members are initialised in that order, and ws is made from the buffer. The buffer is freed with
// this object, so ws must not be used after it.
struct Workspace {
    Workspace() : memory(new char[LearnWorkspaceSize()]), ws(LearnWorkspaceInit(memory.get(), LearnWorkspaceSize())) {}
    std::unique_ptr<char[]> memory;
    LearnWorkspace* ws;
};

// Used in failure messages, where it shows each keyword and parse string in the order of the set.
std::wstring Describe(const LearnedSet& set)
{
    std::wstring s;
    for (int t = 0; t < set.count; ++t)
        s += std::wstring(L"[") + set.templates[t].keyword + L"|" + set.templates[t].parse + L"] ";
    return s;
}

// Every example of `others` is read by set to its value (or to nothing).
void ExpectReads(const LearnedSet& set, const std::vector<Ex>& others, LearnVariable var = kMoney)
{
    const std::vector<LearnExample> ex = Marks(others);
    // One outcome for each example, as CheckTemplates() fills the array by index.
    std::vector<LearnOutcome> out(ex.size());
    CheckTemplates(set, nullptr, 0, var, ex.data(), static_cast<int>(ex.size()), out.data());
    // LEARN_READ covers both hopes: the wanted value was read, or nothing was wanted and nothing
    // was read. So rows with an empty value need no check of their own.
    for (size_t i = 0; i < ex.size(); ++i)
        EXPECT_EQ(out[i].verdict, LEARN_READ)
            << others[i].sms << L" read «" << out[i].value << L"» by " << Describe(set);
}

// What learning produces stays within the engine's limits and is never a bare field (but
// for %_c, one character at the very start, for no variable).
void ExpectWellFormed(const LearnedSet& set)
{
    for (int t = 0; t < set.count; ++t) {
        const LearnedTemplate& tpl = set.templates[t];
        EXPECT_GT(std::wcslen(tpl.keyword), 0u) << tpl.parse;
        // The keyword may have 1 to 31 characters.
        EXPECT_LE(std::wcslen(tpl.keyword), 31u);
        ParseFieldList f;
        SplitParseString(tpl.parse, std::wcslen(tpl.parse), f);
        // An empty parse string has no fields and is allowed: it is how a template says that a
        // message carries no value.
        if (f.count > 0) {
            // The first field needs something to hold on to, either literal text before it or the
            // FIELD_AMOUNT_BEFORE type. Without that it could take the first number of any message
            // holding the keyword.
            EXPECT_TRUE(f.fields[0].literal[0] || f.fields[0].type == FIELD_AMOUNT_BEFORE ||
                        (f.fields[0].letter == L'_' && f.fields[0].type == L'c'))
                << tpl.parse;
        }
    }
}

// ---- one example per kind reads that kind's other messages ----

TEST(Learner, OneExamplePerKindReadsTheKindsOtherMessages)
{
    // One message is taught and the others, with different amounts, shops or card numbers, must
    // then be read by the same single template. Where a purchase and a balance are equal, as in
    // 5,00 and 5,00, the occurrence 2 marks the balance.
    struct Kind {
        const char* name;
        Ex taught;
        std::vector<Ex> others;
    } kinds[] = {
        { "Cyrillic label with a colon, currency after",
          { L"Баланс: 1 234,56 р.", L"1 234,56" },
          { { L"Баланс: 15,00 р.", L"15,00" }, { L"Баланс: -150,00 р.", L"-150,00" },
            { L"Баланс: 1 000 000,00 р. Спасибо", L"1 000 000,00" } } },
        { "Cyrillic label without colon after a purchase",
          { L"Покупка 200,00 RUB, AZBUKA. Доступно 12 500,00 RUB", L"12 500,00" },
          { { L"Покупка 1 200,00 RUB, MAGNIT. Доступно 300,00 RUB", L"300,00" },
            { L"Покупка 5,00 RUB, METRO. Доступно 5,00 RUB", L"5,00", 2 } } },
        { "transliterated, balance after the purchase",
          { L"Karta *1234: pokupka 1 250,00 RUB. Dostupno: 48 310,55 RUB", L"48 310,55" },
          { { L"Karta *1234: pokupka 99,90 RUB. Dostupno: 310,00 RUB", L"310,00" },
            { L"Karta *5678: oplata 15 000,00 RUB. Dostupno: 1 000 000,00 RUB", L"1 000 000,00" } } },
        { "transliterated, balance before the purchase",
          { L"Ostatok: 2 000,50 RUB. Spisanie 150,00 RUB", L"2 000,50" },
          { { L"Ostatok: 7,00 RUB. Spisanie 1 150,00 RUB", L"7,00" } } },
        { "transliterated, no colon, short currency",
          { L"Balans 150 р.", L"150" },
          { { L"Balans 99 р.", L"99" }, { L"Balans -15 р.", L"-15" } } },
        { "English abbreviation, currency before",
          { L"Rs.500.00 debited from a/c XX1234 on 12-03. Avl Bal Rs.15,000.00", L"15,000.00" },
          { { L"Rs.75.25 debited from a/c XX1234 on 13-03. Avl Bal Rs.1,00,000.00", L"1,00,000.00" } } },
        { "English, currency code before, colon",
          { L"Your a/c XX1234 is debited with INR 500.00. Available balance: INR 1,250.50", L"1,250.50" },
          { { L"Your a/c XX1234 is debited with INR 1,500.00. Available balance: INR 20.00", L"20.00" } } },
        { "English short label, currency after",
          { L"Card *4321 purchase 12.40 AZN. Bal: 1,310.00 AZN", L"1,310.00" },
          { { L"Card *4321 purchase 2.00 AZN. Bal: 8.60 AZN", L"8.60" } } },
        { "foreign-currency purchase, balance in home currency",
          { L"Pokupka 25.00 USD, karta *1234. Dostupno: 1 800,00 RUB", L"1 800,00" },
          { { L"Pokupka 1 025.00 EUR, karta *1234. Dostupno: 80,00 RUB", L"80,00" } } },
        { "label after the value",
          { L"Karta *1234: 5 000,00 RUB ostatok", L"5 000,00" },
          { { L"Karta *9999: 12,00 RUB ostatok", L"12,00" } } },
    };
    Workspace w;
    ASSERT_NE(w.ws, nullptr);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const LearnExample ex = Mark(k.taught);
        // Declared inside the loop, so that no kind can be read by a template learned for an
        // earlier one.
        LearnedSet set;
        LearnOutcome out;
        EXPECT_EQ(LearnTemplates(*w.ws, kMoney, &ex, 1, set, &out), 1);
        EXPECT_EQ(out.verdict, LEARN_READ) << k.taught.sms;
        // One example must lead to one template; a second would mean that the first did not read
        // its own example.
        EXPECT_EQ(set.count, 1);
        ExpectWellFormed(set);
        // These texts hold numbers such as 4821, 123 456 and 300 000, and the last even has the
        // label "Dostupno:" of several kinds. A template that takes a number merely because it
        // occurs, or searches on too far from its label, fails here.
        ExpectReads(set, k.others);
        // Messages of no kind read nothing.
        ExpectReads(set, { { L"Kod podtverzhdeniya: 4821. Nikomu ne soobshchayte", L"" },
                           { L"Vash kod 123 456", L"" },
                           { L"Zorkobank: Dostupno: kredit do 300 000 RUB bez spravok!", L"" } });
    }
}

// ---- values with no label right before them ----

TEST(Learner, EveryShapeAPersonCanPointAtIsLearned)
{
    // The minus sign is written as its own literal, L"\x2212" L"200,00", because a hex escape runs
    // on through all hex digits that follow and would swallow the 200.
    struct Shape {
        const char* name;
        Ex taught;
        // The empty rows hold a number that a loose template would take, such as 500 in "Get
        // Rs.500 cashback now!" after "Rs.5000.00 debited" was taught.
        std::vector<Ex> others;  // read to their value, or to nothing (an empty value)
    } shapes[] = {
        { "fields separated by ;",
          { L"POKUPKA;KARTA *1234;1250.00 RUB;MAGNIT;OSTATOK 48310.55 RUB", L"1250.00" },
          { { L"POKUPKA;KARTA *1234;99.90 RUB;DIXY;OSTATOK 100.00 RUB", L"99.90" },
            { L"POLARIS: vash kod 123456", L"" } } },
        { "a card number and a time between the label and the amount",
          { L"ECMC1234 12:30 Покупка 1 250р MAGNIT Баланс: 5 000р", L"1 250" },
          { { L"ECMC1234 09:05 Покупка 80р DIXY Баланс: 4 920р", L"80" } } },
        { "a date between the label and the balance, currency before",
          { L"Avl Bal as of 12/05: INR 5,000.00", L"5,000.00" },
          { { L"Avl Bal as of 13/05: INR 12,000.50", L"12,000.50" },
            { L"OTP 123456 for txn of INR 500.00", L"" } } },
        { "glued to the currency by a point, at the start",
          { L"Rs.5000.00 debited from a/c XX1234", L"5000.00" },
          { { L"Rs.75.25 debited from a/c XX1234", L"75.25" },
            { L"Get Rs.500 cashback now!", L"" } } },
        { "the sign left out, after a label",
          { L"NordEU: Zahlung -45,00 EUR REWE", L"45,00" },
          { { L"NordEU: Zahlung -1.200,00 EUR LIDL", L"1.200,00" } } },
        { "the sign left out, at the start",
          { L"\x2212" L"200,00 ₽ оплата MAGNIT", L"200,00" },
          { { L"\x2212" L"1 500,00 ₽ перевод Ivan P.", L"1 500,00" },
            { L"Код 4821. Никому не сообщайте", L"" } } },
        { "a plus at the start",
          { L"+500,00 ₽ от Ivan P. Баланс 1 500,00 ₽", L"500,00" },
          { { L"+1 200,00 ₽ от Anna S. Баланс 2 700,00 ₽", L"1 200,00" },
            { L"Звоните +7 800 555 35 35: кешбэк 500 ₽ от покупок", L"" } } },
        { "after + and (",
          { L"Popolnenie (+500,00 RUB)", L"500,00" },
          { { L"Popolnenie (+1 000,00 RUB)", L"1 000,00" } } },
        { "after an emoji glued to it",
          { L"Покупка *3492 💳318,27 ₽ Лента", L"318,27" },
          { { L"Покупка *3492 💳1 000,00 ₽ Магнит", L"1 000,00" } } },
    };
    Workspace w;
    for (const Shape& k : shapes) {
        SCOPED_TRACE(k.name);
        // The mark may leave out the sign or a bracket: 45,00 is marked in "-45,00", and 1.200,00
        // must then be found in "-1.200,00".
        const LearnExample ex = Mark(k.taught);
        LearnedSet set;
        LearnOutcome out;
        EXPECT_EQ(LearnTemplates(*w.ws, kMoney, &ex, 1, set, &out), 1) << LearnVerdictText(out.verdict);
        ExpectWellFormed(set);
        ExpectReads(set, k.others);
    }
}

// No reading is better than a doubtful one. Each other message shares wording with the taught one
// but has a different number, or none, where the amount stood, and the expected template index is
// -1. After "approved 500.00 USD" the text "approved card 4411 for 20.00 USD" must give neither
// 4411 nor 20.00.
TEST(Learner, AnSmsTheSetCannotReadForSureStaysUnread)
{
    struct Case {
        const char* name;
        Ex taught;
        std::wstring other;  // read neither right nor wrong
    } cases[] = {
        { "a label shared by two kinds, another number after it",
          { L"Chasex: approved 500.00 USD at SHOP", L"500.00" }, L"Chasex: approved card 4411 for 20.00 USD" },
        { "separated fields, another field where the amount stood",
          { L"POKUPKA;KARTA *1234;1250.00 RUB;MAGNIT;OSTATOK 48310.55 RUB", L"1250.00" },
          L"BLOKIROVKA;KARTA *1234;OSTATOK 500.00 RUB" },
        { "the sign left out: an SMS without the sign",
          { L"NordEU: Zahlung -45,00 EUR REWE", L"45,00" }, L"NordEU: Zahlung storniert, Kontostand 45,00 EUR" },
        { "glued to its currency: the currency elsewhere",
          { L"Acct XX1234 debited with INR.500.00 on 12-03", L"500.00" },
          L"Acct XX1234 debited on 12-03; limit INR.20,000 left" },
    };
    Workspace w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LearnExample ex = Mark(c.taught);
        LearnedSet set;
        LearnOutcome out;
        EXPECT_EQ(LearnTemplates(*w.ws, kMoney, &ex, 1, set, &out), 1) << LearnVerdictText(out.verdict);
        const LearnExample other = Mark({ c.other, L"" });
        LearnOutcome o;
        CheckTemplates(set, nullptr, 0, kMoney, &other, 1, &o);
        EXPECT_EQ(o.templateIndex, -1) << c.other << L" read «" << o.value << L"» by " << Describe(set);
    }
}

// The amount follows "INR " in one message and "INR." in the other. Adding the second example must
// widen the first template and not append another, so the count stays at 1 and both spellings are
// read afterwards.
TEST(Learner, OneLabelGluedTwoWaysToItsAmountBecomesOneTemplate)
{
    const std::vector<Ex> taught = {
        { L"INR 2,000.00 withdrawn at ATM. Avl Bal INR 38,000.00", L"38,000.00" },
        { L"INR.12,121.71 debited for POS txn. Avl Bal INR.25,878.29", L"25,878.29" },
    };
    const std::vector<LearnExample> ex = Marks(taught);
    Workspace w;
    // Must be empty before the first call, because LearnAddExample() adds to the set it is given.
    LearnedSet set = {};
    LearnOutcome out;
    // The calls pass 1 and then 2 examples: the new one comes last, and the earlier ones go along
    // so that the change can be held against them.
    for (size_t i = 0; i < ex.size(); ++i)
        EXPECT_EQ(LearnAddExample(*w.ws, kMoney, nullptr, 0, ex.data(), static_cast<int>(i + 1), set, out), LEARN_READ)
            << taught[i].sms << L": " << LearnVerdictText(out.verdict);
    EXPECT_EQ(set.count, 1) << Describe(set);
    ExpectReads(set, { { L"Avl Bal INR 5.00", L"5.00" }, { L"Avl Bal INR.1,00,000.00", L"1,00,000.00" },
                       { L"Avl Bal INR nil", L"" } });
}

// Both variables are marked in the same two messages. In the first the amount 1 250,00 stands
// before the balance 48 310,55, in the second the balance 2 000,50 stands before the amount
// 150,00. Teaching one must not spoil the reading of the other.
TEST(Learner, TeachingOneVariableKeepsAnothersExamplesOfTheSameSms)
{
    const LearnVariable amount = { 'a', 'm' };
    const std::vector<Ex> sms = {
        { L"Karta *1234: pokupka 1 250,00 RUB. Dostupno: 48 310,55 RUB", L"48 310,55" },
        { L"Karta *1234: pokupka 1 250,00 RUB. Dostupno: 48 310,55 RUB", L"1 250,00" },
        { L"Ostatok: 2 000,50 RUB. Spisanie 150,00 RUB", L"2 000,50" },
        { L"Ostatok: 2 000,50 RUB. Spisanie 150,00 RUB", L"150,00" },
    };
    // Balance first, then the amount; both orders of the values in the SMS.
    std::vector<LearnExample> ex = Marks(sms);
    // The rows alternate: even indexes mark the balance, odd ones the amount. Each example carries
    // its own variable, as one list holds both.
    for (size_t i = 0; i < ex.size(); ++i)
        ex[i].var = i % 2 ? amount : kMoney;
    Workspace w;
    LearnedSet set;
    // The set is filled by LearnAddExample() below, which relies on the count.
    set.count = 0;
    LearnOutcome out;
    for (size_t i = 0; i < ex.size(); ++i)
        EXPECT_EQ(LearnAddExample(*w.ws, ex[i].var, nullptr, 0, ex.data(), static_cast<int>(i + 1), set, out),
                  LEARN_READ)
            << sms[i].sms << L": " << LearnVerdictText(out.verdict) << L" " << Describe(set);
    std::vector<LearnOutcome> all(ex.size());
    // All four must be read although kMoney is passed, so the variable set in an example takes
    // precedence over the argument.
    EXPECT_EQ(CheckTemplates(set, nullptr, 0, kMoney, ex.data(), static_cast<int>(ex.size()), all.data()), 4)
        << Describe(set);
}

// ---- the made-up bank, taught one SMS at a time ----

TEST(Learner, TheBankOfSender7777TaughtOneSmsAtATime)
{
    const std::vector<Ex> taught = {
        { L"Karta *1234: pokupka 1 250,00 RUB. Dostupno: 48 310,55 RUB", L"48 310,55" },
        { L"Dostupno sredstv: 52 200,65 RUB", L"52 200,65" },
        { L"Zorkobank: Dostupno: kredit do 300 000 RUB bez spravok!", L"" },
        { L"Popolnenie 10 000,00 RUB. Balans: 62 200,65 RUB", L"62 200,65" },
    };
    const std::vector<LearnExample> ex = Marks(taught);
    Workspace w;
    LearnedSet set = {};
    for (size_t i = 0; i < ex.size(); ++i) {
        LearnOutcome out;
        EXPECT_EQ(LearnAddExample(*w.ws, kMoney, nullptr, 0, ex.data(), static_cast<int>(i + 1), set, out), LEARN_READ)
            << taught[i].sms << L": " << LearnVerdictText(out.verdict);
        // Every example so far stays read.
        ExpectReads(set, std::vector<Ex>(taught.begin(), taught.begin() + static_cast<long>(i) + 1));
    }
    ExpectWellFormed(set);
    EXPECT_EQ(set.count, 3) << Describe(set);  // the advert needed none
    // New amounts for the three kinds, then an advert with 5,9 and a code message, which must both
    // give nothing.
    ExpectReads(set, { { L"Karta *1234: pokupka 10,00 RUB. Dostupno: 8 000,00 RUB", L"8 000,00" },
                       { L"Dostupno sredstv: 100,00 RUB", L"100,00" },
                       { L"Popolnenie 500,00 RUB. Balans: 600,00 RUB", L"600,00" },
                       { L"Zorkobank: Dostupno: ipoteka ot 5,9% na 20 let", L"" },
                       { L"Kod: 4821. Nikomu ne soobshchayte", L"" } });
}

// ---- adding an example never breaks an earlier one ----

TEST(Learner, AnAdvertReadAsAValueIsStoppedWithoutBreakingTheKnownKinds)
{
    const std::vector<Ex> taught = {
        { L"Spisanie 100,00 RUB. Ostatok 900,00 RUB", L"900,00" },
        { L"Ostatok 5 000 RUB na kartu v podarok!", L"" },  // reads 5000 until taught
        { L"Zachislenie 50,00 RUB. Ostatok 950,00 RUB", L"950,00" },
    };
    const std::vector<LearnExample> ex = Marks(taught);
    Workspace w;
    LearnedSet set = {};
    for (size_t i = 0; i < ex.size(); ++i) {
        LearnOutcome out;
        const int verdict = LearnAddExample(*w.ws, kMoney, nullptr, 0, ex.data(), static_cast<int>(i + 1), set, out);
        EXPECT_EQ(verdict, LEARN_READ) << taught[i].sms << L": " << LearnVerdictText(verdict) << L" " << Describe(set);
        ExpectReads(set, std::vector<Ex>(taught.begin(), taught.begin() + static_cast<long>(i) + 1));
    }
    // The blocking template has to be the last in the set, since a later template that applies
    // overrides an earlier one. The caption prefix must stand at position 0.
    EXPECT_EQ(std::wstring(set.templates[set.count - 1].caption).find(L"Без значения: "), 0u) << Describe(set);
    // With an empty parse string the template applies but reads nothing, which is what cancels the
    // 5 000.
    EXPECT_EQ(set.templates[set.count - 1].parse[0], 0) << Describe(set);
    // The block must work by the advert's wording and not by its number: 300 is stopped as well,
    // while 1 899,00 after the same label is read.
    ExpectReads(set, { { L"Spisanie 1,00 RUB. Ostatok 1 899,00 RUB", L"1 899,00" },
                       { L"Ostatok 300 RUB na kartu v podarok!", L"" } });
}

TEST(Learner, ATemplateWhoseKeywordOccursInAnEarlierKindGoesBeforeIt)
{
    // «Limit:» occurs in the first kind too: applied last it would read the limit there.
    const std::vector<Ex> taught = {
        { L"Ostatok: 400 RUB. Limit: 1 000 RUB", L"400" },
        { L"Limit: 2 000 RUB", L"2 000" },
    };
    const std::vector<LearnExample> ex = Marks(taught);
    Workspace w;
    LearnedSet set;
    std::vector<LearnOutcome> out(ex.size());
    EXPECT_EQ(LearnTemplates(*w.ws, kMoney, ex.data(), 2, set, out.data()), 2);
    ASSERT_EQ(set.count, 2) << Describe(set);
    // The order is the reverse of the teaching order. In "Ostatok: 7 RUB. Limit: 5 000 RUB" both
    // keywords occur, and the template applied last decides, so "Ostatok:" has to come second to
    // give 7.
    EXPECT_STREQ(set.templates[0].keyword, L"Limit:");
    EXPECT_STREQ(set.templates[1].keyword, L"Ostatok:");
    ExpectReads(set, { { L"Ostatok: 7 RUB. Limit: 5 000 RUB", L"7" }, { L"Limit: 10 RUB", L"10" } });
}

// The same 500,00 stands at offsets 8 and 28, so the text of the value alone cannot tell purchase
// from balance. The position of the mark must choose the label: 28 leads to "Ostatok", 8 to
// "Pokupka".
TEST(Learner, WhenTheMarkedTextOccursTwiceTheMarkDecides)
{
    struct Case {
        Ex taught;
        LearnVariable var;
        Ex other;
    } cases[] = {
        { { L"Pokupka 500,00 RUB. Ostatok 500,00 RUB", L"500,00", 2 }, kMoney,
          { L"Pokupka 20,00 RUB. Ostatok 480,00 RUB", L"480,00" } },
        { { L"Pokupka 500,00 RUB. Ostatok 500,00 RUB", L"500,00", 1 }, { 'p', 'm' },
          { L"Pokupka 20,00 RUB. Ostatok 480,00 RUB", L"20,00" } },
        // A mark taken with the label's colon and the currency: the amount inside decides.
        { { L"Dostupno: 48 310,55 RUB", L": 48 310,55 RUB" }, kMoney, { L"Dostupno: 1,00 RUB", L"1,00" } },
    };
    Workspace w;
    for (const Case& c : cases) {
        const LearnExample ex = Mark(c.taught);
        LearnedSet set;
        LearnOutcome out;
        EXPECT_EQ(LearnTemplates(*w.ws, c.var, &ex, 1, set, &out), 1);
        ExpectReads(set, { c.other }, c.var);
    }
}

// The name can have any length or number of words, so the template ties the label to the amount
// before the currency. "pokupka %p<RUB>" reads 20,00 after PYATEROCHKA and 1 020,00 after AZBUKA
// VKUSA.
TEST(Learner, AShopsNameBetweenLabelAndAmountIsPassedOver)
{
    struct Case {
        Ex taught;
        LearnVariable var;
        const wchar_t* parse;
        std::vector<Ex> others;
    } cases[] = {
        { { L"Karta *1234: pokupka MAGNIT 500,00 RUB. Dostupno: 4 500,00 RUB", L"500,00" }, { 'p', 'm' },
          L"pokupka %p<RUB>",
          { { L"Karta *1234: pokupka PYATEROCHKA 20,00 RUB. Dostupno: 4 480,00 RUB", L"20,00" },
            { L"Karta *1234: pokupka AZBUKA VKUSA 1 020,00 RUB. Dostupno: 3 460,00 RUB", L"1 020,00" } } },
        { { L"Purchase at AMAZON 12.00 USD. Bal: 100.00 USD", L"12.00" }, { 'p', 'm' }, L"Purchase %p<USD>",
          { { L"Purchase at EBAY 7.50 USD. Bal: 92.50 USD", L"7.50" } } },
        // The balance of the same SMS keeps its own label.
        { { L"Karta *1234: pokupka MAGNIT 500,00 RUB. Dostupno: 4 500,00 RUB", L"4 500,00" }, kMoney,
          L"Dostupno: %b=", { { L"Karta *1234: pokupka PYATEROCHKA 20,00 RUB. Dostupno: 4 480,00 RUB", L"4 480,00" } } },
    };
    Workspace w;
    for (const Case& c : cases) {
        const LearnExample ex = Mark(c.taught);
        LearnedSet set;
        LearnOutcome out;
        EXPECT_EQ(LearnTemplates(*w.ws, c.var, &ex, 1, set, &out), 1) << LearnVerdictText(out.verdict);
        ASSERT_EQ(set.count, 1);
        // Compares the parse string exactly, so a change in the form the learner writes must be
        // carried over to this table.
        EXPECT_STREQ(set.templates[0].parse, c.parse);
        ExpectReads(set, c.others, c.var);
    }
}

// The type letter passes from the variable into the parse string, as in %nf and %kw. The word type
// ends at the comma, so "AB12CD, nikomu" gives AB12CD.
TEST(Learner, OtherTypesUseTheirOwnScanner)
{
    struct Case {
        Ex taught;
        LearnVariable var;
        const wchar_t* parse;
        Ex other;
    } cases[] = {
        { { L"Karta *1234. Bonusy: 120.5 ballov", L"120.5" }, { 'n', 'f' }, L"Bonusy: %nf",
          { L"Karta *1234. Bonusy: 7 ballov", L"7" } },
        { { L"Vhod v bank. Kod: AB12CD, nikomu", L"AB12CD" }, { 'k', 'w' }, L"Kod: %kw",
          { L"Vhod v bank. Kod: ZZ99, nikomu", L"ZZ99" } },
    };
    Workspace w;
    for (const Case& c : cases) {
        const LearnExample ex = Mark(c.taught);
        LearnedSet set;
        LearnOutcome out;
        EXPECT_EQ(LearnTemplates(*w.ws, c.var, &ex, 1, set, &out), 1) << LearnVerdictText(out.verdict);
        ASSERT_EQ(set.count, 1);
        EXPECT_STREQ(set.templates[0].parse, c.parse);
        ExpectReads(set, { c.other }, c.var);
    }
}

// ---- what cannot be learned is said ----

TEST(Learner, WhatCannotBeLearnedIsSaid)
{
    // The 270 filler characters put the 5 at offset 279, too far in to be marked.
    const std::wstring longSms = std::wstring(270, L'x') + L" Balans: 5 RUB";
    // Every row but the conflict has one example. There the same text is marked first with 5 and
    // then as having no value, which no template can satisfy.
    struct Case {
        std::vector<Ex> taught;
        int verdict;  // of the last
    } cases[] = {
        { { { L"12 500", L"12 500" } }, LEARN_NO_ANCHOR },                     // nothing around the value
        { { { L"*1234: 500,00", L"500,00" } }, LEARN_NO_ANCHOR },              // only a card number before
        { { { L"Balans: 5 RUB", L"RUB" } }, LEARN_BAD_MARK },                  // no number marked
        { { { longSms, L"5" } }, LEARN_BAD_MARK },                             // past the 259 characters
        { { { L"Balans: 5 RUB", L"5" }, { L"Balans: 5 RUB", L"" } }, LEARN_CONFLICT },
    };
    Workspace w;
    for (const Case& c : cases) {
        const std::vector<LearnExample> ex = Marks(c.taught);
        std::vector<LearnOutcome> out(ex.size());
        LearnedSet set;
        LearnTemplates(*w.ws, kMoney, ex.data(), static_cast<int>(ex.size()), set, out.data());
        EXPECT_EQ(out.back().verdict, c.verdict) << c.taught.back().sms << L": " << LearnVerdictText(out.back().verdict);
        // The examples before the last must stay read: in the conflict the refusal goes to the
        // later one. For a single example the loop does nothing.
        for (size_t i = 0; i + 1 < ex.size(); ++i)
            EXPECT_EQ(out[i].verdict, LEARN_READ);
    }
}

TEST(Learner, TheBudgetIsFixedAndSaysWhenItRunsOut)
{
    // Sixteen bytes are too few, and the refusal shows as a null pointer.
    char small[16];
    EXPECT_EQ(LearnWorkspaceInit(small, sizeof small), nullptr);

    Workspace w;
    LearnedSet set = {};
    std::vector<std::wstring> texts;
    // Builds a separate label for each index, LabelAa for 0 and LabelBb for 27, so that each text
    // needs its own template. The text after the label starts with i + 10.
    for (int i = 0; i < LEARN_MAX_TEMPLATES + 1; ++i)
        texts.push_back(L"Label" + std::wstring(1, wchar_t(L'A' + i / 26)) + std::wstring(1, wchar_t(L'a' + i % 26)) + L": " + std::to_wstring(i + 10) + L" RUB");
    std::vector<LearnExample> ex;
    // Runs only after texts is complete, because growing that vector can move its strings and
    // leave earlier c_str() pointers dangling. The fixed mark length of 2 fits while i + 10 stays
    // below 100, so LEARN_MAX_TEMPLATES may be at most 89 here.
    for (int i = 0; i < LEARN_MAX_TEMPLATES + 1; ++i)
        ex.push_back({ texts[i].c_str(), texts[i].size(), static_cast<int>(texts[i].find(L": ") + 2), 2 });
    LearnOutcome out;
    // Passes up to LEARN_MAX_TEMPLATES examples in one call, so that limit must not be above
    // LEARN_MAX_EXAMPLES.
    for (int i = 0; i < LEARN_MAX_TEMPLATES; ++i)
        EXPECT_EQ(LearnAddExample(*w.ws, kMoney, nullptr, 0, ex.data(), i + 1, set, out), LEARN_READ) << texts[i];
    EXPECT_EQ(set.count, LEARN_MAX_TEMPLATES);
    // A full set takes no template more, even for one example alone.
    EXPECT_EQ(LearnAddExample(*w.ws, kMoney, nullptr, 0, &ex.back(), 1, set, out), LEARN_OUT_OF_BUDGET);
    // More examples than a call takes.
    LearnedSet empty = {};
    // Copies of one example that is easy to learn, with an empty set, so only the number of
    // examples can be the reason for the refusal.
    std::vector<LearnExample> many(LEARN_MAX_EXAMPLES + 1, ex[0]);
    EXPECT_EQ(LearnAddExample(*w.ws, kMoney, nullptr, 0, many.data(), LEARN_MAX_EXAMPLES + 1, empty, out),
              LEARN_OUT_OF_BUDGET);
}

// ---- the checker ----

TEST(LearnerCheck, SaysReadWrongOrUnreadByTheEnginesOwnRun)
{
    LearnedSet set = {};
    // Appends in calling order, which matters because a later template overrides an earlier one.
    auto add = [&](const wchar_t* keyword, const wchar_t* parse) {
        LearnedTemplate& t = set.templates[set.count++];
        wcscpy(t.caption, keyword);
        wcscpy(t.keyword, keyword);
        wcscpy(t.parse, parse);
    };
    add(L"Ostatok", L"Ostatok %b=");
    add(L"RUB", L"%b<RUB>");  // applied last wherever RUB occurs: a collision
    const std::vector<Ex> ex = {
        { L"Ostatok 5 USD", L"5" },             // only the first applies
        { L"Ostatok 5 RUB", L"5" },             // the second decides and reads the same
        { L"Pokupka 7 RUB. Ostatok 9 RUB", L"9" },
        { L"Ostatok: net 1", L"1" },
        { L"Reklama 100 RUB", L"" },
        { L"Reklama", L"" },
        { L"Ostatok 5,00 USD", L"5,00" },       // compared as the money scanner reads it
    };
    // "Ostatok: net 1" is unread and not wrong: the colon stops "Ostatok %b=" and no value
    // results. "Reklama 100 RUB" is wrong because a value is read where none is wanted.
    const int want[] = { LEARN_READ, LEARN_READ, LEARN_WRONG, LEARN_UNREAD, LEARN_WRONG, LEARN_READ, LEARN_READ };
    const std::vector<LearnExample> marks = Marks(ex);
    std::vector<LearnOutcome> out(marks.size());
    // Returns how many examples were read as wanted, here rows 0, 1, 5 and 6.
    EXPECT_EQ(CheckTemplates(set, nullptr, 0, kMoney, marks.data(), static_cast<int>(marks.size()), out.data()), 4);
    for (size_t i = 0; i < marks.size(); ++i)
        EXPECT_EQ(out[i].verdict, want[i]) << ex[i].sms;
    EXPECT_STREQ(out[2].value, L"7");
    EXPECT_STREQ(out[2].wanted, L"9");
    // The index names the template that decided the value, the second one.
    EXPECT_EQ(out[2].templateIndex, 1);
    EXPECT_STREQ(out[4].value, L"100");

    // The reset set: the value the reset leaves is not a read.
    const std::wstring zero = L"b\"0\"";
    const LearnExample reset = Mark({ L"Ostatok: net", L"" });
    LearnOutcome r;
    CheckTemplates(set, zero.c_str(), zero.size(), kMoney, &reset, 1, &r);
    EXPECT_EQ(r.verdict, LEARN_READ);
}

// A position inside a number must select all of it, from any of its characters. A space joins "48
// 310,55", so offset 14 gives start 10 and length 9, but it does not join "8512 1870.00", where
// offset 13 gives only the 1870.00 at 12.
TEST(LearnerCheck, ATapSelectsTheWholeValue)
{
    struct Case {
        const wchar_t* sms;
        // An offset into sms; 99 for "abc" lies past the end and must find nothing.
        size_t at;
        LearnVariable var;
        int start, length;  // -1: none
    } cases[] = {
        { L"Dostupno: 48 310,55 RUB", 14, kMoney, 10, 9 },
        { L"Dostupno: 48 310,55 RUB", 10, kMoney, 10, 9 },
        { L"Balans: -150,00", 12, kMoney, 8, 7 },
        { L"Karta *8512 1870.00 RUB", 13, kMoney, 12, 7 },
        { L"Karta *8512 1870.00 RUB", 8, kMoney, 7, 4 },
        { L"Dostupno: 48 310,55 RUB", 3, kMoney, -1, 0 },
        // Glued to a currency by a point: the number after it.
        { L"Rs.5000.00 debited", 3, kMoney, 3, 7 },
        { L"Rs.5000.00 debited", 8, kMoney, 3, 7 },
        { L"Avl Bal INR.500", 13, kMoney, 12, 3 },
        { L"1.5.2024", 2, kMoney, 0, 3 },              // inside a date: from its start
        { L"Karta *8512 OK", 12, { 'k', 'w' }, 12, 2 },
        { L"abc", 99, kMoney, -1, 0 },
    };
    for (const Case& c : cases) {
        int start = -1, length = 0;
        const bool found = LearnValueAt(c.sms, std::wcslen(c.sms), c.at, c.var, start, length);
        EXPECT_EQ(found, c.start >= 0) << c.sms << L" at " << c.at;
        // The start and length are compared only after a hit, as a miss promises nothing about
        // them.
        if (found) {
            EXPECT_EQ(start, c.start) << c.sms << L" at " << c.at;
            EXPECT_EQ(length, c.length) << c.sms << L" at " << c.at;
        }
    }
}

}  // namespace
