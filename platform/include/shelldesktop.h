// On the handheld the desktop window is the Today screen itself, and messages meant
// for the shell (such as the request to reload the Today items) are posted to it.
// Here the Today screen is a window of the device, found by its class; without one
// the desktop's own window stands in.
#pragma once
#include <windows.h>

#define SHELL_DESKTOP_CLASS L"DesktopExplorerWindow"

extern "C" HWND CeGetDesktopWindow(void);
#define GetDesktopWindow CeGetDesktopWindow
