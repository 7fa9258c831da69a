/*
 * Keeps a tally of the sounds played from files: CePlaySound raises a registry count and stores
 * the file name, then calls PlaySoundW with the caller's arguments unchanged, whether or not the
 * tally could be kept.
 */
#include "devicesound.h"

#include "SharedState.h"

#include <cwchar>
#include <string>

#undef PlaySoundW

extern "C" BOOL CePlaySound(LPCWSTR pszSound, HMODULE hmod, DWORD fdwSound)
{
    if (pszSound && (fdwSound & SND_FILENAME)) {
        // Two processes may play at once: the count is kept under a named lock.
        NamedLock lock(L"HandheldPlatformSounds", 1000);
        if (UniqueHKey soundsKey = CreatePlatformKey(DEVICE_SOUNDS_KEY, false)) {
            const HKEY key = soundsKey.Get();
            DWORD count = 0, cb = sizeof(count);
            // A missing value, or one that is not four bytes long, counts as 0, so the first sound
            // writes 1.
            if (RegQueryValueExW(key, L"Count", nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &cb)
                    != ERROR_SUCCESS || cb != sizeof(count))
                count = 0;
            ++count;
            RegSetValueExW(key, L"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof(count));
            const size_t len = wcsnlen(pszSound, MAX_PATH);
            std::wstring last(pszSound, len);
            RegSetValueExW(key, L"Last", 0, REG_SZ, reinterpret_cast<const BYTE*>(last.c_str()),
                           static_cast<DWORD>((last.size() + 1) * sizeof(WCHAR)));
        }
    }
    return PlaySoundW(pszSound, hmod, fdwSound);
}
