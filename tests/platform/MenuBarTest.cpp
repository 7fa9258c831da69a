/*
 * Tests the soft key bar that SHCreateMenuBar builds from a resource: its layout, the commands it
 * sends, its place in the z-order, its lifetime and the refusal of bad input. Create fills the
 * shared info record and makes a bar for the fixture's owner window, Keys lists its buttons from
 * left to right, and the owner records each command it receives. Taps and commands travel through
 * the message queue, so the tests call Pump before they look at the result.
 */
#include <gtest/gtest.h>

#include "ShellTestWindows.h"
#include "aygshell.h"
#include "shellscreen.h"

#include <cstddef>
#include <string>
#include <vector>

namespace {

// Above 32767 on purpose: passed through a signed 16-bit value it would come out as 60000 - 65536
// = -5536, and the comparisons would fail.
const WORD kApply = 60000;

class MenuBar : public testing::Test {
protected:
    void SetUp() override { owner = CreateRecordingWindow(received); }
    void TearDown() override
    {
        // One test destroys the owner itself, so it may already be gone here.
        if (IsWindow(owner))
            DestroyWindow(owner);
        Pump(0);
    }

    // Starts from a cleared record each time, so nothing of an earlier call is carried over. Tests
    // that need the earlier bar must copy its handle first.
    BOOL Create(UINT id, DWORD flags = 0)
    {
        info = {};
        info.cbSize = sizeof(info);
        info.hwndParent = owner;
        info.dwFlags = flags;
        info.nToolBarId = id;
        info.hInstRes = GetModuleHandleW(nullptr);
        // A failing call has to set this to null, and the made-up handle shows whether it did.
        info.hwndMB = reinterpret_cast<HWND>(1);  // must be overwritten
        return SHCreateMenuBar(&info);
    }

    std::vector<HWND> Keys() const
    {
        std::vector<HWND> keys;
        // Each search continues after the key found last, and a null result ends the loop. The
        // tests rely on the resulting order: keys[0] is the left key, keys[1] the right one.
        for (HWND key = nullptr; (key = FindWindowExW(info.hwndMB, key, SOFTKEY_CLASS, nullptr)) != nullptr;)
            keys.push_back(key);
        return keys;
    }

    static std::wstring Text(HWND hwnd)
    {
        wchar_t text[64] = {};
        GetWindowTextW(hwnd, text, 64);
        return text;
    }

    static RECT ScreenRect(HWND hwnd)
    {
        RECT rc = {};
        GetWindowRect(hwnd, &rc);
        return rc;
    }

    Received received;
    HWND owner = nullptr;
    SHMENUBARINFO info = {};
};

TEST_F(MenuBar, TwoSoftKeysAcrossTheBottomOfTheScreen)
{
    ASSERT_TRUE(Create(100));
    ASSERT_TRUE(IsWindow(info.hwndMB));
    EXPECT_TRUE(IsWindowVisible(info.hwndMB));
    // The bar is a top-level window owned by the dialog, not a child of it, so it is looked up
    // through its owner.
    EXPECT_EQ(SHFindMenuBar(owner), info.hwndMB);
    EXPECT_EQ(GetWindow(info.hwndMB, GW_OWNER), owner);

    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    const int height = cx > 320 ? 52 : 26;
    const RECT bar = ScreenRect(info.hwndMB);
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.right, cx);
    EXPECT_EQ(bar.top, cy - height);
    EXPECT_EQ(bar.bottom, cy);

    const std::vector<HWND> keys = Keys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(Text(keys[0]), L"Применить");
    EXPECT_EQ(Text(keys[1]), L"Отмена");
    EXPECT_EQ(GetDlgCtrlID(keys[0]), kApply);
    EXPECT_EQ(GetDlgCtrlID(keys[1]), IDCANCEL);
    // Left key, input panel button, right key.
    HWND sip = FindWindowExW(info.hwndMB, nullptr, SIPBUTTON_CLASS, nullptr);
    ASSERT_TRUE(sip);
    // The left key starts at the screen's edge and the right one ends at the other. The
    // comparisons between them allow gaps but no overlap.
    EXPECT_EQ(ScreenRect(keys[0]).left, 0);
    EXPECT_LE(ScreenRect(keys[0]).right, ScreenRect(sip).left);
    EXPECT_LE(ScreenRect(sip).right, ScreenRect(keys[1]).left);
    EXPECT_EQ(ScreenRect(keys[1]).right, cx);
}

TEST_F(MenuBar, TappedKeySendsItsCommandToTheOwner)
{
    ASSERT_TRUE(Create(100));
    const std::vector<HWND> keys = Keys();
    ASSERT_EQ(keys.size(), 2u);
    // This goes through real pointer input, while BM_CLICK further down reaches the key directly.
    // Both must end in the same command.
    Tap(Centre(ScreenRect(keys[0])));
    Pump();
    EXPECT_EQ(received.commands, std::vector<WORD>{ kApply });

    SendMessageW(keys[1], BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(received.commands, (std::vector<WORD>{ kApply, IDCANCEL }));
    // The bar never takes the activation from its dialog.
    EXPECT_EQ(GetForegroundWindow(), owner);
}

TEST_F(MenuBar, StylusLiftedOffTheKeyIsNoTap)
{
    ASSERT_TRUE(Create(100));
    const std::vector<HWND> keys = Keys();
    ASSERT_EQ(keys.size(), 2u);
    const RECT left = ScreenRect(keys[0]);
    // Pressed in the middle of the key but lifted 30 pixels above its top edge, so the key must
    // let go without sending its command.
    Tap(Centre(left), { left.left + 2, left.top - 30 });
    Pump();
    EXPECT_TRUE(received.commands.empty());
}

TEST_F(MenuBar, GreyedKeyIsNoCommandAndHiddenKeyIsNotShown)
{
    ASSERT_TRUE(Create(102));
    const std::vector<HWND> keys = Keys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_FALSE(IsWindowEnabled(keys[0]));
    EXPECT_EQ(Text(keys[1]), L"Отмена");
    // A greyed key has to ignore both ways of pressing it, the stylus and the direct message.
    Tap(Centre(ScreenRect(keys[0])));
    SendMessageW(keys[0], BM_CLICK, 0, 0);
    Pump();
    EXPECT_TRUE(received.commands.empty());
    SendMessageW(keys[1], BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(received.commands, std::vector<WORD>{ IDCANCEL });
}

TEST_F(MenuBar, OwnerDisabledByAModalDialogTakesNoCommands)
{
    ASSERT_TRUE(Create(100));
    // A modal dialog disables its owner in the same way, and the bar, a window of its own, still
    // gets the click.
    EnableWindow(owner, FALSE);
    SendMessageW(Keys()[0], BM_CLICK, 0, 0);
    Pump();
    EXPECT_TRUE(received.commands.empty());
}

// Runs inside the menu's loop. The first Down selects the first item, the second Down the next
// one, and Return chooses it. Each key is pressed and released, and the timer is stopped first so
// the keys are sent only once.
VOID CALLBACK ChooseSecondItem(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    for (WORD vk : { VK_DOWN, VK_DOWN, VK_RETURN }) {
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_KEYBOARD;
        input[0].ki.wVk = input[1].ki.wVk = vk;
        input[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, input, sizeof(INPUT));
    }
}

TEST_F(MenuBar, KeyWithASubMenuSendsTheChosenItem)
{
    ASSERT_TRUE(Create(101));
    const std::vector<HWND> keys = Keys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(Text(keys[1]), L"Ещё");
    // The menu runs its own loop: the keys that choose come from a timer inside it.
    SetTimer(nullptr, 0, 300, ChooseSecondItem);
    SendMessageW(keys[1], BM_CLICK, 0, 0);
    Pump();
    // Only the chosen item's id arrives. The key that opened the menu sends no command of its own.
    EXPECT_EQ(received.commands, std::vector<WORD>{ 402 });
}

TEST_F(MenuBar, BarWithoutKeysHasTheInputPanelButtonOnly)
{
    ASSERT_TRUE(Create(103));
    EXPECT_TRUE(Keys().empty());
    EXPECT_TRUE(FindWindowExW(info.hwndMB, nullptr, SIPBUTTON_CLASS, nullptr));
    ASSERT_TRUE(Create(0, SHCMBF_EMPTYBAR | SHCMBF_HIDESIPBUTTON | SHCMBF_HIDDEN));
    // With neither class nor title given, any child window would match, so the bar is completely
    // empty.
    EXPECT_FALSE(FindWindowExW(info.hwndMB, nullptr, nullptr, nullptr));
    EXPECT_FALSE(IsWindowVisible(info.hwndMB));
}

TEST_F(MenuBar, SecondBarReplacesTheFirst)
{
    ASSERT_TRUE(Create(100));
    // The handle is kept aside because Create clears the record.
    HWND first = info.hwndMB;
    ASSERT_TRUE(Create(102));
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(SHFindMenuBar(owner), info.hwndMB);
    // A malformed one leaves the bar there is.
    HWND second = info.hwndMB;
    // The new resource has to be checked before the old bar is destroyed, or a failure would leave
    // the owner with none.
    EXPECT_FALSE(Create(110));
    EXPECT_TRUE(IsWindow(second));
}

// True when `upper` is above `lower` in the z-order of the top-level windows.
bool Above(HWND upper, HWND lower)
{
    // Walks from the lower window towards the top, so reaching the other one proves that it is
    // higher.
    for (HWND w = GetWindow(lower, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV))
        if (w == upper)
            return true;
    return false;
}

TEST_F(MenuBar, ComesBackToTheFrontWithItsOwner)
{
    ASSERT_TRUE(Create(100));
    HWND bar = info.hwndMB;
    ShowWindow(owner, SW_SHOW);
    SetForegroundWindow(owner);
    Pump(0);
    // Another program's full-screen window in front (the Today screen), then the owner
    // activated again: its soft keys are above that window once more.
    Received other;
    HWND cover = CreateRecordingWindow(other);
    ShowWindow(cover, SW_SHOW);
    SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(cover);
    Pump(0);
    // Confirms that the cover really lies over the bar. Without that the checks after the next
    // activation would prove nothing.
    ASSERT_TRUE(Above(cover, bar));
    SetForegroundWindow(owner);
    Pump(0);
    EXPECT_TRUE(Above(bar, cover));
    EXPECT_TRUE(Above(bar, owner));
    DestroyWindow(cover);
    // A bar gone leaves its owner's activation alone.
    DestroyWindow(bar);
    SetForegroundWindow(owner);
    Pump(0);
    EXPECT_EQ(GetForegroundWindow(), owner);
}

TEST_F(MenuBar, DestroyedWithItsOwner)
{
    ASSERT_TRUE(Create(100));
    HWND bar = info.hwndMB;
    DestroyWindow(owner);
    // Windows destroys owned windows together with their owner, so no separate call is needed for
    // the bar.
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_EQ(SHFindMenuBar(owner), nullptr);
}

struct Malformed {
    UINT id;
    const char* what;
};

TEST_F(MenuBar, MalformedOrMissingResourceFails)
{
    // The ids name resources in the test program, each broken in a single way. The text goes into
    // the failure message through SCOPED_TRACE.
    const Malformed cases[] = {
        { 110, "fewer buttons than counted" },
        { 111, "last button cut short" },
        { 112, "no button count" },
        { 113, "count beyond any resource" },
        { 114, "sub-menu without a menu" },
        { 115, "menu that does not exist" },
        { 116, "sub-menu the menu lacks" },
        { 117, "last word half there" },
        { 199, "no such resource" },
    };
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Create(c.id));
        EXPECT_EQ(info.hwndMB, nullptr);
        // A failed attempt must not leave a half-built bar attached to the owner.
        EXPECT_EQ(SHFindMenuBar(owner), nullptr);
    }
}

TEST_F(MenuBar, BadArgumentsFail)
{
    EXPECT_FALSE(SHCreateMenuBar(nullptr));
    info = {};
    info.cbSize = 36;  // the handheld's own size of the record, not this one's
    info.hwndParent = owner;
    info.nToolBarId = 100;
    info.hInstRes = GetModuleHandleW(nullptr);
    EXPECT_FALSE(SHCreateMenuBar(&info));
    // The size is now right, so this call can fail only because the parent is missing.
    info.cbSize = sizeof(info);
    info.hwndParent = nullptr;
    EXPECT_FALSE(SHCreateMenuBar(&info));
    EXPECT_EQ(info.hwndMB, nullptr);
    // Without the colour at its end the record is still whole.
    info.cbSize = offsetof(SHMENUBARINFO, clrBk);
    info.hwndParent = owner;
    EXPECT_TRUE(SHCreateMenuBar(&info));
}

}  // namespace
