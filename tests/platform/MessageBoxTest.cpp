/*
 * Checks that message boxes stay on the screen, with their buttons whole and below the text.
 * MessageBoxW blocks until it is answered, so a thread timer runs LookAndAnswer from inside the
 * box's own loop, where it records the rectangles in g_seen and then answers No. The test resets
 * g_seen before each box and compares the rectangles once the call has returned.
 */
#include <gtest/gtest.h>

#include "messagebox.h"

#include <string>
#include <vector>

namespace {

// The box as it showed, seen from inside its own loop.
struct Seen {
    bool found = false;
    RECT box = {};
    std::vector<RECT> buttons;
    RECT text = {};
};
Seen g_seen;

// A message box has the standard dialog class #32770. Requiring it to be visible keeps the timer
// from measuring a box that is still being set up.
BOOL CALLBACK FindBox(HWND hwnd, LPARAM found)
{
    WCHAR cls[16] = L"";
    GetClassNameW(hwnd, cls, 16);
    if (wcscmp(cls, L"#32770") == 0 && IsWindowVisible(hwnd)) {
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}

VOID CALLBACK LookAndAnswer(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
    // The box is not up yet. The timer is left running and tries again 50 ms later.
    if (!box)
        return;
    KillTimer(nullptr, timer);
    g_seen.found = true;
    GetWindowRect(box, &g_seen.box);
    GetWindowRect(GetDlgItem(box, 0xFFFF), &g_seen.text);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR cls[16] = L"";
        GetClassNameW(child, cls, 16);
        // The text and the icon are children too, so the class name sorts out the buttons.
        if (_wcsicmp(cls, L"Button") == 0 && IsWindowVisible(child)) {
            RECT rc;
            GetWindowRect(child, &rc);
            g_seen.buttons.push_back(rc);
        }
    }
    // Posted rather than sent, so the box closes only after this callback has returned.
    PostMessageW(box, WM_COMMAND, IDNO, 0);
}

bool Inside(const RECT& inner, const RECT& outer)
{
    // The two size conditions reject an empty rectangle, such as the zeroed one left by a control
    // that was not found.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom && inner.right > inner.left && inner.bottom > inner.top;
}

TEST(FittedMessageBox, ABoxWiderThanTheScreenIsLaidOutAcrossIt)
{
    const int width = GetSystemMetrics(SM_CXSCREEN);
    // On a screen 240 wide the long word has 240 / 4 = 60 letters with no place to break, which
    // forces the box out to full width. The many words are 240 / 20 = 12 in number and can wrap at
    // their spaces, so their box only has to fit.
    const struct {
        const char* name;
        std::wstring text;
        bool wide;  // wider than the screen as the desktop lays it out
    } cases[] = {
        { "short", L"Импортировать группу?", false },
        { "one long word", std::wstring(width / 4, L'Ж') + L"\nИмпортировать группу?", true },
        { "many words", [&] {
              std::wstring s;
              for (int i = 0; i < width / 20; ++i)
                  s += L"слово ";
              return s;
          }(), false },
    };
    for (const auto& c : cases) {
        // Without this the buttons of the previous box would still be in the list, and the count
        // of two would be wrong.
        g_seen = {};
        SetTimer(nullptr, 0, 50, LookAndAnswer);
        // The answer IDNO also shows that the posted command reached the box as a press of its No
        // button.
        EXPECT_EQ(MessageBoxW(nullptr, c.text.c_str(), L"Импорт", MB_YESNO | MB_ICONWARNING), IDNO) << c.name;
        ASSERT_TRUE(g_seen.found) << c.name;
        const RECT screen = { 0, 0, width, GetSystemMetrics(SM_CYSCREEN) };
        EXPECT_TRUE(Inside(g_seen.box, screen)) << c.name;
        if (c.wide) {
            EXPECT_EQ(g_seen.box.right - g_seen.box.left, width) << c.name << ": across the screen";
        }
        EXPECT_TRUE(Inside(g_seen.text, g_seen.box)) << c.name;
        ASSERT_EQ(g_seen.buttons.size(), 2u) << c.name;
        for (const RECT& b : g_seen.buttons) {
            EXPECT_TRUE(Inside(b, g_seen.box)) << c.name;
            EXPECT_GE(b.top, g_seen.text.bottom) << c.name << ": below the text";
        }
    }
}

}  // namespace
