/*
 * Exercises the in-place editors of a property list from the tap that opens them to the moment the
 * record changes. Tests open a dialog over the fixture's record, tap a row, type or set text, then
 * make the editor lose its place by another tap, a scroll, a command or the dialog's destruction.
 * The record must keep its old value until that commit and hold the new one after it. File, colour
 * and font rows also bring up modal choosers, so their callbacks are registered before the tap or
 * click that opens them.
 */
#include "ToolkitFixture.h"

#include "Screen.h"
#include "TestSupport.h"

#include <commctrl.h>

namespace {

using Editors = ToolkitTest;

// The values are used as row indexes, so their order must follow the rows that AllRows returns.
enum Row { kTextRow, kFloatRow, kIntRow, kUintRow, kHexRow, kChoiceRow, kFileRow, kColorRow, kFontRow, kActionRow };

TEST_F(Editors, TappingAnotherRowStoresTheFirstBeforeOpeningTheSecond)
{
    Open(AllRows());
    TapRow(kTextRow);
    ASSERT_NE(List().GetEditorHwnd(), nullptr);
    EXPECT_EQ(EditorText(), L"alpha");
    Type(L"beta");
    EXPECT_STREQ(record.text, L"alpha") << "nothing stored while editing";

    // One tap does two things in order: the open text editor is committed to its field, then the
    // editor for the number row opens.
    TapRow(kIntRow);
    EXPECT_STREQ(record.text, L"beta");
    EXPECT_EQ(EditorText(), L"7");
    // Only the committed row is reported; opening the second editor is not a change.
    EXPECT_EQ(dialog->changedRows, std::vector<int>{ kTextRow });
    // Exactly one editor: the list has one editor child.
    int editors = 0;
    // Walks the list's direct children and counts by control ID, which would reveal an old editor
    // left alive beneath the new one.
    for (HWND child = GetWindow(ListHwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        editors += GetDlgCtrlID(child) == IDC_INPLACE_EDITOR;
    EXPECT_EQ(editors, 1);
}

TEST_F(Editors, ScrollingOrTappingEmptySpaceCommits)
{
    Open(AllRows());
    TapRow(kTextRow);
    Type(L"scrolled");
    SendMessageW(ListHwnd(), WM_VSCROLL, SB_LINEDOWN, 0);
    Pump(0);
    EXPECT_STREQ(record.text, L"scrolled");
    EXPECT_EQ(List().GetEditorHwnd(), nullptr);

    // Returns to the top so the next tap starts from an unscrolled list.
    SendMessageW(ListHwnd(), WM_VSCROLL, SB_TOP, 0);
    TapRow(kIntRow);
    Type(L"42");
    RECT client;
    GetClientRect(ListHwnd(), &client);
    // Sent straight to the list because TapRow aims at a row, while this point is chosen from the
    // client area's bottom edge.
    SendMessageW(ListHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, client.bottom - 2));
    EXPECT_EQ(record.i, 42);
    EXPECT_EQ(List().GetEditorHwnd(), nullptr);

    TapRow(kUintRow);
    Type(L"77");
    // A negative wheel delta scrolls down. The editor must be committed first, since it would
    // otherwise stay put while its row moved away.
    SendMessageW(ListHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(record.u, 77u) << "the wheel scrolls too";
    EXPECT_EQ(List().GetEditorHwnd(), nullptr);
}

TEST_F(Editors, AHostClosedWithAnEditorOpenStoresItAndFreesEverything)
{
    Open(AllRows());
    TapRow(kTextRow);
    Type(L"closing");
    // The handle is kept now, because after the dialog is destroyed it is the means of checking
    // that the editor window went too.
    HWND editor = List().GetEditorHwnd();
    ASSERT_NE(editor, nullptr);
    DestroyWindow(dialog->GetHwnd());
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_STREQ(record.text, L"closing");
}

TEST_F(Editors, EditorsOpenOverTheValueLineWithTheWholeValueSelected)
{
    for (bool hiRes : { false, true }) {
        g_bHiRes = hiRes;
        Open(AllRows());
        TapRow(kHexRow);
        HWND editor = List().GetEditorHwnd();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(TextOf(editor), L"0xFF");
        // The starting values 1 and 0 differ from the expected 0 and 4, so a query that fills in
        // nothing fails. The 4 is the length of 0xFF.
        DWORD from = 1, to = 0;
        SendMessageW(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        EXPECT_EQ(from, 0u);
        EXPECT_EQ(to, 4u);
        EXPECT_EQ(GetFocus(), editor);
        RECT rc;
        GetWindowRect(editor, &rc);
        MapWindowPoints(nullptr, ListHwnd(), reinterpret_cast<POINT*>(&rc), 2);
        const RECT row = RowRect(kHexRow);
        // The editor starts 11 pixels below the row's top, or 22 in high resolution, which leaves
        // the label readable above it.
        EXPECT_EQ(rc.top, row.top + (hiRes ? 22 : 11));
        EXPECT_EQ(rc.left, row.left + 2);
        EXPECT_EQ(rc.bottom, row.bottom);
        // Closes this pass's dialog so that the next one is created under the other resolution.
        TearDown();
    }
}

// Typed text and what the row's value becomes once the editor loses the focus.
TEST_F(Editors, TypedTextIsReadBackByType)
{
    Open(AllRows());
    // The cases run in order on one record, and the checks after the loop see only the last result
    // for each row. The number row goes -1, 999, then 1000 cut to 100; the float row takes 12.5
    // from 12.5kg and must then ignore abc; the hex row reads 1f as 31 and must then ignore zz.
    const struct {
        int row;
        const wchar_t* typed;
        const wchar_t* shown;  // what the editor holds
        const char* what;
    } cases[] = {
        { kTextRow, L"0123456789012345678901234567890123", L"0123456789012345678901234567890", "31 accepted, no more" },
        { kIntRow, L"-1", L"-1", "" },
        { kIntRow, L"999", L"999", "" },
        { kIntRow, L"1000", L"100", "a fourth character refused" },
        { kUintRow, L"1a2-3", L"123", "digits only" },
        { kFloatRow, L"12.5kg", L"12.5kg", "" },
        { kFloatRow, L"abc", L"abc", "" },
        { kHexRow, L"1f", L"1f", "" },
        { kHexRow, L"zz", L"zz", "" },
    };
    for (const auto& c : cases) {
        TapRow(c.row);
        Type(c.typed);
        EXPECT_EQ(EditorText(), c.shown) << c.what;
        // The action row opens no editor of its own, so tapping it commits the current one and
        // leaves none open.
        TapRow(kActionRow);
    }
    EXPECT_STREQ(record.text, L"0123456789012345678901234567890");
    EXPECT_EQ(record.i, 100);
    EXPECT_EQ(record.u, 123u);
    EXPECT_FLOAT_EQ(record.f, 12.5f) << "abc left the float as 12.5kg made it";
    EXPECT_EQ(record.hex, 31u) << "zz left the value as 1f made it";
}

TEST_F(Editors, ChoiceRowsOpenADropDownOnTheCurrentChoice)
{
    Open(AllRows());
    TapRow(kChoiceRow);
    HWND combo = List().GetEditorHwnd();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    // CB_SETCURSEL sends no selection notice, so the new choice can reach the record only when the
    // editor is committed.
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    TapRow(kActionRow);
    EXPECT_EQ(record.choice, 0);

    // A stored value that names no choice: nothing selected, and the value stays.
    record.choice = 5;
    // The list offers indexes 0 and 1, so 5 matches neither. Committing with nothing selected must
    // not replace it with CB_ERR or 0.
    TapRow(kChoiceRow);
    EXPECT_EQ(SendMessageW(List().GetEditorHwnd(), CB_GETCURSEL, 0, 0), CB_ERR);
    TapRow(kActionRow);
    EXPECT_EQ(record.choice, 5);
}

// The "..." button of a file row; the chooser is answered by `answer`.
void ChooseWith(HWND editor, std::function<void(HWND)> answer)
{
    // The button is a child of the edit control, not its sibling, so the search starts inside the
    // editor.
    HWND button = FindWindowExW(editor, nullptr, L"Button", L"...");
    ASSERT_NE(button, nullptr);
    // BM_CLICK doesn't return while the chooser is open, so the answer has to be in place before
    // the click.
    WhenDialogShows(L"Open File", std::move(answer));
    SendMessageW(button, BM_CLICK, 0, 0);
    Pump(0);
}

TEST_F(Editors, FileChooserFillsTheEditAndTheValueChangesOnCommit)
{
    Open(AllRows());
    TapRow(kFileRow);
    HWND editor = List().GetEditorHwnd();
    ASSERT_NE(editor, nullptr);
    RECT er, br;
    GetClientRect(editor, &er);
    HWND button = FindWindowExW(editor, nullptr, L"Button", L"...");
    ASSERT_NE(button, nullptr);
    GetWindowRect(button, &br);
    EXPECT_EQ(br.right - br.left, br.bottom - br.top + 2) << "square, inside the edit's right end";

    // Opening the chooser takes the focus from the edit, yet that must not count as leaving the
    // editor: it stays open, keeps its text and gets the focus back.
    ChooseWith(editor, [](HWND chooser) { PostMessageW(chooser, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(List().GetEditorHwnd(), editor) << "cancelled: the editor stays open";
    EXPECT_EQ(TextOf(editor), L"C:\\icon.gif");
    EXPECT_EQ(GetFocus(), editor);

    // The file dialog returns paths with backslashes, so the separators are converted to make the
    // later comparison exact.
    std::wstring chosen = Fixture(L"strings.rc");
    for (wchar_t& c : chosen)
        if (c == L'/')
            c = L'\\';
    ChooseWith(editor, [&](HWND chooser) {
        SetDlgItemTextW(chooser, 0x47c, chosen.c_str());  // the file name box
        PostMessageW(chooser, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(TextOf(editor), chosen);
    EXPECT_STREQ(record.file, L"C:\\icon.gif") << "not before the commit";
    TapRow(kActionRow);
    EXPECT_EQ(std::wstring(record.file), chosen);
}

TEST_F(Editors, ColourRowOpensTheColourDialogAndCancelKeepsTheColour)
{
    Open(AllRows());
    std::wstring text, moved;
    // TapRow on this row runs the modal dialog, so it returns only after the callback's posted
    // command has closed it. The locals are filled by then.
    WhenDialogShows(L"Цвет", [&](HWND dlg) {
        text = TextOf(GetDlgItem(dlg, IDC_COLOR_TEXT));
        SendDlgItemMessageW(dlg, IDC_COLOR_GREEN, TBM_SETPOS, TRUE, 0);
        SendMessageW(dlg, WM_HSCROLL, SB_THUMBPOSITION, reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_COLOR_GREEN)));
        moved = TextOf(GetDlgItem(dlg, IDC_COLOR_TEXT));
        PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    TapRow(kColorRow);
    EXPECT_EQ(text, L"255,128,0");
    EXPECT_EQ(moved, L"255,0,0");
    // Green was moved to 0 in the dialog, but Cancel must leave the record at its original
    // 255,128,0.
    EXPECT_EQ(record.clr, RGB(255, 128, 0));
    EXPECT_EQ(List().GetEditorHwnd(), nullptr) << "no editor is left behind";

    WhenDialogShows(L"Цвет", [&](HWND dlg) {
        // Only blue is moved, from 0 to 200. The result 255,128,200 shows that the other two
        // sliders started from the stored colour, which the earlier Cancel had not altered.
        SendDlgItemMessageW(dlg, IDC_COLOR_BLUE, TBM_SETPOS, TRUE, 200);
        SendMessageW(dlg, WM_HSCROLL, SB_THUMBPOSITION, reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_COLOR_BLUE)));
        PostMessageW(dlg, WM_COMMAND, IDOK, 0);
    });
    TapRow(kColorRow);
    EXPECT_EQ(record.clr, RGB(255, 128, 200));
    EXPECT_TRUE(dialog->changedRows.empty()) << "choosers send no item-changed notice";
}

TEST_F(Editors, FontRowWritesFaceAndStyleOnlyOnOk)
{
    Open(AllRows());
    WhenDialogShows(L"Шрифт", [](HWND dlg) {
        SetDlgItemTextW(dlg, IDC_FONT_FACE, L"Courier New");
        CheckDlgButton(dlg, IDC_FONT_ITALIC, BST_CHECKED);
        PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    // Cancel runs first on a still unchanged record, so any write would show before the OK pass
    // makes the same edits for good.
    TapRow(kFontRow);
    EXPECT_STREQ(record.face, L"Tahoma");
    EXPECT_EQ(record.style.bItalic, 0);

    WhenDialogShows(L"Шрифт", [](HWND dlg) {
        SetDlgItemTextW(dlg, IDC_FONT_FACE, L"Courier New");
        CheckDlgButton(dlg, IDC_FONT_ITALIC, BST_CHECKED);
        PostMessageW(dlg, WM_COMMAND, IDOK, 0);
    });
    TapRow(kFontRow);
    EXPECT_STREQ(record.face, L"Courier New");
    EXPECT_EQ(record.style.bItalic, 1);
    EXPECT_EQ(record.style.bSize, 12);
}

}  // namespace

namespace {

TEST_F(Editors, ANumberOnlyLookedAtKeepsEveryDigit)
{
    // These values would be damaged by a round trip through a shorter decimal text, so an
    // untouched editor must not write its text back.
    const float stored[] = { 12345.67f, 0.1f, 1.0e-7f, -98765.43f };
    for (float value : stored) {
        record.f = value;
        Open(AllRows());
        TapRow(kFloatRow);
        ASSERT_NE(List().GetEditorHwnd(), nullptr);
        TapRow(kIntRow);  // tapped away without a change
        // Compared byte by byte, which catches a change in the last bit that a tolerant float
        // comparison would let pass.
        EXPECT_EQ(memcmp(&record.f, &value, sizeof(float)), 0) << value << " became " << record.f;
        // A changed text is still taken.
        TapRow(kFloatRow);
        // WM_SETTEXT replaces the whole content. 2.5 has an exact binary form, so the plain
        // equality check below is sound.
        SendMessageW(List().GetEditorHwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"2.5"));
        TapRow(kIntRow);
        EXPECT_EQ(record.f, 2.5f);
        DestroyWindow(dialog->GetHwnd());
    }
}

TEST_F(Editors, AnEditWhoseFocusWentToTheFileButtonIsStoredWhenTheFocusLeaves)
{
    Open(AllRows());
    TapRow(kFileRow);
    HWND editor = List().GetEditorHwnd();
    ASSERT_NE(editor, nullptr);
    // The text is changed while the edit itself has the focus, and only afterwards does the focus
    // move to the button inside it.
    SendMessageW(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"C:\\new.gif"));
    HWND button = FindWindowExW(editor, nullptr, L"BUTTON", nullptr);
    ASSERT_NE(button, nullptr);
    // The stylus down on «...» takes the focus; lifted off it, no click follows.
    POINT at = { 2, 2 };
    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SetFocus(button);
    ReleaseCapture();
    // The release at -50,-50 lies outside the button, so no click is raised and no chooser opens.
    SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(-50, -50));
    Pump(0);
    EXPECT_STREQ(record.file, L"C:\\icon.gif") << "nothing stored while the editor is open";
    ASSERT_TRUE(IsWindow(editor));
    // The soft key's command takes the focus for the dialog.
    SendMessageW(dialog->GetHwnd(), WM_COMMAND, IDM_APPLY, 0);
    EXPECT_STREQ(record.file, L"C:\\new.gif");
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(List().GetEditorHwnd(), nullptr);
}

TEST_F(Editors, ATextLimitKeepsSurrogatePairsWhole)
{
    Open(AllRows());
    TapRow(kTextRow);
    HWND editor = List().GetEditorHwnd();
    ASSERT_NE(editor, nullptr);
    // A limit of 0 raises the edit control's limit to its maximum, so the text set next isn't
    // shortened there and the cut has to happen on commit.
    SendMessageW(editor, EM_LIMITTEXT, 0, 0);  // as pasted past the typing limit
    // 30 letters and one surrogate pair make 32 code units. Cutting at 31 would keep half of the
    // pair, so the commit has to drop back to 30.
    const std::wstring thirty(30, L'ж');
    SendMessageW(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>((thirty + L"\xD83D\xDE00").c_str()));
    TapRow(kIntRow);
    EXPECT_EQ(std::wstring(record.text), thirty) << "the 31-character field keeps no lone first half";
}

}  // namespace
