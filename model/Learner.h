// Learning a profile's templates from example SMS. The user marks the value in a few SMS
// (or says an SMS holds none); the learner proposes ordinary templates (caption, keyword,
// parse string in the engine's own language) and keeps only what the engine's own run
// (RunTemplates) reads every example with: each example to its marked value at the marked
// place, each "no value" example to nothing, starting from a value unlike any example's.
// It prefers anchors that survive the wording around them changing: the label nearest
// before the value, which is also the keyword (a template reads nothing without its own
// label), with "the number right after it" (%b=, so a label followed by other words reads
// nothing); over a shop's name in capitals, the label before it and the currency after the
// amount (%b<RUB>); with no label before, the words after the value. A new example either
// is read already, or gets a template at the place in the order where it breaks no SMS
// read before; a "no value" SMS that is read gets a template without fields keyed by one
// of its own words; otherwise its verdict says why. Works on UTF-16 buffers within the
// engine's limits (the first 259 characters of an SMS, keywords of 31, literals of 15);
// all its memory is the caller's LearnWorkspace, with fixed capacities it reports running
// out of. The checker (CheckTemplates) is the one the workbench's --check and the device use.
#pragma once
#include <cstddef>

#include "ParseString.h"

#define LEARN_SMS_CHARS 260      // the engine reads the first 259 characters of an SMS
#define LEARN_CAPTION_CHARS 32
#define LEARN_KEYWORD_CHARS 32
#define LEARN_PARSE_CHARS 260
#define LEARN_MAX_TEMPLATES 64   // templates in one set
#define LEARN_MAX_EXAMPLES 64    // examples in one call
#define LEARN_NO_VALUE (-1)      // LearnExample::markStart of an SMS that must read nothing

// The variable the marked values go to: letter and type ('m' money, 'f' number, 'w'
// word, 's' text...). Money is read by the money scanner and may use %b< and %b=.
struct LearnVariable {
    Utf16 letter;
    Utf16 type;
};

// One example: the SMS text and the characters the user marked as the value.
struct LearnExample {
    const Utf16* sms;  // need not be terminated; only the first 259 characters count
    size_t smsLength;
    int markStart;     // index into sms; LEARN_NO_VALUE: nothing must be read
    int markLength;
    // The variable it was taught for; letter 0: the variable of the call. A profile's
    // examples of every variable go to each teach, so that one variable's lesson keeps
    // the others' examples read (every applied template resets the variables).
    LearnVariable var = { 0, 0 };
};

// One template, as a profile stores it (all three terminated).
struct LearnedTemplate {
    Utf16 caption[LEARN_CAPTION_CHARS];
    Utf16 keyword[LEARN_KEYWORD_CHARS];
    Utf16 parse[LEARN_PARSE_CHARS];
};

// A profile's templates in run order (the last applied template decides).
struct LearnedSet {
    int count;
    LearnedTemplate templates[LEARN_MAX_TEMPLATES];
};

enum LearnVerdict {
    LEARN_READ = 0,        // read to its mark (a "no value" example: nothing read)
    LEARN_WRONG,           // the run read another value (or something where none must be)
    LEARN_UNREAD,          // the run read nothing where a value was marked
    LEARN_BAD_MARK,        // the mark is empty, outside the first 259 characters, or no value of the type
    LEARN_NO_ANCHOR,       // no label before (or words after) the value to find it by
    LEARN_CONFLICT,        // every template that reads it breaks an SMS known before
    LEARN_OUT_OF_BUDGET,   // the set is full, or too many examples
};

// What happened to one example.
struct LearnOutcome {
    int verdict;                  // LearnVerdict
    int templateIndex;            // the template that decides for it; -1: none applied or stored
    Utf16 value[PARSE_VALUE_CHARS];   // what the run left in the variable ("" when nothing)
    Utf16 wanted[PARSE_VALUE_CHARS];  // the mark read by the variable's own scanner
};

// All the learner's working memory; the caller owns it (it is large: keep it static or on
// the heap of the caller's choosing, not on a small stack).
struct LearnWorkspace;
size_t LearnWorkspaceSize();
LearnWorkspace* LearnWorkspaceInit(void* memory, size_t size);  // null when size is too small

// A value as written («1 250,00») read by the variable's own scanner («1250.00»), as the
// checker compares it; false when the scanner finds no value in it.
bool LearnScanValue(const Utf16* text, size_t length, LearnVariable var, Utf16 (&out)[PARSE_VALUE_CHARS]);

// A short text for a verdict ("read", "cannot cover: no label before the value", ...).
const Utf16* LearnVerdictText(int verdict);

// Runs set over the examples with the engine's own run and says per example what it read.
// zero: the profile's reset set (may be null). outcomes: count records. Returns the
// number read.
int CheckTemplates(const LearnedSet& set, const Utf16* zero, size_t zeroLength, LearnVariable var,
                   const LearnExample* examples, int count, LearnOutcome* outcomes);

// Learns a set from scratch for examples[0..count): the examples are added in order as by
// LearnAddExample to an empty set. Returns the number read; outcomes (count records)
// says per example read or why not.
int LearnTemplates(LearnWorkspace& ws, LearnVariable var, const LearnExample* examples, int count,
                   LearnedSet& out, LearnOutcome* outcomes);

// Adds examples[count - 1] to set, which may hold templates of any origin. The earlier
// examples that set reads stay read: a template that breaks one is never added. Returns
// the new example's verdict (LEARN_READ: read already, or by a template now in set) and
// fills outcome for it.
int LearnAddExample(LearnWorkspace& ws, LearnVariable var, const Utf16* zero, size_t zeroLength,
                    const LearnExample* examples, int count, LearnedSet& set, LearnOutcome& outcome);

// The value around position `at` of sms as the variable's scanner would read it (a tap on
// a number selects the whole amount: «1 250,00», «-5.00»): its start and length. False
// when no value of the type stands there.
bool LearnValueAt(const Utf16* sms, size_t smsLength, size_t at, LearnVariable var, int& start, int& length);

// A currency sign (₽, €, $, …), respectively a currency written as a word: three capitals
// (RUB, INR) or an abbreviation banks use (Rs, р, руб, тг, грн).
bool IsCurrencySymbol(Utf16 c);
bool IsCurrencyWord(const Utf16* w, size_t n);
