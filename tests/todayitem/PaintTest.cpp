#include "TodayItemFixture.h"

#include "Canvas.h"
#include "Screen.h"

#include <algorithm>

namespace {

// A canvas the size of the item window.
struct Surface : Canvas {
    Surface() : Canvas(240, 60, RGB(255, 255, 255)) {}
};

CDisplayItem Item(const wchar_t* capt, int x, int y)
{
    CDisplayItem d;
    d.SetDefaults();
    wcscpy(d.Capt, capt);
    d.Pos.x = static_cast<SHORT>(x);
    d.Pos.y = static_cast<SHORT>(y);
    d.ThClr = 0;
    d.Clr = RGB(0, 255, 0);
    d.CrClr = RGB(255, 0, 0);
    d.Fnt.bSmooth = 0;  // plain pixels in the text's own colour
    return d;
}

void SetVariable(wchar_t letter, wchar_t type, const wchar_t* value)
{
    CVariable v = { { letter, type }, {} };
    wcscpy(v.WV, value);
    g_Profile.Variables.Append(v);
}

using Painting = TodayItemTest;

TEST_F(Painting, WatermarkBehindTheItemOrHighlightWhenSelected)
{
    Surface s;
    PaintTodayItem(s.dc());
    EXPECT_EQ(s.at(200, 50), TEST_WATERMARK);

    SendMessageW(g_hwndItem, WM_TODAYCUSTOM_RECEIVEDSELECTION, 0, 0);
    PaintTodayItem(s.dc());
    EXPECT_EQ(s.at(200, 50), TEST_HIGHLIGHT);
    EXPECT_EQ(s.count(TEST_WATERMARK), 0) << "no watermark under the highlight";
    SendMessageW(g_hwndItem, WM_TODAYCUSTOM_LOSTSELECTION, 0, 0);
    EXPECT_FALSE(g_bSelected);
}

TEST_F(Painting, ValueBelowTheCriticalValueTurnsTheCriticalColour)
{
    const struct {
        const wchar_t* balance;
        float critical;
        bool red;
    } cases[] = {
        { L"5.5", 10.0f, true },
        { L"50", 10.0f, false },
        { L"-5", 0.0f, false },  // 0 = no critical value
        { L"10", 10.0f, false },
    };
    for (const auto& c : cases) {
        g_Profile.Variables.Empty();
        g_Profile.DisplayItems.Empty();
        SetVariable(L'r', L'm', c.balance);
        CDisplayItem d = Item(L"%r руб", 30, 2);
        d.CrV = c.critical;
        g_Profile.DisplayItems.Append(d);
        Surface s;
        PaintTodayItem(s.dc());
        EXPECT_EQ(s.count(RGB(255, 0, 0)) > 0, c.red) << c.balance;
        EXPECT_EQ(s.count(RGB(0, 255, 0)) > 0, !c.red) << c.balance;
    }
}

TEST_F(Painting, ThemeColourWhenAsked)
{
    CDisplayItem d = Item(L"Текст", 30, 2);
    d.ThClr = 1;
    g_Profile.DisplayItems.Append(d);
    Surface s;
    PaintTodayItem(s.dc());
    EXPECT_GT(s.count(TEST_TEXT), 0);
    EXPECT_EQ(s.count(RGB(0, 255, 0)), 0);
}

TEST_F(Painting, MeasuresItemsAndRaisesTheAutomaticHeight)
{
    g_Profile.DisplayItems.Append(Item(L"%q", 30, 0));  // expands to nothing
    CDisplayItem italic = Item(L"%q", 100, 30);
    italic.Fnt.bItalic = 1;
    g_Profile.DisplayItems.Append(italic);
    Surface s;
    PaintTodayItem(s.dc());
    EXPECT_EQ(g_Profile.DisplayItems[0].Width, 50);
    EXPECT_EQ(g_Profile.DisplayItems[0].Height, 13);
    EXPECT_EQ(g_Profile.DisplayItems[1].Width, 55) << "italic is 5 wider";
    EXPECT_EQ(g_nAutoHeight, 43) << "30 + 13";

    g_bHiRes = true;
    PaintTodayItem(s.dc());
    EXPECT_EQ(g_Profile.DisplayItems[0].Width, 100);
    g_bHiRes = false;
}

TEST_F(Painting, BadgeFrameOverTheIcon)
{
    ASSERT_NE(g_hbmBadges.Get(), nullptr) << "the strip is loaded when the window is created";
    Surface s;
    g_nSendState = SEND_SENT;
    PaintTodayItem(s.dc());
    g_nSendState = SEND_NONE;
    const COLORREF green = RGB(0, 160, 0);
    EXPECT_GT(s.count(green, 8, 8, 18, 18), 20) << "the sent frame at (8, 8)";
    EXPECT_EQ(s.count(green), s.count(green, 8, 8, 18, 18)) << "nothing of it elsewhere";
    EXPECT_EQ(s.at(8, 8), TEST_WATERMARK) << "the key colour is left out";
}

TEST_F(Painting, WithoutDisplayItemsTheMessageTextIsShown)
{
    wcscpy(g_Profile.SMS, L"Баланс 10 руб");
    Surface s;
    PaintTodayItem(s.dc());
    EXPECT_GT(s.count(TEST_TEXT, 28, 0, 240, 60), 0);
    EXPECT_EQ(s.count(TEST_TEXT, 0, 0, 28, 60), 0) << "right of the icon";
}

// A long SMS shown in place of values wraps onto the lines it needs, up to four, so that
// its first words («Karta *1234: pokupka 1») cannot pass for a balance; the item's
// automatic height makes room for them.
TEST_F(Painting, WithoutDisplayItemsTheMessageWrapsAndTheHeightFollowsUpToALimit)
{
    const struct {
        const wchar_t* sms;
        int minLines;
        int maxLines;
    } cases[] = {
        { L"Баланс 10 руб", 1, 1 },
        { L"Karta *1234: pokupka 1 250,00 RUB. Dostupno: 48 310,55 RUB", 2, 4 },
        { L"Karta *1234: pokupka 1 250,00 RUB v magazine OOO Romashka na ulice Lenina, dom 5. Dostupno: 48 310,55 "
          L"RUB. Spasibo, chto vy s nami! Karta *1234: pokupka 1 250,00 RUB. Dostupno: 48 310,55 RUB",
          4, 4 },
    };
    HDC screen = GetDC(nullptr);
    TEXTMETRICW tm = {};
    GetTextMetricsW(screen, &tm);  // the DC's own font, as the item draws the SMS with
    ReleaseDC(nullptr, screen);
    for (const auto& c : cases) {
        wcscpy(g_Profile.SMS, c.sms);
        Surface s;
        PaintTodayItem(s.dc());
        const int textHeight = g_nAutoHeight - 2 - 2;  // a margin above and below
        EXPECT_GE(textHeight, c.minLines * tm.tmHeight) << c.sms;
        EXPECT_LE(textHeight, c.maxLines * tm.tmHeight) << c.sms;
        if (c.minLines > 1) {
            EXPECT_GT(s.count(TEST_TEXT, 28, tm.tmHeight + 2, 240, 2 * tm.tmHeight + 2), 0) << "a second line";
        }
    }
}

}  // namespace

namespace {

// The highest GDI handle slot that 3,000 new objects occupy. Slots of deleted objects are
// reused, so the figure stays the same between two probes unless objects were kept alive
// meanwhile.
unsigned HighestFreeSlots()
{
    static HBRUSH probe[3000];
    unsigned highest = 0;
    for (HBRUSH& b : probe) {
        b = CreateSolidBrush(RGB(1, 1, 1));
        highest = std::max(highest, static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(b) & 0xFFFF));
    }
    for (HBRUSH b : probe)
        DeleteObject(b);
    return highest;
}

TEST_F(Painting, NoGdiObjectOutlivesAPaint)
{
    for (int i = 0; i < 10; ++i) {
        g_Profile.DisplayItems.Append(Item(L"%C %r руб", 30, 2 + 5 * i));
        g_Profile.DisplayItems[i].Fnt.bItalic = i % 2;
    }
    SetVariable(L'r', L'm', L"12.5");
    Surface s;
    g_nSendState = SEND_SENDING;
    PaintTodayItem(s.dc());
    const unsigned before = HighestFreeSlots();
    for (int i = 0; i < 1000; ++i)
        PaintTodayItem(s.dc());
    g_nSendState = SEND_NONE;
    EXPECT_EQ(HighestFreeSlots(), before);

    // The probe does notice objects that stay alive.
    HBRUSH kept[200];
    for (HBRUSH& b : kept)
        b = CreateSolidBrush(RGB(2, 2, 2));
    EXPECT_GT(HighestFreeSlots(), before);
    for (HBRUSH b : kept)
        DeleteObject(b);
}

// The rows in which a canvas has any pixel other than the background, first and last.
std::pair<int, int> InkRows(const Canvas& c, int w, int h, COLORREF background)
{
    int first = -1, last = -1;
    for (int y = 0; y < h; ++y)
        if (c.count(background, 0, y, w, y + 1) != w) {
            if (first < 0)
                first = y;
            last = y;
        }
    return { first, last };
}

TEST_F(Painting, ADisplayItemIsMeasuredAndDrawnWholeInItsFontsOwnWidth)
{
    // Tall capitals with a diacritic and letters with descenders: clipping shows at both
    // ends. An SMS's "&" is a character, not a mnemonic prefix that vanishes.
    const wchar_t text[] = L"Ёжик & 123 руб";
    for (int size : { 15, 24 }) {
        g_Profile.DisplayItems.Empty();
        CDisplayItem d = Item(text, 30, 6);
        d.Fnt.bSize = static_cast<BYTE>(size);
        g_Profile.DisplayItems.Append(d);
        Surface s;
        PaintTodayItem(s.dc());

        // The same face and size with the width left to the font.
        LOGFONTW lf = {};
        lf.lfHeight = size;
        lf.lfWeight = FW_NORMAL;
        lf.lfQuality = DEFAULT_QUALITY;
        lf.lfCharSet = DEFAULT_CHARSET;
        wcscpy(lf.lfFaceName, d.FntN);
        HFONT font = CreateFontIndirectW(&lf);
        Canvas reference(240, 60, TEST_WATERMARK);
        HGDIOBJ old = SelectObject(reference.dc(), font);
        TEXTMETRICW tm;
        GetTextMetricsW(reference.dc(), &tm);
        SIZE extent;
        GetTextExtentPoint32W(reference.dc(), text, lstrlenW(text), &extent);
        SetBkMode(reference.dc(), TRANSPARENT);
        SetTextColor(reference.dc(), RGB(0, 255, 0));
        TextOutW(reference.dc(), 30, 6, text, lstrlenW(text));
        SelectObject(reference.dc(), old);
        DeleteObject(font);

        const CDisplayItem& painted = g_Profile.DisplayItems[0];
        EXPECT_EQ(painted.Height, tm.tmHeight) << size;
        EXPECT_EQ(painted.Width, extent.cx) << size << ": not narrower or wider than the font's own width";
        EXPECT_EQ(g_nAutoHeight, 6 + tm.tmHeight) << size;
        const std::pair<int, int> drawn = InkRows(s, 240, 60, TEST_WATERMARK);
        const std::pair<int, int> whole = InkRows(reference, 240, 60, TEST_WATERMARK);
        ASSERT_GE(whole.first, 0);
        EXPECT_EQ(drawn, whole) << size << ": from the top of «Ё» to the bottom of «р»";
    }
}

}  // namespace
