// The few Win32 types of the model's records, for the profile file reader built on this
// machine (the fuzz target): plain C++ stand-ins, no calls into any system.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cwchar>

typedef wchar_t WCHAR;
typedef const wchar_t* LPCWSTR;
typedef wchar_t* LPWSTR;
typedef uint8_t BYTE;
typedef int16_t SHORT;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef int BOOL;
typedef unsigned int UINT;
typedef DWORD COLORREF;
typedef struct {
    SHORT x, y;
} POINTS;
typedef struct {
    DWORD dwLowDateTime, dwHighDateTime;
} FILETIME;
typedef void* HBITMAP;
typedef void* HDC;
typedef struct {
    LONG bmType, bmWidth, bmHeight, bmWidthBytes;
    WORD bmPlanes, bmBitsPixel;
    void* bmBits;
} BITMAP;

#define RGB(r, g, b) ((COLORREF)((BYTE)(r) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)((c) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
#define MAX_PATH 260
#define _countof(a) (sizeof(a) / sizeof((a)[0]))

// A record array's failure ends the process, as on the handheld.
[[noreturn]] inline void ExitProcess(unsigned code)
{
    std::exit(static_cast<int>(code));
}
