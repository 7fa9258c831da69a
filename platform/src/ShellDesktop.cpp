/*
 * Finds the shell's desktop window by its class, falling back to the system's, and posts the
 * shell's registered settings message.
 */
#include "shelldesktop.h"

#undef GetDesktopWindow

extern "C" HWND CeGetDesktopWindow(void)
{
    HWND shell = FindWindowW(SHELL_DESKTOP_CLASS, nullptr);
    return shell ? shell : GetDesktopWindow();
}

extern "C" BOOL CePostWinIniChange(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    static const UINT message = RegisterWindowMessageW(SHELL_WININICHANGE_MESSAGE);
    return message && PostMessageW(hwnd, message, wParam, lParam);
}
