/*
 * Shows a system message box and lays it out again when it is wider than the screen. CeMessageBoxW
 * sets a CBT hook on the current thread for the length of the call; the hook subclasses dialog
 * windows as they are created, and the subclass calls Fit once the box has arranged itself. Fit
 * then wraps the text, places the buttons in a row below it and resizes the box.
 */
#include "messagebox.h"
#include "ScopedHandles.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#undef MessageBoxW

namespace {

const int kTextId = 0xFFFF;  // the box's text control

// The hook of the box being shown on this thread (boxes nest only on one thread at a time).
thread_local HHOOK t_hook = nullptr;

// The box is not shown yet: its children count by their own visibility bit.
bool Shown(HWND child)
{
    // IsWindowVisible would also ask the hidden parent and answer false for every child.
    return (GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool IsButton(HWND child)
{
    WCHAR cls[16] = L"";
    GetClassNameW(child, cls, 16);
    return _wcsicmp(cls, L"Button") == 0;
}

RECT ChildRect(HWND box, HWND child)
{
    RECT rc = {};
    GetWindowRect(child, &rc);
    // Maps both corners from screen to client coordinates, the ones SetWindowPos expects for a
    // child.
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

void Fit(HWND box)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    RECT window = {}, client = {};
    GetWindowRect(box, &window);
    GetClientRect(box, &client);
    // Only the width decides: a box that is narrow enough keeps the system's layout.
    if (window.right - window.left <= screenWidth)
        return;
    HWND text = GetDlgItem(box, kTextId);
    if (!text)
        return;
    // Frame and caption sizes: window minus client. They are needed to turn the new client size
    // back into a window size.
    const int frameWidth = (window.right - window.left) - client.right;
    const int frameHeight = (window.bottom - window.top) - client.bottom;
    const int clientWidth = screenWidth - frameWidth;
    const int margin = screenWidth > 320 ? 10 : 5;

    // The text, wrapped at the width left beside the icon.
    RECT textRect = ChildRect(box, text);
    // Keeps the text where it was, but never further in than a third of the client width, so that
    // room is left to wrap it.
    const int textLeft = std::min<int>(textRect.left, clientWidth / 3);
    WCHAR buffer[2048] = L"";
    GetWindowTextW(text, buffer, _countof(buffer));
    RECT measure = { 0, 0, clientWidth - textLeft - margin, 0 };
    HDC dc = GetDC(text);
    if (dc) {
        // Measured in the control's own font, or the height would not match. The block ends this
        // object's life before the DC is released below.
        SelectedObject font(dc, reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0)));
        DrawTextW(dc, buffer, -1, &measure, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_CALCRECT | DT_EDITCONTROL);
    }
    if (dc)
        ReleaseDC(text, dc);
    const int textWidth = clientWidth - textLeft - margin;
    SetWindowPos(text, nullptr, textLeft, textRect.top, textWidth, measure.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    // The buttons go below the text or the lowest other visible control, such as an icon taller
    // than a short text.
    int bottom = textRect.top + measure.bottom;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (child != text && !IsButton(child) && Shown(child))
            bottom = std::max<int>(bottom, ChildRect(box, child).bottom);

    // The buttons side by side below, as wide as they were or as the row allows.
    std::vector<HWND> buttons;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsButton(child) && Shown(child))
            buttons.push_back(child);
    const int count = static_cast<int>(buttons.size());
    int buttonWidth = 0, buttonHeight = 0;
    for (HWND b : buttons) {
        const RECT rc = ChildRect(box, b);
        buttonWidth = std::max<int>(buttonWidth, rc.right - rc.left);
        buttonHeight = std::max<int>(buttonHeight, rc.bottom - rc.top);
    }
    // Equal widths with a margin at both ends and between. Three buttons in 240 pixels with margin
    // 5 get at most (240 - 20) / 3 = 73; the row is then 3 * 73 + 2 * 5 = 229 wide and starts at
    // 5.
    if (count > 0)
        buttonWidth = std::min(buttonWidth, (clientWidth - margin * (count + 1)) / count);
    const int rowWidth = count * buttonWidth + (count - 1) * margin;
    const int y = bottom + margin;
    for (int i = 0; i < count; ++i)
        SetWindowPos(buttons[static_cast<size_t>(i)], nullptr, (clientWidth - rowWidth) / 2 + i * (buttonWidth + margin), y,
                     buttonWidth, buttonHeight, SWP_NOZORDER | SWP_NOACTIVATE);

    // Limited to the screen's height, then centred vertically; the box always takes the full
    // screen width.
    const int height = std::min(y + buttonHeight + margin + frameHeight, screenHeight);
    SetWindowPos(box, nullptr, 0, (screenHeight - height) / 2, screenWidth, height, SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

const UINT_PTR kFitSubclass = 0x4D42;  // 'MB'

// The box lays itself out in WM_INITDIALOG: it is fitted right after, before it shows.
LRESULT CALLBACK FitProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (msg == WM_INITDIALOG) {
        const LRESULT result = DefSubclassProc(box, msg, wParam, lParam);
        Fit(box);
        return result;
    }
    if (msg == WM_NCDESTROY)
        RemoveWindowSubclass(box, FitProc, kFitSubclass);
    return DefSubclassProc(box, msg, wParam, lParam);
}

LRESULT CALLBACK FitHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        HWND box = reinterpret_cast<HWND>(wParam);
        WCHAR cls[16] = L"";
        GetClassNameW(box, cls, 16);
        // "#32770" is the system's dialog class. The window exists here but has not yet received
        // its creation messages, so the subclass is in place in time for WM_INITDIALOG.
        if (wcscmp(cls, L"#32770") == 0)
            SetWindowSubclass(box, FitProc, kFitSubclass, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

extern "C" int CeMessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    // A box opened while another is up saves the outer hook and puts it back, so each call removes
    // its own. If no hook could be set, the box still shows, just not fitted.
    const HHOOK outer = t_hook;
    t_hook = SetWindowsHookExW(WH_CBT, FitHook, nullptr, GetCurrentThreadId());
    const int result = MessageBoxW(owner, text, caption, type);
    if (t_hook)
        UnhookWindowsHookEx(t_hook);
    t_hook = outer;
    return result;
}
