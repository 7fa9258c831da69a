/*
 * Feeds real mouse input to SHRecognizeGesture and checks how it tells a tap from a hold. The
 * fixture puts the cursor on a small visible window at the same point it reports as ptDown, then
 * empties the message queue. Each test decides whether the button goes down and whether the cursor
 * moves before it makes the call.
 */
#include <gtest/gtest.h>

#include "aygshell.h"

namespace {

// Sends a button change without movement, so it takes effect wherever the cursor is.
void Button(DWORD flag)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flag;
    SendInput(1, &in, sizeof(in));
}

class Gesture : public testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"GestureTest";
        RegisterClassW(&wc);
        hwnd = CreateWindowW(L"GestureTest", L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                             wc.hInstance, nullptr);
        // Cursor and ptDown agree, so the stylus counts as unmoved until a test moves it.
        SetCursorPos(10, 10);
        info.cbSize = sizeof(info);
        info.hwndClient = hwnd;
        info.ptDown = { 10, 10 };
        info.dwFlags = SHRG_RETURNCMD;
        // Input of earlier tests must not count as this gesture's release.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    void TearDown() override
    {
        // The hold tests leave the button down, and it must not stay down for the next test.
        Button(MOUSEEVENTF_LEFTUP);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        DestroyWindow(hwnd);
    }
    HWND hwnd = nullptr;
    SHRGINFO info = {};
};

TEST_F(Gesture, ReleasedStylusIsATap)
{
    EXPECT_EQ(SHRecognizeGesture(&info), 0u);
}

TEST_F(Gesture, StylusHeldInPlaceIsAHold)
{
    Button(MOUSEEVENTF_LEFTDOWN);
    const DWORD start = GetTickCount();
    EXPECT_EQ(SHRecognizeGesture(&info), static_cast<DWORD>(GN_CONTEXTMENU));
    // The 20 ms allow for the coarse steps of GetTickCount, which can make the wait look shorter
    // than it was.
    EXPECT_GE(GetTickCount() - start, static_cast<DWORD>(SHRG_HOLD_TIME_MS) - 20);
}

TEST_F(Gesture, StylusMovedAwayIsNoHold)
{
    Button(MOUSEEVENTF_LEFTDOWN);
    // From 10, 10 to 60, 60 with the button still down, so it is the movement that rules out the
    // hold here.
    SetCursorPos(60, 60);
    EXPECT_EQ(SHRecognizeGesture(&info), 0u);
}

TEST_F(Gesture, BadArgumentsAreNoGesture)
{
    EXPECT_EQ(SHRecognizeGesture(nullptr), 0u);
    info.cbSize = 4;
    EXPECT_EQ(SHRecognizeGesture(&info), 0u);
    // The size is made valid again, so the last call can fail only for the missing window.
    info.cbSize = sizeof(info);
    info.hwndClient = nullptr;
    EXPECT_EQ(SHRecognizeGesture(&info), 0u);
}

}  // namespace
