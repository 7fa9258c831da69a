// The handheld's message box: the platform's own (Wine's), fitted to the device's small
// screen. The desktop box grows as wide as its longest line; here a box wider than the
// screen is laid out again across the screen's width, its text wrapped to fit and its
// buttons in a row below it.
#pragma once
#include <windows.h>

extern "C" int CeMessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
#define MessageBoxW CeMessageBoxW
