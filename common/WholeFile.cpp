/*
 * Moves whole files between disk and a byte string. Reading checks the size before it allocates
 * and accepts only a full read; writing fills a sibling file ending in .part, which replaces the
 * target once all bytes are written and the handle has closed without error.
 */
#include "WholeFile.h"

#include <ScopedHandles.h>

bool ReadWholeFile(LPCWSTR path, std::string& bytes, DWORD maxBytes)
{
    UniqueFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return false;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > maxBytes)
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    // An empty file succeeds here without any ReadFile call.
    return bytes.empty()
           || (ReadFile(file.Get(), &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size());
}

DWORD WriteWholeFile(LPCWSTR path, const std::string& bytes)
{
    const std::wstring temp = std::wstring(path) + L".part";
    DWORD error = ERROR_SUCCESS;
    {
        UniqueFile file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr));
        if (!file)
            return GetLastError();
        DWORD written = 0;
        if (!WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
            error = GetLastError();
        else if (written != bytes.size())
            error = ERROR_DISK_FULL;
        // Release takes the handle from its owner so that the close result can be checked; an
        // earlier error is kept.
        if (!CloseHandle(file.Release()) && error == ERROR_SUCCESS)
            error = GetLastError();
    }
    if (error == ERROR_SUCCESS && !MoveFileExW(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != ERROR_SUCCESS)
        DeleteFileW(temp.c_str());
    return error;
}
