// Notification LEDs of the handheld; LED 1 is the vibrator.
#pragma once
#include <windows.h>

#define NLED_COUNT_INFO_ID    0
#define NLED_SUPPORTS_INFO_ID 1
#define NLED_SETTINGS_INFO_ID 2

// Number of LEDs the device has (LED 0 the notification light, LED 1 the vibrator).
#define NLED_DEVICE_COUNT 2

struct NLED_COUNT_INFO {
    UINT cLeds;
};

struct NLED_SETTINGS_INFO {
    UINT LedNum;
    INT OffOnBlink;      // 0 off, 1 on, 2 blink
    LONG TotalCycleTime;
    LONG OnTime;
    LONG OffTime;
    INT MetaCycleOn;
    INT MetaCycleOff;
};

extern "C" {
// NLED_SETTINGS_INFO_ID sets one LED; NLED_COUNT_INFO_ID is answered by NLedGetDeviceInfo.
BOOL NLedSetDevice(UINT nDeviceId, void* pInput);
BOOL NLedGetDeviceInfo(UINT nInfoId, void* pOutput);
}

// Where the device shows, and tests read, the LED state: under HKEY_CURRENT_USER, value
// "Led<n>" is the last OffOnBlink and "Led<n>Switches" counts the times it was switched
// on from off (a volatile key: it ends with the session like the LEDs themselves).
#define NLED_STATE_KEY L"Software\\HandheldPlatform\\NLed"
