// Display strings: a text with escapes (%C, %D, ..., % and a variable's letter) expanded
// into what the Today item paints and the profile log records, with the numeric value
// of the first numeric escape. Works on UTF-16 buffers; the platform is reached only
// through EngineServices.h.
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

protected:
    ~IDisplaySource() = default;
};

// Expands display into out (at most 259 characters and a terminator; what goes beyond
// is dropped) and returns the value of the first numeric escape, 0.0 when none. Never
// allocates.
float ExpandDisplayString(const IDisplaySource& src, const Utf16* display, Utf16 (&out)[DISPLAY_OUT_CHARS]);

// A decimal number read from the start of bytes (at most the first 47) the way atof reads
// it (leading blanks, sign, digits, point, exponent; no digits: 0), as the nearest float. A number beyond
// the float range gives infinity of its sign.
float ReadAnsiNumber(const char* bytes);
