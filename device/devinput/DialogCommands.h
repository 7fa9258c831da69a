// The control tool's dialog commands: typing, the soft keys, the title-bar ok, the input
// panel, a dialog's buttons, and what window is in front. Each returns the exit code:
// 0 done, 1 failed (said on standard error), 2 bad arguments.
#pragma once
#include <windows.h>

int Type(const wchar_t* text);
int SoftKey(const wchar_t* which);  // left, right or 1, 2, ...
int Ok();
int Sip(const wchar_t* action);     // show, hide, or null to print the state
int Front();
int FrontTexts();  // the labels' texts of the window in front, a line each
int WaitFront(const wchar_t* text, int seconds);
int Button(const wchar_t* label);
// The handheld's way back to the Today screen from a full-screen program: the Today screen
// brought to the front (the program keeps running behind it).
int Home();
