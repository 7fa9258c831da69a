/*
 * Converts between UTF-16 and UTF-8 by asking Windows for the length first and then filling a
 * string of exactly that size; WriteUtf8 sends the converted bytes to a standard handle.
 */
#include "Utf8.h"

std::string ToUtf8(const std::wstring& text)
{
    // The explicit length keeps embedded nulls and counts no terminator. Empty text skips the
    // call, which treats a length of 0 as an error.
    const int n = text.empty() ? 0
                               : WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                                     0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], n, nullptr, nullptr);
    return bytes;
}

std::wstring FromUtf8(const std::string& bytes)
{
    const int n = bytes.empty()
                      ? 0
                      : MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    // A failed call returns 0, which yields an empty string.
    std::wstring text(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], n);
    return text;
}

void WriteUtf8(DWORD stdHandle, const std::wstring& text)
{
    const std::string bytes = ToUtf8(text);
    DWORD written = 0;
    if (!bytes.empty())
        WriteFile(GetStdHandle(stdHandle), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}
