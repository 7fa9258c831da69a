#include "AccountMark.h"

#include "Learner.h"

namespace {

#ifdef _WIN32
#define MARK_TEXT(s) L##s
#else
#define MARK_TEXT(s) u##s
#endif

bool IsDigit(Utf16 c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(Utf16 c)
{
    return CharIsAlpha(c);
}

bool IsBlank(Utf16 c)
{
    return c == ' ' || c == 0x00A0 || c == 0x202F;
}

enum MaskKind { MASK_NONE, MASK_STAR, MASK_X, MASK_DOT };

MaskKind KindOf(Utf16 c)
{
    switch (c) {
    case '*':
    case 0x2022:  // •
    case 0x25CF:  // ●
        return MASK_STAR;
    case 'X':
    case 'x':
    case 0x0425:  // Х
    case 0x0445:  // х
        return MASK_X;
    case '.':
    case 0x2026:  // …
        return MASK_DOT;
    default:
        return MASK_NONE;
    }
}

// The word at t[i] (its letters compared in lower case) is `word`.
bool WordAt(const Utf16* t, size_t n, size_t i, const Utf16* word, size_t& end)
{
    size_t k = 0;
    for (; word[k]; ++k)
        if (i + k >= n || CharToLower(t[i + k]) != word[k])
            return false;
    end = i + k;
    return true;
}

// Words for a card or an account. stem: letters may follow it («карт» of «карты»);
// otherwise the word ends there, and with dot it must end in a point («сч.»).
struct CardWord {
    const Utf16* word;
    bool stem;
    bool dot;
};

const CardWord kCardWords[] = {
    { MARK_TEXT("карт"), true, false },   { MARK_TEXT("счет"), true, false },  { MARK_TEXT("счёт"), true, false },
    { MARK_TEXT("сч"), false, true },     { MARK_TEXT("kart"), true, false },  { MARK_TEXT("schet"), true, false },
    { MARK_TEXT("schyot"), true, false }, { MARK_TEXT("sch"), false, true },   { MARK_TEXT("card"), true, false },
    { MARK_TEXT("account"), true, false }, { MARK_TEXT("acct"), false, false }, { MARK_TEXT("a/c"), false, false },
};

// Payment systems that banks glue to a card's last digits.
const Utf16* const kBrands[] = { MARK_TEXT("visa"),    MARK_TEXT("mir"),        MARK_TEXT("мир"),
                                 MARK_TEXT("ecmc"),    MARK_TEXT("mastercard"), MARK_TEXT("maestro"),
                                 MARK_TEXT("amex"),    MARK_TEXT("unionpay") };

// The run of digits at t[i]: its end.
size_t DigitsEnd(const Utf16* t, size_t n, size_t i)
{
    while (i < n && IsDigit(t[i]))
        ++i;
    return i;
}

// Digits [a, b) end a mark, not an amount, a time or a USSD code going on after them.
bool EndsMark(const Utf16* t, size_t n, size_t b)
{
    if (b >= n)
        return true;
    const Utf16 c = t[b];
    if (c == '#' || c == '*')
        return false;
    if ((c == '.' || c == ',' || c == ':') && b + 1 < n && IsDigit(t[b + 1]))
        return false;
    return true;
}

// Bare digits after a card word: not an amount with its currency after it.
bool CurrencyFollows(const Utf16* t, size_t n, size_t b)
{
    while (b < n && IsBlank(t[b]))
        ++b;
    if (b < n && IsCurrencySymbol(t[b]))
        return true;
    size_t e = b;
    while (e < n && IsLetter(t[e]))
        ++e;
    return e > b && IsCurrencyWord(t + b, e - b);
}

bool Take(const Utf16* t, size_t from, size_t digitsFrom, size_t to, AccountMark& out)
{
    if (to - from >= ACCOUNT_MARK_CHARS)
        return false;
    out.start = from;
    out.length = to - from;
    for (size_t k = 0; k < out.length; ++k)
        out.text[k] = t[from + k];
    out.text[out.length] = 0;
    size_t d = to - digitsFrom > 6 ? to - 6 : digitsFrom, k = 0;
    while (d < to)
        out.digits[k++] = t[d++];
    out.digits[k] = 0;
    return true;
}

// A mask at t[i] (the start of its run) and its digits: «*4411», «XX5522», «…1234»,
// «**** 4411». minDigits: 4 alone, 2 after a card word, where a lone X is a mask too.
bool MaskAt(const Utf16* t, size_t n, size_t i, size_t minDigits, bool afterWord, AccountMark& out)
{
    const MaskKind kind = KindOf(t[i]);
    if (kind == MASK_NONE || (i > 0 && KindOf(t[i - 1]) == kind))
        return false;
    size_t j = i;
    bool ellipsis = false;
    while (j < n && KindOf(t[j]) == kind) {
        ellipsis = ellipsis || t[j] == 0x2026;
        ++j;
    }
    const size_t run = j - i;
    if (!afterWord) {
        // X and dots stand for digits only as a run: «x2», «Rs.500» are none.
        if (kind == MASK_X && (run < 2 || (i > 0 && IsLetter(t[i - 1]))))
            return false;
        if (kind == MASK_DOT && run < 2 && !ellipsis)
            return false;
    }
    if (j < n && IsBlank(t[j]) && j + 1 < n && IsDigit(t[j + 1]))
        ++j;
    const size_t e = DigitsEnd(t, n, j);
    if (e - j < minDigits || e - j > 6 || !EndsMark(t, n, e))
        return false;
    return Take(t, i, j, e, out);
}

// A payment system glued to 4 digits at t[i]: «MIR-4411», «VISA4411», «Visa 4411».
bool BrandAt(const Utf16* t, size_t n, size_t i, AccountMark& out)
{
    if (i > 0 && IsLetter(t[i - 1]))
        return false;
    for (const Utf16* brand : kBrands) {
        size_t j;
        if (!WordAt(t, n, i, brand, j) || (j < n && IsLetter(t[j])))
            continue;
        if (j < n && (t[j] == '-' || IsBlank(t[j])))
            ++j;
        const size_t e = DigitsEnd(t, n, j);
        if (e - j == 4 && EndsMark(t, n, e))
            return Take(t, i, j, e, out);
    }
    return false;
}

// A card or account word at t[i], then (past «№», «N», «No», blanks, points, colons) a mask
// with its digits or 4 bare digits.
bool CardWordAt(const Utf16* t, size_t n, size_t i, AccountMark& out)
{
    if (i > 0 && (IsLetter(t[i - 1]) || t[i - 1] == '/'))
        return false;
    for (const CardWord& w : kCardWords) {
        size_t j;
        if (!WordAt(t, n, i, w.word, j))
            continue;
        if (w.stem)
            while (j < n && IsLetter(t[j]))
                ++j;
        else if (j < n && IsLetter(t[j]))
            continue;
        if (w.dot && (j >= n || t[j] != '.'))
            continue;
        // What stands between the word and the number.
        for (size_t skipped = 0; j < n && skipped < 6; ++skipped) {
            if (IsBlank(t[j]) || t[j] == ':' || t[j] == 0x2116 || t[j] == '#' || (t[j] == '.' && !(j + 1 < n && t[j + 1] == '.')))
                ++j;
            else if ((t[j] == 'N' || t[j] == 'n') && j + 1 < n && !IsLetter(t[j + 1]) && !IsDigit(t[j + 1]))
                ++j;
            else if ((t[j] == 'N' || t[j] == 'n') && j + 2 < n && t[j + 1] == 'o' && !IsLetter(t[j + 2]) && !IsDigit(t[j + 2]))
                j += 2;
            else
                break;
        }
        if (j >= n)
            return false;
        if (KindOf(t[j]) != MASK_NONE)
            return MaskAt(t, n, j, 2, true, out);
        const size_t e = DigitsEnd(t, n, j);
        if (e - j == 4 && EndsMark(t, n, e) && !CurrencyFollows(t, n, e))
            return Take(t, i, j, e, out);
        return false;
    }
    return false;
}

}  // namespace

bool FindAccountMark(const Utf16* sms, size_t length, AccountMark& out)
{
    out = AccountMark{};
    if (!sms)
        return false;
    // A text may end before `length`: nothing past its terminator is read.
    const size_t n = BoundedLength(sms, length);
    for (size_t i = 0; i < n; ++i) {
        if (CardWordAt(sms, n, i, out) || BrandAt(sms, n, i, out) || MaskAt(sms, n, i, 4, false, out))
            return true;
    }
    out = AccountMark{};
    return false;
}

bool SameAccount(const AccountMark& a, const AccountMark& b)
{
    size_t la = 0, lb = 0;
    while (a.digits[la])
        ++la;
    while (b.digits[lb])
        ++lb;
    if (la == 0 || lb == 0)
        return false;
    const size_t k = la < lb ? la : lb;
    for (size_t i = 1; i <= k; ++i)
        if (a.digits[la - i] != b.digits[lb - i])
            return false;
    return true;
}
