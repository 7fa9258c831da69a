#include "kfuncs.h"

#include "SharedState.h"

#include <winternl.h>

namespace {

// The data words live in a volatile registry key, one value per event name: they
// must outlive the process that set them (the setter may exit before the waiter
// polls), and vanish with the session like the events themselves.
const wchar_t kEventDataKey[] = L"Software\\HandheldPlatform\\EventData";

typedef NTSTATUS(NTAPI* NtQueryObjectFn)(HANDLE, OBJECT_INFORMATION_CLASS, PVOID, ULONG, PULONG);

// The event's own name, the last part of its object path ("SaldovikNSMSEv").
bool EventName(HANDLE hEvent, wchar_t* name, size_t cchName)
{
    static NtQueryObjectFn query = reinterpret_cast<NtQueryObjectFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryObject")));
    if (!query || !hEvent || hEvent == INVALID_HANDLE_VALUE)
        return false;

    alignas(8) BYTE info[sizeof(OBJECT_NAME_INFORMATION) + 1024];
    ULONG len = 0;
    if (query(hEvent, ObjectNameInformation, info, sizeof(info) - sizeof(wchar_t), &len) < 0)
        return false;
    const UNICODE_STRING& full = reinterpret_cast<OBJECT_NAME_INFORMATION*>(info)->Name;
    size_t chars = full.Length / sizeof(wchar_t);
    if (chars == 0 || !full.Buffer)
        return false;
    size_t start = chars;
    while (start > 0 && full.Buffer[start - 1] != L'\\')
        --start;
    size_t n = chars - start;
    if (n == 0 || n >= cchName)
        return false;
    memcpy(name, full.Buffer + start, n * sizeof(wchar_t));
    name[n] = 0;
    return true;
}

}  // namespace

extern "C" BOOL EventModify(HANDLE hEvent, DWORD func)
{
    switch (func) {
    case EVENT_SET:   return SetEvent(hEvent);
    case EVENT_RESET: return ResetEvent(hEvent);
    case EVENT_PULSE: return PulseEvent(hEvent);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

extern "C" BOOL SetEventData(HANDLE hEvent, DWORD dwData)
{
    wchar_t name[MAX_PATH];
    if (!EventName(hEvent, name, MAX_PATH)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    UniqueHKey key = CreatePlatformKey(kEventDataKey, true);
    if (!key)
        return FALSE;
    return RegSetValueExW(key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwData), sizeof(dwData))
           == ERROR_SUCCESS;
}

extern "C" DWORD GetEventData(HANDLE hEvent)
{
    wchar_t name[MAX_PATH];
    DWORD data = 0;
    if (!EventName(hEvent, name, MAX_PATH)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    UniqueHKey key = CreatePlatformKey(kEventDataKey, true);
    if (!key)
        return 0;
    DWORD cb = sizeof(data);
    if (RegQueryValueExW(key.Get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(&data), &cb) != ERROR_SUCCESS
        || cb != sizeof(data))
        data = 0;
    SetLastError(ERROR_SUCCESS);
    return data;
}
