#include "shellscreen.h"

#include <algorithm>

namespace {

bool HiRes() { return GetSystemMetrics(SM_CXSCREEN) > 320; }

}  // namespace

RECT CeMenuBarRect()
{
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    const int height = HiRes() ? 52 : 26;
    return { 0, cy - height, cx, cy };
}

RECT CeSipRect()
{
    const RECT bar = CeMenuBarRect();
    const int height = HiRes() ? 160 : 80;
    return { 0, bar.top - height, bar.right, bar.top };
}

int CeTitleBarHeight()
{
    // A dialog's frame and caption as the window manager draws them for a modal-frame dialog.
    RECT rc = { 0, 0, 100, 100 };
    AdjustWindowRectEx(&rc, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, FALSE, WS_EX_DLGMODALFRAME);
    return -rc.top;
}

BOOL CeGetDoneButtonRect(HWND dialog, RECT* screen)
{
    if (!screen || !IsWindow(dialog) || !GetPropW(dialog, DONEBUTTON_PROP) ||
        (GetWindowLongW(dialog, GWL_STYLE) & WS_CAPTION) != WS_CAPTION)
        return FALSE;
    // The caption lies right above the client area (the dialog has no menu), its last row a
    // line; the "ok" takes its right end, wide enough to cover the close box.
    RECT client;
    GetClientRect(dialog, &client);
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const int height = GetSystemMetrics(SM_CYCAPTION) - 1;
    const int width = std::min<int>(height * 2, client.right - client.left);
    *screen = { client.right - width, client.top - height - 1, client.right, client.top - 1 };
    return height > 0 && width > 0;
}
