#include "shelldesktop.h"

#undef GetDesktopWindow

extern "C" HWND CeGetDesktopWindow(void)
{
    HWND shell = FindWindowW(SHELL_DESKTOP_CLASS, nullptr);
    return shell ? shell : GetDesktopWindow();
}
