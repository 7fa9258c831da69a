// The device's hands: stylus and keys through SendInput, as the hardware would give them.
#pragma once
#include <windows.h>

const DWORD kStepMs = 60;     // between input events, so each is handled as a separate one
const DWORD kSettleMs = 100;  // a window that has not moved for this long has been placed
const DWORD kAnswerMs = 2000; // the longest wait for a program to answer

// A message on standard error, "DevInput: " first.
void Fail(const wchar_t* what);
void SendMouse(int x, int y, DWORD flags);
void SendKey(WORD vk);
// A number from 0 to 100000.
bool ParseInt(const wchar_t* text, int& value);
// A stylus press at a screen point, held for holdMs; 0.
int Tap(int x, int y, DWORD holdMs);
int TapCentre(const RECT& rc);
// Returns once the window's thread has answered a message (it has done what it was doing
// when it came up, a dialog its WM_INITDIALOG), or after kAnswerMs when it does not.
void WaitAnswer(HWND window);
// Where a window is once its program has put it there: a dialog that has just come to the
// front may still be placing its controls (a fit posted once it showed). Its thread has
// answered, and it has not moved for kSettleMs; at most about 4 s of looking.
RECT SettledRect(HWND window);
// A tap at the middle of a window, once it has settled; 0.
int TapWindow(HWND window);
// The stylus pressed at one point, moved to another and lifted there (selects text); 0.
int Drag(int x1, int y1, int x2, int y2);
