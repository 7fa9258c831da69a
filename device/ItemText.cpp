// Prints, in UTF-8, what the Today item shows.
//
//   ItemText.exe        what the item's window paints, as the window's text gives it: a
//                       line per display item, its text, a tab and its states (at a
//                       glance a line per profile: its caption and a tab first)
//   ItemText.exe N      the lines profile N would show, read from the store as the item
//                       reads it (each display item's expanded display string, the SMS
//                       text for an empty one, or the SMS text when it has none)
#include "Profile.h"
#include "Settings.h"
#include "TodayRegistration.h"
#include "Utf8.h"

#include <cstdio>
#include <cstdlib>
#include <string>

CSettings g_Settings(CSettings::ProcessWide);

namespace {

void PrintLine(const WCHAR* text)
{
    WriteUtf8(STD_OUTPUT_HANDLE, std::wstring(text) + L"\n");
}

BOOL CALLBACK FindItem(HWND hwnd, LPARAM found)
{
    WCHAR cls[64];
    if (GetClassNameW(hwnd, cls, _countof(cls)) && wcscmp(cls, TODAY_ITEM_CLASS) == 0) {
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    EnumChildWindows(hwnd, FindItem, found);
    return *reinterpret_cast<HWND*>(found) == nullptr;
}

int PrintWindowText()
{
    HWND item = nullptr;
    EnumWindows(FindItem, reinterpret_cast<LPARAM>(&item));
    if (!item) {
        fprintf(stderr, "ItemText: the Today item is not on the screen\n");
        return 1;
    }
    static WCHAR text[4096];
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutW(item, WM_GETTEXT, _countof(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                             5000, &got)) {
        fprintf(stderr, "ItemText: the Today item does not answer\n");
        return 1;
    }
    text[got < _countof(text) ? got : _countof(text) - 1] = 0;
    WriteUtf8(STD_OUTPUT_HANDLE, text);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return PrintWindowText();
    const int n = _wtoi(argv[1]);
    CProfile profile;
    if (!profile.Load(n)) {
        fprintf(stderr, "ItemText: no profile %d\n", n);
        return 1;
    }
    profile.ReadMessage();
    if (profile.DisplayItems.GetCount() == 0) {
        PrintLine(profile.SMS);
        return 0;
    }
    for (int i = 0; i < profile.DisplayItems.GetCount(); ++i) {
        WCHAR line[260];
        if (profile.DisplayItems[i].Capt[0])
            profile.FormatDisplayString(profile.DisplayItems[i].Capt, line);
        else
            lstrcpynW(line, profile.SMS, 260);
        PrintLine(line);
    }
    return 0;
}
