/*
 * Checks how SHInitDialog sizes a dialog and gives it an ok button, using real windows and
 * injected stylus input. The fixture creates a recording dialog, initialises it with the flags
 * under test, and reads back its rectangles or the commands that arrived. Input and commands
 * travel through the message queue, so a test pumps messages after a tap before it looks at what
 * was received.
 */
#include <gtest/gtest.h>

#include "ShellTestWindows.h"
#include "TestSupport.h"
#include "aygshell.h"
#include "shellscreen.h"

#include <vector>

namespace {

class ShellDialog : public testing::Test {
protected:
    // A test may have destroyed the dialog already or never made one, so the handle is checked
    // first. The final pump keeps leftover messages from reaching the next test.
    void TearDown() override
    {
        if (IsWindow(dialog))
            DestroyWindow(dialog);
        Pump(0);
    }

    // Creates the dialog only on the first call, so a second call initialises the same window
    // again and ignores templateId.
    BOOL Init(DWORD flags, int templateId = 200)
    {
        if (!dialog)
            dialog = CreateRecordingDialog(received, templateId);
        SHINITDLGINFO info = { SHIDIM_FLAGS, dialog, flags };
        return SHInitDialog(&info);
    }

    RECT WindowRect() const
    {
        RECT rc = {};
        GetWindowRect(dialog, &rc);
        return rc;
    }

    RECT DoneRect() const
    {
        RECT rc = {};
        EXPECT_TRUE(CeGetDoneButtonRect(dialog, &rc));
        return rc;
    }

    // The dialog keeps a pointer to this record, so it must outlive the window; TearDown destroys
    // the window while the fixture's members still exist.
    Received received;
    HWND dialog = nullptr;
};

struct Sizing {
    DWORD flags;
    bool toBar;  // down to the soft-key bar's top, or to the screen's bottom
    const char* what;
};

TEST_F(ShellDialog, SizedToTheScreen)
{
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    // The expected bar height follows the screen width: on 240 by 320 it is 26 and the dialog ends
    // at 294, on 480 by 640 it is 52 and the end is 588.
    const int bar = cx > 320 ? 52 : 26;
    const Sizing cases[] = {
        { SHIDIF_SIZEDLGFULLSCREEN, true, "above the soft-key bar" },
        { SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN, true, "with the ok" },
        { SHIDIF_FULLSCREENNOMENUBAR, false, "the whole screen" },
    };
    for (const Sizing& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Init(c.flags));
        const RECT rc = WindowRect();
        EXPECT_EQ(rc.left, 0);
        EXPECT_EQ(rc.top, 0);
        EXPECT_EQ(rc.right, cx);
        EXPECT_EQ(rc.bottom, c.toBar ? cy - bar : cy);
        // Clearing the handle makes the next Init build a new dialog, so no case starts from the
        // size the previous one left.
        DestroyWindow(dialog);
        dialog = nullptr;
    }
}

TEST_F(ShellDialog, WithoutFlagsNothingChanges)
{
    dialog = CreateRecordingDialog(received, 200);
    const RECT before = WindowRect();
    // The mask is 0, so the flags beside it must be ignored. Init always sets SHIDIM_FLAGS, which
    // is why this test fills the structure itself.
    SHINITDLGINFO info = { 0, dialog, SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_DONEBUTTON };
    EXPECT_TRUE(SHInitDialog(&info));
    const RECT after = WindowRect();
    EXPECT_TRUE(EqualRect(&before, &after));
    RECT done;
    EXPECT_FALSE(CeGetDoneButtonRect(dialog, &done));
}

TEST_F(ShellDialog, OkSitsAtTheRightEndOfTheTitleBar)
{
    ASSERT_TRUE(Init(SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN));
    const RECT done = DoneRect();
    RECT client;
    GetClientRect(dialog, &client);
    // Converts both corners from client to screen coordinates, to compare with the window and
    // button rectangles.
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const RECT window = WindowRect();
    EXPECT_EQ(done.right, client.right);
    EXPECT_LE(done.bottom, client.top);
    EXPECT_GE(done.top, window.top);
    EXPECT_GE(done.right - done.left, done.bottom - done.top);
    // Over the caption's close box: a tap there is the ok's.
    POINT close = { client.right - 2, (done.top + done.bottom) / 2 };
    EXPECT_NE(SendMessageW(dialog, WM_NCHITTEST, 0, MAKELPARAM(close.x, close.y)), HTCLOSE);
}

TEST_F(ShellDialog, TappingOkSendsIdOk)
{
    ASSERT_TRUE(Init(SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN));
    Tap(Centre(DoneRect()));
    Pump();
    EXPECT_EQ(received.commands, std::vector<WORD>{ IDOK });
}

TEST_F(ShellDialog, StylusLiftedOffTheOkIsNoTap)
{
    ASSERT_TRUE(Init(SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN));
    const RECT done = DoneRect();
    // Pressed on the button but lifted 40 pixels left of it and 40 below, which must send nothing.
    Tap(Centre(done), { done.left - 40, done.bottom + 40 });
    Pump();
    EXPECT_TRUE(received.commands.empty());
    // The stylus is free again: the next tap counts.
    Tap(Centre(done));
    Pump();
    EXPECT_EQ(received.commands, std::vector<WORD>{ IDOK });
}

TEST_F(ShellDialog, DialogWithoutTitleBarGetsOne)
{
    ASSERT_TRUE(Init(SHIDIF_DONEBUTTON, 201));
    // WS_CAPTION consists of two style bits, so the masked value is compared with the whole
    // constant; a border alone would also be nonzero.
    EXPECT_EQ(GetWindowLongW(dialog, GWL_STYLE) & WS_CAPTION, WS_CAPTION);
    Tap(Centre(DoneRect()));
    Pump();
    EXPECT_EQ(received.commands, std::vector<WORD>{ IDOK });
}

TEST_F(ShellDialog, SecondInitKeepsOneOk)
{
    ASSERT_TRUE(Init(SHIDIF_DONEBUTTON));
    ASSERT_TRUE(Init(SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN));
    Tap(Centre(DoneRect()));
    Pump();
    // A second button or handler left by the repeated initialisation could show up here as an
    // extra IDOK.
    EXPECT_EQ(received.commands, std::vector<WORD>{ IDOK });
}

TEST_F(ShellDialog, BadArgumentsFail)
{
    EXPECT_FALSE(SHInitDialog(nullptr));
    SHINITDLGINFO info = { SHIDIM_FLAGS, nullptr, SHIDIF_DONEBUTTON };
    EXPECT_FALSE(SHInitDialog(&info));
    RECT rc;
    EXPECT_FALSE(CeGetDoneButtonRect(nullptr, &rc));
}

}  // namespace
