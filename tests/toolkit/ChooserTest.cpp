/*
 * Drives the colour and font choosers as real modal dialogs and checks both what they show and
 * what they write back. Each test registers a callback for a dialog title, then calls DoModal,
 * which blocks while the callback reads controls, changes them and posts the closing command.
 * Whatever the callback sees is kept in locals of the test and compared after DoModal has
 * returned. The caption given to the dialog must therefore equal the title the callback waits for.
 */
#include "ToolkitFixture.h"


#include "ColorDialog.h"
#include "FontDialog.h"
#include "Strings.h"

#include <commctrl.h>

namespace {

using Choosers = ToolkitTest;

// The colour of the brush the dialog gives a static control.
COLORREF BrushOf(HWND dlg, int id)
{
    HWND control = GetDlgItem(dlg, id);
    HDC dc = GetDC(control);
    // Asks the dialog the same question a static control asks before painting, so the answer is
    // the brush that would really be used. The brush stays the dialog's and is not deleted here.
    HBRUSH brush = reinterpret_cast<HBRUSH>(
        SendMessageW(dlg, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    ReleaseDC(control, dc);
    LOGBRUSH lb = {};
    // No brush, or a handle that GetObjectW can't describe, gives CLR_INVALID, which equals no RGB
    // value and so fails the comparison.
    if (!brush || !GetObjectW(brush, sizeof(lb), &lb))
        return CLR_INVALID;
    return lb.lbColor;
}

void MoveSlider(HWND dlg, int id, int pos)
{
    // TBM_SETPOS moves the thumb without telling the parent; the WM_HSCROLL sent next is what
    // makes the dialog recompute its colour.
    SendDlgItemMessageW(dlg, id, TBM_SETPOS, TRUE, pos);
    SendMessageW(dlg, WM_HSCROLL, SB_THUMBTRACK, reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

TEST_F(Choosers, ColourDialogComposesRgbFromItsSliders)
{
    CColorDialog colour;
    colour.m_clr = RGB(255, 128, 0);
    colour.m_pszCaption = L"Критический цвет";
    std::vector<int> positions;
    std::wstring text, cancel, textAfter;
    COLORREF sample = 0, sampleAfter = 0, red = 0, green = 0, blue = 0;
    // Registered before DoModal because that call doesn't return until the dialog is closed.
    WhenDialogShows(L"Критический цвет", [&](HWND dlg) {
        for (int id : { IDC_COLOR_RED, IDC_COLOR_GREEN, IDC_COLOR_BLUE })
            positions.push_back(static_cast<int>(SendDlgItemMessageW(dlg, id, TBM_GETPOS, 0, 0)));
        text = TextOf(GetDlgItem(dlg, IDC_COLOR_TEXT));
        cancel = TextOf(GetDlgItem(dlg, IDCANCEL));
        sample = BrushOf(dlg, IDC_COLOR_SAMPLE);
        red = BrushOf(dlg, IDC_COLOR_RED_SWATCH);
        green = BrushOf(dlg, IDC_COLOR_GREEN_SWATCH);
        blue = BrushOf(dlg, IDC_COLOR_BLUE_SWATCH);
        // Taking green from 128 to 0 must turn 255,128,0 into 255,0,0 in the text, the sample and,
        // after OK, in m_clr.
        MoveSlider(dlg, IDC_COLOR_GREEN, 0);
        textAfter = TextOf(GetDlgItem(dlg, IDC_COLOR_TEXT));
        sampleAfter = BrushOf(dlg, IDC_COLOR_SAMPLE);
        // Posted, not sent, so the dialog ends from its own message loop after this callback has
        // finished.
        PostMessageW(dlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(DoModal(&colour, g_hInstance, CColorDialog::IDD, nullptr), IDOK);
    EXPECT_EQ(positions, (std::vector<int>{ 255, 128, 0 }));
    EXPECT_EQ(text, L"255,128,0");
    EXPECT_EQ(cancel, L"Отмена");
    EXPECT_EQ(sample, RGB(255, 128, 0));
    EXPECT_EQ(red, RGB(255, 0, 0));
    EXPECT_EQ(green, RGB(0, 255, 0));
    EXPECT_EQ(blue, RGB(0, 0, 255));
    EXPECT_EQ(textAfter, L"255,0,0");
    EXPECT_EQ(sampleAfter, RGB(255, 0, 0));
    EXPECT_EQ(colour.m_clr, RGB(255, 0, 0));
}

// Guards the path where no slider message arrives: OK must hand back the starting colour, not one
// left unset.
TEST_F(Choosers, ColourDialogOkWithoutMovingKeepsTheInitialColour)
{
    CColorDialog colour;
    colour.m_clr = RGB(1, 2, 3);
    colour.m_pszCaption = L"Цвет";
    WhenDialogShows(L"Цвет", [](HWND dlg) { PostMessageW(dlg, WM_COMMAND, IDOK, 0); });
    EXPECT_EQ(DoModal(&colour, g_hInstance, CColorDialog::IDD, nullptr), IDOK);
    EXPECT_EQ(colour.m_clr, RGB(1, 2, 3));
}

// Presses an arrow key `times` times in the size box (the spinner's buddy).
void PressArrow(HWND dlg, UINT key, int times)
{
    HWND size = GetDlgItem(dlg, IDC_FONT_SIZE);
    for (int i = 0; i < times; ++i) {
        SendMessageW(size, WM_KEYDOWN, key, 1);
        // The key-up flags hold a repeat count of 1 plus the previous-state and transition bits,
        // as Windows sets them for a real release.
        SendMessageW(size, WM_KEYUP, key, 0xC0000001);
    }
}

int SpinnerPos(HWND dlg)
{
    // UDM_GETPOS carries the position in the low word and an error flag in the high word, so the
    // high word is dropped.
    return LOWORD(SendDlgItemMessageW(dlg, IDC_FONT_SPIN, UDM_GETPOS, 0, 0));
}

TEST_F(Choosers, FontDialogOpensOnTheStyleAndStopsAt7And50)
{
    // Size 12, bold on, italic off, smooth on: the mixed flags show up a check box wired to the
    // wrong field.
    FontStyle style = { 12, 1, 0, 1 };
    WCHAR face[32] = L"Tahoma";
    CFontDialog font(&style, face, 31, L"Шрифт");
    std::vector<UINT> checks;
    std::vector<std::wstring> texts;
    int opened = 0, top = 0, bottom = 0;
    WhenDialogShows(L"Шрифт", [&](HWND dlg) {
        for (int id : { IDC_FONT_BOLD, IDC_FONT_ITALIC, IDC_FONT_SMOOTH }) {
            checks.push_back(IsDlgButtonChecked(dlg, id));
            texts.push_back(TextOf(GetDlgItem(dlg, id)));
        }
        texts.push_back(TextOf(GetDlgItem(dlg, IDC_FONT_FACE)));
        texts.push_back(TextOf(GetDlgItem(dlg, IDC_FONT_SIZE)));
        opened = SpinnerPos(dlg);
        // 38 presses reach 50 from 12; the other 7 must have no effect. On the way down 43 presses
        // reach 7, and the last 7 must again change nothing.
        PressArrow(dlg, VK_UP, 45);
        top = SpinnerPos(dlg);
        PressArrow(dlg, VK_DOWN, 50);
        bottom = SpinnerPos(dlg);
        PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(DoModal(&font, g_hInstance, CFontDialog::IDD, nullptr), IDCANCEL);
    EXPECT_EQ(checks, (std::vector<UINT>{ BST_CHECKED, BST_UNCHECKED, BST_CHECKED }));
    EXPECT_EQ(texts, (std::vector<std::wstring>{ L"Жирный", L"Курсивный", L"Сглаженный", L"Tahoma", L"12" }));
    EXPECT_EQ(opened, 12);
    EXPECT_EQ(top, 50);
    EXPECT_EQ(bottom, 7);
    EXPECT_EQ(style.bSize, 12) << "cancel writes nothing";
    EXPECT_STREQ(face, L"Tahoma");
}

TEST_F(Choosers, FontDialogOkStoresWhatItShows)
{
    const struct {
        const wchar_t* face;
        const wchar_t* size;  // typed into the size box
        const wchar_t* storedFace;
        int storedSize;
        const char* what;
    } cases[] = {
        { L"", L"20", L"", 20, "an empty face name is stored empty" },
        { L"Courier New", L"99", L"Courier New", 12, "a size beyond 50 leaves the spinner where it was" },
        { L"0123456789012345678901234567890123456789", L"7", L"0123456789012345678901234567890", 7,
          "the face is cut to 31 characters" },
    };
    for (const auto& c : cases) {
        // Bold starts at 0 and italic at 1, the reverse of what the callback sets, so both changes
        // have to come from OK. Smooth is left alone and must stay 0.
        FontStyle style = { 12, 0, 1, 0 };
        WCHAR face[32] = L"Tahoma";
        CFontDialog font(&style, face, 31, L"Шрифт");
        WhenDialogShows(L"Шрифт", [&](HWND dlg) {
            SetDlgItemTextW(dlg, IDC_FONT_FACE, c.face);
            SetDlgItemTextW(dlg, IDC_FONT_SIZE, c.size);
            CheckDlgButton(dlg, IDC_FONT_BOLD, BST_CHECKED);
            CheckDlgButton(dlg, IDC_FONT_ITALIC, BST_UNCHECKED);
            PostMessageW(dlg, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(DoModal(&font, g_hInstance, CFontDialog::IDD, nullptr), IDOK) << c.what;
        EXPECT_STREQ(face, c.storedFace) << c.what;
        EXPECT_EQ(style.bSize, c.storedSize) << c.what;
        EXPECT_EQ(style.bBold, 1) << c.what;
        EXPECT_EQ(style.bItalic, 0) << c.what;
        EXPECT_EQ(style.bSmooth, 0) << c.what;
    }
}

}  // namespace
