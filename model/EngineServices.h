// The only platform services the parse engine and the display formatter use: character
// classes, local time and the ANSI code page. Everything else in them works on plain
// UTF-16 buffers, so they build without the platform as well (for fuzzing, benchmarks).
#pragma once
#include <cstddef>

#ifdef _WIN32
typedef wchar_t Utf16;  // WCHAR
#else
typedef char16_t Utf16;
#endif

// Decimal digit, respectively letter, by the platform's character classification
// (Cyrillic letters included).
bool CharIsDigit(Utf16 c);
bool CharIsAlpha(Utf16 c);
// The lower-case form of a letter (Cyrillic included); other characters as they are.
Utf16 CharToLower(Utf16 c);

// Day, month, hour and minute of a UTC FILETIME (100 ns since 1601) in local time.
struct LocalCalendar {
    int day;
    int month;
    int hour;
    int minute;
};
bool ToLocalCalendar(unsigned long long fileTimeUtc, LocalCalendar& out);

// The first `length` characters of text in the ANSI code page, at most cb - 1 bytes and
// a terminator; characters that do not fit whole are dropped. Returns the byte count.
size_t ToAnsiCodePage(const Utf16* text, size_t length, char* out, size_t cb);
