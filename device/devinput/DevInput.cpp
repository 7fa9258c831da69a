// DevInput.exe: the device's hands and eyes, run inside the device by its control tool.
//   tap X Y             stylus tap at a point of the screen
//   hold X Y [MS]       stylus pressed for MS milliseconds (1500), longer than the hold time
//   key NAME            up, down, left, right or action, as the navigation pad sends them
//   menu N              chooses entry N (from 1, separators not counted) of the open popup
//                       menu; 0 closes it
//   screenshot FILE     writes the screen as a PNG
//   pixel X Y           prints the colour of a point of the screen as RRGGBB
//   reload              asks the Today screen to reload its items
//   wait-shell SECONDS  waits until the Today screen is up and ready
//   signal EVENT        sets a named event of the device, if some program has made it
//                       (exit 0 either way; it says which)
//   type TEXT           types the text (any Unicode) into what has the focus; a line
//                       break is the Return key
//   softkey left|right|N  taps a soft key of the window in front (N counts from 1)
//   ok                  taps the "ok" in the title bar of the window in front
//   sip [show|hide]     shows or hides the input panel as a person does (its button on the
//                       soft-key bar of the window in front, where there is one); without
//                       an argument prints "shown" or "hidden"
//   front               prints the class and the title of the window in front, a line each
//   wait-front TEXT [SECONDS]  waits until the window in front has TEXT as its title or class
//   button TEXT         taps the button labelled TEXT (without its "&") in the window in front
// Input goes through SendInput, so the system's button and key state is what a real
// stylus or pad would leave, and the foreground window gets it as from the hardware.
// Exit codes: 0 done, 1 failed, 2 bad arguments.
#include <windows.h>
#include <wincodec.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "Image.h"
#include "ScopedHandles.h"
#include "TodayRegistration.h"
#include "Utf8.h"
#include "aygshell.h"
#include "shelldesktop.h"
#include "shellscreen.h"
#include "todaycmn.h"

namespace {

const DWORD kStepMs = 60;  // between input events, so each is handled as a separate one
const DWORD kTypeMs = 15;  // between typed characters

void Fail(const wchar_t* what)
{
    fwprintf(stderr, L"DevInput: %ls\n", what);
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

int Tap(int x, int y, DWORD holdMs)
{
    SendMouse(x, y, 0);
    SendMouse(x, y, MOUSEEVENTF_LEFTDOWN);
    Sleep(holdMs);
    SendMouse(x, y, MOUSEEVENTF_LEFTUP);
    return 0;
}

int Key(const wchar_t* name)
{
    static const struct { const wchar_t* name; WORD vk; } keys[] = {
        { L"up", VK_UP }, { L"down", VK_DOWN }, { L"left", VK_LEFT }, { L"right", VK_RIGHT },
        { L"action", VK_RETURN }, { L"escape", VK_ESCAPE }, { L"tab", VK_TAB }, { L"backspace", VK_BACK },
        { L"delete", VK_DELETE }, { L"home", VK_HOME }, { L"end", VK_END },
    };
    for (const auto& key : keys) {
        if (_wcsicmp(name, key.name) == 0) {
            SendKey(key.vk);
            return 0;
        }
    }
    Fail(L"unknown key (up, down, left, right, action, escape, tab, backspace, delete, home, end)");
    return 2;
}

// The deepest open popup menu (a submenu opens over its parent), and how many are open.
HWND OpenPopupMenu(int& open)
{
    HWND found = nullptr;
    open = 0;
    for (HWND menu = nullptr; (menu = FindWindowExW(nullptr, menu, L"#32768", nullptr)) != nullptr;) {
        if (IsWindowVisible(menu)) {
            found = menu;
            ++open;
        }
    }
    return found;
}

int Menu(int entry)
{
    // The key that opened the menu may still be on its way: give the menu a moment.
    int open = 0;
    HWND menu = nullptr;
    for (int waited = 0; !(menu = OpenPopupMenu(open)) && waited < 30; ++waited)
        Sleep(100);
    if (!menu) {
        Fail(L"no popup menu is open");
        return 1;
    }
    if (entry == 0) {
        SendKey(VK_ESCAPE);
        return 0;
    }
    // A menu of another process may not be readable from here; then the keys go blind.
    HMENU hmenu = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
    const int count = hmenu ? GetMenuItemCount(hmenu) : -1;
    if (count >= 0) {
        int selectable = 0;
        for (int i = 0; i < count; ++i)
            if (!(GetMenuState(hmenu, i, MF_BYPOSITION) & MF_SEPARATOR))
                ++selectable;
        if (entry > selectable) {
            Fail(L"the menu has fewer entries");
            return 1;
        }
    }
    // In a popup menu the first Down highlights the first entry; a submenu opened from
    // the keyboard starts with its first entry highlighted.
    for (int i = open > 1 ? 1 : 0; i < entry; ++i)
        SendKey(VK_DOWN);
    SendKey(VK_RETURN);
    // Return once the choice shows: the menus closed, or a submenu opened (the next
    // call must see it to count its entries right).
    int now = open;
    for (int waited = 0; waited < 20; ++waited) {
        OpenPopupMenu(now);
        if (now != open)
            break;
        Sleep(100);
    }
    return 0;
}

int Screenshot(const wchar_t* file)
{
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    DWORD* bits = nullptr;
    HBITMAP bitmap = CreateDib32(cx, cy, &bits);
    if (!bitmap) {
        Fail(L"no memory for the screen");
        return 1;
    }
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, cx, cy, screen, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    GdiFlush();

    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory));
    if (SUCCEEDED(hr))
        hr = factory->CreateStream(&stream);
    if (SUCCEEDED(hr))
        hr = stream->InitializeFromFilename(file, GENERIC_WRITE);
    if (SUCCEEDED(hr))
        hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder);
    if (SUCCEEDED(hr))
        hr = encoder->Initialize(stream, WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr))
        hr = encoder->CreateNewFrame(&frame, nullptr);
    if (SUCCEEDED(hr))
        hr = frame->Initialize(nullptr);
    if (SUCCEEDED(hr))
        hr = frame->SetSize(cx, cy);
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    if (SUCCEEDED(hr))
        hr = frame->SetPixelFormat(&format);
    std::vector<BYTE> rows;
    BYTE* pixels = reinterpret_cast<BYTE*>(bits);
    UINT stride = cx * 4;
    if (SUCCEEDED(hr) && !IsEqualGUID(format, GUID_WICPixelFormat32bppBGR)) {
        // The encoder wants 24-bit rows: drop the unused fourth byte.
        stride = (cx * 3 + 3) & ~3;
        rows.assign(static_cast<size_t>(stride) * cy, 0);
        for (size_t y = 0; y < static_cast<size_t>(cy); ++y)
            for (size_t x = 0; x < static_cast<size_t>(cx); ++x)
                memcpy(&rows[y * stride + x * 3], pixels + (y * cx + x) * 4, 3);
        pixels = rows.data();
    }
    if (SUCCEEDED(hr))
        hr = frame->WritePixels(cy, stride, stride * cy, pixels);
    if (SUCCEEDED(hr))
        hr = frame->Commit();
    if (SUCCEEDED(hr))
        hr = encoder->Commit();
    if (frame)
        frame->Release();
    if (encoder)
        encoder->Release();
    if (stream)
        stream->Release();
    if (factory)
        factory->Release();
    DeleteObject(bitmap);
    CoUninitialize();
    if (FAILED(hr)) {
        Fail(L"cannot write the PNG file");
        return 1;
    }
    return 0;
}

int Pixel(int x, int y)
{
    HDC screen = GetDC(nullptr);
    const COLORREF color = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    if (color == CLR_INVALID) {
        Fail(L"no such point");
        return 1;
    }
    wprintf(L"%02x%02x%02x\n", GetRValue(color), GetGValue(color), GetBValue(color));
    return 0;
}

int Reload()
{
    HWND shell = FindWindowW(SHELL_DESKTOP_CLASS, nullptr);
    if (!shell || !CePostWinIniChange(shell, TODAY_RELOAD_ITEMS, 0)) {
        Fail(L"no Today screen to reload");
        return 1;
    }
    return 0;
}

int WaitShell(int seconds)
{
    for (int waited = 0; waited <= seconds * 10; ++waited) {
        HANDLE ready = OpenEventW(SYNCHRONIZE, FALSE, SHELL_API_READY_EVENT);
        const bool up = ready && WaitForSingleObject(ready, 0) == WAIT_OBJECT_0 &&
                        FindWindowW(SHELL_DESKTOP_CLASS, nullptr);
        if (ready)
            CloseHandle(ready);
        if (up)
            return 0;
        Sleep(100);
    }
    Fail(L"the Today screen did not come up");
    return 1;
}

int Signal(const wchar_t* name)
{
    HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name);
    if (!event) {
        std::wprintf(L"no program waits for %ls\n", name);
        return 0;
    }
    const BOOL set = SetEvent(event);
    CloseHandle(event);
    if (!set)
        Fail(L"the event could not be set");
    return set ? 0 : 1;
}

int TapCentre(const RECT& rc)
{
    return Tap((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2, 0);
}

std::wstring WindowText(HWND hwnd)
{
    WCHAR text[512] = {};
    GetWindowTextW(hwnd, text, 512);
    return text;
}

std::wstring ClassOf(HWND hwnd)
{
    WCHAR name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return name;
}

int Type(const wchar_t* text)
{
    for (const wchar_t* p = text; *p; ++p) {
        if (*p == L'\n') {
            SendKey(VK_RETURN);
            continue;
        }
        // One UTF-16 unit at a time: a character beyond the first plane goes as its pair.
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_KEYBOARD;
        input[0].ki.wScan = input[1].ki.wScan = *p;
        input[0].ki.dwFlags = KEYEVENTF_UNICODE;
        input[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        SendInput(2, input, sizeof(INPUT));
        Sleep(kTypeMs);
    }
    Sleep(kStepMs);
    return 0;
}

// The soft-key bar of the window in front: made for it, or for one of its child windows.
HWND FrontMenuBar()
{
    HWND front = GetForegroundWindow();
    if (!front)
        return nullptr;
    if (HWND bar = SHFindMenuBar(front))
        return bar;
    for (HWND bar = nullptr; (bar = FindWindowExW(nullptr, bar, MENUBAR_CLASS, nullptr)) != nullptr;)
        if (GetWindow(bar, GW_OWNER) == front && IsWindowVisible(bar))
            return bar;
    return nullptr;
}

int SoftKey(const wchar_t* which)
{
    HWND bar = FrontMenuBar();
    std::vector<HWND> keys;
    for (HWND key = nullptr; bar && (key = FindWindowExW(bar, key, SOFTKEY_CLASS, nullptr)) != nullptr;)
        if (IsWindowVisible(key))
            keys.push_back(key);
    if (keys.empty()) {
        Fail(L"the window in front has no soft keys");
        return 1;
    }
    int n = 0;
    HWND key = nullptr;
    if (_wcsicmp(which, L"left") == 0)
        key = keys.front();
    else if (_wcsicmp(which, L"right") == 0)
        key = keys.size() > 1 ? keys.back() : nullptr;
    else if (ParseInt(which, n) && n >= 1 && n <= static_cast<int>(keys.size()))
        key = keys[n - 1];
    if (!key) {
        Fail(L"no such soft key");
        return 1;
    }
    if (!IsWindowEnabled(key)) {
        WriteUtf8(STD_ERROR_HANDLE, L"DevInput: the soft key \u00ab" + WindowText(key) + L"\u00bb is greyed\n");
        return 1;
    }
    RECT rc;
    GetWindowRect(key, &rc);
    return TapCentre(rc);
}

int Ok()
{
    RECT rc;
    if (!CeGetDoneButtonRect(GetForegroundWindow(), &rc)) {
        Fail(L"the window in front has no ok in its title bar");
        return 1;
    }
    return TapCentre(rc);
}

bool SipShown()
{
    SIPINFO info = { sizeof(info) };
    return SHSipInfo(SPI_GETSIPINFO, 0, &info, 0) && (info.fdwFlags & SIPF_ON);
}

int Sip(const wchar_t* action)
{
    if (!action) {
        WriteUtf8(STD_OUTPUT_HANDLE, SipShown() ? L"shown\n" : L"hidden\n");
        return 0;
    }
    const bool show = _wcsicmp(action, L"show") == 0;
    if (!show && _wcsicmp(action, L"hide") != 0)
        return 2;
    if (SipShown() != show) {
        HWND bar = FrontMenuBar();
        HWND button = bar ? FindWindowExW(bar, nullptr, SIPBUTTON_CLASS, nullptr) : nullptr;
        if (button && IsWindowVisible(button)) {
            RECT rc;
            GetWindowRect(button, &rc);
            TapCentre(rc);
        } else {
            // No button to tap (the Today screen): the panel is switched as the shell does.
            SIPINFO info = { sizeof(info) };
            info.fdwFlags = show ? SIPF_ON : SIPF_OFF;
            SHSipInfo(SPI_SETSIPINFO, 0, &info, 0);
        }
    }
    // Done once the state says so and the device's panel shows it.
    for (int waited = 0; waited < 50; ++waited) {
        HWND panel = FindWindowW(INPUTPANEL_CLASS, nullptr);
        if (SipShown() == show && (!panel || (IsWindowVisible(panel) != FALSE) == show))
            return 0;
        Sleep(100);
    }
    Fail(show ? L"the input panel did not show" : L"the input panel did not hide");
    return 1;
}

int Front()
{
    HWND front = GetForegroundWindow();
    if (!front) {
        Fail(L"no window is in front");
        return 1;
    }
    WriteUtf8(STD_OUTPUT_HANDLE, ClassOf(front) + L"\n" + WindowText(front) + L"\n");
    return 0;
}

int WaitFront(const wchar_t* text, int seconds)
{
    for (int waited = 0; waited <= seconds * 10; ++waited) {
        HWND front = GetForegroundWindow();
        if (front && (WindowText(front) == text || ClassOf(front) == text)) {
            // In front, and done with laying itself out and painting.
            DWORD pid = 0;
            GetWindowThreadProcessId(front, &pid);
            UniqueHandle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid));
            if (process)
                WaitForInputIdle(process.Get(), 5000);
            return 0;
        }
        Sleep(100);
    }
    HWND front = GetForegroundWindow();
    WriteUtf8(STD_ERROR_HANDLE, L"DevInput: \u00ab" + std::wstring(text) + L"\u00bb did not come to the front (" +
                                    (front ? ClassOf(front) + L" \u00ab" + WindowText(front) + L"\u00bb" : L"nothing") +
                                    L" is there)\n");
    return 1;
}

// A button's label as it shows: the "&" that marks its access key is not drawn.
std::wstring ShownLabel(const std::wstring& text)
{
    std::wstring shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

struct ButtonSearch {
    const wchar_t* label;
    HWND found;
};

BOOL CALLBACK FindButton(HWND child, LPARAM param)
{
    auto& search = *reinterpret_cast<ButtonSearch*>(param);
    if (IsWindowVisible(child) && _wcsicmp(ClassOf(child).c_str(), L"Button") == 0 &&
        ShownLabel(WindowText(child)) == search.label) {
        search.found = child;
        return FALSE;
    }
    return TRUE;
}

int Button(const wchar_t* label)
{
    ButtonSearch search = { label, nullptr };
    HWND front = GetForegroundWindow();
    if (front)
        EnumChildWindows(front, FindButton, reinterpret_cast<LPARAM>(&search));
    if (!search.found) {
        WriteUtf8(STD_ERROR_HANDLE, L"DevInput: no button \u00ab" + std::wstring(label) + L"\u00bb in the window in front\n");
        return 1;
    }
    if (!IsWindowEnabled(search.found)) {
        WriteUtf8(STD_ERROR_HANDLE, L"DevInput: the button \u00ab" + std::wstring(label) + L"\u00bb is greyed\n");
        return 1;
    }
    RECT rc;
    GetWindowRect(search.found, &rc);
    return TapCentre(rc);
}

int Run(int argc, LPWSTR* argv)
{
    if (argc < 2)
        return 2;
    const wchar_t* cmd = argv[1];
    int x = 0, y = 0, n = 0;
    if (_wcsicmp(cmd, L"tap") == 0 && argc == 4 && ParseInt(argv[2], x) && ParseInt(argv[3], y))
        return Tap(x, y, 0);
    if (_wcsicmp(cmd, L"hold") == 0 && (argc == 4 || argc == 5) && ParseInt(argv[2], x) && ParseInt(argv[3], y)) {
        int ms = 1500;
        if (argc == 5 && !ParseInt(argv[4], ms))
            return 2;
        return Tap(x, y, static_cast<DWORD>(ms));
    }
    if (_wcsicmp(cmd, L"key") == 0 && argc == 3)
        return Key(argv[2]);
    if (_wcsicmp(cmd, L"menu") == 0 && argc == 3 && ParseInt(argv[2], n))
        return Menu(n);
    if (_wcsicmp(cmd, L"screenshot") == 0 && argc == 3)
        return Screenshot(argv[2]);
    if (_wcsicmp(cmd, L"pixel") == 0 && argc == 4 && ParseInt(argv[2], x) && ParseInt(argv[3], y))
        return Pixel(x, y);
    if (_wcsicmp(cmd, L"reload") == 0 && argc == 2)
        return Reload();
    if (_wcsicmp(cmd, L"wait-shell") == 0 && argc == 3 && ParseInt(argv[2], n))
        return WaitShell(n);
    if (_wcsicmp(cmd, L"signal") == 0 && argc == 3)
        return Signal(argv[2]);
    if (_wcsicmp(cmd, L"type") == 0 && argc == 3)
        return Type(argv[2]);
    if (_wcsicmp(cmd, L"softkey") == 0 && argc == 3)
        return SoftKey(argv[2]);
    if (_wcsicmp(cmd, L"ok") == 0 && argc == 2)
        return Ok();
    if (_wcsicmp(cmd, L"button") == 0 && argc == 3)
        return Button(argv[2]);
    if (_wcsicmp(cmd, L"sip") == 0 && (argc == 2 || argc == 3))
        return Sip(argc == 3 ? argv[2] : nullptr);
    if (_wcsicmp(cmd, L"front") == 0 && argc == 2)
        return Front();
    if (_wcsicmp(cmd, L"wait-front") == 0 && (argc == 3 || argc == 4)) {
        n = 10;
        if (argc == 4 && !ParseInt(argv[3], n))
            return 2;
        return WaitFront(argv[2], n);
    }
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const int rc = Run(argc, argv);
    if (rc == 2)
        Fail(L"usage: tap X Y | hold X Y [MS] | key NAME | menu N | screenshot FILE | pixel X Y | reload | "
             L"wait-shell SECONDS | signal EVENT | type TEXT | softkey left|right|N | ok | sip [show|hide] | "
             L"front | wait-front TEXT [SECONDS] | button TEXT");
    return rc;
}
