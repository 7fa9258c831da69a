// DevInput.exe: the device's hands and eyes, run inside the device by its control tool.
//   tap X Y             stylus tap at a point of the screen
//   hold X Y [MS]       stylus pressed for MS milliseconds (1500), longer than the hold time
//   drag X1 Y1 X2 Y2    stylus pressed at X1 Y1, moved to X2 Y2 and lifted (selects text)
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
//   button TEXT         taps the button labelled TEXT (without its "&") in the window in front;
//                       Cyrillic letters drawn like Latin ones match those («ОК» is OK)
//   shown               prints what the Today item's window paints, as its window text gives
//                       it (a line per display item, its text, a tab and its states)
//   serve FOLDER        stays, and runs the commands the control tool leaves in FOLDER
//                       (see Agent.h)
// Input goes through SendInput, so the system's button and key state is what a real
// stylus or pad would leave, and the foreground window gets it as from the hardware.
// Output is UTF-8, written through the standard handles (the agent sends them to files).
// Exit codes: 0 done, 1 failed, 2 bad arguments.
#include <windows.h>

#include <ScopedHandles.h>
#include <wincodec.h>

#include <cwchar>
#include <string>
#include <vector>

#include "Agent.h"
#include "DialogCommands.h"
#include "Image.h"
#include "Input.h"
#include "TodayRegistration.h"
#include "Utf8.h"
#include "shelldesktop.h"
#include "todaycmn.h"

namespace {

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
    // The key that opened the menu may still be on its way, and on a loaded machine the
    // item may take seconds to answer it: the menu is awaited up to 20 s.
    int open = 0;
    HWND menu = nullptr;
    for (int waited = 0; !(menu = OpenPopupMenu(open)) && waited < 200; ++waited)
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
    // Return once the choice shows: the menus closed, or a submenu opened (the next call
    // must see it, or its keys would go to this menu). On a loaded machine a submenu can
    // take seconds to open: up to 20 s.
    int now = open;
    for (int waited = 0; waited < 200; ++waited) {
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
    wchar_t rgb[16];
    swprintf(rgb, _countof(rgb), L"%02x%02x%02x\n", GetRValue(color), GetGValue(color), GetBValue(color));
    WriteUtf8(STD_OUTPUT_HANDLE, rgb);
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
    const UniqueHandle event(OpenEventW(EVENT_MODIFY_STATE, FALSE, name));
    if (!event) {
        WriteUtf8(STD_OUTPUT_HANDLE, L"no program waits for " + std::wstring(name) + L"\n");
        return 0;
    }
    if (!SetEvent(event.Get())) {
        Fail(L"the event could not be set");
        return 1;
    }
    return 0;
}

BOOL CALLBACK FindTodayItem(HWND hwnd, LPARAM found)
{
    WCHAR cls[64];
    if (GetClassNameW(hwnd, cls, _countof(cls)) && wcscmp(cls, TODAY_ITEM_CLASS) == 0) {
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    EnumChildWindows(hwnd, FindTodayItem, found);
    return *reinterpret_cast<HWND*>(found) == nullptr;
}

int Shown()
{
    HWND item = nullptr;
    EnumWindows(FindTodayItem, reinterpret_cast<LPARAM>(&item));
    if (!item) {
        Fail(L"the Today item is not on the screen");
        return 1;
    }
    static WCHAR text[4096];
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutW(item, WM_GETTEXT, _countof(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                             5000, &got)) {
        Fail(L"the Today item does not answer");
        return 1;
    }
    text[got < _countof(text) ? got : _countof(text) - 1] = 0;
    WriteUtf8(STD_OUTPUT_HANDLE, text);
    return 0;
}

int Run(int argc, LPWSTR* argv);

// A command as the control tool gives it; the usage said on bad arguments.
int RunCommand(int argc, LPWSTR* argv)
{
    const int rc = Run(argc, argv);
    if (rc == 2)
        Fail(L"usage: tap X Y | hold X Y [MS] | drag X1 Y1 X2 Y2 | key NAME | menu N | screenshot FILE | pixel X Y | reload | "
             L"wait-shell SECONDS | signal EVENT | type TEXT | softkey left|right|N | ok | sip [show|hide] | "
             L"front | texts | wait-front TEXT [SECONDS] | button TEXT | shown | serve FOLDER");
    return rc;
}

int Run(int argc, LPWSTR* argv)
{
    if (argc < 2)
        return 2;
    const wchar_t* cmd = argv[1];
    int x = 0, y = 0, n = 0;
    // A tap or a hold goes to whatever is there once its program answers: a window that
    // has just come up may still be setting itself up.
    if (_wcsicmp(cmd, L"tap") == 0 && argc == 4 && ParseInt(argv[2], x) && ParseInt(argv[3], y)) {
        WaitAnswer(GetAncestor(WindowFromPoint({ x, y }), GA_ROOT));
        return Tap(x, y, 0);
    }
    if (_wcsicmp(cmd, L"hold") == 0 && (argc == 4 || argc == 5) && ParseInt(argv[2], x) && ParseInt(argv[3], y)) {
        int ms = 1500;
        if (argc == 5 && !ParseInt(argv[4], ms))
            return 2;
        WaitAnswer(GetAncestor(WindowFromPoint({ x, y }), GA_ROOT));
        return Tap(x, y, static_cast<DWORD>(ms));
    }
    if (_wcsicmp(cmd, L"drag") == 0 && argc == 6) {
        int x2 = 0, y2 = 0;
        if (!ParseInt(argv[2], x) || !ParseInt(argv[3], y) || !ParseInt(argv[4], x2) || !ParseInt(argv[5], y2))
            return 2;
        return Drag(x, y, x2, y2);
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
    if (_wcsicmp(cmd, L"home") == 0 && argc == 2)
        return Home();
    if (_wcsicmp(cmd, L"front") == 0 && argc == 2)
        return Front();
    if (_wcsicmp(cmd, L"texts") == 0 && argc == 2)
        return FrontTexts();
    if (_wcsicmp(cmd, L"shown") == 0 && argc == 2)
        return Shown();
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
    if (argc == 3 && _wcsicmp(argv[1], L"serve") == 0)
        return Serve(argv[2], RunCommand);
    return RunCommand(argc, argv);
}
