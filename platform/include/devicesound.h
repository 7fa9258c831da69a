// The handheld's loudspeaker: plays a sound as PlaySoundW does and notes each sound in the
// device registry (HKCU\Software\HandheldPlatform\Sounds: "Count" and "Last"), where the
// device's control tool shows what was played even on a machine without audio.
#pragma once
#include <windows.h>
#include <mmsystem.h>

#define DEVICE_SOUNDS_KEY L"Software\\HandheldPlatform\\Sounds"

extern "C" BOOL CePlaySound(LPCWSTR pszSound, HMODULE hmod, DWORD fdwSound);
#define PlaySoundW CePlaySound
