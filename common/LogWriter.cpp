#include "LogWriter.h"

#include <cwchar>

void FormatLogLine(WCHAR (&line)[LOG_LINE_CHARS], LPCWSTR text, const SYSTEMTIME* stamp)
{
    int used = 0;
    if (stamp)
        used = swprintf(line, LOG_LINE_CHARS, L"%02d/%02d %02d:%02d:%02d ", stamp->wDay, stamp->wMonth,
                        stamp->wHour, stamp->wMinute, stamp->wSecond);
    if (used < 0)
        used = 0;
    // Room for the text: everything but the line feed and the terminator.
    const size_t room = LOG_LINE_CHARS - 2 - static_cast<size_t>(used);
    const size_t len = text ? wcsnlen(text, room) : 0;
    wmemcpy(line + used, text ? text : L"", len);
    line[used + len] = L'\n';
    line[used + len + 1] = 0;
}

namespace {

// The line in the ANSI code page, at most LOG_LINE_CHARS - 1 bytes. A code page of
// several bytes per character may need more: then characters are dropped before the
// line feed until it fits.
int ToAnsi(const WCHAR* line, char (&bytes)[LOG_LINE_CHARS])
{
    int chars = static_cast<int>(wcslen(line));
    for (int keep = chars - 1; keep >= 0; --keep) {
        int n = WideCharToMultiByte(CP_ACP, 0, line, keep, bytes, LOG_LINE_CHARS - 2, nullptr, nullptr);
        if (n > 0 || keep == 0) {
            bytes[n] = '\n';
            bytes[n + 1] = 0;
            return n + 1;
        }
    }
    return 0;
}

HANDLE OpenForAppend(LPCWSTR path)
{
    // Another writer (the other process of the system) may hold the file for a moment;
    // a short wait keeps its line and ours.
    for (int attempt = 0;; ++attempt) {
        HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION || attempt == 4)
            return file;
        Sleep(10);
    }
}

}  // namespace

BOOL WriteLogLine(LPCWSTR text, LPCWSTR path, BOOL withTimeStamp)
{
    HANDLE file = OpenForAppend(path);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;

    WCHAR line[LOG_LINE_CHARS];
    SYSTEMTIME now;
    if (withTimeStamp)
        GetLocalTime(&now);
    FormatLogLine(line, text, withTimeStamp ? &now : nullptr);

    char bytes[LOG_LINE_CHARS];
    const int count = ToAnsi(line, bytes);
    SetFilePointer(file, 0, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(file, bytes, static_cast<DWORD>(count), &written, nullptr);
    CloseHandle(file);
    return TRUE;
}

namespace {
const int* volatile g_pDebugSetting = nullptr;
}  // namespace

void UseDebugSetting(const int* dbg)
{
    g_pDebugSetting = dbg;
}

void DebugLine(LPCWSTR text)
{
    const int* dbg = g_pDebugSetting;
    if (dbg && *dbg)
        WriteLogLine(text, DEBUG_LOG_FILE, TRUE);
}
