// Display strings: a text with escapes (%C, %D, ..., % and a variable's letter) expanded
// into what the Today item paints and the profile log records, with the numeric value
// of the first numeric escape. Works on UTF-16 buffers; the platform is reached only
// through EngineServices.h.
//
// Two escapes take a symbol after the %, which no variable can be named with: %~ is how
// long ago the shown values' SMS was sent («5 мин», «3 ч», «2 дн»; not numeric), and %^x
// is variable x's change since the SMS read before («-12.35», «+500.00», empty without
// one; numeric). %^x is three characters long; like every escape, the character after it
// is copied as it stands.
#pragma once
#include <cstddef>

#include "EngineServices.h"

#define DISPLAY_OUT_CHARS 260

struct DisplayText {
    const Utf16* text;
    size_t length;
};

// What a display string can show of a profile.
class IDisplaySource {
public:
    virtual DisplayText Caption() const = 0;   // %C
    virtual DisplayText Keyword() const = 0;   // %F
    virtual DisplayText Template() const = 0;  // %O
    virtual DisplayText Sender() const = 0;    // %P
    virtual long long Number() const = 0;      // %G shows it + 1
    virtual long long Position() const = 0;    // %S shows it + 1
    virtual unsigned long long Time() const = 0;  // UTC FILETIME; 0 = no SMS read yet
    // The first variable with this letter, whatever its type.
    virtual bool FindVariable(Utf16 letter, DisplayText& value, Utf16& type) const = 0;
    // When the shown values' SMS was sent (UTC FILETIME; 0 = not known): the network's
    // time where the store has it.
    virtual unsigned long long SentTime() const { return Time(); }
    // The clock %~ measures against (UTC FILETIME; 0 = none, %~ shows nothing).
    virtual unsigned long long Now() const { return 0; }
    // The value the variable had after the SMS read before the shown one.
    virtual bool FindPrevious(Utf16 letter, DisplayText& value) const
    {
        (void)letter;
        (void)value;
        return false;
    }

protected:
    ~IDisplaySource() = default;
};

// Expands display into out (at most 259 characters and a terminator; what goes beyond
// is dropped) and returns the value of the first numeric escape, 0.0 when none. Never
// allocates.
float ExpandDisplayString(const IDisplaySource& src, const Utf16* display, Utf16 (&out)[DISPLAY_OUT_CHARS]);

// Whether %x is one of the formatter's own escapes (the profile's data, %~, %^): a
// variable named x can be read but never shown.
bool IsBuiltInEscape(Utf16 x);

// What the first numeric escape gave: none, or an empty text (no reading, which is not
// 0), or a value.
struct DisplayReading {
    bool numeric;  // the string has a numeric escape
    bool empty;    // ... and its text was empty
};
float ExpandDisplayString(const IDisplaySource& src, const Utf16* display, Utf16 (&out)[DISPLAY_OUT_CHARS],
                          DisplayReading& reading);

// «5 мин», «3 ч», «2 дн» for the time from sent to now (UTC FILETIMEs); a clock set back
// before sent gives «0 мин». Either time 0: nothing. Returns the length.
size_t FormatAge(unsigned long long sent, unsigned long long now, Utf16 (&buf)[24]);
// now minus before as «+500.00» or «-12.35» (as many decimals as the wider of the two,
// «0.00» when equal); 0 when either is not a number.
size_t FormatChange(const DisplayText& now, const DisplayText& before, Utf16 (&buf)[24]);

// A stored value as a number: blanks, a sign, digits with a point or comma; at least one
// digit. decimals: the digits after the point.
bool ReadAmount(const DisplayText& t, double& value, int& decimals);

// A decimal number read from the start of bytes (at most the first 47) the way atof reads
// it (leading blanks, sign, digits, point, exponent; no digits: 0), as the nearest float. A number beyond
// the float range gives infinity of its sign.
float ReadAnsiNumber(const char* bytes);
