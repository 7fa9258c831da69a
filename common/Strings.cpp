#include "Strings.h"

#include <cstdarg>
#include <cwchar>
#include <map>
#include <mutex>
#include <string>
#include <utility>

HINSTANCE g_hInstance = nullptr;
HINSTANCE g_hResModule = nullptr;

BOOL SelectResourceModule()
{
    if (g_hResModule)
        return TRUE;
    g_hResModule = g_hInstance;
    return FALSE;
}

LPCWSTR LoadStr(UINT id)
{
    // The pointer form gives the text in place, but a table entry carries a length, not a
    // terminator: whether the next word is zero depends on the resource compiler. One
    // terminated copy per string, made on first use and kept, is always safe.
    static std::mutex lock;
    static std::map<std::pair<HINSTANCE, UINT>, std::wstring> loaded;

    const WCHAR* text = nullptr;
    int len = LoadStringW(g_hResModule, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (len <= 0 || !text)
        return L"";
    std::lock_guard<std::mutex> guard(lock);
    auto it = loaded.emplace(std::make_pair(g_hResModule, id), std::wstring(text, static_cast<size_t>(len))).first;
    return it->second.c_str();
}

size_t WholeCharsLength(const WCHAR* text, size_t limit)
{
    size_t n = 0;
    while (n < limit && text[n])
        ++n;
    // Stopped by the limit, a first half kept last would lose its second half (nothing
    // past the limit is read: the text may be a field without terminator).
    if (n > 0 && n == limit && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
        --n;
    return n;
}

void CopyWholeChars(WCHAR* dst, size_t cch, const WCHAR* src)
{
    if (cch == 0)
        return;
    const size_t n = WholeCharsLength(src, cch - 1);
    wmemmove(dst, src, n);
    dst[n] = 0;
}

std::wstring Format(UINT id, ...)
{
    WCHAR buf[1024];
    va_list args;
    va_start(args, id);
    _vsnwprintf(buf, _countof(buf) - 1, LoadStr(id), args);
    va_end(args);
    buf[_countof(buf) - 1] = 0;
    return buf;
}
