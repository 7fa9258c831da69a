// The device's input panel window, in this process: it follows the platform's input panel
// state, and a tap on one of its keys types into the window that has the focus.
#include <gtest/gtest.h>

#include "InputPanelWindow.h"
#include "TestSupport.h"
#include "aygshell.h"
#include "shellscreen.h"

#include <string>

namespace {

// Fills in just the flags; the zeroed rest of the structure goes along, and cbSize tells the call
// which layout it is given.
BOOL SetPanel(DWORD flags)
{
    SIPINFO info = {};
    info.cbSize = sizeof(info);
    info.fdwFlags = flags;
    return SHSipInfo(SPI_SETSIPINFO, 0, &info, 0);
}

// Dispatches this thread's messages for at least 200 ms (20 rounds, 10 ms apart). The panel window
// belongs to this thread, so injected input reaches it only while messages are pumped here.
void Pump()
{
    for (int round = 0; round < 20; ++round) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

// Screen pixels become the 0..65535 scale of absolute mouse input. Dividing by cx - 1 puts the
// last pixel at 65535: on a screen 240 wide, x = 120 gives 120 * 65535 / 239, rounded to 32905.
void Click(POINT at)
{
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    // Move, press and release go in separately, with a pump after each, so that the window has
    // handled one before the next arrives.
    for (DWORD flags : { DWORD(0), DWORD(MOUSEEVENTF_LEFTDOWN), DWORD(MOUSEEVENTF_LEFTUP) }) {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dx = MulDiv(at.x, 65535, cx - 1);
        input.mi.dy = MulDiv(at.y, 65535, cy - 1);
        input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        SendInput(1, &input, sizeof(input));
        Pump();
    }
}

class InputPanelWindow : public testing::Test {
protected:
    void SetUp() override
    {
        // The state is off before the window is created, so each test starts from a hidden panel.
        ASSERT_TRUE(SetPanel(SIPF_OFF));
        ASSERT_TRUE(panel.Create(GetModuleHandleW(nullptr)));
    }
    void TearDown() override { SetPanel(SIPF_OFF); }

    // Declared before the panel: the snapshot is taken before SetUp changes the state and outlives
    // the panel window.
    RegistrySnapshot state{ HKEY_CURRENT_USER, INPUTPANEL_STATE_KEY };
    CInputPanelWindow panel;
};

TEST_F(InputPanelWindow, ShownAndHiddenWithTheState)
{
    EXPECT_FALSE(IsWindowVisible(panel.Window()));
    // No pump between the call and the check: the window must have followed by the time SetPanel
    // returns.
    ASSERT_TRUE(SetPanel(SIPF_ON));
    EXPECT_TRUE(IsWindowVisible(panel.Window()));
    RECT rc;
    GetWindowRect(panel.Window(), &rc);
    const RECT sip = CeSipRect();
    EXPECT_TRUE(EqualRect(&rc, &sip));
    EXPECT_TRUE(GetWindowLongW(panel.Window(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    ASSERT_TRUE(SetPanel(SIPF_OFF));
    EXPECT_FALSE(IsWindowVisible(panel.Window()));
}

TEST_F(InputPanelWindow, KeysCoverTheirRows)
{
    // With twelve keys across and four rows, a key here is 20 by 20: y = 30 lies in the second row
    // and y = 70 in the last.
    const RECT client = { 0, 0, 240, 80 };
    EXPECT_EQ(CInputPanelWindow::KeyAt({ 10, 10 }, client), 0);         // й, the first key
    EXPECT_EQ(CInputPanelWindow::KeyAt({ 5, 30 }, client), -1);         // left of the shorter row
    EXPECT_NE(CInputPanelWindow::KeyAt({ 120, 70 }, client), -1);       // the space bar
    EXPECT_NE(CInputPanelWindow::KeyAt({ 120, 70 }, client), CInputPanelWindow::KeyAt({ 230, 70 }, client));
}

TEST_F(InputPanelWindow, TappedKeyTypesIntoTheFocus)
{
    ASSERT_TRUE(SetPanel(SIPF_ON));
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 200, 30, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(edit);
    SetFocus(edit);
    Pump();
    const RECT sip = CeSipRect();
    // The same grid on the real panel: the first key's centre is half a key in, the second's one
    // and a half.
    const int keyWidth = (sip.right - sip.left) / 12, rowHeight = (sip.bottom - sip.top) / 4;
    Click({ sip.left + keyWidth / 2, sip.top + rowHeight / 2 });      // й
    Click({ sip.left + keyWidth * 3 / 2, sip.top + rowHeight / 2 });  // ц
    wchar_t text[16] = {};
    GetWindowTextW(edit, text, 16);
    EXPECT_EQ(std::wstring(text), L"йц");
    // The panel never takes the focus from the program typed into.
    EXPECT_EQ(GetForegroundWindow(), edit);
    DestroyWindow(edit);
}

}  // namespace
