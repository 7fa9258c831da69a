/*
 * Checks what a property list shows, partly as text and partly by drawing rows onto a canvas and
 * counting pixels. DrawRow hands the list the same structure a list view would, so painting is
 * tested without the screen. Canvases start in a colour the rows don't use, or in white where text
 * is analysed, which makes untouched or overrun areas visible. The ellipsis test has no text to
 * read back, so InkRuns turns pixels into letter shapes and EndsInEllipsis looks for three dots
 * among them.
 */
#include "ToolkitFixture.h"

#include "Canvas.h"
#include "Screen.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

using PropList = ToolkitTest;

// These must equal the colours the list draws with, since pixels are matched exactly.
const COLORREF kText = RGB(1, 1, 1);
const COLORREF kOff = RGB(128, 128, 128);
const COLORREF kReadOnlyText = RGB(150, 150, 150);
const COLORREF kStripe = RGB(240, 240, 240);
const COLORREF kWhite = RGB(255, 255, 255);

std::wstring ValueLine(const CPropItem& item)
{
    WCHAR text[260];
    FormatPropValue(item, text);
    return text;
}

TEST(PropValue, EachTypeShowsItsValueLine)
{
    // The values sit at the edges of each format: 1e-7 needs an exponent, 4000000000 is past the
    // signed 32-bit maximum of 2147483647, and the choices 2 and -1 fall on either side of the
    // valid 0 and 1, so they show nothing.
    float half = 0.5f, tiny = 1e-7f;
    int minus = -12;
    DWORD big = 4000000000u, ff = 255, zero = 0;
    int yes = 1, outside = 2, negative = -1;
    COLORREF orange = RGB(255, 128, 0);
    WCHAR text[6] = { L'Б', L'а', L'л', L'а', L'н', L'с' };  // no terminator: cchMax 5 shows 5
    WCHAR face[32] = L"Tahoma";
    LPCWSTR const choices[2] = { L"Нет", L"Да" };
    const struct {
        CPropItem item;
        const wchar_t* shown;
    } cases[] = {
        { { text, 5, PIT_TEXT }, L"Балан" },
        { { &half, 10, PIT_FLOAT }, L"0.5" },
        { { &tiny, 10, PIT_FLOAT }, L"1e-07" },
        { { &minus, 3, PIT_INT }, L"-12" },
        { { &big, 10, PIT_UINT }, L"4000000000" },
        { { &ff, 10, PIT_UINT }, L"255" },
        { { &ff, 10, PIT_HEX }, L"0xFF" },
        { { &zero, 10, PIT_HEX }, L"0x0" },
        { { &yes, 0, PIT_CHOICE, nullptr, 2, choices }, L"Да" },
        { { &outside, 0, PIT_CHOICE, nullptr, 2, choices }, L"" },
        { { &negative, 0, PIT_CHOICE, nullptr, 2, choices }, L"" },
        { { face, 259, PIT_FILE }, L"Tahoma" },
        { { &orange, 0, PIT_COLOR }, L"255, 128, 0" },
        { { face, 31, PIT_FONT }, L"Tahoma" },
        { { nullptr, 0, PIT_ACTION }, L"" },
        { { &ff, 0, 10 }, L"" },
        { { &ff, 0, 0 }, L"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueLine(c.item), c.shown) << "type " << int(c.item.bType);
}

// Draws row `row` of the list as the list view would, onto a canvas of the row's size.
void DrawRow(CPropList& list, int row, const RECT& rc, Canvas& canvas)
{
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_LISTVIEW;
    dis.itemID = row;
    dis.hDC = canvas.dc();
    // The row is moved to the origin because the canvas holds this one row only, not the whole
    // list.
    dis.rcItem = { 0, 0, rc.right - rc.left, rc.bottom - rc.top };
    EXPECT_TRUE(list.DrawItem(&dis));
}

TEST_F(PropList, RowsAreStripedByIndexAndSizedForTheScreen)
{
    for (bool hiRes : { false, true }) {
        g_bHiRes = hiRes;
        Open(AllRows());
        for (int row = 0; row < 4; ++row) {
            const RECT rc = RowRect(row);
            EXPECT_EQ(rc.bottom - rc.top, hiRes ? 60 : 30) << "row " << row;
            // RGB(9, 9, 9) is neither white, the stripe nor a text colour, so a corner the row
            // failed to paint can't pass for its background.
            Canvas canvas(rc.right - rc.left, rc.bottom - rc.top, RGB(9, 9, 9));
            DrawRow(List(), row, rc, canvas);
            // The bottom-right corner holds neither text nor swatch.
            EXPECT_EQ(canvas.at(rc.right - rc.left - 1, rc.bottom - rc.top - 1), row % 2 ? kStripe : kWhite)
                << "row " << row;
            EXPECT_GT(canvas.count(kText), 0) << "label and value in the normal colour";
            // A text background drawn in white would stand out on the stripe. Even rows are white
            // themselves, so the check makes sense for odd ones only.
            if (row % 2) {
                EXPECT_EQ(canvas.count(kWhite), 0) << "no text boxes on the grey stripe, row " << row;
            }
        }
        TearDown();
    }
}

TEST_F(PropList, ColourRowShowsItsSwatchAtTheRightEnd)
{
    for (bool hiRes : { false, true }) {
        g_bHiRes = hiRes;
        // A list with this single row keeps every other colour source out of the picture.
        Open({ { IDS_T_COLOR, &record.clr, 0, PIT_COLOR, 0 } });
        const RECT rc = RowRect(0);
        const int w = rc.right - rc.left, h = rc.bottom - rc.top;
        Canvas canvas(w, h, RGB(9, 9, 9));
        DrawRow(List(), 0, rc, canvas);
        // The swatch must cover the point 20 pixels from the right end, or 40 in high resolution.
        const int inset = hiRes ? 40 : 20;
        EXPECT_EQ(canvas.at(w - inset, h / 2), RGB(255, 128, 0));
        // Counts the orange pixels in the whole row and then in the last 2 * inset columns. Equal
        // counts mean that none lies further left.
        EXPECT_EQ(canvas.count(RGB(255, 128, 0)), canvas.count(RGB(255, 128, 0), w - inset * 2, 0, w, h));
        TearDown();
    }
}

TEST_F(PropList, FontRowShowsSizeAndStyleLettersGreyWhenOff)
{
    // Bold and smooth on, italic off, so both the normal and the grey colour have to appear among
    // the letters.
    record.style = { 12, 1, 0, 1 };
    Open({ { IDS_T_FONT, record.face, 31, PIT_FONT, 0, &record.style } });
    const RECT rc = RowRect(0);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    Canvas canvas(w, h, RGB(9, 9, 9));
    // Set to the opposite of what text over a background needs, so that a drawing routine which
    // changes the mode and doesn't restore it is noticed.
    SetBkMode(canvas.dc(), OPAQUE);
    DrawRow(List(), 0, rc, canvas);
    EXPECT_EQ(GetBkMode(canvas.dc()), OPAQUE) << "the DC's mode is given back";
    // Right edges of the letters: "Ч" at w-5, "К " at w-25, "Ж" at w-45, the size at w-70.
    EXPECT_GT(canvas.count(kText, w - 20, 0, w - 5, h), 0) << "smooth on";
    EXPECT_GT(canvas.count(kOff, w - 40, 0, w - 25, h), 0) << "italic off";
    // The same strip is checked for both colours: grey present and normal absent, so a letter
    // drawn twice would fail.
    EXPECT_EQ(canvas.count(kText, w - 40, 0, w - 25, h), 0);
    EXPECT_GT(canvas.count(kText, w - 60, 0, w - 45, h), 0) << "bold on";
    EXPECT_GT(canvas.count(kText, w - 90, 0, w - 70, h), 0) << "the size";
    EXPECT_EQ(canvas.count(kText, w - 70, 0, w - 60, h), 0) << "a gap between size and letters";
}

TEST_F(PropList, ReadOnlyRowsAreGreyAndOpenNothing)
{
    Open(AllRows(PIF_READONLY));
    // Stops before row 9, the action row, which has no value of its own and is tested separately.
    for (int row = 0; row < 9; ++row) {
        const RECT rc = RowRect(row);
        Canvas canvas(rc.right - rc.left, rc.bottom - rc.top, RGB(9, 9, 9));
        DrawRow(List(), row, rc, canvas);
        // Each row must contain the read-only grey and no pixel at all in the normal text colour,
        // so label and value are both covered.
        EXPECT_GT(canvas.count(kReadOnlyText), 0) << "row " << row;
        EXPECT_EQ(canvas.count(kText), 0) << "row " << row;

        if (row == 7 || row == 8)
            continue;  // colour and font rows would open a chooser: tapped below
        TapRow(row);
        EXPECT_EQ(List().GetEditorHwnd(), nullptr) << "row " << row;
        EXPECT_EQ(GetFocus(), ListHwnd()) << "the list takes the focus";
    }
    // A chooser would block here; the tap returning at all shows none opened.
    TapRow(7);
    TapRow(8);
    EXPECT_EQ(record.clr, RGB(255, 128, 0));
}

TEST_F(PropList, ActionRowsShowOnlyTheirLabel)
{
    Open(AllRows());
    const RECT rc = RowRect(9);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    Canvas canvas(w, h, RGB(9, 9, 9));
    DrawRow(List(), 9, rc, canvas);
    EXPECT_GT(canvas.count(kText, 0, 0, w, h / 2), 0) << "label";
    // Starts 2 pixels below the middle so that the lowest strokes of the label aren't taken for a
    // value line.
    EXPECT_EQ(canvas.count(kText, 0, h / 2 + 2, w, h), 0) << "no value line";
    TapRow(9);
    EXPECT_EQ(List().GetEditorHwnd(), nullptr);
}

TEST_F(PropList, RowsWithoutRecordDrawNothing)
{
    Open({});
    // A null record still makes a row, and as the list is empty its index is 0.
    EXPECT_EQ(List().InsertItem(nullptr, -1), 0);
    const RECT rc = RowRect(0);
    Canvas canvas(rc.right - rc.left, rc.bottom - rc.top, RGB(9, 9, 9));
    DrawRow(List(), 0, rc, canvas);
    // The count equals the row's full area, so not even the background may be painted.
    EXPECT_EQ(canvas.count(RGB(9, 9, 9)), (rc.right - rc.left) * (rc.bottom - rc.top));
}

TEST_F(PropList, TapsNeverSelectARow)
{
    Open(AllRows());
    TapRow(2);
    EXPECT_EQ(SendMessageW(ListHwnd(), LVM_GETSELECTEDCOUNT, 0, 0), 0);
    // The open editor proves that the tap did reach the row, so the zero selection count above
    // isn't just a missed tap.
    EXPECT_NE(List().GetEditorHwnd(), nullptr);
}

}  // namespace

// The ink (dark pixels) of a text line in the rectangle [x0, x1) x [y0, y1), as runs of
// columns separated by blank ones: each run's top and bottom ink row.
struct InkRun {
    // All four bounds are inclusive, so a run's height is bottom - top + 1.
    int left, right, top, bottom;
};
std::vector<InkRun> InkRuns(const Canvas& canvas, int x0, int y0, int x1, int y1)
{
    std::vector<InkRun> runs;
    bool inRun = false;
    for (int x = x0; x < x1; ++x) {
        int top = -1, bottom = -1;
        for (int y = y0; y < y1; ++y) {
            const COLORREF c = canvas.at(x, y);
            // A pixel is ink when all three channels are below 110. Text at 1,1,1 counts, white
            // and the 240 stripe don't, and neither do the lightest pixels of smoothed edges.
            if (GetRValue(c) < 110 && GetGValue(c) < 110 && GetBValue(c) < 110) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
        // A column without ink closes the current run; the next inked column then starts a new
        // one.
        if (top < 0) {
            inRun = false;
            continue;
        }
        if (!inRun)
            runs.push_back({ x, x, top, bottom });
        // Taken after the possible push_back, which may move the vector's elements. A run just
        // added is simply merged with itself.
        InkRun& run = runs.back();
        run.right = x;
        run.top = std::min(run.top, top);
        run.bottom = std::max(run.bottom, bottom);
        inRun = true;
    }
    return runs;
}

// A line ends in an ellipsis when its last three runs are dots: each low and small beside
// the line's tallest letter, sitting on its baseline.
bool EndsInEllipsis(const std::vector<InkRun>& runs)
{
    // Three dots need at least one letter before them, which also keeps the size() - 3 below from
    // wrapping round.
    if (runs.size() < 4)
        return false;
    // The baseline is where most letters end (descenders and brackets reach below it).
    int tallest = 0;
    std::map<int, int> bottoms;
    for (const InkRun& r : runs) {
        tallest = std::max(tallest, r.bottom - r.top + 1);
        ++bottoms[r.bottom];
    }
    // Picks the row where the largest number of runs end. The map is walked from top to bottom and
    // only a larger count replaces the choice, so on a tie the higher row on the screen wins.
    int baseline = 0, most = 0;
    for (const auto& b : bottoms)
        if (b.second > most) {
            most = b.second;
            baseline = b.first;
        }
    for (size_t i = runs.size() - 3; i < runs.size(); ++i) {
        const InkRun& dot = runs[i];
        // A dot may be at most a third of the tallest run. With a tallest of 9, a height of 3
        // gives 9 and passes, while 4 gives 12 and fails. Its bottom may be 2 rows off the
        // baseline.
        if ((dot.bottom - dot.top + 1) * 3 > tallest || std::abs(baseline - dot.bottom) > 2)
            return false;
    }
    return true;
}

TEST_F(PropList, ALabelOrValueTooLongForItsRowEndsInAnEllipsisWithinIt)
{
    WCHAR longText[64] = L"Баланс на счёте и бонусы за прошлый месяц";
    WCHAR shortText[8] = L"Банк";
    const wchar_t* longLabel = L"Номер службы СМС (нет - авто)";
    // The four combinations of short and long show that label and value are shortened
    // independently of each other.
    const struct {
        const wchar_t* label;
        WCHAR* value;
        bool labelCut, valueCut;
    } cases[] = {
        { L"Текст", shortText, false, false },
        { longLabel, shortText, true, false },
        { L"Текст", longText, false, true },
        { longLabel, longText, true, true },
    };
    for (bool hiRes : { false, true }) {
        g_bHiRes = hiRes;
        for (const auto& c : cases) {
            Open({});
            List().InsertProperty(0, c.label, c.value, 63, PIT_TEXT);
            // A row as wide as a 240-pixel screen's list leaves, whatever the test window's.
            const RECT full = RowRect(0);
            const int w = hiRes ? 210 : 105, h = full.bottom - full.top;
            // The canvas is 20 pixels wider than the row, and the ink search covers that margin,
            // so text running past w is found instead of being clipped by the bitmap.
            Canvas canvas(w + 20, h, RGB(255, 255, 255));
            DRAWITEMSTRUCT dis = {};
            dis.CtlType = ODT_LISTVIEW;
            dis.hDC = canvas.dc();
            dis.rcItem = { 0, 0, w, h };
            EXPECT_TRUE(List().DrawItem(&dis));
            // The row's upper half holds the label and the lower half the value, so each line is
            // analysed by itself.
            const auto label = InkRuns(canvas, 0, 0, w + 20, h / 2);
            const auto value = InkRuns(canvas, 0, h / 2, w + 20, h);
            ASSERT_FALSE(label.empty());
            ASSERT_FALSE(value.empty());
            EXPECT_LT(label.back().right, w) << "the label stays within its row";
            EXPECT_LT(value.back().right, w) << "the value stays within its row";
            EXPECT_EQ(EndsInEllipsis(label), c.labelCut) << c.label << (hiRes ? " (hi-res)" : "");
            EXPECT_EQ(EndsInEllipsis(value), c.valueCut) << c.value << (hiRes ? " (hi-res)" : "");
            TearDown();
        }
    }
}

TEST_F(PropList, TheColumnFillsTheListAndNothingScrollsSideways)
{
    Open(AllRows());
    // The widths go down and then up again, because a column that only ever shrinks, or only ever
    // grows, would pass in one direction.
    for (int width : { 240, 180, 120, 300 }) {
        MoveWindow(ListHwnd(), 0, 0, width, 150, TRUE);
        // Pending messages are handled before measuring, so that the column has settled at the new
        // width.
        Pump(0);
        RECT client;
        GetClientRect(ListHwnd(), &client);
        // Ten rows in 150 pixels: the vertical scroll bar is there, the horizontal never.
        EXPECT_TRUE(GetWindowLongPtrW(ListHwnd(), GWL_STYLE) & WS_VSCROLL) << width;
        EXPECT_FALSE(GetWindowLongPtrW(ListHwnd(), GWL_STYLE) & WS_HSCROLL) << width;
        EXPECT_EQ(SendMessageW(ListHwnd(), LVM_GETCOLUMNWIDTH, 0, 0), client.right) << width;
    }
}
