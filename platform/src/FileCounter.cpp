#include "filecounter.h"

#include "ScopedHandles.h"

BOOL NextFileCounter(LPCWSTR path, ULONGLONG* value)
{
    UniqueFile counter;
    // Another process may hold the file for a moment between its open and its lock.
    for (int attempt = 0; attempt < 200 && !counter; ++attempt) {
        counter.Reset(CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!counter)
            Sleep(5);
    }
    if (!counter)
        return FALSE;
    const HANDLE file = counter.Get();
    // A process that dies holding the lock loses it with its handle.
    OVERLAPPED ov = {};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, sizeof(ULONGLONG), 0, &ov))
        return FALSE;
    ULONGLONG current = 0;
    DWORD got = 0;
    if (!ReadFile(file, &current, sizeof(current), &got, nullptr) || got != sizeof(current))
        current = 0;
    ++current;
    DWORD put = 0;
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    BOOL ok = WriteFile(file, &current, sizeof(current), &put, nullptr) && put == sizeof(current);
    UnlockFileEx(file, 0, sizeof(ULONGLONG), 0, &ov);
    if (ok)
        *value = current;
    return ok;
}
