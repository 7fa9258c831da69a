/*
 * Expands a display string in one pass over its characters: plain ones are copied, and each escape
 * after a % picks a text that is either borrowed from the source or formatted into a small local
 * buffer. Every piece goes through one bounded writer, which clips at the end of the caller's
 * array and keeps it terminated. The first numeric escape is also narrowed to the ANSI code page
 * and read back as the returned float. The age and change formatters work on their arguments alone
 * and share no state, so they can be called in any order.
 */
#include "DisplayFormat.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The value text of a numeric escape converted to the ANSI code page, as the device
// reads numbers: at most 47 bytes.
const size_t kNumberBytes = 48;

// Invariant: m_len is at most DISPLAY_OUT_CHARS - 1 and the cell at m_len holds 0, after
// construction and after every append.
class Output {
public:
    explicit Output(Utf16 (&out)[DISPLAY_OUT_CHARS]) : m_out(out) { m_out[0] = 0; }
    void Put(Utf16 c) { Append(&c, 1); }
    void Append(const Utf16* text, size_t length)
    {
        // One cell stays reserved for the terminator; with m_len at 259 room is 0 and further text
        // is dropped without the subtraction wrapping.
        const size_t room = DISPLAY_OUT_CHARS - 1 - m_len;
        if (length > room) {
            length = room;
            // Cut at a whole character: no first half of a pair is left alone.
            if (length > 0 && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF)
                --length;
        }
        for (size_t i = 0; i < length; ++i)
            m_out[m_len++] = text[i];
        m_out[m_len] = 0;
    }

private:
    Utf16 (&m_out)[DISPLAY_OUT_CHARS];
    size_t m_len = 0;
};

// Decimal digits of n (which may be negative) into buf; returns the length.
size_t FormatNumber(long long n, Utf16 (&buf)[24])
{
    char digits[24];
    size_t count = 0;
    // The negation is done in unsigned arithmetic because the smallest long long has no positive
    // counterpart.
    unsigned long long u = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    // Digits come out lowest first and are reversed below, so 120 is held as 021; testing after
    // the body lets 0 give one digit.
    do {
        digits[count++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u);
    size_t len = 0;
    if (n < 0)
        buf[len++] = '-';
    while (count)
        buf[len++] = static_cast<Utf16>(digits[--count]);
    buf[len] = 0;
    return len;
}

// "a/b" with two digits each, or "--" for a part not known.
size_t FormatPair(bool known, int a, int b, Utf16 separator, Utf16 (&buf)[24])
{
    const int parts[2] = { a, b };
    size_t len = 0;
    for (int i = 0; i < 2; ++i) {
        if (i)
            buf[len++] = separator;
        // Both digits are written even for small parts, so day 7 of month 12 gives 07/12, and an
        // unknown date gives --/--.
        buf[len++] = known ? static_cast<Utf16>('0' + parts[i] / 10 % 10) : '-';
        buf[len++] = known ? static_cast<Utf16>('0' + parts[i] % 10) : '-';
    }
    buf[len] = 0;
    return len;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

// Collects the accepted prefix into a char buffer with a point as separator, then lets strtod
// convert it. Text after the number is ignored: "12,50 RUB" gives 12.5 and two decimals.
bool ReadAmount(const DisplayText& t, double& value, int& decimals)
{
    size_t i = 0;
    while (i < t.length && (t.text[i] == ' ' || t.text[i] == 0xA0))
        ++i;
    char number[64];
    size_t n = 0;
    if (i < t.length && (t.text[i] == '+' || t.text[i] == '-'))
        number[n++] = static_cast<char>(t.text[i++]);
    bool digits = false;
    decimals = 0;
    bool point = false;
    for (; i < t.length && n < sizeof(number) - 1; ++i) {
        const Utf16 c = t.text[i];
        if (c >= '0' && c <= '9') {
            number[n++] = static_cast<char>(c);
            digits = true;
            if (point)
                ++decimals;
        } else if ((c == '.' || c == ',') && !point) {
            number[n++] = '.';
            point = true;
        } else {
            break;
        }
    }
    number[n] = 0;
    // A lone sign or separator is refused; value is then left untouched, though decimals has been
    // set to 0.
    if (!digits)
        return false;
    value = std::strtod(number, nullptr);
    return true;
}

namespace {

// Characters of the age units, spelt out so the engine's host build reads them too.
const Utf16 kMinutes[] = { 0x43C, 0x438, 0x43D };  // мин
const Utf16 kHours[] = { 0x447 };                   // ч
const Utf16 kDays[] = { 0x434, 0x43D };             // дн

}  // namespace

size_t FormatAge(unsigned long long sent, unsigned long long now, Utf16 (&buf)[24])
{
    buf[0] = 0;
    if (sent == 0 || now == 0)
        return 0;
    const unsigned long long minute = 600000000ULL;  // in 100 ns
    // A sent time later than the clock counts as 0, since the unsigned difference would wrap to a
    // huge age.
    const unsigned long long minutes = now > sent ? (now - sent) / minute : 0;
    long long count = static_cast<long long>(minutes);
    const Utf16* unit = kMinutes;
    size_t unitLength = 3;
    // Units are rounded down: 59 minutes stay minutes, 90 give 1 hour, 2879 give 1 day. Days are
    // tested first because they also satisfy the hour test.
    if (minutes >= 24 * 60) {
        count = static_cast<long long>(minutes / (24 * 60));
        unit = kDays;
        unitLength = 2;
    } else if (minutes >= 60) {
        count = static_cast<long long>(minutes / 60);
        unit = kHours;
        unitLength = 1;
    }
    size_t len = FormatNumber(count, buf);
    buf[len++] = ' ';
    for (size_t i = 0; i < unitLength; ++i)
        buf[len++] = unit[i];
    buf[len] = 0;
    return len;
}

size_t FormatChange(const DisplayText& now, const DisplayText& before, Utf16 (&buf)[24])
{
    buf[0] = 0;
    double a = 0, b = 0;
    int da = 0, db = 0;
    if (!ReadAmount(now, a, da) || !ReadAmount(before, b, db))
        return 0;
    // 100.5 minus 88.15 has one and two decimals, so the change is shown with two: +12.35.
    int decimals = da > db ? da : db;
    if (decimals > 6)
        decimals = 6;
    double change = a - b;
    char text[24];
    // The magnitude is printed without its sign, which is chosen afterwards from the rounded
    // digits: 0.0000001 minus 0.0000002 prints 0.000000 and gets none.
    int n = std::snprintf(text, sizeof(text), "%.*f", decimals, change < 0 ? -change : change);
    // At most 22 characters pass, which leaves room in buf for the sign and the terminator.
    if (n <= 0 || n >= static_cast<int>(sizeof(text)) - 1)
        return 0;  // beyond what a display shows
    // A change that rounds to nothing has no sign.
    bool zero = true;
    for (int i = 0; i < n; ++i)
        if (text[i] >= '1' && text[i] <= '9')
            zero = false;
    size_t len = 0;
    if (!zero)
        buf[len++] = change < 0 ? '-' : '+';
    for (int i = 0; i < n && len < 23; ++i)
        buf[len++] = static_cast<Utf16>(text[i]);
    buf[len] = 0;
    return len;
}

float ReadAnsiNumber(const char* bytes)
{
    // Only the part atof would read is handed on, so the library's extras (hexadecimal,
    // inf, nan) never apply.
    char in[kNumberBytes];
    size_t used = 0;
    // Stops at the terminator or after 47 bytes; the copy is terminated, so the scans below need
    // no length check.
    while (used < kNumberBytes - 1 && bytes[used]) {
        in[used] = bytes[used];
        ++used;
    }
    in[used] = 0;
    char number[kNumberBytes];
    size_t n = 0;
    const size_t cap = sizeof(number) - 1;  // never reached: the number is part of in
    const char* p = in;
    while (IsBlank(*p))
        ++p;
    if ((*p == '+' || *p == '-') && n < cap)
        number[n++] = *p++;
    bool digits = false;
    while (IsAsciiDigit(*p)) {
        if (n < cap)
            number[n++] = *p;
        ++p;
        digits = true;
    }
    // Only a point opens the fraction here, whereas ReadAmount also takes a comma.
    if (*p == '.') {
        if (n < cap)
            number[n++] = *p;
        ++p;
        while (IsAsciiDigit(*p)) {
            if (n < cap)
                number[n++] = *p;
            ++p;
            digits = true;
        }
    }
    if (!digits)
        return 0.0f;
    if (*p == 'e' || *p == 'E') {
        // q looks past the e and its sign while p stays, so an exponent without digits is left
        // out: "5e+" reads as 5, "5e2" as 500.
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (IsAsciiDigit(*q)) {
            while (p < q && n < cap)
                number[n++] = *p++;
            while (IsAsciiDigit(*p) && n < cap)
                number[n++] = *p++;
        }
    }
    number[n] = 0;
    // Converting straight to float rounds once; going through double could round twice.
    return std::strtof(number, nullptr);
}

bool IsBuiltInEscape(Utf16 x)
{
    // The cases of ExpandDisplayString's switch.
    static const char kBuiltIns[] = "CDFGOPST~^";
    // The loop ends at the list's terminator, so an x of 0 never matches. The comparison is
    // case-sensitive, which leaves c free for a variable.
    for (const char* b = kBuiltIns; *b; ++b)
        if (x == Utf16(*b))
            return true;
    return false;
}

float ExpandDisplayString(const IDisplaySource& src, const Utf16* display, Utf16 (&out)[DISPLAY_OUT_CHARS])
{
    DisplayReading reading;
    return ExpandDisplayString(src, display, out, reading);
}

float ExpandDisplayString(const IDisplaySource& src, const Utf16* display, Utf16 (&out)[DISPLAY_OUT_CHARS],
                          DisplayReading& reading)
{
    reading = DisplayReading{ false, false };
    LocalCalendar when = {};
    const unsigned long long time = src.Time();
    // The time is converted once for both %D and %T; a zero time or a failed conversion makes them
    // show dashes while the rest still expands.
    const bool timeKnown = time != 0 && ToLocalCalendar(time, when);

    Output o(out);
    float value = 0.0f;
    bool valueTaken = false;
    for (const Utf16* p = display; *p; ++p) {
        if (*p != '%') {
            o.Put(*p);
            continue;
        }
        const Utf16 x = p[1];
        if (!x)
            break;  // a closing % adds nothing
        Utf16 buf[24];
        // text starts out pointing at buf with length 0, so a case that sets nothing appends
        // nothing; cases that take a text from the source replace the pointer as well.
        DisplayText text = { buf, 0 };
        bool numeric = false;
        switch (x) {
        case 'C':
            text = src.Caption();
            break;
        case 'D':
            text.length = FormatPair(timeKnown, when.day, when.month, '/', buf);
            break;
        case 'F':
            text = src.Keyword();
            break;
        case 'G':
            text.length = FormatNumber(src.Number() + 1, buf);
            numeric = true;
            break;
        case 'O':
            text = src.Template();
            break;
        case 'P':
            text = src.Sender();
            break;
        case 'S':
            text.length = FormatNumber(src.Position() + 1, buf);
            numeric = true;
            break;
        case 'T':
            text.length = FormatPair(timeKnown, when.hour, when.minute, ':', buf);
            break;
        case '~':
            text.length = FormatAge(src.SentTime(), src.Now(), buf);
            break;
        case '^': {
            // Three characters: the letter after ^ names the variable.
            const Utf16 letter = p[2];
            if (!letter) {
                // With the loop's own step p then stands on the terminator, and reading is not
                // marked numeric by this escape.
                p += 1;  // "%^" closing the string adds nothing
                continue;
            }
            DisplayText now = {}, before = {};
            Utf16 type = 0;
            // Unless both values are found the length stays 0, so the escape counts as numeric but
            // empty.
            if (src.FindVariable(letter, now, type) && src.FindPrevious(letter, before))
                text.length = FormatChange(now, before, buf);
            numeric = true;
            ++p;  // the letter is taken: what follows it is "the character after"
            break;
        }
        default: {
            Utf16 type = 0;
            // An unknown letter expands to nothing, yet the character after it is still copied. Of
            // the variables, only types m and f count as numeric.
            if (src.FindVariable(x, text, type))
                numeric = type == 'm' || type == 'f';
            else
                text.length = 0;
            break;
        }
        }
        o.Append(text.text, text.length);
        // The first numeric escape decides even when its text is empty: the value is then 0.0 with
        // reading.empty set, and later numeric escapes are only shown.
        if (numeric && !valueTaken) {
            reading.numeric = true;
            reading.empty = text.length == 0;
            char bytes[kNumberBytes];
            ToAnsiCodePage(text.text, text.length, bytes, sizeof(bytes));
            value = ReadAnsiNumber(bytes);
            valueTaken = true;
        }
        // The character after the escape is copied as it stands, even a %.
        if (!p[2])
            break;
        o.Put(p[2]);
        // Together with the loop's step this moves three characters on, which the terminator test
        // above makes possible. In "%C%D" the second % is copied here and D follows as plain text,
        // so the result is the caption and then %D.
        p += 2;
    }
    return value;
}
