/*
 * Turns a profile record into line-based UTF-8 text and back, and carries pixel sizes between the
 * two screen classes. WriteProfileFile emits a header, counted sections of blocks and a closing
 * end line. ReadProfileFile decodes the bytes line by line and feeds them to Reader, which splits
 * them with Tokenize and uses its section state to decide what may come next. A broken rule is
 * thrown as a Failure and becomes the caller's error. The caller's record is filled after the
 * whole text has been accepted; TakeProfileFile can then apply it to a target. One item table
 * keeps writing, reading and conversion in step.
 */
#include "ProfileFile.h"

#include "Utf8Encode.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

namespace {

// The key of the first line, followed by kVersion. It goes through Tokenize like other keys, so it
// has to consist of lower-case letters and hyphens.
const char kMagic[] = "saldovik-profile";
// Line passes this as both the low and the high bound, so raising it makes the reader refuse texts
// written with the previous number.
const int kVersion = 1;

// Counts up to the terminator but no further than the array, so a field filled to its last element
// gives N instead of a read past its end.
template <size_t N>
size_t FieldLength(const WCHAR (&text)[N])
{
    size_t n = 0;
    while (n < N && text[n])
        ++n;
    return n;
}

// --- UTF-8 -----------------------------------------------------------------------------

// Decodes one line of strict UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF) into UTF-16; false at the first byte that is not.
bool DecodeUtf8(const char* s, size_t n, std::wstring& out)
{
    out.clear();
    // Plain char may be signed; through unsigned char a byte such as 0xE2 compares as 226 and not
    // as a negative number.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(s);
    for (size_t i = 0; i < n;) {
        const unsigned c = b[i];
        unsigned long cp;
        size_t more;
        if (c < 0x80) {
            cp = c;
            more = 0;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // C0 and C1 stay outside this range because they could only begin overlong forms of
            // ASCII. The lead byte leaves five bits here, and a continuation byte adds six more.
            cp = c & 0x1F;
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            cp = c & 0x0F;
            more = 2;
        } else if (c >= 0xF0 && c <= 0xF4) {
            cp = c & 0x07;
            more = 3;
        } else {
            return false;
        }
        // The last continuation byte sits at i + more and must lie inside the line. With n = 3 and
        // a three-byte lead at i = 1, 1 + 2 >= 3 refuses the line before the loop below can read
        // past it.
        if (i + more >= n && more > 0)
            return false;
        for (size_t k = 1; k <= more; ++k) {
            if ((b[i + k] & 0xC0) != 0x80)
                return false;
            // For E2 82 AC the lead leaves 0x2, the second byte makes it 0x82 and the third
            // 0x20AC.
            cp = (cp << 6) | (b[i + k] & 0x3F);
        }
        // The lead byte alone does not rule these out: E0 80 80 would decode to 0, F4 90 80 80 to
        // 0x110000 and ED A0 80 to the surrogate 0xD800.
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        if (cp >= 0x10000) {
            // The 20 bits left after the subtraction are split over a surrogate pair: 0x1F600
            // becomes 0xF600, whose upper ten bits 0x3D give D83D and lower ten 0x200 give DE00.
            // Such a character counts as two towards a field's length.
            cp -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (cp >> 10));
            out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<wchar_t>(cp);
        }
        i += more + 1;
    }
    return true;
}

// --- Writing ---------------------------------------------------------------------------

// A text as a quoted string: backslash, quote, tab, line ends and other control
// characters escaped, a surrogate without its partner as \uXXXX (UTF-8 cannot carry it).
std::string Quoted(const WCHAR* text, size_t n)
{
    std::string out = "\"";
    for (size_t i = 0; i < n; ++i) {
        const unsigned c = text[i];
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A pair has to be
            // recognised before the next branch, which would write its halves as two escapes.
            AppendUtf8(out, 0x10000 + ((static_cast<unsigned long>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            // The low half is used up here; without this step the next round would escape it as a
            // lone surrogate.
            ++i;
        } else if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) {
            // Holds the six characters of the escape and a terminator; four digits are enough
            // because c is one 16-bit unit.
            char esc[8];
            snprintf(esc, sizeof(esc), "\\u%04X", c);
            out += esc;
        } else {
            AppendUtf8(out, c);
        }
    }
    return out + "\"";
}

template <size_t N>
std::string Quoted(const WCHAR (&text)[N])
{
    return Quoted(text, FieldLength(text));
}

std::string Number(long n)
{
    char buf[24];
    snprintf(buf, sizeof(buf), "%ld", n);
    return buf;
}

// The shortest decimal that reads back as the same float, with an exponent only where
// plain digits cannot say it in nine (50, not 5e+01).
std::string FloatText(float value)
{
    char buf[48];
    std::string exact;
    // Nine significant digits restore any finite float, so the loop finds a match for one. For 50,
    // precision 1 gives 5e+01, which is exact but kept as a fallback, and precision 2 gives 50,
    // which is returned. For 1e10 no precision up to nine avoids the exponent, so the 1e+10 of the
    // first round is returned.
    for (int precision = 1; precision <= 9; ++precision) {
        snprintf(buf, sizeof(buf), "%.*g", precision, static_cast<double>(value));
        if (strtof(buf, nullptr) != value)
            continue;
        if (!strchr(buf, 'e'))
            return buf;
        if (exact.empty())
            exact = buf;
    }
    return exact.empty() ? buf : exact;
}

// A COLORREF keeps red in its low byte, so the channels are taken out one by one; printing the
// number itself would put blue first. RGB(255, 128, 0) gives #FF8000, the form TakeItemField reads
// back.
std::string ColourText(COLORREF c)
{
    char buf[16];
    snprintf(buf, sizeof(buf), "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

// --- The display item's fields: one table serves writing, reading and conversion ---------

enum FieldKind { KIND_TEXT, KIND_BYTE, KIND_FLAG, KIND_COLOUR, KIND_FLOAT, KIND_SHORT, KIND_INT };

// Describes one key of an item block. The accessor returns an address without a type, so kind has
// to agree with the member's real type: readers and writers cast by it. The range limits both the
// numbers read and the results of ConvertDisplayItems.
struct ItemField {
    const char* key;
    FieldKind kind;
    bool pixels;  // a size in pixels of the screen class
    int low, high;  // range of a number
    void* (*at)(CDisplayItem&);
    size_t capacity;  // of a text
};

// WriteProfileFile puts an item's lines in this order, while the reader takes them in any order. A
// text's capacity counts the terminator, so 100 admits 99 units. An entry with pixels set has to
// be a BYTE or a SHORT, the two types ConvertDisplayItems handles.
const ItemField kItemFields[] = {
    { "text", KIND_TEXT, false, 0, 0, [](CDisplayItem& d) -> void* { return d.Capt; }, 100 },
    { "font", KIND_TEXT, false, 0, 0, [](CDisplayItem& d) -> void* { return d.FntN; }, 32 },
    { "size", KIND_BYTE, true, 1, 255, [](CDisplayItem& d) -> void* { return &d.Fnt.bSize; }, 0 },
    { "bold", KIND_FLAG, false, 0, 1, [](CDisplayItem& d) -> void* { return &d.Fnt.bBold; }, 0 },
    { "italic", KIND_FLAG, false, 0, 1, [](CDisplayItem& d) -> void* { return &d.Fnt.bItalic; }, 0 },
    { "smooth", KIND_FLAG, false, 0, 1, [](CDisplayItem& d) -> void* { return &d.Fnt.bSmooth; }, 0 },
    { "theme-colour", KIND_FLAG, false, 0, 1, [](CDisplayItem& d) -> void* { return &d.ThClr; }, 0 },
    { "colour", KIND_COLOUR, false, 0, 0, [](CDisplayItem& d) -> void* { return &d.Clr; }, 0 },
    { "critical", KIND_FLOAT, false, 0, 0, [](CDisplayItem& d) -> void* { return &d.CrV; }, 0 },
    { "critical-colour", KIND_COLOUR, false, 0, 0, [](CDisplayItem& d) -> void* { return &d.CrClr; }, 0 },
    { "x", KIND_SHORT, true, -32768, 32767, [](CDisplayItem& d) -> void* { return &d.Pos.x; }, 0 },
    { "y", KIND_SHORT, true, -32768, 32767, [](CDisplayItem& d) -> void* { return &d.Pos.y; }, 0 },
    { "stale-hours", KIND_INT, false, 0, 100000, [](CDisplayItem& d) -> void* { return &d.Stale; }, 0 },
    { "stale-colour", KIND_COLOUR, false, 0, 0, [](CDisplayItem& d) -> void* { return &d.StClr; }, 0 },
    { "alert", KIND_FLAG, false, 0, 1, [](CDisplayItem& d) -> void* { return &d.Alert; }, 0 },
};

// The flags kept in an int rather than a byte of the font style.
bool IntFlag(const void* p, const CDisplayItem& d)
{
    // KIND_FLAG does not tell how wide the member is, so its address decides. An int flag added to
    // the table has to be added here too, or SetFlag would write a single byte of it.
    return p == &d.ThClr || p == &d.Alert;
}

// A flag is a BYTE of the font style or an int.
bool FlagValue(const ItemField& f, CDisplayItem& d)
{
    void* p = f.at(d);
    // IntFlag compares addresses inside d, so p must have been taken from this same object. Any
    // nonzero value counts as set.
    return IntFlag(p, d) ? *static_cast<int*>(p) != 0 : *static_cast<BYTE*>(p) != 0;
}

void SetFlag(const ItemField& f, CDisplayItem& d, bool on)
{
    void* p = f.at(d);
    if (IntFlag(p, d))
        *static_cast<int*>(p) = on ? 1 : 0;
    else
        *static_cast<BYTE*>(p) = on ? 1 : 0;
}

std::string ItemValue(const ItemField& f, CDisplayItem& d)
{
    void* p = f.at(d);
    switch (f.kind) {
    case KIND_TEXT:
        return Quoted(static_cast<WCHAR*>(p), [&] {
            // Counts like FieldLength, but with the table's capacity as the bound, since the
            // accessor has dropped the array's size.
            size_t n = 0;
            while (n < f.capacity && static_cast<WCHAR*>(p)[n])
                ++n;
            return n;
        }());
    case KIND_BYTE:
        return Number(*static_cast<BYTE*>(p));
    case KIND_FLAG:
        return FlagValue(f, d) ? "yes" : "no";
    case KIND_COLOUR:
        return ColourText(*static_cast<COLORREF*>(p));
    case KIND_FLOAT:
        return FloatText(*static_cast<float*>(p));
    case KIND_SHORT:
        return Number(*static_cast<SHORT*>(p));
    case KIND_INT:
        return Number(*static_cast<int*>(p));
    }
    return std::string();
}

// --- Reading ---------------------------------------------------------------------------

struct Failure {
    ProfileFileReason reason;
    std::wstring message;  // in English
    // The variable parts of the message by themselves, in an order fixed for each reason.
    // ReadProfileFile hands them on in the shape FillReason takes, so the same failure can be told
    // with another pattern. Those not given stay empty.
    std::wstring args[4];
};

std::wstring Num(long n)
{
    return std::to_wstring(n);
}

std::wstring Wide(const char* ascii)
{
    std::wstring w;
    while (*ascii)
        w += static_cast<wchar_t>(static_cast<unsigned char>(*ascii++));
    return w;
}

std::wstring Key(const char* key)
{
    return L"«" + Wide(key) + L"»";
}

// One argument of a line: a quoted text (escapes resolved) or a bare word.
struct Arg {
    std::wstring text;
    // Tells a quoted "none", which is a text, from the bare word none.
    bool quoted;
};

struct LineTokens {
    std::wstring key;
    // One more than the longest form in use, value 2 "50", so that with one value too many the
    // key's own check can still say what it expects.
    Arg args[3];
    int count;
};

bool IsSpace(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return -1;
}

// Splits a line that is neither empty nor a comment into its key and arguments.
LineTokens Tokenize(const std::wstring& line)
{
    LineTokens t = {};
    size_t i = 0;
    while (i < line.size() && IsSpace(line[i]))
        ++i;
    const size_t keyStart = i;
    while (i < line.size() && ((line[i] >= L'a' && line[i] <= L'z') || line[i] == L'-'))
        ++i;
    t.key = line.substr(keyStart, i - keyStart);
    // A key must be followed by a blank or the end of the line. Size fails because its key is
    // empty, size=13 because of the equals sign.
    if (t.key.empty() || (i < line.size() && !IsSpace(line[i])))
        throw Failure{ PFR_EXPECTED_KEY, L"expected a key (lower-case letters and -) at the start of the line" };
    for (;;) {
        while (i < line.size() && IsSpace(line[i]))
            ++i;
        if (i >= line.size())
            break;
        if (t.count == 3)
            throw Failure{ PFR_TOO_MANY_VALUES, L"too many values after «" + t.key + L"»", { t.key } };
        Arg& a = t.args[t.count++];
        if (line[i] == L'"') {
            a.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const wchar_t c = line[i++];
                if (c == L'"') {
                    closed = true;
                    break;
                }
                if (c != L'\\') {
                    a.text += c;
                    continue;
                }
                // A backslash as the last character leaves closed false, so the line is reported
                // as an unclosed quote.
                if (i >= line.size())
                    break;
                const wchar_t e = line[i++];
                if (e == L'\\' || e == L'"')
                    a.text += e;
                else if (e == L't')
                    a.text += L'\t';
                else if (e == L'n')
                    a.text += L'\n';
                else if (e == L'r')
                    a.text += L'\r';
                else if (e == L'u') {
                    unsigned v = 0;
                    for (int k = 0; k < 4; ++k) {
                        const int d = i < line.size() ? HexDigit(line[i]) : -1;
                        if (d < 0)
                            throw Failure{ PFR_BAD_U_ESCAPE, L"expected four hexadecimal digits after \\u" };
                        v = v * 16 + static_cast<unsigned>(d);
                        ++i;
                    }
                    // The texts end up in zero-terminated fields, where a zero unit would cut off
                    // whatever follows it.
                    if (v == 0)
                        throw Failure{ PFR_NUL_ESCAPE, L"a text cannot hold \\u0000" };
                    // The unit goes in as it is, even half of a surrogate pair, which is how the
                    // lone surrogates escaped by Quoted come back.
                    a.text += static_cast<wchar_t>(v);
                } else {
                    throw Failure{ PFR_UNKNOWN_ESCAPE, std::wstring(L"unknown escape \\") + e + L" (known: \\\\ \\\" \\t \\n \\r \\uXXXX)",
                                    { std::wstring(1, e) } };
                }
            }
            if (!closed)
                throw Failure{ PFR_UNCLOSED_QUOTE, L"the quoted text does not end: expected a closing \"" };
            // Without this check "a"b would pass as two values.
            if (i < line.size() && !IsSpace(line[i]))
                throw Failure{ PFR_NO_SPACE_AFTER_QUOTE, L"expected a space after the closing \"" };
        } else {
            a.quoted = false;
            const size_t start = i;
            // Quotes and # are ordinary characters inside a bare word. That lets a colour stand as
            // #FF8000 without quotes, and it also means that a comment cannot follow the values on
            // a line.
            while (i < line.size() && !IsSpace(line[i]))
                ++i;
            a.text = line.substr(start, i - start);
        }
    }
    return t;
}

// Keeps the low byte of each unit, so U+0135 would turn into the digit 5. Callers therefore test
// the characters of the wide text, or pass a key that Tokenize has already limited to ASCII.
std::string Narrow(const std::wstring& w)
{
    return std::string(w.begin(), w.end());
}

void NeedArgs(const LineTokens& t, int count, ProfileFileReason reason, const wchar_t* what)
{
    if (t.count != count)
        throw Failure{ reason, L"«" + t.key + L"» needs " + what, { t.key } };
}

Failure TooLong(const std::wstring& key, size_t length, size_t most)
{
    return Failure{ PFR_TOO_LONG,
                    L"«" + key + L"» is " + Num(static_cast<long>(length)) + L" characters long; at most " +
                        Num(static_cast<long>(most)),
                    { key, Num(static_cast<long>(length)), Num(static_cast<long>(most)) } };
}

// The length is checked before anything is copied, so a long text is refused and not cut. N counts
// the terminator and the length is in UTF-16 units: a field of 32 takes 31, and a character above
// U+FFFF uses two of them.
template <size_t N>
void TakeText(const LineTokens& t, WCHAR (&field)[N])
{
    NeedArgs(t, 1, PFR_NEEDS_TEXT, L"one quoted text");
    if (!t.args[0].quoted)
        throw Failure{ PFR_NEEDS_QUOTES, L"«" + t.key + L"» needs its text in quotes: \"...\"", { t.key } };
    const std::wstring& s = t.args[0].text;
    if (s.size() > N - 1)
        throw TooLong(t.key, s.size(), N - 1);
    wmemcpy(field, s.c_str(), s.size());
    field[s.size()] = 0;
}

// key is bare; what names it in English.
long TakeNumber(const std::wstring& s, long low, long high, ProfileFileReason reason, const std::wstring& key,
                const std::wstring& what)
{
    const std::string a = Narrow(s);
    char* end = nullptr;
    // Empty or long input leaves end null, and the test below settles those two cases before it
    // looks at *end. Twelve digits may still overflow a long, but strtol then returns its largest
    // or smallest value, which lies outside the ranges used here.
    const long v = a.empty() || a.size() > 12 ? 0 : strtol(a.c_str(), &end, 10);
    // The character test runs on the wide text because Narrow can make a digit of a foreign
    // character. It also refuses a leading plus, which strtol would accept. A lone - or 1-2 passes
    // it but leaves *end nonzero.
    if (a.empty() || a.size() > 12 || *end || s.find_first_not_of(L"-0123456789") != std::wstring::npos || v < low ||
        v > high)
        throw Failure{ reason, what + L" needs a whole number from " + Num(low) + L" to " + Num(high) + L", not «" + s + L"»",
                       { key, Num(low), Num(high), s } };
    return v;
}

// Zero is a valid count, as the writer also emits sections without blocks. The count becomes the
// limit that Field holds the blocks to.
long TakeCount(const LineTokens& t)
{
    NeedArgs(t, 1, PFR_NEEDS_COUNT, L"a count");
    return TakeNumber(t.args[0].text, 0, 10000, PFR_NUMBER, t.key, L"«" + t.key + L"»");
}

// A value is checked before it is stored, so a refused one leaves d as it was. Texts are handled
// ahead of the switch because they need quotes and a capacity instead of a range.
void TakeItemField(const ItemField& f, const LineTokens& t, CDisplayItem& d)
{
    const std::wstring name = Wide(f.key);
    const std::wstring key = Key(f.key);
    if (f.kind == KIND_TEXT) {
        NeedArgs(t, 1, PFR_NEEDS_TEXT, L"one quoted text");
        const std::wstring& s = t.args[0].text;
        if (!t.args[0].quoted)
            throw Failure{ PFR_NEEDS_QUOTES, key + L" needs its text in quotes: \"...\"", { name } };
        if (s.size() > f.capacity - 1)
            throw TooLong(name, s.size(), f.capacity - 1);
        WCHAR* p = static_cast<WCHAR*>(f.at(d));
        wmemcpy(p, s.c_str(), s.size());
        p[s.size()] = 0;
        return;
    }
    NeedArgs(t, 1, PFR_NEEDS_VALUE, L"one value");
    const std::wstring& s = t.args[0].text;
    void* p = f.at(d);
    switch (f.kind) {
    // The narrowing casts here and for SHORT lose nothing, because the table's low and high lie
    // within those types.
    case KIND_BYTE:
        *static_cast<BYTE*>(p) = static_cast<BYTE>(TakeNumber(s, f.low, f.high, PFR_NUMBER, name, key));
        break;
    case KIND_SHORT:
        *static_cast<SHORT*>(p) = static_cast<SHORT>(TakeNumber(s, f.low, f.high, PFR_NUMBER, name, key));
        break;
    case KIND_INT:
        *static_cast<int*>(p) = static_cast<int>(TakeNumber(s, f.low, f.high, PFR_NUMBER, name, key));
        break;
    case KIND_FLAG:
        if (s != L"yes" && s != L"no")
            throw Failure{ PFR_YES_NO, key + L" needs yes or no, not «" + s + L"»", { name, s } };
        SetFlag(f, d, s == L"yes");
        break;
    case KIND_COLOUR: {
        int digits[6];
        bool ok = s.size() == 7 && s[0] == L'#';
        // The loop stops at the first wrong digit, so all six are set once ok has survived.
        // #FF8000 gives 15 * 16 + 15 = 255, 8 * 16 + 0 = 128 and 0.
        for (int k = 0; ok && k < 6; ++k)
            ok = (digits[k] = HexDigit(s[1 + k])) >= 0;
        if (!ok)
            throw Failure{ PFR_COLOUR, key + L" needs a colour #RRGGBB (hexadecimal), not «" + s + L"»", { name, s } };
        *static_cast<COLORREF*>(p) = RGB(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3], digits[4] * 16 + digits[5]);
        break;
    }
    case KIND_FLOAT: {
        const std::string a = Narrow(s);
        char* end = nullptr;
        // The permitted characters keep out inf, nan and hexadecimal forms, which strtof would
        // accept. On refusal end stays null, and the test below fails on that.
        const float v = a.empty() || s.find_first_not_of(L"+-.0123456789eE") != std::wstring::npos
                            ? 0.0f
                            : strtof(a.c_str(), &end);
        // *end catches leftovers as in 5-3 and input without a number such as a lone e. isfinite
        // catches 1e99, which is too large for a float and comes back as infinity.
        if (!end || *end || !std::isfinite(v))
            throw Failure{ PFR_FLOAT, key + L" needs a number such as 50 or -12.5, not «" + s + L"»", { name, s } };
        *static_cast<float*>(p) = v;
        break;
    }
    default:
        break;
    }
}

// The sections in the order a file holds them.
enum Section { SEC_HEADER, SEC_TEMPLATES, SEC_ITEMS, SEC_REQUESTS, SEC_EXAMPLES, SEC_END };

// Indexed by Section, as is kBlockKeys, so the enum and both lists have to change together. Empty
// strings mark places without a keyword; Tokenize refuses an empty key, so no line can match them.
const char* const kSectionKeys[] = { "", "templates", "items", "requests", "examples", "end" };
const char* const kBlockKeys[] = { "", "template", "item", "request", "example", "" };

struct HeaderField {
    const char* key;
    WCHAR* (*at)(CProfile&);
    // The size of the array in CProfile, terminator included. It is the one bound TakeHeaderText
    // has, so it must follow the declaration there.
    size_t capacity;
};

const HeaderField kHeaderFields[] = {
    { "caption", [](CProfile& p) -> WCHAR* { return p.Capt; }, 32 },
    { "number", [](CProfile& p) -> WCHAR* { return p.Numb; }, 32 },
    { "keyword", [](CProfile& p) -> WCHAR* { return p.Fltr; }, 32 },
    { "reset", [](CProfile& p) -> WCHAR* { return p.Zero; }, 32 },
    { "log-file", [](CProfile& p) -> WCHAR* { return p.Log; }, 260 },
    { "log-line", [](CProfile& p) -> WCHAR* { return p.LogTmpl; }, 260 },
};

// Keeps the rules of TakeText, with the bound taken from the table because the accessor returns a
// bare pointer.
void TakeHeaderText(const HeaderField& f, const LineTokens& t, CProfile& p)
{
    NeedArgs(t, 1, PFR_NEEDS_TEXT, L"one quoted text");
    if (!t.args[0].quoted)
        throw Failure{ PFR_NEEDS_QUOTES, Key(f.key) + L" needs its text in quotes: \"...\"", { Wide(f.key) } };
    const std::wstring& s = t.args[0].text;
    if (s.size() > f.capacity - 1)
        throw TooLong(Wide(f.key), s.size(), f.capacity - 1);
    WCHAR* dst = f.at(p);
    wmemcpy(dst, s.c_str(), s.size());
    dst[s.size()] = 0;
}

// An example block as read, its mark resolved when the block ends.
struct PendingExample {
    int line = 0;
    // The three keys of an example may come in any order, so these record what was given, and
    // CloseBlock judges them together.
    bool haveSms = false, haveValue = false, haveVar = false, noValue = false;
    // Kept for the message about a text that is not found, since that shows up on a later line,
    // when the block closes.
    int valueLine = 0;
    std::wstring value;
    // Counted from 1, and left at 1 when the line gives the text alone.
    int occurrence = 1;
    CTaughtExample e = {};
};

// Goes through the header and then one section at a time. The block being read collects in one of
// the scratch records below and moves to m_out when the next block or section begins. Lines have
// to arrive in file order, and End must follow the last one, because nothing else notices a text
// that breaks off early.
class Reader {
public:
    explicit Reader(ProfileFileContents& out) : m_out(out) {}

    void Line(int number, const std::wstring& text);
    void End(int lastLine);

private:
    void OpenSection(Section s, int number, const LineTokens& t);
    void CloseBlock();
    void CloseSection(int number);
    void Field(const LineTokens& t, int number);
    bool Seen(const std::string& key);

    // Filled while blocks close, so after a Failure it may hold part of a file. ReadProfileFile
    // passes a record of its own for that reason.
    ProfileFileContents& m_out;
    bool m_started = false;
    Section m_section = SEC_HEADER;
    // m_declared is the count from the section's line; m_blocks counts the blocks opened so far,
    // the one still being read included. Zero blocks means that none is open.
    int m_declared = 0, m_declaredLine = 0, m_blocks = 0;
    std::string m_seen;  // keys of the current block or header, each once: ";key;"
    CParseTemplate m_template = {};
    CDisplayItem m_item = {};
    CRequest m_request = {};
    PendingExample m_example;
};

bool Reader::Seen(const std::string& key)
{
    // Semicolons on both sides make whole keys match, so critical-colour does not pass for colour.
    // Tokenize lets no semicolon into a key. The call also records a new key, so it must be made
    // once per line.
    const std::string mark = ";" + key + ";";
    if (m_seen.find(mark) != std::string::npos)
        return true;
    m_seen += mark;
    return false;
}

std::wstring Plural(const char* blockKey, int n)
{
    return std::to_wstring(n) + L" " + Wide(blockKey) + (n == 1 ? L"" : L"s");
}

void Reader::CloseBlock()
{
    // This covers the header too, where no block is counted. An open block is appended once,
    // because Field renews the scratch records right after the call and OpenSection sets m_blocks
    // back to 0.
    if (m_blocks == 0)
        return;
    switch (m_section) {
    case SEC_TEMPLATES:
        m_out.Profile.Templates.Append(m_template);
        break;
    case SEC_ITEMS:
        m_out.Profile.DisplayItems.Append(m_item);
        break;
    case SEC_REQUESTS:
        m_out.Requests.Append(m_request);
        break;
    case SEC_EXAMPLES: {
        PendingExample& x = m_example;
        // Comes before the search, which needs both the SMS and the value. The message names the
        // first one that is lacking.
        if (!x.haveSms || !x.haveValue || !x.haveVar)
        {
            const wchar_t* lacking = !x.haveSms ? L"sms" : !x.haveValue ? L"value" : L"variable";
            throw Failure{ PFR_EXAMPLE_LACKS, L"the example of line " + Num(x.line) + L" lacks «" + lacking + L"»",
                           { Num(x.line), lacking } };
        }
        if (x.noValue) {
            // ExampleMark takes a negative Start as no mark, so this example is written back as
            // value none.
            x.e.Start = -1;
            x.e.Length = 0;
        } else {
            const std::wstring sms(x.e.Text);
            size_t at = std::wstring::npos;
            for (int k = 0; k < x.occurrence; ++k) {
                // Each search starts one unit after the last hit, so overlapping hits count, just
                // as in ExampleMark. For value 2 "50" in "paid 50, left 50" the hits are 5 and 14,
                // which gives Start 14 and Length 2.
                at = sms.find(x.value, at == std::wstring::npos ? 0 : at + 1);
                if (at == std::wstring::npos)
                    break;
            }
            if (at == std::wstring::npos)
                throw Failure{ x.occurrence == 1 ? PFR_VALUE_NOT_IN_SMS : PFR_VALUE_NOT_N_TIMES,
                               L"«" + x.value + L"» does not occur " +
                                   (x.occurrence == 1 ? std::wstring(L"") : Num(x.occurrence) + L" times ") +
                                   L"in the example's SMS (line " + Num(x.valueLine) + L")",
                               { x.value, Num(x.valueLine), Num(x.occurrence) } };
            x.e.Start = static_cast<int>(at);
            x.e.Length = static_cast<int>(x.value.size());
        }
        m_out.Profile.Examples.Append(x.e);
        break;
    }
    default:
        break;
    }
}

void Reader::CloseSection(int number)
{
    (void)number;
    // A section's last block has no successor to close it, so that happens here. An incomplete
    // example is therefore reported ahead of missing blocks.
    CloseBlock();
    // Field refuses blocks beyond the declared number, so a difference at this point means too
    // few.
    if (m_section != SEC_HEADER && m_blocks != m_declared)
        throw Failure{ PFR_BLOCKS_MISSING,
                       L"expected «" + Wide(kBlockKeys[m_section]) + L"»: " + Plural(kBlockKeys[m_section], m_blocks) +
                           L" of the " + Num(m_declared) + L" declared on line " + Num(m_declaredLine),
                       { Wide(kBlockKeys[m_section]), Num(m_blocks), Num(m_declared), Num(m_declaredLine) } };
}

void Reader::OpenSection(Section s, int number, const LineTokens& t)
{
    // Section values grow in file order, so this refuses a repeated section as well as an earlier
    // one. A step forward may pass over sections.
    if (s <= m_section)
        throw Failure{ PFR_SECTION_ORDER, L"«" + t.key + L"» comes once, in the order templates, items, requests, examples, end",
                       { t.key } };
    // Works on the old section with its counts, so it has to run before they are overwritten
    // below.
    CloseSection(number);
    if (s == SEC_REQUESTS || s == SEC_EXAMPLES || s == SEC_ITEMS || s == SEC_TEMPLATES) {
        m_declared = static_cast<int>(TakeCount(t));
        m_declaredLine = number;
        // Header keys are not accepted once a section has begun, so the number has its final value
        // here. Requests carry no number of their own in the text.
        if (s == SEC_REQUESTS && m_declared > 0 && !m_out.Profile.Numb[0])
            throw Failure{ PFR_REQUESTS_NEED_NUMBER, L"requests go to the profile's number: «number» must not be empty" };
    } else {
        NeedArgs(t, 0, PFR_NEEDS_NOTHING, L"nothing after it");
        m_declared = 0;
    }
    m_section = s;
    m_blocks = 0;
    m_seen.clear();
}

void Reader::Field(const LineTokens& t, int number)
{
    const std::string key = Narrow(t.key);
    // Section words are looked up first in whatever state the reader is, so no header key, block
    // word or block field may be spelled like one.
    for (int s = SEC_TEMPLATES; s <= SEC_END; ++s)
        if (key == kSectionKeys[s])
            return OpenSection(static_cast<Section>(s), number, t);

    if (m_section == SEC_HEADER) {
        for (const HeaderField& f : kHeaderFields)
            if (key == f.key) {
                if (Seen(key))
                    throw Failure{ PFR_GIVEN_TWICE, Key(f.key) + L" is given twice", { Wide(f.key) } };
                return TakeHeaderText(f, t, m_out.Profile);
            }
        if (key == "keyword-with-number") {
            // A profile of one account of its number (Both): written only for such a one.
            if (Seen(key))
                throw Failure{ PFR_GIVEN_TWICE, L"«keyword-with-number» is given twice", { L"keyword-with-number" } };
            NeedArgs(t, 1, PFR_NEEDS_VALUE, L"yes or no");
            const std::wstring& v = t.args[0].text;
            if (v != L"yes" && v != L"no")
                throw Failure{ PFR_YES_NO, L"«keyword-with-number» needs yes or no, not «" + v + L"»",
                               { L"keyword-with-number", v } };
            m_out.Profile.Both = v == L"yes" ? 1 : 0;
            return;
        }
        if (key == "screen") {
            if (Seen(key))
                throw Failure{ PFR_GIVEN_TWICE, L"«screen» is given twice", { L"screen" } };
            NeedArgs(t, 1, PFR_NEEDS_SCREEN, L"normal or high");
            if (t.args[0].text != L"normal" && t.args[0].text != L"high")
                throw Failure{ PFR_SCREEN, L"«screen» needs normal or high, not «" + t.args[0].text + L"»", { t.args[0].text } };
            m_out.HiRes = t.args[0].text == L"high";
            return;
        }
        throw Failure{ PFR_UNKNOWN_HEADER_KEY,
                       L"unknown key «" + t.key +
                           L"»; expected caption, number, keyword, keyword-with-number, reset, log-file, log-line, screen or "
                           L"templates",
                       { t.key } };
    }
    // A second end does not get this far, since OpenSection refuses it as out of order. Blank
    // lines and comments are still accepted, because Line drops them earlier.
    if (m_section == SEC_END)
        throw Failure{ PFR_AFTER_END, L"nothing may follow «end»" };

    if (key == kBlockKeys[m_section]) {
        NeedArgs(t, 0, PFR_NEEDS_NOTHING_BLOCK, L"nothing after it; its fields follow on lines of their own");
        // Must run while the scratch records still hold the previous block; the assignments below
        // replace them.
        CloseBlock();
        // The new block is not counted yet, so equality means that the declared number has been
        // reached. After templates 0 the very first template line fails here.
        if (m_blocks == m_declared)
            throw Failure{ PFR_TOO_MANY_BLOCKS,
                           L"more " + Wide(kBlockKeys[m_section]) + L"s than the " + Num(m_declared) +
                               L" declared on line " + Num(m_declaredLine),
                           { Wide(kBlockKeys[m_section]), Num(m_declared), Num(m_declaredLine) } };
        ++m_blocks;
        m_seen.clear();
        m_template = CParseTemplate{};
        // Keys that an item leaves out keep these values. The screen line belongs to the header,
        // so HiRes is settled before the first item is opened.
        m_item.SetDefaults();
        // The defaults of the file's screen class, whatever this screen is.
        m_item.Fnt.bSize = static_cast<BYTE>(m_out.HiRes ? 26 : 13);
        m_item.Pos.x = static_cast<SHORT>(m_out.HiRes ? 48 : 24);
        m_item.Pos.y = static_cast<SHORT>(m_out.HiRes ? -2 : -1);
        m_request = CRequest{};
        m_example = PendingExample{};
        m_example.line = number;
        return;
    }
    if (m_blocks == 0)
        throw Failure{ PFR_BLOCK_FIRST,
                       L"expected «" + Wide(kBlockKeys[m_section]) + L"» before its fields, not «" + t.key + L"»",
                       { Wide(kBlockKeys[m_section]), t.key } };
    if (Seen(key))
        throw Failure{ PFR_TWICE_IN_BLOCK, L"«" + t.key + L"» is given twice in this " + Wide(kBlockKeys[m_section]),
                       { t.key, Wide(kBlockKeys[m_section]) } };

    switch (m_section) {
    case SEC_TEMPLATES:
        if (key == "caption")
            return TakeText(t, m_template.Capt);
        if (key == "keyword")
            return TakeText(t, m_template.Numb);
        if (key == "parse")
            return TakeText(t, m_template.Text);
        throw Failure{ PFR_UNKNOWN_TEMPLATE_KEY, L"unknown key «" + t.key + L"» in a template; expected caption, keyword or parse",
                       { t.key } };
    case SEC_ITEMS: {
        // Built up while the table is searched and used when no key matches, so the message
        // follows the table without a list of its own.
        std::wstring known, quoted;
        for (const ItemField& f : kItemFields) {
            if (key == f.key)
                return TakeItemField(f, t, m_item);
            known += (known.empty() ? L"" : L", ") + Wide(f.key);
            quoted += (quoted.empty() ? L"" : L", ") + Key(f.key);
        }
        throw Failure{ PFR_UNKNOWN_ITEM_KEY, L"unknown key «" + t.key + L"» in an item; expected " + known,
                       { t.key, quoted } };
    }
    case SEC_REQUESTS:
        if (key == "caption")
            return TakeText(t, m_request.Capt);
        if (key == "text")
            return TakeText(t, m_request.Text);
        throw Failure{ PFR_UNKNOWN_REQUEST_KEY, L"unknown key «" + t.key + L"» in a request; expected caption or text",
                       { t.key } };
    case SEC_EXAMPLES: {
        PendingExample& x = m_example;
        if (key == "sms") {
            TakeText(t, x.e.Text);
            x.haveSms = true;
            return;
        }
        if (key == "variable") {
            NeedArgs(t, 1, PFR_NEEDS_VARIABLE, L"its letter and type, such as bm");
            const std::wstring& v = t.args[0].text;
            // The length is in UTF-16 units. WriteProfileFile puts the variable down as a bare
            // word, and a quotation mark in front would make that word read as the start of a
            // quoted text.
            if (v.size() != 2 || v[0] == L'"' || v[1] == L'"')
                throw Failure{ PFR_VARIABLE, L"«variable» needs its letter and type, two characters such as bm, not «" + v + L"»",
                               { v } };
            x.e.Var[0] = v[0];
            x.e.Var[1] = v[1];
            x.haveVar = true;
            return;
        }
        if (key == "value") {
            x.haveValue = true;
            x.valueLine = number;
            // Only the bare word means that there is no value; "none" in quotes is a text to be
            // found in the SMS.
            if (t.count == 1 && !t.args[0].quoted && t.args[0].text == L"none") {
                x.noValue = true;
                return;
            }
            if (t.count == 2 && !t.args[0].quoted && t.args[1].quoted) {
                x.occurrence = static_cast<int>(TakeNumber(t.args[0].text, 1, 259, PFR_OCCURRENCE, L"value",
                                                               L"the occurrence of «value»"));
                x.value = t.args[1].text;
            } else if (t.count == 1 && t.args[0].quoted) {
                x.value = t.args[0].text;
            } else {
                throw Failure{ PFR_VALUE_FORM,
                               L"«value» needs none, the marked text in quotes, or its occurrence and the text: 2 \"50\"" };
            }
            // An empty text would be found at position 0 and give a mark of length 0, which
            // ExampleMark does not take as a mark.
            if (x.value.empty())
                throw Failure{ PFR_VALUE_EMPTY, L"«value» needs a text that is not empty (or none)" };
            return;
        }
        throw Failure{ PFR_UNKNOWN_EXAMPLE_KEY, L"unknown key «" + t.key + L"» in an example; expected sms, value or variable",
                       { t.key } };
    }
    default:
        break;
    }
}

void Reader::Line(int number, const std::wstring& text)
{
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    // Only the first character after the blanks can begin a comment. Such lines are passed over
    // before the first real line and after end as well, while ReadProfileFile still counts them.
    if (i == text.size() || text[i] == L'#')
        return;
    const Failure noHeader{ PFR_NO_HEADER, L"expected «saldovik-profile 1» as the first line" };
    LineTokens t;
    try {
        t = Tokenize(text);
    } catch (const Failure&) {
        // A first line that is no line of ours at all: the file is something else.
        if (!m_started)
            throw noHeader;
        throw;
    }
    if (!m_started) {
        if (t.key != Wide(kMagic) || t.count != 1 || t.args[0].quoted)
            throw noHeader;
        // The result can be ignored because both bounds are kVersion: any other number throws with
        // PFR_VERSION.
        TakeNumber(t.args[0].text, kVersion, kVersion, PFR_VERSION, Wide(kMagic),
                   L"this program reads version 1 only; «saldovik-profile»");
        m_started = true;
        return;
    }
    Field(t, number);
}

void Reader::End(int lastLine)
{
    (void)lastLine;
    // A file of nothing but blank lines and comments is reported here too.
    if (!m_started)
        throw Failure{ PFR_EMPTY, L"expected «saldovik-profile 1»: the file is empty" };
    if (m_section != SEC_END)
        throw Failure{ PFR_CUT_SHORT, L"the file ends before «end»: it is cut short" };
}

}  // namespace

// Puts args[0] to args[3] in place of %1 to %4 and a single % in place of %%; any other % stays as
// it is. Inserted text is not scanned again, so an argument that itself contains %2 comes out
// unchanged.
std::wstring FillReason(const wchar_t* pattern, const std::wstring (&args)[4])
{
    std::wstring out;
    for (const wchar_t* p = pattern; *p; ++p) {
        if (*p == L'%' && p[1] >= L'1' && p[1] <= L'4') {
            out += args[p[1] - L'1'];
            ++p;
        } else if (*p == L'%' && p[1] == L'%') {
            out += L'%';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// The layout follows what Reader demands: header keys first, then the sections in the order of
// Section, each led by the number of its blocks. The indents and blank lines carry no meaning, as
// Line and Tokenize skip them.
std::string WriteProfileFile(const CProfile& p, bool hiRes, const CRecordArray<CRequest>& requests)
{
    const CRecordArray<CTaughtExample>& examples = p.Examples;
    std::string out;
    out += std::string(kMagic) + " " + Number(kVersion) + "\n";
    out += "caption " + Quoted(p.Capt) + "\n";
    out += "number " + Quoted(p.Numb) + "\n";
    out += "keyword " + Quoted(p.Fltr) + "\n";
    if (p.Both)
        out += "keyword-with-number yes\n";
    out += "reset " + Quoted(p.Zero) + "\n";
    out += "log-file " + Quoted(p.Log) + "\n";
    out += "log-line " + Quoted(p.LogTmpl) + "\n";
    out += std::string("screen ") + (hiRes ? "high" : "normal") + "\n";

    out += "\ntemplates " + Number(p.Templates.GetCount()) + "\n";
    for (int k = 0; k < p.Templates.GetCount(); ++k) {
        const CParseTemplate& t = p.Templates[k];
        out += "template\n  caption " + Quoted(t.Capt) + "\n  keyword " + Quoted(t.Numb) + "\n  parse " +
               Quoted(t.Text) + "\n";
    }

    out += "\nitems " + Number(p.DisplayItems.GetCount()) + "\n";
    for (int k = 0; k < p.DisplayItems.GetCount(); ++k) {
        // The table's accessors take a reference that is not const, so they are given a copy of
        // the record.
        CDisplayItem d = p.DisplayItems[k];
        out += "item\n";
        for (const ItemField& f : kItemFields)
            out += std::string("  ") + f.key + " " + ItemValue(f, d) + "\n";
    }

    int own = 0;
    const size_t number = FieldLength(p.Numb);
    auto toProfile = [&](const CRequest& r) {
        // An empty number matches no request, in keeping with OpenSection, which refuses requests
        // without a number. Lengths are compared first, so wmemcmp stays inside both texts.
        return number > 0 && FieldLength(r.Numb) == number && wmemcmp(r.Numb, p.Numb, number) == 0;
    };
    // The count stands ahead of the blocks, so the matching requests need a pass of their own
    // before any is written.
    for (int k = 0; k < requests.GetCount(); ++k)
        own += toProfile(requests[k]) ? 1 : 0;
    out += "\nrequests " + Number(own) + "\n";
    for (int k = 0; k < requests.GetCount(); ++k)
        if (toProfile(requests[k]))
            out += "request\n  caption " + Quoted(requests[k].Capt) + "\n  text " + Quoted(requests[k].Text) + "\n";

    out += "\nexamples " + Number(examples.GetCount()) + "\n";
    for (int k = 0; k < examples.GetCount(); ++k) {
        const CTaughtExample& e = examples[k];
        out += "example\n  sms " + Quoted(e.Text) + "\n";
        std::wstring text;
        int occurrence = 1;
        // The occurrence is written when it is above 1; the reader assumes 1 when it is absent.
        if (!ExampleMark(e, text, occurrence))
            out += "  value none\n";
        else
            out += "  value " + (occurrence > 1 ? Number(occurrence) + " " : std::string()) +
                   Quoted(text.c_str(), text.size()) + "\n";
        out += "  variable ";
        AppendUtf8(out, e.Var[0]);
        AppendUtf8(out, e.Var[1]);
        out += "\n";
    }
    out += "\nend\n";
    return out;
}

bool ExampleMark(const CTaughtExample& e, std::wstring& text, int& occurrence)
{
    const size_t n = FieldLength(e.Text);
    // The signs are tested before the conversion to size_t, which would make a huge number of a
    // negative one. A mark that runs past the text counts as no mark, and text and occurrence are
    // then left untouched.
    if (e.Start < 0 || e.Length <= 0 || static_cast<size_t>(e.Start) + e.Length > n)
        return false;
    const std::wstring sms(e.Text, n);
    text = sms.substr(static_cast<size_t>(e.Start), static_cast<size_t>(e.Length));
    // Counts the hits up to and including Start, in steps of one unit so that overlaps count. With
    // Start 14 in "paid 50, left 50" the hits 5 and 14 give 2. The text was cut out at Start, so
    // the result is at least 1.
    occurrence = 0;
    for (size_t at = sms.find(text); at != std::wstring::npos && at <= static_cast<size_t>(e.Start);
         at = sms.find(text, at + 1))
        ++occurrence;
    return true;
}

// On success out is filled and error left alone; when false is returned error is filled and out
// left alone.
bool ReadProfileFile(const char* bytes, size_t size, ProfileFileContents& out, ProfileFileError& error)
{
    ProfileFileContents* work = new (std::nothrow) ProfileFileContents;
    if (!work) {
        error.line = 0;
        error.reason = PFR_OUT_OF_MEMORY;
        error.message = L"out of memory";
        return false;
    }
    Reader reader(*work);
    size_t at = 0;
    // A UTF-8 byte order mark is skipped. Left in, it would become the first character of the
    // first line, and Tokenize would find no key there.
    if (size >= 3 && memcmp(bytes, "\xEF\xBB\xBF", 3) == 0)
        at = 3;
    int number = 0;
    bool ok = true;
    try {
        while (at < size) {
            ++number;
            // The last line may lack its line feed. A file that ends with one yields no extra
            // empty line, because at then equals size and the loop stops.
            size_t end = at;
            while (end < size && bytes[end] != '\n')
                ++end;
            size_t stop = end;
            // Drops the carriage return of a CR LF ending, which IsSpace would not treat as a
            // blank.
            if (stop > at && bytes[stop - 1] == '\r')
                --stop;
            std::wstring text;
            // A zero byte is valid UTF-8 but would end a zero-terminated field early, so it is
            // looked for separately.
            if (memchr(bytes + at, 0, stop - at) || !DecodeUtf8(bytes + at, stop - at, text))
                throw Failure{ PFR_NOT_UTF8, L"the line is not valid UTF-8 text" };
            reader.Line(number, text);
            at = end + 1;
        }
        // Whatever is lacking at the end is reported on the line after the last one.
        ++number;
        reader.End(number);
    } catch (const Failure& f) {
        error.line = number;
        error.reason = f.reason;
        error.message = f.message;
        for (size_t k = 0; k < _countof(f.args); ++k)
            error.args[k] = f.args[k];
        ok = false;
    }
    if (ok) {
        // Only a whole file reaches the caller's records.
        CProfile& from = work->Profile;
        CProfile& to = out.Profile;
        // The copies fit because source and destination are the same members of the same type.
        // Members not named here keep the caller's values, so a new one needs a line here, in
        // TakeProfileFile and in WriteProfileFile, besides its key in the reader.
        wcscpy(to.Capt, from.Capt);
        wcscpy(to.Numb, from.Numb);
        wcscpy(to.Fltr, from.Fltr);
        to.Both = from.Both;
        wcscpy(to.Zero, from.Zero);
        wcscpy(to.Log, from.Log);
        wcscpy(to.LogTmpl, from.LogTmpl);
        to.Templates.Empty();
        for (int k = 0; k < from.Templates.GetCount(); ++k)
            to.Templates.Append(from.Templates[k]);
        to.DisplayItems.Empty();
        for (int k = 0; k < from.DisplayItems.GetCount(); ++k)
            to.DisplayItems.Append(from.DisplayItems[k]);
        out.HiRes = work->HiRes;
        out.Requests.Empty();
        for (int k = 0; k < work->Requests.GetCount(); ++k) {
            CRequest r = work->Requests[k];
            // The text gives the number once, in the header, so each request receives it here.
            wcscpy(r.Numb, from.Numb);
            out.Requests.Append(r);
        }
        to.Examples.Empty();
        for (int k = 0; k < from.Examples.GetCount(); ++k)
            to.Examples.Append(from.Examples[k]);
    }
    delete work;
    return ok;
}

// Works in place and keeps no record of the class the items are in. The caller has to know it: a
// second call in the same direction would double or halve again.
void ConvertDisplayItems(CRecordArray<CDisplayItem>& items, bool fromHiRes, bool toHiRes)
{
    if (fromHiRes == toHiRes)
        return;
    for (int k = 0; k < items.GetCount(); ++k)
        for (const ItemField& f : kItemFields) {
            if (!f.pixels)
                continue;
            void* p = f.at(items[k]);
            // A long has room for a doubled SHORT: 20000 becomes 40000 before the range is
            // applied.
            long v = f.kind == KIND_BYTE ? *static_cast<BYTE*>(p) : *static_cast<SHORT*>(p);
            // Halves round away from zero, so that a doubled value halves back to itself.
            v = toHiRes ? v * 2 : (v >= 0 ? (v + 1) / 2 : -((-v + 1) / 2));
            // Halving takes 26 to 13, 27 to 14 and -3 to -2. A size of 200 doubles to 400 and is
            // held at 255, which no longer halves back to 200 but gives 128.
            v = v < f.low ? f.low : v > f.high ? f.high : v;
            if (f.kind == KIND_BYTE)
                *static_cast<BYTE*>(p) = static_cast<BYTE>(v);
            else
                *static_cast<SHORT*>(p) = static_cast<SHORT>(v);
        }
}

// Replaces the target's settings, templates, items and examples with those of the file; an update
// keeps the target's caption. The file's requests are not applied here and remain for the caller.
// The target must not be the file's own profile, because its lists are emptied before they are
// filled.
void TakeProfileFile(const ProfileFileContents& file, CProfile& target, bool update, bool takeLogPath,
                     bool hiResScreen)
{
    const CProfile& from = file.Profile;
    if (!update)
        wcscpy(target.Capt, from.Capt);
    wcscpy(target.Numb, from.Numb);
    wcscpy(target.Fltr, from.Fltr);
    target.Both = from.Both;
    wcscpy(target.Zero, from.Zero);
    wcscpy(target.LogTmpl, from.LogTmpl);
    // There are three outcomes: the file's path is taken, an update without it keeps the target's
    // path, and a new profile without it starts with none.
    if (takeLogPath)
        wcscpy(target.Log, from.Log);
    else if (!update)
        target.Log[0] = 0;
    target.Templates.Empty();
    for (int k = 0; k < from.Templates.GetCount(); ++k)
        target.Templates.Append(from.Templates[k]);
    target.DisplayItems.Empty();
    for (int k = 0; k < from.DisplayItems.GetCount(); ++k)
        target.DisplayItems.Append(from.DisplayItems[k]);
    // Done on the target's copies after they are all in place, so the file's record stays in its
    // own screen class and can be applied again.
    ConvertDisplayItems(target.DisplayItems, file.HiRes, hiResScreen);
    // The examples check the templates: they come with them.
    target.Examples.Empty();
    for (int k = 0; k < from.Examples.GetCount(); ++k)
        target.Examples.Append(from.Examples[k]);
}
