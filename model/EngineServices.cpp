#include "EngineServices.h"

#include <windows.h>

#include <cwctype>

bool CharIsDigit(Utf16 c)
{
    return iswctype(c, _DIGIT) != 0;
}

bool CharIsAlpha(Utf16 c)
{
    return iswctype(c, _ALPHA) != 0;
}

Utf16 CharToLower(Utf16 c)
{
    WCHAR lower = c;
    if (LCMapStringW(LOCALE_INVARIANT, LCMAP_LOWERCASE, &c, 1, &lower, 1) != 1)
        return c;
    return lower;
}

bool ToLocalCalendar(unsigned long long fileTimeUtc, LocalCalendar& out)
{
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(fileTimeUtc);
    ft.dwHighDateTime = static_cast<DWORD>(fileTimeUtc >> 32);
    SYSTEMTIME utc, local;
    // The zone's rule for that date, daylight saving included.
    if (!FileTimeToSystemTime(&ft, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return false;
    out.day = local.wDay;
    out.month = local.wMonth;
    out.hour = local.wHour;
    out.minute = local.wMinute;
    return true;
}

size_t ToAnsiCodePage(const Utf16* text, size_t length, char* out, size_t cb)
{
    if (cb == 0)
        return 0;
    out[0] = 0;
    if (length > cb - 1)  // never more bytes than characters below one byte each
        length = cb - 1;
    // A code page of several bytes per character may need more room: drop characters
    // from the end until the rest fits.
    for (int keep = static_cast<int>(length); keep > 0; --keep) {
        const int n = WideCharToMultiByte(CP_ACP, 0, text, keep, out, static_cast<int>(cb - 1), nullptr, nullptr);
        if (n > 0) {
            out[n] = 0;
            return static_cast<size_t>(n);
        }
    }
    return 0;
}
