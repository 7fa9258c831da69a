// The device's Today screen, run as a real child process with the sample item loaded in
// it; what the items saw is read back from the registry where the sample records it.
#include <gtest/gtest.h>

#include "SampleTodayItem.h"
#include "TestSupport.h"
#include "TodayScreen.h"
#include "Watermark.h"
#include "shelldesktop.h"
#include "todaycmn.h"

#include <functional>
#include <string>

namespace {

// The shell's list of items, kept under HKEY_LOCAL_MACHINE; what the items record goes under
// HKEY_CURRENT_USER, so the two are set up and read separately.
const std::wstring kItemsKey = TODAY_ITEMS_REGISTRY_KEY;

std::wstring RecordKey(const std::wstring& item)
{
    return std::wstring(SAMPLE_ITEM_KEY) + L"\\" + item;
}

// A counter or value the item recorded; 0 when it never did.
DWORD Rec(const std::wstring& item, const wchar_t* name)
{
    // 0xDEADBEEF is treated as the mark of a missing value, which lets a test compare a counter
    // with 0 before the item has written anything.
    const DWORD value = GetDword(HKEY_CURRENT_USER, RecordKey(item), name);
    return value == 0xDEADBEEF ? 0 : value;
}

std::wstring RecText(const std::wstring& item, const wchar_t* name)
{
    return GetString(HKEY_CURRENT_USER, RecordKey(item), name);
}

// Polls, because the items run in another process and the registry is the test's view of them. The
// condition is tried before the clock, so it runs at least once and a change during the last sleep
// still counts. The unsigned subtraction stays right when the tick count wraps.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000)
{
    for (DWORD start = GetTickCount(); !done();) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(50);
    }
    return true;
}

// A test calls Register for its items, then Start, then posts keys or notices and waits for what
// the items record. TearDown ends the child process unless the test has already done so and
// cleared m_process.
class TodayScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Start finds the shell by window class, so a second instance would be mistaken for the
        // child. A failure here skips the test body and leaves the item list as it was.
        ASSERT_EQ(FindWindowW(SHELL_DESKTOP_CLASS, nullptr), nullptr) << "another Today screen is running";
        // Items already on the device would take up height and shift the tops that the tests
        // check.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kItemsKey.c_str());
    }

    void TearDown() override
    {
        if (m_process) {
            // Asks the shell to leave through its own command line first; terminating it is the
            // fallback, so that a stuck shell does not stay behind and fail the next SetUp.
            EXPECT_EQ(RunProgram(L"\"" TODAYSCREEN_EXE L"\" /close"), 0);
            if (WaitForSingleObject(m_process, 10000) != WAIT_OBJECT_0) {
                ADD_FAILURE() << "the Today screen did not close";
                TerminateProcess(m_process, 1);
            }
            CloseHandle(m_process);
        }
    }

    // Registers the sample item under `name`; the test sets the item's behaviour first.
    void Register(const std::wstring& name, DWORD enabled, DWORD order = MAXDWORD, DWORD cyp = 20,
                  const std::wstring& dll = SAMPLE_ITEM_DLL)
    {
        const std::wstring key = kItemsKey + L"\\" + name;
        SetString(HKEY_LOCAL_MACHINE, key, L"DLL", dll);
        SetDword(HKEY_LOCAL_MACHINE, key, L"Enabled", enabled);
        SetDword(HKEY_LOCAL_MACHINE, key, L"Options", 1);
        SetDword(HKEY_LOCAL_MACHINE, key, L"Type", 4);
        SetDword(HKEY_LOCAL_MACHINE, key, L"Flags", 4);
        // MAXDWORD stands for "no order": the value is left out altogether, not written as a large
        // number.
        if (order != MAXDWORD)
            SetDword(HKEY_LOCAL_MACHINE, key, L"Order", order);
        // The height belongs to the item's behaviour, not to the shell's list. It is written on
        // each call, so a test wanting another height passes it as cyp or sets it after Register.
        SetDword(HKEY_CURRENT_USER, RecordKey(name), L"Cyp", cyp);
    }

    void Start()
    {
        STARTUPINFOW si = { sizeof(si) };
        PROCESS_INFORMATION pi = {};
        // CreateProcessW may write into its command line, so it gets a modifiable string and not a
        // literal.
        std::wstring cmd = L"\"" TODAYSCREEN_EXE L"\"";
        ASSERT_TRUE(CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        CloseHandle(pi.hThread);
        // Stored before the waits below, so that TearDown still ends the child when one of them
        // fails.
        m_process = pi.hProcess;
        ASSERT_TRUE(WaitUntil([&] { return (m_shell = FindWindowW(SHELL_DESKTOP_CLASS, nullptr)) != nullptr; }));
        ASSERT_TRUE(WaitUntil([] { return ShellReady(); })) << "the shell sets its ready event";
    }

    static bool ShellReady()
    {
        // A missing event and an unset one both read as not ready, so this also serves to check
        // that the shell has gone. The zero timeout looks at the state without waiting.
        HANDLE ready = OpenEventW(SYNCHRONIZE, FALSE, SHELL_API_READY_EVENT);
        const bool set = ready && WaitForSingleObject(ready, 0) == WAIT_OBJECT_0;
        if (ready)
            CloseHandle(ready);
        return set;
    }

    // Posted, not sent: keys queue up in order and the call returns before they are handled, so a
    // test must wait for a recorded effect.
    void Key(UINT vk) { PostMessageW(m_shell, WM_KEYDOWN, vk, 0); }

    // Members are built before SetUp and destroyed after TearDown, so both snapshots are taken
    // before SetUp deletes the item list and outlast the shell's run.
    RegistrySnapshot m_items{ HKEY_LOCAL_MACHINE, kItemsKey.c_str() };
    RegistrySnapshot m_records{ HKEY_CURRENT_USER, SAMPLE_ITEM_KEY };
    HANDLE m_process = nullptr;
    HWND m_shell = nullptr;
};

// Three of the six registered items must load: Enabled 0, Enabled 2 and a DLL that is not there
// each keep an item out.
TEST_F(TodayScreenTest, LoadsTheEnabledItemsInOrderWithTheShellAsParent)
{
    // A copy of the item under the device's program folder, registered without a drive.
    const std::wstring folder = L"C:\\Program Files\\SaldovikTodayScreenTest";
    const std::wstring copy = folder + L"\\Sample.dll";
    CreateDirectoryW(folder.c_str(), nullptr);
    // A separate copy lets the end of the test delete the DLL, which Windows refuses while a
    // process still has it loaded.
    ASSERT_TRUE(CopyFileW(SAMPLE_ITEM_DLL, copy.c_str(), FALSE));

    Register(L"Second", 1, 2, 25);
    Register(L"First", 1, 1, 30);
    Register(L"Unordered", 1, MAXDWORD, 20, L"\\Program Files\\SaldovikTodayScreenTest\\Sample.dll");
    Register(L"Disabled", 0, 0);
    Register(L"EnabledTwo", 2, 0);
    Register(L"Missing", 1, 0, 20, L"Z:\\nonexistent\\Missing.dll");
    Start();

    ASSERT_TRUE(WaitUntil([] { return Rec(L"Unordered", L"Paints") > 0 && Rec(L"Second", L"Paints") > 0; }));
    for (const wchar_t* name : { L"First", L"Second", L"Unordered" }) {
        SCOPED_TRACE(testing::Message() << "item " << std::string(name, name + wcslen(name)));
        EXPECT_EQ(Rec(name, L"Init"), 1u);
        EXPECT_EQ(RecText(name, L"InitName"), name);
        EXPECT_EQ(RecText(name, L"ParentClass"), SHELL_DESKTOP_CLASS);
    }
    EXPECT_EQ(Rec(L"Disabled", L"Init"), 0u);
    EXPECT_EQ(Rec(L"EnabledTwo", L"Init"), 0u);
    // Top to bottom by order, each as high as its list item says, over the full width.
    EXPECT_EQ(Rec(L"First", L"Top"), 0u);
    // First is 30 high, so Second starts at 30; Second is 25 high, so Unordered starts at 30 + 25
    // = 55. Missing has order 0 and height 20, yet takes no room, since First starts at 0.
    EXPECT_EQ(Rec(L"Second", L"Top"), 30u);
    EXPECT_EQ(Rec(L"Unordered", L"Top"), 55u);
    EXPECT_EQ(Rec(L"Second", L"Height"), 25u);
    EXPECT_EQ(Rec(L"Second", L"ParentWidth"), static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN)));

    // Called by hand to look at what is left once the shell has exited. The handle is closed by
    // then, so m_process is cleared to keep the framework's own TearDown from using it again.
    TearDown();
    m_process = nullptr;
    EXPECT_FALSE(ShellReady());
    for (const wchar_t* name : { L"First", L"Second", L"Unordered" })
        EXPECT_EQ(Rec(name, L"Destroyed"), 1u);
    EXPECT_TRUE(DeleteFileW(copy.c_str())) << "the shell let go of the item DLL";
    RemoveDirectoryW(folder.c_str());
}

TEST_F(TodayScreenTest, PollsWithTheItemsListItemAndLaysOutAgainWhenItsHeightChanges)
{
    Register(L"Upper", 1, 1, 40);
    Register(L"Lower", 1, 2, 20);
    Start();
    ASSERT_TRUE(WaitUntil([] { return Rec(L"Upper", L"Polls") >= 2 && Rec(L"Lower", L"Top") == 40; }));
    EXPECT_EQ(Rec(L"Upper", L"NullPolls"), 0u);
    EXPECT_EQ(RecText(L"Upper", L"PollName"), L"Upper") << "each item is polled with its own list item";
    EXPECT_EQ(RecText(L"Lower", L"PollName"), L"Lower");

    // Nothing notifies the shell of this write; the new height has to come through while the shell
    // is running, and Lower moves from 40 to 64.
    SetDword(HKEY_CURRENT_USER, RecordKey(L"Upper"), L"Cyp", 64);
    EXPECT_TRUE(WaitUntil([] { return Rec(L"Lower", L"Top") == 64 && Rec(L"Upper", L"Height") == 64; }))
        << "Lower at " << Rec(L"Lower", L"Top") << ", Upper " << Rec(L"Upper", L"Height") << " high";
    SetDword(HKEY_CURRENT_USER, RecordKey(L"Upper"), L"Cyp", 0);
    EXPECT_TRUE(WaitUntil([] { return Rec(L"Lower", L"Top") == 0; })) << "an item may shrink to nothing";
}

TEST_F(TodayScreenTest, MovesTheSelectionAndForwardsNavigationAndActionToTheSelectedItem)
{
    Register(L"A", 1, 1);
    Register(L"B", 1, 2);
    Start();
    ASSERT_TRUE(WaitUntil([] { return Rec(L"B", L"Paints") > 0; }));

    Key(VK_DOWN);  // nothing selected yet: the first item
    ASSERT_TRUE(WaitUntil([] { return Rec(L"A", L"Received") == 1 && Rec(L"A", L"LastPaintSelected") == 1; }));
    // The first press only selects A. It is not offered to the item as navigation, so the list of
    // keys stays empty.
    EXPECT_EQ(RecText(L"A", L"Navigation"), L"");

    Key(VK_DOWN);  // offered to A first; A declines, so the shell moves on
    ASSERT_TRUE(WaitUntil([] { return Rec(L"B", L"Received") == 1; }));
    // Keys are recorded in decimal: 37 left, 38 up, 39 right, 40 down.
    EXPECT_EQ(RecText(L"A", L"Navigation"), L"40,");
    EXPECT_EQ(Rec(L"A", L"Lost"), 1u);
    EXPECT_TRUE(WaitUntil([] {
        return Rec(L"A", L"LastPaintSelected") == 0 && Rec(L"B", L"LastPaintSelected") == 1;
    }))
        << "both items are repainted";

    Key(VK_LEFT);
    Key(VK_RIGHT);
    Key(VK_RETURN);
    // Return was posted last, so once its action is counted the left and right before it have been
    // handled too.
    ASSERT_TRUE(WaitUntil([] { return Rec(L"B", L"Actions") == 1; }));
    EXPECT_EQ(RecText(L"B", L"Navigation"), L"37,39,");
    EXPECT_EQ(Rec(L"A", L"Actions"), 0u);

    Key(VK_DOWN);  // B is the last item: declined, and there is nowhere to go
    // Down may be handled before or after this write with the same result: B either declines it as
    // the last item or keeps it, and stays selected.
    SetDword(HKEY_CURRENT_USER, RecordKey(L"B"), L"KeepUpDown", 1);
    Key(VK_UP);  // B keeps it
    Key(VK_RETURN);
    ASSERT_TRUE(WaitUntil([] { return Rec(L"B", L"Actions") == 2; }));
    // The first two keys are from the earlier step; 40 is the down with nowhere to go and 38 the
    // up that B kept.
    EXPECT_EQ(RecText(L"B", L"Navigation"), L"37,39,40,38,");
    EXPECT_EQ(Rec(L"B", L"Lost"), 0u);
    EXPECT_EQ(Rec(L"A", L"Received"), 1u);

    SetDword(HKEY_CURRENT_USER, RecordKey(L"B"), L"KeepUpDown", 0);
    Key(VK_UP);
    ASSERT_TRUE(WaitUntil([] { return Rec(L"A", L"Received") == 2; }));
    EXPECT_EQ(Rec(L"B", L"Lost"), 1u);
}

TEST_F(TodayScreenTest, AnswersThemeColoursAndPaintsItsWallpaperBehindAnItem)
{
    Register(L"Top", 1, 1, 40);
    Register(L"Below", 1, 2, 30);
    Start();
    ASSERT_TRUE(WaitUntil([] { return Rec(L"Below", L"Paints") > 0 && Rec(L"Top", L"Paints") > 0; }));

    EXPECT_EQ(Rec(L"Top", L"TextColor"), kTodayTextColor);
    EXPECT_EQ(Rec(L"Top", L"HighlightColor"), kTodayHighlightColor);
    // The wallpaper comes in the item's coordinates: the part of the screen behind it.
    const int width = static_cast<int>(Rec(L"Below", L"ParentWidth"));
    const int height = static_cast<int>(Rec(L"Below", L"ParentHeight"));
    // The two items end at 40 + 30 = 70, so a greater height keeps the sampled rows within the
    // screen.
    ASSERT_GT(height, 80);
    EXPECT_EQ(Rec(L"Top", L"Watermark00"), WatermarkColorAt(0, 0, width, height));
    EXPECT_EQ(Rec(L"Top", L"Watermark35"), WatermarkColorAt(3, 5, width, height));
    // Below starts at row 40, so its own (0,0) is (0,40) on the screen and its (3,5) is (3,45).
    EXPECT_EQ(Rec(L"Below", L"Watermark00"), WatermarkColorAt(0, 40, width, height));
    EXPECT_EQ(Rec(L"Below", L"Watermark35"), WatermarkColorAt(3, 45, width, height));
    // Were the two colours equal, the checks above could not tell item coordinates from screen
    // coordinates.
    EXPECT_NE(WatermarkColorAt(0, 0, width, height), WatermarkColorAt(0, 40, width, height))
        << "the wallpaper differs between the two places";
}

TEST_F(TodayScreenTest, ReloadsItsItemsOnTheReloadNoticeOnly)
{
    Register(L"Old", 1, 1);
    Start();
    ASSERT_TRUE(WaitUntil([] { return Rec(L"Old", L"Polls") > 0; }));

    Register(L"New", 1, 2);
    ASSERT_TRUE(CePostWinIniChange(m_shell, 0xF2, 0));
    ASSERT_TRUE(WaitUntil([] { return Rec(L"New", L"Init") == 1; }));
    // A reload takes down the items already loaded and builds the list afresh, so Old is destroyed
    // once and initialised a second time.
    EXPECT_EQ(Rec(L"Old", L"Destroyed"), 1u);
    EXPECT_EQ(Rec(L"Old", L"Init"), 2u);

    // The real message, sent rather than posted, reaches it as well.
    SetDword(HKEY_LOCAL_MACHINE, kItemsKey + L"\\Old", L"Enabled", 0);
    // The timeout lets the test go on and fail at the next wait when the shell hangs, instead of
    // blocking with it.
    SendMessageTimeoutW(m_shell, WM_SETTINGCHANGE, 0xF2, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
    ASSERT_TRUE(WaitUntil([] { return Rec(L"New", L"Init") == 2; }));
    EXPECT_EQ(Rec(L"Old", L"Destroyed"), 2u);
    EXPECT_EQ(Rec(L"Old", L"Init"), 2u) << "a disabled item is not loaded again";

    CePostWinIniChange(m_shell, 0x11, 0);  // some other change: no reload
    SendMessageTimeoutW(m_shell, WM_SETTINGCHANGE, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
    // A true reload notice closes the series: when its reload shows, the two unrelated notices
    // before it have been taken in.
    CePostWinIniChange(m_shell, 0xF2, 0);
    ASSERT_TRUE(WaitUntil([] { return Rec(L"New", L"Init") == 3; }));
    // Leaves time for a surplus reload to show up as a fourth Init.
    Sleep(600);
    EXPECT_EQ(Rec(L"New", L"Init"), 3u);
}

TEST_F(TodayScreenTest, ReloadAskedForFromInsideAnItemWaitsUntilTheItemReturns)
{
    Register(L"Looping", 1, 1);
    SetDword(HKEY_CURRENT_USER, RecordKey(L"Looping"), L"ReloadOnAction", 1);
    Start();
    ASSERT_TRUE(WaitUntil([] { return Rec(L"Looping", L"Paints") > 0; }));
    Key(VK_DOWN);
    Key(VK_RETURN);
    // Init 2 is the start plus the reload. The request comes while the item is still inside its
    // own loop; destroying it there would take its window away in the middle of its call, so
    // LoopEnded must be 1 and DestroyedInLoop 0.
    ASSERT_TRUE(WaitUntil([] { return Rec(L"Looping", L"Init") == 2; }));
    EXPECT_EQ(Rec(L"Looping", L"LoopEnded"), 1u);
    EXPECT_EQ(Rec(L"Looping", L"Destroyed"), 1u);
    EXPECT_EQ(Rec(L"Looping", L"DestroyedInLoop"), 0u);
    // The selection follows the item across the reload.
    EXPECT_TRUE(WaitUntil([] { return Rec(L"Looping", L"Received") == 2; }));
}

TEST_F(TodayScreenTest, ClosingWhileAnItemRunsItsOwnLoopWaitsUntilTheItemReturns)
{
    Register(L"Looping", 1, 1);
    SetDword(HKEY_CURRENT_USER, RecordKey(L"Looping"), L"ReloadOnAction", 1);
    Start();
    ASSERT_TRUE(WaitUntil([] { return Rec(L"Looping", L"Paints") > 0; }));
    Key(VK_DOWN);
    Key(VK_RETURN);
    ASSERT_TRUE(WaitUntil([] { return Rec(L"Looping", L"Actions") == 1; }));
    // Posted once the action is recorded, so the close reaches a shell whose item has already been
    // given the key.
    PostMessageW(m_shell, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(m_process, 10000), WAIT_OBJECT_0);
    CloseHandle(m_process);
    // The shell has already exited, so TearDown must not ask it to close.
    m_process = nullptr;
    EXPECT_EQ(Rec(L"Looping", L"LoopEnded"), 1u);
    EXPECT_EQ(Rec(L"Looping", L"Destroyed"), 1u);
    EXPECT_EQ(Rec(L"Looping", L"DestroyedInLoop"), 0u);
}

TEST_F(TodayScreenTest, RunsAnItemsOptionsDialogWhenAskedFromOutside)
{
    Register(L"Configurable", 1, 1);
    Start();
    ASSERT_TRUE(WaitUntil([] { return Rec(L"Configurable", L"Paints") > 0; }));

    EXPECT_EQ(RunProgram(L"\"" TODAYSCREEN_EXE L"\" /options NoSuchItem"), 1);
    // The command has to return while the dialog is still open, since the test dismisses the
    // dialog only further down.
    EXPECT_EQ(RunProgram(L"\"" TODAYSCREEN_EXE L"\" /options Configurable"), 0);
    ASSERT_TRUE(WaitUntil([] { return Rec(L"Configurable", L"OptionsInit") == 1; }));
    EXPECT_EQ(RecText(L"Configurable", L"OptionsItem"), L"Configurable");

    HWND dialog = nullptr;
    // #32770 is the window class of standard Windows dialogs; the title tells the sample's dialog
    // from others.
    ASSERT_TRUE(WaitUntil([&] { return (dialog = FindWindowW(L"#32770", SAMPLE_OPTIONS_TITLE)) != nullptr; }));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([] { return Rec(L"Configurable", L"OptionsClosed") == 1; }));
}

}  // namespace
