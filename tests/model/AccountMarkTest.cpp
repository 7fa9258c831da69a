// The card or account a bank's SMS names, and what must not pass for one.
#include <gtest/gtest.h>

#include "AccountMark.h"

#include <cwchar>
#include <string>
#include <vector>

namespace {

struct MarkCase {
    const wchar_t* sms;
    const wchar_t* mark;    // as written in the SMS; null: the SMS names no account
    const wchar_t* digits;
};

std::string Narrow(const wchar_t* s)
{
    std::string out;
    for (; s && *s; ++s)
        out += *s < 128 ? static_cast<char>(*s) : '?';
    return out;
}

TEST(AccountMark, FoundAsWrittenOrNotAtAll)
{
    const MarkCase cases[] = {
        // Masks before the last digits.
        { L"Karta *4411: pokupka 1 250,00 RUB. Dostupno: 48 310,55 RUB", L"*4411", L"4411" },
        { L"Debited INR 500.00 from a/c XX5522 on 12-05-26", L"XX5522", L"5522" },
        { L"Списание 300 р. с карты *4411. Остаток 1 000 р.", L"*4411", L"4411" },
        { L"Зачисление на счёт …1234: 5 000,00 ₽", L"…1234", L"1234" },
        { L"Зачисление на счет ...1234: 5 000,00 RUB", L"...1234", L"1234" },
        { L"Pokupka 4276****4411 MAGNIT 500,00 RUB", L"****4411", L"4411" },
        { L"Card **** 4411 charged $12.00", L"**** 4411", L"4411" },
        { L"Acct XXXXXXXX004411 credited", L"XXXXXXXX004411", L"004411" },
        { L"Oplata •4411 100 RUB", L"•4411", L"4411" },
        // A payment system glued to the digits.
        { L"MIR-4411 10:15 Pokupka 99.00 RUB", L"MIR-4411", L"4411" },
        { L"VISA4411 12.05 14:30 pokupka 1250r", L"VISA4411", L"4411" },
        { L"Visa 4411: zachislenie 500 RUB", L"Visa 4411", L"4411" },
        { L"Visa Classic *4411 oplata 10 RUB", L"*4411", L"4411" },
        { L"ECMC1234 06.09.24 pokupka 350r", L"ECMC1234", L"1234" },
        // After a card or account word: a short mask, or exactly four bare digits.
        { L"card x44 used at AMAZON", L"x44", L"44" },
        { L"Karta 4411 zablokirovana", L"Karta 4411", L"4411" },
        { L"Ваша карта №4411 заблокирована", L"карта №4411", L"4411" },
        { L"Списание со сч. *7890 100 руб", L"*7890", L"7890" },
        { L"A/c no. 5522 debited by Rs 100", L"A/c no. 5522", L"5522" },
        // The first mark of several.
        { L"Perevod s karty *1111 na kartu *2222: 100 RUB", L"*1111", L"1111" },
        // None named: balances, phone numbers, times, dates, amounts, USSD codes.
        { L"Баланс: 237.50 руб.", nullptr, nullptr },
        { L"Dostupno 48 310,55 RUB. Tel. 8 800 000-00-00", nullptr, nullptr },
        { L"Perezvonite +7 900 123-45-67 do 12:30", nullptr, nullptr },
        { L"Avl Bal as of 12/05/2026: INR 5,000.00", nullptr, nullptr },
        { L"Rs.5000.00 debited, Avl Bal Rs.12000", nullptr, nullptr },
        { L"Dlya proverki balansa naberite *100# ili *102*1#", nullptr, nullptr },
        { L"Zvezda *1000# besplatno", nullptr, nullptr },
        { L"Oplata po karte 1250 RUB v 12:30", nullptr, nullptr },
        { L"Popolnenie scheta 1500,00 RUB", nullptr, nullptr },
        { L"Karta 4411,50 RUB spisano", nullptr, nullptr },
        { L"Karta 12:30 pokupka", nullptr, nullptr },
        { L"Razmer XXL 4411 RUB", nullptr, nullptr },
        { L"Kurs 2x1000 bonus", nullptr, nullptr },
        { L"Bal. 1234 RUB", nullptr, nullptr },
        { L"Smirnova 4411", nullptr, nullptr },
        { L"", nullptr, nullptr },
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(Narrow(c.sms));
        AccountMark mark;
        const bool found = FindAccountMark(c.sms, wcslen(c.sms), mark);
        ASSERT_EQ(found, c.mark != nullptr);
        if (!found)
            continue;
        EXPECT_STREQ(mark.text, c.mark);
        EXPECT_STREQ(mark.digits, c.digits);
        EXPECT_EQ(std::wstring(c.sms).substr(mark.start, mark.length), std::wstring(c.mark));
    }
}

TEST(AccountMark, SameAccountByTheLastDigits)
{
    struct {
        const wchar_t* a;
        const wchar_t* b;
        bool same;
    } cases[] = {
        { L"Karta *4411", L"MIR-4411 pokupka", true },
        { L"a/c XXXXXX004411", L"karta *4411", true },
        { L"card x11", L"Karta *4411", true },
        { L"Karta *4411", L"Karta *5522", false },
        { L"Karta *4411", L"Karta *4412", false },
        { L"a/c XX4411", L"a/c XX104411", true },    // the shorter ends the longer
        { L"a/c XX004411", L"a/c XX104411", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.a) + " / " + Narrow(c.b));
        AccountMark a, b;
        ASSERT_TRUE(FindAccountMark(c.a, wcslen(c.a), a));
        ASSERT_TRUE(FindAccountMark(c.b, wcslen(c.b), b));
        EXPECT_EQ(SameAccount(a, b), c.same);
        EXPECT_EQ(SameAccount(b, a), c.same);
    }
    AccountMark none = {};
    AccountMark card;
    ASSERT_TRUE(FindAccountMark(L"*4411", 5, card));
    EXPECT_FALSE(SameAccount(none, card));
}

TEST(AccountMark, StaysWithinTheTextGiven)
{
    // Only the first `length` characters are looked at, and nothing past a terminator.
    const wchar_t sms[] = L"Karta *4411 pokupka";
    AccountMark mark;
    EXPECT_FALSE(FindAccountMark(sms, 8, mark));   // «Karta *4»
    EXPECT_TRUE(FindAccountMark(sms, 10, mark));  // «Karta *441»: a short mask after a card word
    EXPECT_STREQ(mark.text, L"*441");
    EXPECT_TRUE(FindAccountMark(sms, 11, mark));
    EXPECT_STREQ(mark.text, L"*4411");
    const wchar_t cut[] = L"Oplata \0*4411";
    EXPECT_FALSE(FindAccountMark(cut, 13, mark));

    // A mark too long for a keyword is passed over; marks at the very end are found;
    // any UTF-16 content is only read.
    std::wstring longMask = L"a/c " + std::wstring(40, L'X') + L"5522";
    EXPECT_FALSE(FindAccountMark(longMask.c_str(), longMask.size(), mark));
    std::vector<wchar_t> noise;
    for (int c = 1; c < 0x10000; c += 7)
        noise.push_back(static_cast<wchar_t>(c));
    noise.insert(noise.end(), { L' ', L'*', L'9', L'8', L'7', L'6' });
    ASSERT_TRUE(FindAccountMark(noise.data(), noise.size(), mark));
    EXPECT_STREQ(mark.digits, L"9876");
    EXPECT_FALSE(FindAccountMark(nullptr, 5, mark));
}

}  // namespace
