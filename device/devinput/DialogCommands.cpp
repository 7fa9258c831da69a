#include "DialogCommands.h"

#include "Input.h"
#include "ScopedHandles.h"
#include "Utf8.h"
#include "aygshell.h"
#include "shelldesktop.h"
#include "shellscreen.h"

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

namespace {

const DWORD kTypeMs = 15;  // between typed characters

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

bool SipShown()
{
    SIPINFO info = { sizeof(info) };
    return SHSipInfo(SPI_GETSIPINFO, 0, &info, 0) && (info.fdwFlags & SIPF_ON);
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

// A label as it looks: the Cyrillic letters drawn like Latin ones (a box's «ОК») read as
// those, and case does not count.
std::wstring LooksLike(const std::wstring& text)
{
    static const wchar_t cyrillic[] = L"АВЕКМНОРСТХаеокрсух";
    static const wchar_t latin[] = L"ABEKMHOPCTXaeokpcyx";
    std::wstring out;
    for (wchar_t c : text) {
        if (const wchar_t* at = wcschr(cyrillic, c))
            c = latin[at - cyrillic];
        out += static_cast<wchar_t>(towupper(c));
    }
    return out;
}

BOOL CALLBACK FindButton(HWND child, LPARAM param)
{
    auto& search = *reinterpret_cast<ButtonSearch*>(param);
    if (IsWindowVisible(child) && _wcsicmp(ClassOf(child).c_str(), L"Button") == 0 &&
        LooksLike(ShownLabel(WindowText(child))) == LooksLike(search.label)) {
        search.found = child;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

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
    return TapWindow(key);
}

int Ok()
{
    HWND front = GetForegroundWindow();
    if (front)
        SettledRect(front);
    RECT rc;
    if (!CeGetDoneButtonRect(front, &rc)) {
        Fail(L"the window in front has no ok in its title bar");
        return 1;
    }
    return TapCentre(rc);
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
    // Done once the state says so and the device's panel shows it.
    auto done = [show] {
        HWND panel = FindWindowW(INPUTPANEL_CLASS, nullptr);
        return SipShown() == show && (!panel || (IsWindowVisible(panel) != FALSE) == show);
    };
    // A tap can be lost on a loaded machine (the button loses its capture between press and
    // release): one that changed nothing in 10 s is tapped again, twice at most. The panel
    // answers a tap in milliseconds, so a second tap never undoes a slow first one.
    for (int tap = 0; tap < 3; ++tap) {
        if (SipShown() != show) {
            HWND bar = FrontMenuBar();
            HWND button = bar ? FindWindowExW(bar, nullptr, SIPBUTTON_CLASS, nullptr) : nullptr;
            if (button && IsWindowVisible(button)) {
                TapWindow(button);
            } else {
                // No button to tap (the Today screen): the panel is switched as the shell does.
                SIPINFO info = { sizeof(info) };
                info.fdwFlags = show ? SIPF_ON : SIPF_OFF;
                SHSipInfo(SPI_SETSIPINFO, 0, &info, 0);
            }
        }
        for (int waited = 0; waited < 100; ++waited) {
            if (done())
                return 0;
            Sleep(100);
        }
        if (SipShown() == show)
            break;  // switched, but the device's panel window never followed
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

int FrontTexts()
{
    HWND front = GetForegroundWindow();
    if (!front) {
        Fail(L"no window is in front");
        return 1;
    }
    // What a person reads there: the texts of its visible labels, top to bottom as created.
    std::wstring out;
    for (HWND child = GetWindow(front, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child) && _wcsicmp(ClassOf(child).c_str(), L"Static") == 0 && !WindowText(child).empty())
            out += WindowText(child) + L"\n";
    WriteUtf8(STD_OUTPUT_HANDLE, out);
    return 0;
}

int WaitFront(const wchar_t* text, int seconds)
{
    for (int waited = 0; waited <= seconds * 10; ++waited) {
        HWND front = GetForegroundWindow();
        if (front && (WindowText(front) == text || ClassOf(front) == text)) {
            // In front, and done with laying itself out and painting. A program idle once
            // counts as idle from then on: a second window of it is awaited by its answer
            // and its place.
            DWORD pid = 0;
            GetWindowThreadProcessId(front, &pid);
            UniqueHandle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid));
            if (process)
                WaitForInputIdle(process.Get(), 5000);
            SettledRect(front);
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

int Button(const wchar_t* label)
{
    // A window that has just come to the front may still be making its buttons or setting
    // their labels: looked for as its program answers, up to 3 s.
    ButtonSearch search = { label, nullptr };
    for (int look = 0; look < 30 && !search.found; ++look) {
        if (look)
            Sleep(100);
        HWND front = GetForegroundWindow();
        WaitAnswer(front);
        if (front)
            EnumChildWindows(front, FindButton, reinterpret_cast<LPARAM>(&search));
    }
    if (!search.found) {
        WriteUtf8(STD_ERROR_HANDLE, L"DevInput: no button \u00ab" + std::wstring(label) + L"\u00bb in the window in front\n");
        return 1;
    }
    if (!IsWindowEnabled(search.found)) {
        WriteUtf8(STD_ERROR_HANDLE, L"DevInput: the button \u00ab" + std::wstring(label) + L"\u00bb is greyed\n");
        return 1;
    }
    return TapWindow(search.found);
}


int Home()
{
    HWND shell = FindWindowW(SHELL_DESKTOP_CLASS, nullptr);
    if (!shell) {
        WriteUtf8(STD_ERROR_HANDLE, L"DevInput: no Today screen\n");
        return 1;
    }
    ShowWindow(shell, SW_SHOW);
    SetForegroundWindow(shell);
    return WaitFront(SHELL_DESKTOP_CLASS, 10);
}
