#include "nled.h"

#include <cwchar>

namespace {

// The state is written by whichever process drives the LED and read by the device's
// screen and the tests; a named mutex keeps the read-modify-write of the switch count
// whole across processes.
HKEY OpenStateKey()
{
    HKEY parent = nullptr, key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\HandheldPlatform", 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &parent, nullptr) != ERROR_SUCCESS)
        return nullptr;
    RegCloseKey(parent);
    if (RegCreateKeyExW(HKEY_CURRENT_USER, NLED_STATE_KEY, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

DWORD ReadDword(HKEY key, LPCWSTR name)
{
    DWORD value = 0, cb = sizeof(value), type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &cb) != ERROR_SUCCESS
        || type != REG_DWORD || cb != sizeof(value))
        return 0;
    return value;
}

}  // namespace

extern "C" BOOL NLedGetDeviceInfo(UINT nInfoId, void* pOutput)
{
    if (nInfoId != NLED_COUNT_INFO_ID || !pOutput) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    static_cast<NLED_COUNT_INFO*>(pOutput)->cLeds = NLED_DEVICE_COUNT;
    return TRUE;
}

extern "C" BOOL NLedSetDevice(UINT nDeviceId, void* pInput)
{
    const NLED_SETTINGS_INFO* info = static_cast<const NLED_SETTINGS_INFO*>(pInput);
    if (nDeviceId != NLED_SETTINGS_INFO_ID || !info || info->LedNum >= NLED_DEVICE_COUNT
        || info->OffOnBlink < 0 || info->OffOnBlink > 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"HandheldPlatformNLed");
    if (mutex)
        WaitForSingleObject(mutex, 5000);
    BOOL ok = FALSE;
    if (HKEY key = OpenStateKey()) {
        WCHAR state[16], switches[24];
        swprintf(state, 16, L"Led%u", info->LedNum);
        swprintf(switches, 24, L"Led%uSwitches", info->LedNum);
        DWORD was = ReadDword(key, state);
        DWORD now = static_cast<DWORD>(info->OffOnBlink);
        ok = RegSetValueExW(key, state, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&now), sizeof(now))
             == ERROR_SUCCESS;
        if (ok && was == 0 && now != 0) {
            DWORD count = ReadDword(key, switches) + 1;
            RegSetValueExW(key, switches, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof(count));
        }
        RegCloseKey(key);
    }
    if (mutex) {
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
    return ok;
}
