#include "devicesound.h"

#include <cwchar>
#include <string>

#undef PlaySoundW

extern "C" BOOL CePlaySound(LPCWSTR pszSound, HMODULE hmod, DWORD fdwSound)
{
    if (pszSound && (fdwSound & SND_FILENAME)) {
        // Two processes may play at once: the count is kept under a named lock.
        HANDLE lock = CreateMutexW(nullptr, FALSE, L"HandheldPlatformSounds");
        if (lock)
            WaitForSingleObject(lock, 1000);
        HKEY key;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, DEVICE_SOUNDS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) == ERROR_SUCCESS) {
            DWORD count = 0, cb = sizeof(count);
            if (RegQueryValueExW(key, L"Count", nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &cb)
                    != ERROR_SUCCESS || cb != sizeof(count))
                count = 0;
            ++count;
            RegSetValueExW(key, L"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof(count));
            const size_t len = wcsnlen(pszSound, MAX_PATH);
            std::wstring last(pszSound, len);
            RegSetValueExW(key, L"Last", 0, REG_SZ, reinterpret_cast<const BYTE*>(last.c_str()),
                           static_cast<DWORD>((last.size() + 1) * sizeof(WCHAR)));
            RegCloseKey(key);
        }
        if (lock) {
            ReleaseMutex(lock);
            CloseHandle(lock);
        }
    }
    return PlaySoundW(pszSound, hmod, fdwSound);
}
