#include "Input.h"

#include "Utf8.h"

#include <cwchar>
#include <string>

void Fail(const wchar_t* what)
{
    WriteUtf8(STD_ERROR_HANDLE, L"DevInput: " + std::wstring(what) + L"\n");
}

void SendMouse(int x, int y, DWORD flags)
{
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(x, 65535, cx > 1 ? cx - 1 : 1);
    input.mi.dy = MulDiv(y, 65535, cy > 1 ? cy - 1 : 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(input));
    Sleep(kStepMs);
}

void SendKey(WORD vk)
{
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = vk;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &input[0], sizeof(INPUT));
    Sleep(kStepMs);
    SendInput(1, &input[1], sizeof(INPUT));
    Sleep(kStepMs);
}

bool ParseInt(const wchar_t* text, int& value)
{
    wchar_t* end = nullptr;
    long v = wcstol(text, &end, 10);
    if (!*text || *end || v < 0 || v > 100000)
        return false;
    value = static_cast<int>(v);
    return true;
}

// Wine answers GetCursorPos (which the tap-and-hold recogniser polls) with the X server's
// pointer, which SendInput does not move: the pointer is put over the point first (Wine
// moves it only while it is over the device's screen, where the control tool puts it at
// start), and the move it makes is let through before the stylus comes down.
void PointAt(int x, int y)
{
    SetCursorPos(x, y);
    Sleep(kStepMs);
}

int Tap(int x, int y, DWORD holdMs)
{
    PointAt(x, y);
    SendMouse(x, y, 0);
    SendMouse(x, y, MOUSEEVENTF_LEFTDOWN);
    Sleep(holdMs);
    SendMouse(x, y, MOUSEEVENTF_LEFTUP);
    return 0;
}

int TapCentre(const RECT& rc)
{
    return Tap((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2, 0);
}

void WaitAnswer(HWND window)
{
    DWORD_PTR ignored = 0;
    if (window)
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &ignored);
}

RECT SettledRect(HWND window)
{
    RECT before = {}, now = {};
    GetWindowRect(window, &before);
    for (int look = 0; look < 40; ++look) {
        WaitAnswer(window);
        Sleep(kSettleMs);
        if (!GetWindowRect(window, &now) || EqualRect(&now, &before))
            break;
        before = now;
    }
    return now;
}

int TapWindow(HWND window)
{
    return TapCentre(SettledRect(window));
}

int Drag(int x1, int y1, int x2, int y2)
{
    // Down, then moved in small steps as a hand moves the stylus, then lifted.
    PointAt(x1, y1);
    SendMouse(x1, y1, 0);
    SendMouse(x1, y1, MOUSEEVENTF_LEFTDOWN);
    const int steps = 8;
    for (int i = 1; i <= steps; ++i)
        SendMouse(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps, 0);
    SendMouse(x2, y2, MOUSEEVENTF_LEFTUP);
    return 0;
}
