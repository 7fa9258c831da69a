/*
 * Reads values out of an SMS text as a parse string directs. SplitParseString cuts the parse
 * string into fields, and MatchFields then walks them in order: it finds a field's literal, runs
 * the scanner its type selects and hands the value to the sink. One TextCursor is shared by the
 * whole walk, so a field begins where the one before it ended and a different order of fields can
 * read different values. Scanners write into the field's own buffer; the two amount scanners run
 * ScanMoney on a cursor of their own and move the shared one only when it succeeds.
 */
#include "ParseString.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// One place in the buffer is kept for the terminator, hence 47 of 48 for a value; the same holds
// for 15 of 16 below.
const size_t kMaxValue = PARSE_VALUE_CHARS - 1;
const size_t kMaxLiteral = PARSE_LITERAL_CHARS - 1;

// A value under construction: at most 47 characters, always terminated.
class ValueWriter {
public:
    explicit ValueWriter(Utf16 (&value)[PARSE_VALUE_CHARS]) : m_value(value) { m_value[0] = 0; }
    // False when the value is full and c was not stored.
    bool Put(Utf16 c)
    {
        if (m_len >= kMaxValue)
            return false;
        m_value[m_len++] = c;
        // Terminating after every character lets a scanner return at any point without a closing
        // step.
        m_value[m_len] = 0;
        return true;
    }
    // A number that did not fit: nothing of it is kept.
    int TooLong(TextCursor& cur)
    {
        // Clearing the length together with the text matters: the 0 returned here makes
        // MatchFields stop before Store, and tooLong tells it that a number was there but did not
        // fit.
        m_len = 0;
        m_value[0] = 0;
        cur.tooLong = true;
        return 0;
    }
    // Gives 0 for an empty value, which compares equal to no digit.
    Utf16 Last() const { return m_len ? m_value[m_len - 1] : 0; }
    bool Full() const { return m_len >= kMaxValue; }
    int Length() const { return static_cast<int>(m_len); }

private:
    // A reference to the caller's array, not a copy, so the value is in place as soon as the
    // scanner returns.
    Utf16 (&m_value)[PARSE_VALUE_CHARS];
    size_t m_len = 0;
};

bool AtEnd(const TextCursor& cur)
{
    return cur.pos >= cur.length;
}

// Does no bounds check: callers must have tested AtEnd first, since pos may equal length.
Utf16 Current(const TextCursor& cur)
{
    return cur.text[cur.pos];
}

// The character after the cursor is a digit (and within the text).
bool DigitFollows(const TextCursor& cur)
{
    return cur.pos + 1 < cur.length && CharIsDigit(cur.text[cur.pos + 1]);
}

bool IsDateSeparator(Utf16 c)
{
    return c == ':' || c == '/' || c == '-' || c == '.' || c == ',';
}

bool IsDecimalSeparator(Utf16 c)
{
    return c == '.' || c == ',';
}

// Accepts the hyphen and the typographic minus sign U+2212; ScanMoney stores both as a plain
// hyphen.
bool IsMinus(Utf16 c)
{
    return c == '-' || c == 0x2212;
}

// Between groups of digits: space, apostrophe, no-break space, narrow no-break space.
bool IsGroupSpace(Utf16 c)
{
    return c == ' ' || c == '\'' || c == 0x00A0 || c == 0x202F;
}

// Counts the digits from index from on; 0 when there is none there or from is at or past the end.
size_t DigitRun(const TextCursor& cur, size_t from)
{
    size_t i = from;
    while (i < cur.length && CharIsDigit(cur.text[i]))
        ++i;
    return i - from;
}

// Whether the separator sep at the cursor, after a whole part of `lead` digits, starts
// groups of thousands rather than the fraction: 1,234 1,234,567 (and Indian 1,50,000)
// with commas; with points only two groups or more (1.000.000) or a group followed by
// a decimal comma (1.892,00), since a single point with three digits is a decimal
// (BHD 12.500). A comma with one or two digits, or after a lone 0, is a decimal.
// end: just past the last group.
bool GroupsFollow(const TextCursor& cur, Utf16 sep, size_t lead, bool leadIsZero, size_t& end)
{
    if (lead < 1 || lead > 3 || leadIsZero)
        return false;
    // i always stands on a candidate separator. For 1,50,000 the loop sees runs of 2 and 3, so
    // groups is 2 and last is 3.
    size_t i = cur.pos, groups = 0, last = 0;
    bool earlierAll3 = true, earlierAll2 = true;
    while (i + 1 < cur.length && cur.text[i] == sep && CharIsDigit(cur.text[i + 1])) {
        const size_t run = DigitRun(cur, i + 1);
        // The flags cover the groups before the last one, so a run is judged only once another
        // follows it. The final run is tested separately below, as it must have three digits in
        // both styles.
        if (groups) {
            earlierAll3 = earlierAll3 && last == 3;
            earlierAll2 = earlierAll2 && last == 2;
        }
        last = run;
        ++groups;
        i += 1 + run;
    }
    if (groups == 0 || last != 3)
        return false;
    const bool western = earlierAll3;
    // Indian grouping has pairs before the final three digits. 1,50,000 passes with lead 1 and one
    // pair; 150,00,000 does not, as its lead has three digits.
    const bool indian = sep == ',' && groups >= 2 && earlierAll2 && lead <= 2;
    if (!western && !indian)
        return false;
    // A single group after a point counts only if a decimal comma and a digit follow: 1.892,00
    // passes, while 12.500 is refused and ScanMoney then reads its point as the decimal one.
    if (sep == '.' && groups == 1 && !(i + 1 < cur.length && cur.text[i] == ',' && CharIsDigit(cur.text[i + 1])))
        return false;
    end = i;
    return true;
}

}  // namespace

size_t BoundedLength(const Utf16* text, size_t cch)
{
    size_t n = 0;
    // The bound is tested before the character is read, so a buffer filled to the last place
    // without a terminator is not overrun.
    while (n < cch && text[n])
        ++n;
    return n;
}

bool FindText(const Utf16* text, size_t length, size_t from, const Utf16* what, size_t whatLength, size_t& at)
{
    // Must come before the subtraction below, which is unsigned and would wrap if from were past
    // the end.
    if (from > length)
        return false;
    if (whatLength == 0) {
        at = from;
        return true;
    }
    if (whatLength > length - from)
        return false;
    // The last index at which what still fits. It bounds both loops, so reading text[i + last]
    // stays inside the text.
    const size_t lastStart = length - whatLength;
    const size_t last = whatLength - 1;
    // Most searches are for a keyword the text lacks: test eight places at once for the
    // first and the last character, and compare the rest only where both agree.
    size_t i = from;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi16(static_cast<short>(what[0]));
    const __m128i lastChar = _mm_set1_epi16(static_cast<short>(what[last]));
    // Eight starts i to i + 7 are tested per step. As i + 7 does not exceed lastStart, the second
    // load ends at most at the text's last character.
    for (; i + 7 <= lastStart; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + last));
        // The byte mask has two bits per 16-bit character, so a candidate shows as a pair of set
        // bits and its lane is the bit number divided by 2.
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(a, first), _mm_cmpeq_epi16(b, lastChar))));
        // The lowest set bit is taken first, which keeps the result the first occurrence and not
        // just some occurrence.
        while (mask) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            const size_t start = i + bit / 2;
            // Both ends are known to agree, so only the characters between them are compared. For
            // a text of one or two characters there are none, and k >= last holds at once.
            size_t k = 1;
            while (k < last && text[start + k] == what[k])
                ++k;
            if (k >= last) {
                at = start;
                return true;
            }
            // Clears both bits of the rejected character; leaving one would test the same lane
            // again.
            mask &= ~(3u << bit);
        }
    }
#endif
    // Continues from where the wide loop stopped, covering the last starts, or all of them when
    // SSE2 is not available.
    for (; i <= lastStart; ++i) {
        if (text[i] != what[0] || text[i + last] != what[last])
            continue;
        size_t k = 1;
        while (k < last && text[i + k] == what[k])
            ++k;
        if (k >= last) {
            at = i;
            return true;
        }
    }
    return false;
}

bool ContainsKeyword(const Utf16* text, size_t length, const Utf16* keyword, size_t keywordLength)
{
    size_t at;
    return FindText(text, length, 0, keyword, keywordLength, at);
}

bool FindOtherCase(const Utf16* text, size_t length, const Utf16* keyword, size_t keywordLength, size_t& at)
{
    // An empty keyword gives false here, unlike in FindText, because it can never be missing for a
    // reason of letter case.
    if (keywordLength == 0 || keywordLength > length)
        return false;
    for (size_t i = 0; i + keywordLength <= length; ++i) {
        size_t k = 0;
        while (k < keywordLength && CharToLower(text[i + k]) == CharToLower(keyword[k]))
            ++k;
        if (k == keywordLength) {
            at = i;
            return true;
        }
    }
    return false;
}

void SplitParseString(const Utf16* parse, size_t length, ParseFieldList& out)
{
    out.count = 0;
    Utf16 literal[PARSE_LITERAL_CHARS];
    size_t literalLength = 0;
    for (size_t i = 0; i < length; ++i) {
        if (parse[i] != '%') {
            // Only the first 15 characters of a literal run are kept.
            if (literalLength < kMaxLiteral)
                literal[literalLength++] = parse[i];
            continue;
        }
        // A % without two characters after it ends the parse string.
        if (i + 2 >= length)
            break;
        // Past the capacity f is null but parsing goes on, so the positions and the literal are
        // still consumed and the excess fields are simply not recorded.
        ParseField* f = out.count < PARSE_MAX_FIELDS ? &out.fields[out.count++] : nullptr;
        if (f) {
            f->letter = parse[i + 1];
            f->type = parse[i + 2];
            f->value[0] = 0;
            f->follow[0] = 0;
            CopyBounded(f->literal, literal, literalLength);
        }
        // The literal belongs to the field just closed; without this reset it would be repeated in
        // front of the next one.
        literalLength = 0;
        // Moves to the type character; the loop's own increment then steps past it. From here
        // parse[i - 1] is the letter.
        i += 2;
        if (parse[i] == FIELD_AMOUNT_BEFORE && CharIsAlpha(parse[i - 1])) {
            // The texts after the amount: up to >, the next field or the end.
            size_t end = i + 1;
            while (end < length && parse[end] != '>' && parse[end] != '%')
                ++end;
            if (f)
                CopyBounded(f->follow, parse + i + 1, end - i - 1);
            // Leaves i on the > so the loop goes on behind it, or one before a % so that the loop
            // sees it as the start of the next field. In %b<RUB%cw the texts are RUB and %cw is
            // still a field.
            i = end < length && parse[end] == '>' ? end : end - 1;
        }
    }
    // The literal after the last field is never matched.
}

// Reads up to three groups of digits and writes the given separator between them whatever the text
// uses: 15.03.2024 with / gives 15/03/2024. Even states wait for a group, odd ones are inside it.
// Before the first two groups other characters are skipped, so 12: 30 gives 12:30, but the third
// must follow its separator at once. A return leaves the cursor on the character that ended the
// value.
int ScanDateTime(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS], Utf16 separator)
{
    ValueWriter v(value);
    int state = 0;
    for (; !AtEnd(cur) && !v.Full(); ++cur.pos) {
        const Utf16 c = Current(cur);
        const bool digit = CharIsDigit(c);
        const bool sep = !digit && IsDateSeparator(c);
        switch (state) {
        case 0:  // before the first group
        case 2:  // before the second group
            if (digit) {
                v.Put(c);
                ++state;
            }
            continue;  // anything else is skipped
        case 1:  // first group
        case 3:  // second group
            if (digit) {
                v.Put(c);
                continue;
            }
            if (sep) {
                v.Put(separator);
                ++state;
                continue;
            }
            return v.Length();
        case 4:  // start of the third group
            if (digit) {
                v.Put(c);
                state = 5;
                continue;
            }
            return v.Length();
        default:  // third group
            if (digit) {
                v.Put(c);
                continue;
            }
            return v.Length();
        }
    }
    return v.Length();
}

// Keeps separators rather than interpreting them: 1,250.75 becomes 1.250.75. ScanMoney is the
// scanner that tells thousands from decimals. Text before the first digit or sign is skipped,
// including separators.
int ScanFloat(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS])
{
    ValueWriter v(value);
    cur.tooLong = false;
    bool inNumber = false;
    for (; !AtEnd(cur); ++cur.pos) {
        const Utf16 c = Current(cur);
        if (CharIsDigit(c)) {
            if (!v.Put(c))
                return v.TooLong(cur);
            inNumber = true;
        } else if (c == '-' && DigitFollows(cur)) {
            // A minus before a digit inside a number starts another one, so 12-5 gives 12 with the
            // cursor on the minus.
            if (inNumber)
                return v.Length();
            v.Put(c);
            inNumber = true;
        } else if (IsDecimalSeparator(c)) {
            if (inNumber && !v.Put('.'))  // every separator, however many
                return v.TooLong(cur);
        } else if (inNumber) {
            return v.Length();
        }
    }
    return v.Length();
}

// Skips to the first digit or signed digit, then reads the whole part and at most one fraction,
// dropping marks between thousands. 1,234,567.89 gives 1234567.89 and 1 234 567,89 gives the same.
// In the fraction any character but a digit ends the number, so 15.03.2024 gives 15.03.
int ScanMoney(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS])
{
    ValueWriter v(value);
    cur.tooLong = false;
    enum { Before, Whole, Fraction } state = Before;
    size_t wholeDigits = 0;
    Utf16 decimal = 0;  // after groups of thousands: the other separator; 0: either
    size_t spaceGroups = 0;
    while (!AtEnd(cur)) {
        const Utf16 c = Current(cur);
        const bool digit = CharIsDigit(c);
        if (state == Before) {
            if (digit || (IsMinus(c) && DigitFollows(cur))) {
                v.Put(digit ? c : Utf16('-'));
                // A sign is not a digit of the whole part; counting it would upset the
                // one-to-three-digit tests for groups.
                wholeDigits = digit ? 1 : 0;
                state = Whole;
            }
            ++cur.pos;
            continue;
        }
        if (digit) {
            if (!v.Put(c))
                return v.TooLong(cur);
            if (state == Whole)
                ++wholeDigits;
            ++cur.pos;
            continue;
        }
        if (state == Fraction)
            break;
        if (IsDecimalSeparator(c)) {
            size_t end = 0;
            // The check for a lone 0 makes 0,500 a decimal, 0.500, and not 500. Once space groups
            // were read wholeDigits exceeds 3, so in 1 234,567 the comma is a decimal too.
            if (decimal == 0 && GroupsFollow(cur, c, wholeDigits, wholeDigits == 1 && v.Last() == '0', end)) {
                // Copies the groups without their separators and leaves the cursor just past the
                // last one.
                for (; cur.pos < end; ++cur.pos)
                    if (Current(cur) != c && !v.Put(Current(cur)))
                        return v.TooLong(cur);
                // The separator used for thousands cannot also be the decimal one: after 1,234
                // only a point may open the fraction. In "1,234, balance" the second comma
                // therefore ends the number as 1234.
                decimal = c == ',' ? '.' : ',';
                continue;
            }
            if (decimal != 0 && c != decimal)
                break;  // a separator of groups the groups above did not take
            if (!v.Put('.'))
                return v.TooLong(cur);
            state = Fraction;
            ++cur.pos;
            continue;
        }
        // A space between groups of thousands: after a first group of one to three digits
        // and before a group of exactly three, so «*8512 1870.00» stays two numbers.
        if (decimal == 0 && IsGroupSpace(c) && DigitFollows(cur) && DigitRun(cur, cur.pos + 1) == 3 &&
            (spaceGroups > 0 || (wholeDigits >= 1 && wholeDigits <= 3))) {
            ++spaceGroups;
            ++cur.pos;  // thousands separator
            continue;
        }
        break;
    }
    return v.Length();
}

// Skips to the first letter or digit and reads until another kind of character. If the value fills
// up, the cursor stands right after the 47th character and the rest of the word is left to the
// next field.
int ScanWord(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS])
{
    ValueWriter v(value);
    bool inWord = false;
    for (; !AtEnd(cur) && !v.Full(); ++cur.pos) {
        const Utf16 c = Current(cur);
        if (CharIsAlpha(c) || CharIsDigit(c)) {
            v.Put(c);
            inWord = true;
        } else if (inWord) {
            return v.Length();
        }
    }
    return v.Length();
}

int ScanString(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS], const Utf16* terminator,
               size_t terminatorLength)
{
    size_t at;
    // An empty terminator is found at the cursor itself, so a string field directly followed by
    // another field gets an empty value and the cursor stays.
    if (terminator && FindText(cur.text, cur.length, cur.pos, terminator, terminatorLength, at)) {
        // Up to the terminator, which the next field then finds at once.
        CopyBounded(value, cur.text + cur.pos, at - cur.pos);
        // The cursor goes to the terminator even when the value was cut at 47 characters, so the
        // length of the string does not affect the next field.
        cur.pos = at;
    } else {
        CopyBounded(value, cur.text + cur.pos, cur.length - cur.pos);
        // Without the terminator the rest of the text is taken. The next field's literal is then
        // missing and matching stops there, after this value has been handed on.
        cur.pos = cur.length;
    }
    return 1;
}

int ScanChar(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS])
{
    // At the end of the text the value is empty but the result is still 1, so a field of this type
    // does not stop the matching.
    if (AtEnd(cur)) {
        value[0] = 0;
    } else {
        value[0] = Current(cur);
        value[1] = 0;
        ++cur.pos;
    }
    return 1;
}

int ScanAmountBefore(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS], const Utf16* follow, size_t followLength,
                     size_t& followAt, size_t& amountAt)
{
    value[0] = 0;
    cur.tooLong = false;
    const Utf16* text = cur.text;
    // The amount may not reach back before this point, even when later occurrences are tried, so
    // characters used by earlier fields are not read again.
    const size_t from = cur.pos;
    for (size_t searchFrom = from; searchFrom <= cur.length;) {
        // The earliest occurrence of any of the texts.
        size_t best = cur.length + 1, bestLength = 0;
        for (size_t a = 0; a < followLength;) {
            size_t b = a;
            while (b < followLength && follow[b] != '|')
                ++b;
            size_t at;
            // Empty alternatives are skipped, as they would match anywhere. With equal positions
            // the one listed first wins: for RUB|RUBLES the cursor ends after RUB.
            if (b > a && FindText(text, cur.length, searchFrom, follow + a, b - a, at) && at < best) {
                best = at;
                bestLength = b - a;
            }
            a = b + 1;
        }
        if (best > cur.length)
            return 0;
        size_t end = best;  // the amount ends here, blanks before the text allowed
        while (end > from && ((IsGroupSpace(text[end - 1]) && text[end - 1] != '\'') || text[end - 1] == '\t'))
            --end;
        if (end > from && CharIsDigit(text[end - 1])) {
            // Walks back over everything that could belong to a number, perhaps too far. In "*8512
            // 1 870.00 RUB" low lands on the 8 of 8512; the scan from there stops after 8512,
            // short of end, and the start at 1 succeeds with 1870.00.
            size_t low = end - 1;
            while (low > from && (CharIsDigit(text[low - 1]) || IsDecimalSeparator(text[low - 1]) ||
                                  IsGroupSpace(text[low - 1]) || IsMinus(text[low - 1])))
                --low;
            // The leftmost start from which the money scan reads exactly up to the end.
            for (size_t start = low; start < end; ++start) {
                const Utf16 c = text[start];
                const bool opens = CharIsDigit(c) || (IsMinus(c) && start + 1 < end && CharIsDigit(text[start + 1]));
                // Only where a number may begin: not inside 15.03 or 1,5; but after the
                // point that glues it to a currency («Rs.5,000», «INR.500»).
                const bool glued = start == low + 1 && IsDecimalSeparator(text[low]) && low > from &&
                                   CharIsAlpha(text[low - 1]);
                if (!opens || (start > low && !IsGroupSpace(text[start - 1]) && !glued))
                    continue;
                // The sub-cursor's text ends where the amount must end, so ScanMoney cannot run
                // into the text that follows, and the shared cursor stays put if the try fails.
                TextCursor sub = { text, end, start, false };
                const int result = ScanMoney(sub, value);
                // Gives up instead of trying later starts, which could yield the tail of the long
                // number as a smaller amount.
                if (sub.tooLong) {
                    cur.tooLong = true;
                    return 0;
                }
                if (result > 0 && sub.pos == end) {
                    followAt = best;
                    amountAt = start;
                    cur.pos = best + bestLength;
                    return result;
                }
            }
            // Rejected tries have written to value; it must be empty again when nothing is found.
            value[0] = 0;
        }
        // Goes on one character later, not after the whole text, so overlapping occurrences are
        // tried too.
        searchFrom = best + 1;
    }
    return 0;
}

int ScanAmountHere(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS], size_t& amountAt)
{
    value[0] = 0;
    cur.tooLong = false;
    size_t start = cur.pos;
    while (start < cur.length && ((IsGroupSpace(cur.text[start]) && cur.text[start] != '\'') || cur.text[start] == '\t'))
        ++start;
    if (start >= cur.length)
        return 0;
    const Utf16 c = cur.text[start];
    // ScanMoney skips anything before a number, so without this test it would pick up an amount
    // further on in the text.
    if (!CharIsDigit(c) && !(IsMinus(c) && start + 1 < cur.length && CharIsDigit(cur.text[start + 1])))
        return 0;
    TextCursor sub = { cur.text, cur.length, start, false };
    const int result = ScanMoney(sub, value);
    if (sub.tooLong) {
        cur.tooLong = true;
        return 0;
    }
    if (result > 0) {
        amountAt = start;
        cur.pos = sub.pos;
    }
    return result;
}

namespace {

// Explanations hold positions as int because -1 marks one that does not exist.
int Position(size_t pos)
{
    return static_cast<int>(pos);
}

}  // namespace

int MatchFields(ParseFieldList& fields, const Utf16* text, size_t length, int outcome, IValueSink& sink,
                TemplateExplanation* explain)
{
    if (explain) {
        explain->fieldCount = fields.count;
        explain->stoppedAt = -1;
        // Every field gets a full record first, so those behind the stopping point read as not
        // reached and hold no leftovers from an earlier run.
        for (int i = 0; i < fields.count; ++i) {
            FieldExplanation& e = explain->fields[i];
            const ParseField& f = fields.fields[i];
            e.letter = f.letter;
            e.type = f.type;
            e.verdict = FIELD_NOT_REACHED;
            e.searchFrom = e.literalAt = e.scanFrom = e.scanEnd = e.followAt = -1;
            e.outcome = 0;
            CopyBounded(e.literal, f.literal, BoundedLength(f.literal, PARSE_LITERAL_CHARS));
            CopyBounded(e.follow, f.follow, BoundedLength(f.follow, PARSE_FOLLOW_CHARS));
            e.value[0] = 0;
        }
    }
    // Records why matching ends at field i.
    auto stop = [&](int i, FieldVerdict verdict) {
        if (explain) {
            explain->stoppedAt = i;
            explain->fields[i].verdict = verdict;
        }
        // For a missing literal outcome is still that of an earlier scan, possibly of an earlier
        // template. A nonzero result thus does not prove that every field matched, and values
        // stored before the stop remain stored.
        return outcome;
    };
    TextCursor cur = { text, length, 0, false };
    for (int i = 0; i < fields.count; ++i) {
        ParseField& f = fields.fields[i];
        FieldExplanation* e = explain ? &explain->fields[i] : nullptr;
        if (e)
            e->searchFrom = Position(cur.pos);
        const size_t literalLength = BoundedLength(f.literal, PARSE_LITERAL_CHARS);
        if (literalLength) {
            size_t at;
            if (!FindText(text, length, cur.pos, f.literal, literalLength, at))
                return stop(i, FIELD_LITERAL_MISSING);
            // The scan starts behind the literal, so digits within it are not taken for the value.
            cur.pos = at + literalLength;
            if (e)
                e->literalAt = Position(at);
        }
        if (e)
            e->scanFrom = Position(cur.pos);
        // Scanners without a number limit do not touch this flag, so it is cleared here for every
        // field.
        cur.tooLong = false;
        bool scanned = true;
        switch (f.type) {
        case 'c':
            outcome = ScanChar(cur, f.value);
            break;
        case 'd':
            outcome = ScanDateTime(cur, f.value, '/');
            break;
        case 't':
            outcome = ScanDateTime(cur, f.value, ':');
            break;
        case 'f':
            outcome = ScanFloat(cur, f.value);
            break;
        case 'm':
            outcome = ScanMoney(cur, f.value);
            break;
        case 's':
            // The string ends where the next field's literal begins, which is why this scanner
            // needs to look one field ahead.
            if (i + 1 < fields.count) {
                const ParseField& next = fields.fields[i + 1];
                outcome = ScanString(cur, f.value, next.literal, BoundedLength(next.literal, PARSE_LITERAL_CHARS));
            } else {
                outcome = ScanString(cur, f.value, nullptr, 0);
            }
            break;
        case 'w':
            outcome = ScanWord(cur, f.value);
            break;
        case FIELD_AMOUNT_BEFORE:
            if (CharIsAlpha(f.letter)) {
                size_t followAt = 0, amountAt = 0;
                outcome = ScanAmountBefore(cur, f.value, f.follow, BoundedLength(f.follow, PARSE_FOLLOW_CHARS),
                                           followAt, amountAt);
                // On failure followAt stays -1 and scanFrom keeps the cursor, since the two local
                // positions were not set.
                if (e && outcome) {
                    e->followAt = Position(followAt);
                    e->scanFrom = Position(amountAt);
                }
                break;
            }
            // With a letter that is not a letter it has no scanner, as before.
            [[fallthrough]];
        case FIELD_AMOUNT_HERE:
            if (f.type == FIELD_AMOUNT_HERE && CharIsAlpha(f.letter)) {
                size_t amountAt = 0;
                outcome = ScanAmountHere(cur, f.value, amountAt);
                if (e && outcome)
                    e->scanFrom = Position(amountAt);
                break;
            }
            [[fallthrough]];
        default:
            // No scanner: an empty value, the cursor stays, and the outcome of the field
            // scanned before decides.
            f.value[0] = 0;
            scanned = false;
            break;
        }
        // Recorded before the test for 0, so a failed field also shows where its scan ended.
        if (e) {
            e->scanEnd = Position(cur.pos);
            e->outcome = outcome;
            CopyBounded(e->value, f.value, BoundedLength(f.value, PARSE_VALUE_CHARS));
        }
        // Stops before Store, so a scan that found nothing does not overwrite the variable with an
        // empty value.
        if (outcome == 0) {
            if (!scanned)
                return stop(i, FIELD_NO_SCANNER_FIRST);
            if (cur.tooLong)
                return stop(i, FIELD_TOO_LONG);
            return stop(i, f.type == FIELD_AMOUNT_BEFORE ? FIELD_NO_AMOUNT_BEFORE
                           : f.type == FIELD_AMOUNT_HERE ? FIELD_NO_AMOUNT_HERE
                                                         : FIELD_NOTHING_SCANNED);
        }
        // The amount forms are stored as type m, the type ForEachVariableField reports for them:
        // %b= and %bm fill the same variable.
        const Utf16 type = IsAmountField(f.letter, f.type) ? Utf16('m') : f.type;
        const bool stored = sink.Store(f.letter, type, f.value);
        if (e)
            e->verdict = !scanned ? FIELD_NO_SCANNER : stored ? FIELD_STORED : FIELD_DROPPED;
    }
    return outcome;
}
