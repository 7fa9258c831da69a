#include "WorkerThread.h"

namespace {

// The library this code is part of; null in a program, which is never unloaded.
HMODULE OwnLibrary()
{
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&OwnLibrary), &self);
    return self == GetModuleHandleW(nullptr) ? nullptr : self;
}

}  // namespace

bool StartWorkerThread(HANDLE volatile& slot, LPTHREAD_START_ROUTINE routine, LPVOID param)
{
    if (slot)
        return false;
    HMODULE held = nullptr;
    if (OwnLibrary())
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&OwnLibrary), &held);
    // Created suspended and published before it runs: a short worker could otherwise end,
    // and clear the slot, before its handle is stored, leaving a stale handle behind.
    HANDLE thread = CreateThread(nullptr, 0, routine, param, CREATE_SUSPENDED, nullptr);
    if (!thread) {
        if (held)
            FreeLibrary(held);
        return false;
    }
    slot = thread;
    ResumeThread(thread);
    return true;
}

DWORD EndWorkerThread(HANDLE volatile& slot)
{
    HANDLE own = InterlockedExchangePointer(const_cast<PVOID*>(&slot), nullptr);
    if (own)
        CloseHandle(own);
    if (HMODULE self = OwnLibrary())
        FreeLibraryAndExitThread(self, 0);
    return 0;
}
