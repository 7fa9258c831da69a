#include "ParseString.h"

namespace {

const size_t kMaxValue = PARSE_VALUE_CHARS - 1;
const size_t kMaxLiteral = PARSE_LITERAL_CHARS - 1;

// A value under construction: at most 47 characters, always terminated.
class ValueWriter {
public:
    explicit ValueWriter(Utf16 (&value)[PARSE_VALUE_CHARS]) : m_value(value) { m_value[0] = 0; }
    void Put(Utf16 c)
    {
        if (m_len < kMaxValue) {
            m_value[m_len++] = c;
            m_value[m_len] = 0;
        }
    }
    bool Full() const { return m_len >= kMaxValue; }
    int Length() const { return static_cast<int>(m_len); }

private:
    Utf16 (&m_value)[PARSE_VALUE_CHARS];
    size_t m_len = 0;
};

bool AtEnd(const TextCursor& cur)
{
    return cur.pos >= cur.length;
}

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

}  // namespace

size_t BoundedLength(const Utf16* text, size_t cch)
{
    size_t n = 0;
    while (n < cch && text[n])
        ++n;
    return n;
}

bool FindText(const Utf16* text, size_t length, size_t from, const Utf16* what, size_t whatLength, size_t& at)
{
    if (from > length)
        return false;
    if (whatLength == 0) {
        at = from;
        return true;
    }
    if (whatLength > length - from)
        return false;
    for (size_t i = from; i + whatLength <= length; ++i) {
        size_t k = 0;
        while (k < whatLength && text[i + k] == what[k])
            ++k;
        if (k == whatLength) {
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
        if (out.count < PARSE_MAX_FIELDS) {
            ParseField& f = out.fields[out.count++];
            f.letter = parse[i + 1];
            f.type = parse[i + 2];
            f.value[0] = 0;
            CopyBounded(f.literal, literal, literalLength);
        }
        literalLength = 0;
        i += 2;
    }
    // The literal after the last field is never matched.
}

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

int ScanFloat(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS])
{
    ValueWriter v(value);
    bool inNumber = false;
    for (; !AtEnd(cur) && !v.Full(); ++cur.pos) {
        const Utf16 c = Current(cur);
        if (CharIsDigit(c)) {
            v.Put(c);
            inNumber = true;
        } else if (c == '-' && DigitFollows(cur)) {
            if (inNumber)
                return v.Length();
            v.Put(c);
            inNumber = true;
        } else if (IsDecimalSeparator(c)) {
            if (inNumber)
                v.Put('.');  // every separator, however many
        } else if (inNumber) {
            return v.Length();
        }
    }
    return v.Length();
}

int ScanMoney(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS])
{
    ValueWriter v(value);
    enum { Before, Whole, Fraction } state = Before;
    for (; !AtEnd(cur) && !v.Full(); ++cur.pos) {
        const Utf16 c = Current(cur);
        const bool digit = CharIsDigit(c);
        if (state == Before) {
            if (digit || (c == '-' && DigitFollows(cur))) {
                v.Put(c);
                state = Whole;
            }
            continue;
        }
        if (digit) {
            v.Put(c);
            continue;
        }
        if (state == Fraction)
            return v.Length();
        if (IsDecimalSeparator(c)) {
            v.Put('.');
            state = Fraction;
            continue;
        }
        if ((c == ' ' || c == '\'') && DigitFollows(cur))
            continue;  // thousands separator
        return v.Length();
    }
    return v.Length();
}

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
    if (terminator && FindText(cur.text, cur.length, cur.pos, terminator, terminatorLength, at)) {
        // Up to the terminator, which the next field then finds at once.
        CopyBounded(value, cur.text + cur.pos, at - cur.pos);
        cur.pos = at;
    } else {
        CopyBounded(value, cur.text + cur.pos, cur.length - cur.pos);
        cur.pos = cur.length;
    }
    return 1;
}

int ScanChar(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS])
{
    if (AtEnd(cur)) {
        value[0] = 0;
    } else {
        value[0] = Current(cur);
        value[1] = 0;
        ++cur.pos;
    }
    return 1;
}

int MatchFields(ParseFieldList& fields, const Utf16* text, size_t length, int outcome, IValueSink& sink)
{
    TextCursor cur = { text, length, 0 };
    for (int i = 0; i < fields.count; ++i) {
        ParseField& f = fields.fields[i];
        const size_t literalLength = BoundedLength(f.literal, PARSE_LITERAL_CHARS);
        if (literalLength) {
            size_t at;
            if (!FindText(text, length, cur.pos, f.literal, literalLength, at))
                return outcome;
            cur.pos = at + literalLength;
        }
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
        default:
            // No scanner: an empty value, the cursor stays, and the outcome of the field
            // scanned before decides.
            f.value[0] = 0;
            break;
        }
        if (outcome == 0)
            return outcome;
        sink.Store(f.letter, f.type, f.value);
    }
    return outcome;
}
