// The engine's platform services on the build machine itself (Linux, glibc), for the
// benchmarks and the fuzz targets; the deliverables use EngineServices.cpp.
#include "EngineServices.h"

#include <clocale>
#include <ctime>
#include <cwctype>
#include <locale.h>

namespace {

// A UTF-8 character classification, made once (before any measurement).
locale_t Classes()
{
    static const locale_t classes = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    }();
    return classes;
}

// The zero of each script's ten decimal digits.
const Utf16 kDigitZeros[] = { 0x0030, 0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0E50, 0xFF10 };

}  // namespace

bool CharIsDigit(Utf16 c)
{
    if (c < 0x0660)
        return c >= '0' && c <= '9';
    // The decimal digits of the other scripts a handheld's classification knows.
    for (Utf16 zero : kDigitZeros)
        if (c >= zero && c <= zero + 9)
            return true;
    return false;
}

bool CharIsAlpha(Utf16 c)
{
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;  // half of a pair: no class of its own
    return iswalpha_l(static_cast<wint_t>(c), Classes()) != 0;
}

Utf16 CharToLower(Utf16 c)
{
    if (c >= 0xD800 && c <= 0xDFFF)
        return c;
    const wint_t lower = towlower_l(static_cast<wint_t>(c), Classes());
    return lower <= 0xFFFF ? static_cast<Utf16>(lower) : c;
}

bool ToLocalCalendar(unsigned long long fileTimeUtc, LocalCalendar& out)
{
    const unsigned long long kUnixEpoch = 116444736000000000ULL;  // 1970 in 100 ns since 1601
    if (fileTimeUtc < kUnixEpoch)
        return false;
    const time_t seconds = static_cast<time_t>((fileTimeUtc - kUnixEpoch) / 10000000ULL);
    struct tm local;
    if (!localtime_r(&seconds, &local))
        return false;
    out.day = local.tm_mday;
    out.month = local.tm_mon + 1;
    out.hour = local.tm_hour;
    out.minute = local.tm_min;
    return true;
}

size_t ToAnsiCodePage(const Utf16* text, size_t length, char* out, size_t cb)
{
    // The Cyrillic code page 1251 for ASCII and the Russian alphabet; anything else
    // becomes ?, as the platform's conversion does with its default character.
    if (cb == 0)
        return 0;
    size_t n = 0;
    for (size_t i = 0; i < length && n < cb - 1; ++i) {
        const Utf16 c = text[i];
        char b = '?';
        if (c < 0x80)
            b = static_cast<char>(c);
        else if (c >= 0x0410 && c <= 0x044F)
            b = static_cast<char>(0xC0 + (c - 0x0410));
        else if (c == 0x0401)
            b = static_cast<char>(0xA8);
        else if (c == 0x0451)
            b = static_cast<char>(0xB8);
        out[n++] = b;
    }
    out[n] = 0;
    return n;
}
