// Parse strings: splitting into fields, matching them against an SMS text, and the
// scanners that read one value each. Works on UTF-16 buffers given with their lengths;
// the platform is reached only through EngineServices.h.
#pragma once
#include <cstddef>

#include "EngineServices.h"

// A scanned value holds at most 47 characters, a field's literal at most 15.
#define PARSE_VALUE_CHARS 48
#define PARSE_LITERAL_CHARS 16
// A parse string of 259 characters holds at most 86 fields of three characters.
#define PARSE_MAX_FIELDS 86

// One field of a parse string: % with its letter and type, and the literal before it.
struct ParseField {
    Utf16 letter;
    Utf16 type;
    Utf16 value[PARSE_VALUE_CHARS];
    Utf16 literal[PARSE_LITERAL_CHARS];
};

// The fields of one parse string; fields beyond the capacity (only a parse string
// longer than a template holds can have them) are dropped.
struct ParseFieldList {
    int count;
    ParseField fields[PARSE_MAX_FIELDS];
};

// A position in an SMS text, advanced by the scanners. pos never passes length.
struct TextCursor {
    const Utf16* text;
    size_t length;
    size_t pos;
};

// Where scanned values go: the profile stores one into the variable of the same letter
// and type, if it has one.
class IValueSink {
public:
    virtual void Store(Utf16 letter, Utf16 type, const Utf16* value) = 0;

protected:
    ~IValueSink() = default;
};

// Length of a text held in a buffer of cch characters, which may lack its terminator.
size_t BoundedLength(const Utf16* text, size_t cch);

// Copies the first `length` characters of src, as many as fit, and terminates.
template <size_t N>
void CopyBounded(Utf16 (&dst)[N], const Utf16* src, size_t length)
{
    if (length > N - 1)
        length = N - 1;
    for (size_t i = 0; i < length; ++i)
        dst[i] = src[i];
    dst[length] = 0;
}

// Index of the first occurrence of `what` in text at or after `from`; false when there
// is none. An empty `what` occurs at `from`.
bool FindText(const Utf16* text, size_t length, size_t from, const Utf16* what, size_t whatLength,
              size_t& at);

// Whether text contains a template's keyword; an empty keyword is contained in every text.
bool ContainsKeyword(const Utf16* text, size_t length, const Utf16* keyword, size_t keywordLength);

void SplitParseString(const Utf16* parse, size_t length, ParseFieldList& out);

// Matches the fields in order from the start of the text and hands each value to sink;
// stops at a literal that is not found or a scan that finds nothing. `outcome` is the
// result of the most recently scanned field, carried through one run of templates;
// returns its new value.
int MatchFields(ParseFieldList& fields, const Utf16* text, size_t length, int outcome, IValueSink& sink);

// The scanners. Each reads from the cursor, stores at most 47 characters and a
// terminator, and leaves the cursor where its scan ended. The first four return the
// value's length (0: nothing found); ScanString and ScanChar always return 1.
int ScanDateTime(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS], Utf16 separator);
int ScanFloat(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS]);
int ScanMoney(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS]);
int ScanWord(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS]);
// terminator null: none (the last field); the value is then the rest of the text.
int ScanString(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS], const Utf16* terminator,
               size_t terminatorLength);
int ScanChar(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS]);

// Calls found(letter, type) for every field of a parse string whose letter and type are
// both letters, left to right; the variables of a profile are made from these.
template <class Fn>
void ForEachVariableField(const Utf16* parse, size_t length, Fn found)
{
    for (size_t i = 0; i < length; ++i) {
        if (parse[i] != '%')
            continue;
        if (i + 2 < length && CharIsAlpha(parse[i + 1]) && CharIsAlpha(parse[i + 2])) {
            found(parse[i + 1], parse[i + 2]);
            i += 2;  // continue after the type character
        }
    }
}
