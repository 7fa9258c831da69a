/*
 * Opens the registry keys and takes the named mutexes that processes share.
 */
#include "SharedState.h"

namespace {

UniqueHKey CreateUserKey(LPCWSTR path, DWORD options)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, options, KEY_ALL_ACCESS, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        key = nullptr;
    return UniqueHKey(key);
}

}  // namespace

UniqueHKey CreatePlatformKey(LPCWSTR path, bool isVolatile)
{
    // A volatile key cannot be made under a parent that does not exist yet.
    if (!CreateUserKey(L"Software\\HandheldPlatform", REG_OPTION_NON_VOLATILE))
        return UniqueHKey();
    return CreateUserKey(path, isVolatile ? REG_OPTION_VOLATILE : REG_OPTION_NON_VOLATILE);
}

NamedLock::NamedLock(LPCWSTR name, DWORD timeoutMs) : m_mutex(CreateMutexW(nullptr, FALSE, name))
{
    if (m_mutex) {
        const DWORD wait = WaitForSingleObject(m_mutex.Get(), timeoutMs);
        // An abandoned mutex, whose last owner ended without releasing it, still passes to this
        // thread and must be released like any other.
        m_held = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    }
}

NamedLock::~NamedLock()
{
    // After a timeout the mutex belongs to another thread, so it is left alone.
    if (m_held)
        ReleaseMutex(m_mutex.Get());
}
