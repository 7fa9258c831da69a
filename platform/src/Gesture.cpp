#include "aygshell.h"

#include <cstdlib>

// The stylus is the left mouse button. The gesture is a hold when the button is still
// down, near where it went down, once the hold time has passed; releasing or moving it
// earlier makes it a tap or a drag (0). The messages stay in the queue for the window.
extern "C" DWORD SHRecognizeGesture(SHRGINFO* shrg)
{
    if (!shrg || shrg->cbSize < sizeof(SHRGINFO) || !IsWindow(shrg->hwndClient))
        return 0;
    POINT down = shrg->ptDown;
    ClientToScreen(shrg->hwndClient, &down);

    const DWORD start = GetTickCount();
    for (;;) {
        if (!(GetAsyncKeyState(VK_LBUTTON) & 0x8000))
            return 0;
        MSG msg;
        if (PeekMessageW(&msg, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE))
            return 0;
        POINT now;
        GetCursorPos(&now);
        if (std::abs(now.x - down.x) > SHRG_MOVE_TOLERANCE || std::abs(now.y - down.y) > SHRG_MOVE_TOLERANCE)
            return 0;
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= SHRG_HOLD_TIME_MS)
            break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, SHRG_HOLD_TIME_MS - elapsed < 20 ? SHRG_HOLD_TIME_MS - elapsed : 20,
                                  QS_MOUSEBUTTON);
    }
    if (shrg->dwFlags & SHRG_NOTIFYPARENT) {
        HWND parent = GetParent(shrg->hwndClient);
        if (parent)
            PostMessageW(parent, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(shrg->hwndClient),
                         MAKELPARAM(down.x, down.y));
    }
    return GN_CONTEXTMENU;
}
