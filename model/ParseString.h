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

// The texts an amount-before field takes the number in front of: up to 31 characters,
// alternatives separated by |.
#define PARSE_FOLLOW_CHARS 32

// The type of an amount found by the text after it: %b<RUB|RUR|р.> (see SplitParseString).
// Its value goes to the letter's money variable.
#define FIELD_AMOUNT_BEFORE '<'
// The type of an amount that must stand right after the literal before it, only blanks
// between: "Dostupno: %b=" reads «Dostupno: 48 310,55» but nothing of «Dostupno: kredit
// do 300 000». Its value goes to the letter's money variable.
#define FIELD_AMOUNT_HERE '='

// One field of a parse string: % with its letter and type, and the literal before it.
struct ParseField {
    Utf16 letter;
    Utf16 type;
    Utf16 value[PARSE_VALUE_CHARS];
    Utf16 literal[PARSE_LITERAL_CHARS];
    Utf16 follow[PARSE_FOLLOW_CHARS];  // type <: the texts after the amount
};

// The fields of one parse string; fields beyond the capacity (only a parse string
// longer than a template holds can have them) are dropped.
struct ParseFieldList {
    int count;
    ParseField fields[PARSE_MAX_FIELDS];
};

// A position in an SMS text, advanced by the scanners. pos never passes length.
// tooLong: set by a numeric scanner whose number has more characters than a value holds
// (it then stores nothing rather than a cut number of another magnitude).
struct TextCursor {
    const Utf16* text;
    size_t length;
    size_t pos;
    bool tooLong;
};

// Where scanned values go: the profile stores one into the variable of the same letter
// and type, if it has one (then true; false: the value is dropped).
class IValueSink {
public:
    virtual bool Store(Utf16 letter, Utf16 type, const Utf16* value) = 0;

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

// Whether text contains keyword in other letter case; at: where. Only for explaining a
// keyword that was not found.
bool FindOtherCase(const Utf16* text, size_t length, const Utf16* keyword, size_t keywordLength, size_t& at);

// Splits a parse string into fields. %X< with a letter X is an amount found by what
// follows it: the texts up to > (or to the next % or the end), alternatives separated by
// |, e.g. "%b<RUB|RUR|р.>"; literal text goes on after the >.
void SplitParseString(const Utf16* parse, size_t length, ParseFieldList& out);

// What matching made of one field, for explaining a template to its author. Positions
// are indexes into the SMS text; -1 where there is none.
enum FieldVerdict {
    FIELD_NOT_REACHED = 0,     // matching stopped at an earlier field
    FIELD_STORED,              // scanned; the value went to its variable
    FIELD_DROPPED,             // scanned; no variable of this letter and type takes it
    FIELD_LITERAL_MISSING,     // its literal does not occur from searchFrom on: stop
    FIELD_NOTHING_SCANNED,     // no value from scanFrom on: stop
    FIELD_TOO_LONG,            // the number has more characters than a value holds: stop
    FIELD_NO_AMOUNT_BEFORE,    // type <: no number stands right before its texts: stop
    FIELD_NO_AMOUNT_HERE,      // type =: no number stands right at scanFrom: stop
    FIELD_NO_SCANNER,          // a type without scanner: empty value, the earlier outcome
    FIELD_NO_SCANNER_FIRST,    // the same with no field scanned before in the run: stop
};

struct FieldExplanation {
    Utf16 letter;
    Utf16 type;
    int verdict;      // FieldVerdict
    int searchFrom;   // the cursor when the field began
    int literalAt;    // where its literal was found
    int scanFrom;     // the first character the scanner read
    int scanEnd;      // where the scan ended (the cursor after it)
    int followAt;     // type <: where the text after the amount begins
    int outcome;
    Utf16 literal[PARSE_LITERAL_CHARS];
    Utf16 follow[PARSE_FOLLOW_CHARS];
    Utf16 value[PARSE_VALUE_CHARS];
};

enum KeywordVerdict {
    KEYWORD_NOT_TESTED = 0,  // no SMS text, or no templates: nothing was tried
    KEYWORD_FOUND,           // at keywordAt (an empty keyword: at 0)
    KEYWORD_OTHER_CASE,      // absent, but occurs with other letter case at keywordAt
    KEYWORD_ABSENT,
};

// One template of a run, filled by the matching itself; a fixed-size record that a
// dialog can keep one of per template row.
struct TemplateExplanation {
    int keyword;    // KeywordVerdict
    int keywordAt;
    int fieldCount;
    int stoppedAt;  // the field at which matching stopped; -1: it went through
    FieldExplanation fields[PARSE_MAX_FIELDS];
};

// Matches the fields in order from the start of the text and hands each value to sink;
// stops at a literal that is not found or a scan that finds nothing. `outcome` is the
// result of the most recently scanned field, carried through one run of templates;
// returns its new value. explain, when given, records what happened to each field.
int MatchFields(ParseFieldList& fields, const Utf16* text, size_t length, int outcome, IValueSink& sink,
                TemplateExplanation* explain = nullptr);

// The scanners. Each reads from the cursor, stores at most 47 characters and a
// terminator, and leaves the cursor where its scan ended. The first four return the
// value's length (0: nothing found); ScanString and ScanChar always return 1.
// ScanFloat and ScanMoney store nothing and return 0 for a number that does not fit
// (cur.tooLong tells); ScanDateTime and ScanWord end their value at 47 characters.
// ScanMoney reads the groupings banks write: 1,234,567.89, 1,50,000.00, 1.234.567,
// 1.892,00, 1 234,56 (also with a no-break space), 12'500; a minus or U+2212 right
// before the digits is the sign.
int ScanDateTime(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS], Utf16 separator);
int ScanFloat(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS]);
int ScanMoney(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS]);
int ScanWord(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS]);
// terminator null: none (the last field); the value is then the rest of the text.
int ScanString(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS], const Utf16* terminator,
               size_t terminatorLength);
int ScanChar(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS]);
// The amount that stands right before the first occurrence (from the cursor) of one of
// the texts in follow ("RUB|RUR|р."), blanks between allowed, read as ScanMoney reads
// it; occurrences without a number before them are passed over. The cursor moves past
// the text; followAt tells where that began, amountAt where the amount began. 0: none
// found (the cursor stays).
int ScanAmountBefore(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS], const Utf16* follow, size_t followLength,
                     size_t& followAt, size_t& amountAt);

// The amount that begins at the cursor, only blanks (space, tab, no-break spaces) before
// it, read as ScanMoney reads it; amountAt: where it began. 0: none (the cursor stays).
int ScanAmountHere(TextCursor& cur, Utf16 (&value)[PARSE_VALUE_CHARS], size_t& amountAt);

// Whether a field of type `type` with letter `letter` is one of the amount forms (%b<,
// %b=), whose value goes to the letter's money variable.
inline bool IsAmountField(Utf16 letter, Utf16 type)
{
    return (type == FIELD_AMOUNT_BEFORE || type == FIELD_AMOUNT_HERE) && CharIsAlpha(letter);
}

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
        } else if (i + 2 < length && IsAmountField(parse[i + 1], parse[i + 2])) {
            found(parse[i + 1], Utf16('m'));  // an amount: a money variable
            i += 2;
        }
    }
}
