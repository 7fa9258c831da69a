// The device's hands: stylus and keys through SendInput, as the hardware would give them.
#pragma once
#include <windows.h>

const DWORD kStepMs = 60;  // between input events, so each is handled as a separate one

// A message on standard error, "DevInput: " first.
void Fail(const wchar_t* what);
void SendMouse(int x, int y, DWORD flags);
void SendKey(WORD vk);
// A number from 0 to 100000.
bool ParseInt(const wchar_t* text, int& value);
// A stylus press at a screen point, held for holdMs; 0.
int Tap(int x, int y, DWORD holdMs);
int TapCentre(const RECT& rc);
// The stylus pressed at one point, moved to another and lifted there (selects text); 0.
int Drag(int x1, int y1, int x2, int y2);
