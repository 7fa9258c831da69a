/*
 * Answers LED calls from the registry: the count is a constant, and a setting is stored as a value
 * per LED under the platform's state key. NLedSetDevice also counts how often an LED was switched
 * on, all under one named lock.
 */
#include "nled.h"

#include "SharedState.h"

#include <cwchar>

namespace {

// The state is written by whichever process drives the LED and read by the device's
// screen and the tests; a named mutex keeps the read-modify-write of the switch count
// whole across processes.
DWORD ReadDword(HKEY key, LPCWSTR name)
{
    DWORD value = 0, cb = sizeof(value), type = 0;
    // A missing value, another type or a wrong size all read as 0, so an LED never set counts as
    // off.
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
    // Taken before the old state is read and held until the function returns, so that the
    // comparison and the count belong together.
    NamedLock lock(L"HandheldPlatformNLed", 5000);
    BOOL ok = FALSE;
    if (UniqueHKey stateKey = CreatePlatformKey(NLED_STATE_KEY, true)) {
        const HKEY key = stateKey.Get();
        WCHAR state[16], switches[24];
        // LED 0 uses the values "Led0" and "Led0Switches".
        swprintf(state, 16, L"Led%u", info->LedNum);
        swprintf(switches, 24, L"Led%uSwitches", info->LedNum);
        DWORD was = ReadDword(key, state);
        DWORD now = static_cast<DWORD>(info->OffOnBlink);
        ok = RegSetValueExW(key, state, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&now), sizeof(now))
             == ERROR_SUCCESS;
        // Only leaving 0 counts: 0 to 1 adds one, 1 to 2 and 2 to 0 do not. The result reports the
        // state write alone, not that of the count.
        if (ok && was == 0 && now != 0) {
            DWORD count = ReadDword(key, switches) + 1;
            RegSetValueExW(key, switches, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof(count));
        }
    }
    return ok;
}
