/*
 * Tests the input panel's state, its geometry and the announcements of its changes through
 * SHSipInfo, the button on the soft key bar and SHInitDialog. Get and Set wrap the two requests,
 * and a recording window collects the setting changes sent to top-level windows. The state is
 * shared across processes, so each test starts and ends with the panel hidden. A child process
 * reports what it sees through its exit code.
 */
#include <gtest/gtest.h>

#include "ShellTestWindows.h"
#include "TestSupport.h"
#include "aygshell.h"
#include "shellscreen.h"

#include <vector>

namespace {

SIPINFO Get()
{
    // cbSize has to be filled in before the call, since a record of the wrong size is refused.
    SIPINFO info = {};
    info.cbSize = sizeof(info);
    EXPECT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &info, 0));
    return info;
}

// The result is handed back unchecked, unlike in Get, so that each test can decide how to treat a
// failure.
BOOL Set(DWORD flags)
{
    SIPINFO info = {};
    info.cbSize = sizeof(info);
    info.fdwFlags = flags;
    return SHSipInfo(SPI_SETSIPINFO, 0, &info, 0);
}

// Another process's view of the panel: 1 shown, 0 hidden.
int ShownRole(int, char**)
{
    return (Get().fdwFlags & SIPF_ON) ? 1 : 0;
}
ChildRole shownRole("sip-shown", ShownRole);

class InputPanel : public testing::Test {
protected:
    void SetUp() override
    {
        // The panel is hidden before the recording window exists, so a change made here is not in
        // the list the tests count.
        ASSERT_TRUE(Set(SIPF_OFF));
        window = CreateRecordingWindow(received);
    }
    void TearDown() override
    {
        // The window goes first, so hiding the panel afterwards is no longer recorded.
        DestroyWindow(window);
        Set(SIPF_OFF);
    }

    RegistrySnapshot state{ HKEY_CURRENT_USER, INPUTPANEL_STATE_KEY };
    Received received;
    HWND window = nullptr;
};

TEST_F(InputPanel, HiddenLeavesTheScreenDownToTheSoftKeyBar)
{
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    // Screens wider than 320 have everything doubled. On a 240 x 320 screen the bar takes 26 and
    // the panel 80, so the panel's rectangle runs from 320 - 26 - 80 = 214 down to 294, even while
    // it is hidden.
    const int bar = cx > 320 ? 52 : 26, panel = cx > 320 ? 160 : 80;
    const SIPINFO info = Get();
    EXPECT_EQ(info.fdwFlags & SIPF_ON, 0u);
    EXPECT_EQ(info.rcSipRect.left, 0);
    EXPECT_EQ(info.rcSipRect.right, cx);
    EXPECT_EQ(info.rcSipRect.bottom, cy - bar);
    EXPECT_EQ(info.rcSipRect.top, cy - bar - panel);
    // Below a full-screen dialog's title bar, down to the bar.
    EXPECT_EQ(info.rcVisibleDesktop.left, 0);
    EXPECT_EQ(info.rcVisibleDesktop.right, cx);
    // The title bar's exact height is not fixed here, only that there is one and that it stays
    // below twice the system caption.
    EXPECT_GT(info.rcVisibleDesktop.top, 0);
    EXPECT_LT(info.rcVisibleDesktop.top, GetSystemMetrics(SM_CYCAPTION) * 2);
    EXPECT_EQ(info.rcVisibleDesktop.bottom, cy - bar);
}

TEST_F(InputPanel, ShownLeavesTheScreenAboveItAndEveryChangeIsAnnounced)
{
    ASSERT_TRUE(Set(SIPF_ON));
    // Sent before the call returns.
    EXPECT_EQ(received.settingChanges, std::vector<WPARAM>{ SPI_SETSIPINFO });
    SIPINFO info = Get();
    EXPECT_EQ(info.fdwFlags & SIPF_ON, static_cast<DWORD>(SIPF_ON));
    // The visible area ends where the panel begins. Once it is hidden, the area reaches down to
    // the panel's bottom edge, which is the top of the bar.
    EXPECT_EQ(info.rcVisibleDesktop.bottom, info.rcSipRect.top);

    ASSERT_TRUE(Set(SIPF_ON));  // no change, nothing to tell
    EXPECT_EQ(received.settingChanges.size(), 1u);

    ASSERT_TRUE(Set(SIPF_OFF));
    EXPECT_EQ(received.settingChanges, (std::vector<WPARAM>{ SPI_SETSIPINFO, SPI_SETSIPINFO }));
    info = Get();
    EXPECT_EQ(info.fdwFlags & SIPF_ON, 0u);
    EXPECT_EQ(info.rcVisibleDesktop.bottom, info.rcSipRect.bottom);
}

TEST_F(InputPanel, StateIsTheDevicesNotTheProcesss)
{
    // A new process has no memory of earlier calls, so its answer shows that the state is kept
    // outside the process that set it.
    EXPECT_EQ(RunChild("sip-shown", {}), 0);
    ASSERT_TRUE(Set(SIPF_ON));
    EXPECT_EQ(RunChild("sip-shown", {}), 1);
}

TEST_F(InputPanel, ButtonOnTheSoftKeyBarSwitchesIt)
{
    SHMENUBARINFO bar = { sizeof(bar), window, 0, 100, GetModuleHandleW(nullptr) };
    ASSERT_TRUE(SHCreateMenuBar(&bar));
    HWND button = FindWindowExW(bar.hwndMB, nullptr, SIPBUTTON_CLASS, nullptr);
    ASSERT_TRUE(button);
    // One rectangle serves both taps, as the button stays in place while the panel goes up and
    // down.
    RECT rc;
    GetWindowRect(button, &rc);
    Tap(Centre(rc));
    Pump();
    EXPECT_EQ(Get().fdwFlags & SIPF_ON, static_cast<DWORD>(SIPF_ON));
    Tap(Centre(rc));
    Pump();
    EXPECT_EQ(Get().fdwFlags & SIPF_ON, 0u);
    // One announcement for each tap: changes made by the button are told to windows just like
    // those made by SHSipInfo.
    EXPECT_EQ(received.settingChanges.size(), 2u);
}

TEST_F(InputPanel, DialogSizedAboveTheShownPanelAndPanelPutDown)
{
    ASSERT_TRUE(Set(SIPF_ON));
    Received dialogReceived;
    HWND dialog = CreateRecordingDialog(dialogReceived, 200);
    SHINITDLGINFO init = { SHIDIM_FLAGS, dialog, SHIDIF_SIZEDLG };
    ASSERT_TRUE(SHInitDialog(&init));
    RECT rc;
    GetWindowRect(dialog, &rc);
    // The dialog ends at the top of the panel, so nothing of it is covered.
    EXPECT_EQ(rc.bottom, Get().rcSipRect.top);

    // The same record is used again with only the flag changed, this time to lower the panel.
    init.dwFlags = SHIDIF_SIPDOWN;
    ASSERT_TRUE(SHInitDialog(&init));
    EXPECT_EQ(Get().fdwFlags & SIPF_ON, 0u);
    EXPECT_EQ(dialogReceived.settingChanges.back(), static_cast<WPARAM>(SPI_SETSIPINFO));
    DestroyWindow(dialog);
}

TEST_F(InputPanel, NullShortOrUnknownRequestFails)
{
    EXPECT_FALSE(SHSipInfo(SPI_GETSIPINFO, 0, nullptr, 0));
    EXPECT_FALSE(SHSipInfo(SPI_SETSIPINFO, 0, nullptr, 0));
    SIPINFO info = {};
    info.cbSize = sizeof(info) - 1;
    // The flag asks for the panel to be shown, so a short record that was accepted by mistake
    // would be noticed in the state below.
    info.fdwFlags = SIPF_ON;
    EXPECT_FALSE(SHSipInfo(SPI_GETSIPINFO, 0, &info, 0));
    EXPECT_FALSE(SHSipInfo(SPI_SETSIPINFO, 0, &info, 0));
    EXPECT_EQ(Get().fdwFlags & SIPF_ON, 0u);
    info.cbSize = sizeof(info);
    EXPECT_FALSE(SHSipInfo(SPI_GETSIPINFO + 1, 0, &info, 0));
    EXPECT_TRUE(received.settingChanges.empty());
}

}  // namespace
