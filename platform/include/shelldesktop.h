// On the handheld the desktop window is the Today screen itself, and messages meant
// for the shell (such as the request to reload the Today items) are posted to it.
// Here the Today screen is a window of the device, found by its class; without one
// the desktop's own window stands in.
#pragma once
#include <windows.h>

#define SHELL_DESKTOP_CLASS L"DesktopExplorerWindow"

extern "C" HWND CeGetDesktopWindow(void);
#define GetDesktopWindow CeGetDesktopWindow

// Posts WM_WININICHANGE to a shell window, as the handheld does to ask the Today screen
// to reload its items. Desktop Windows refuses to post that message (its lParam may be
// a pointer), so it travels as the registered message below; the device's Today screen
// treats it as WM_WININICHANGE.
#define SHELL_WININICHANGE_MESSAGE L"HandheldShellWinIniChange"
extern "C" BOOL CePostWinIniChange(HWND hwnd, WPARAM wParam, LPARAM lParam);
