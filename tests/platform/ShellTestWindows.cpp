/*
 * Creates windows and dialogs that log the commands and setting changes sent to them, and drives
 * them with synthetic mouse input. The address of the caller's record travels through window
 * creation into the window's user data, where both procedures find it, so the record must outlive
 * the window. Messages are handled only while the creating thread pumps, which the creation and
 * mouse helpers do themselves.
 */
#include "ShellTestWindows.h"

namespace {

// Commands only (lParam 0): a control's notifications are no commands.
LRESULT Record(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Null until the creation message has stored the record; whatever arrives earlier is dropped.
    auto* received = reinterpret_cast<Received*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!received)
        return 0;
    if (msg == WM_COMMAND && lParam == 0)
        received->commands.push_back(LOWORD(wParam));
    else if (msg == WM_SETTINGCHANGE)
        received->settingChanges.push_back(wParam);
    return 0;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE still goes on to DefWindowProcW, whose result lets the creation continue.
    if (msg == WM_NCCREATE)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    if (msg == WM_COMMAND || msg == WM_SETTINGCHANGE)
        return Record(hwnd, msg, wParam, lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, lParam);
        return TRUE;
    }
    if (msg == WM_COMMAND || msg == WM_SETTINGCHANGE) {
        Record(hwnd, msg, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

HWND CreateRecordingWindow(Received& received, int width, int height)
{
    static const wchar_t kClass[] = L"ShellTestRecorder";
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    // On later calls this fails because the class already exists, and the window is then created
    // from the first registration.
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, kClass, L"Проба", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, width, height,
                                nullptr, nullptr, wc.hInstance, &received);
    SetForegroundWindow(hwnd);
    Pump(0);
    return hwnd;
}

HWND CreateRecordingDialog(Received& received, int templateId)
{
    HWND hwnd = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), nullptr, DialogProc,
                                   reinterpret_cast<LPARAM>(&received));
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    Pump(0);
    return hwnd;
}

void Pump(DWORD ms)
{
    const DWORD start = GetTickCount();
    MSG msg;
    // The body runs at least once, so Pump(0) empties the queue without waiting. The unsigned
    // difference of ticks stays right when the counter wraps.
    do {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Sleeps until input arrives or 10 ms pass, so the loop neither spins nor overshoots its
        // time by much.
        if (ms)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    } while (GetTickCount() - start < ms);
}

namespace {

void Mouse(POINT at, DWORD flags)
{
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Absolute mouse input runs from 0 to 65535 across the screen: with a width of 240, x = 239
    // maps to 65535. Dividing by the width itself would fall short of the last pixel.
    input.mi.dx = MulDiv(at.x, 65535, cx - 1);
    input.mi.dy = MulDiv(at.y, 65535, cy - 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(input));
    Pump(30);
}

}  // namespace

void Tap(POINT down, POINT up)
{
    // The pointer is moved first without a button, so the press happens at its target; the move
    // before the release makes a drag when the points differ.
    Mouse(down, 0);
    Mouse(down, MOUSEEVENTF_LEFTDOWN);
    Mouse(up, 0);
    Mouse(up, MOUSEEVENTF_LEFTUP);
    Pump(50);
}

POINT Centre(const RECT& rc)
{
    return { (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 };
}
