/*
 * Draws a balance history as a line chart with GDI. LayOutChart fixes the plot's rectangle and the
 * ranges of time and value, and ChartGeometry turns a point into pixels from them.
 * DrawHistoryChart then paints from back to front: gap bands, axes, the critical line, the value
 * line, rings and texts, so later parts cover earlier ones. Layout and drawing must use the same
 * font and margin, or the texts would not fit the rows left for them.
 */
#include "HistoryChart.h"

#include "Clock.h"
#include "Screen.h"

#include <ScopedHandles.h>

#include <cstdio>
#include <cwchar>

namespace {

// FillRect leaves out the right and bottom edges, so callers add 1 where those pixels belong to
// the box.
void FillBox(HDC dc, const RECT& r, COLORREF colour)
{
    UniqueBrush brush(CreateSolidBrush(colour));
    FillRect(dc, &r, brush.Get());
}

// LineTo does not draw the end pixel, which is why the bottom axis is drawn to right + 1.
void Line(HDC dc, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// A text in one line, at x (its left, or its right with DT_RIGHT) and top y.
void Text(HDC dc, const WCHAR* text, int x, int y, UINT align, COLORREF colour)
{
    SetTextColor(dc, colour);
    // With DT_RIGHT the box runs from 0 to x, otherwise from x on; 2000 is only room enough that
    // the text is not clipped.
    RECT r = { align == DT_RIGHT ? 0 : x, y, align == DT_RIGHT ? x : x + 2000, y + 2000 };
    DrawTextW(dc, text, -1, &r, align | DT_SINGLELINE | DT_NOPREFIX | DT_TOP);
}

// A critical value as the display item's dialog shows a float: no trailing zeros.
void FormatValue(double value, WCHAR (&out)[32])
{
    swprintf(out, _countof(out), L"%.2f", value);
    WCHAR* end = out + wcslen(out);
    // 12.50 becomes "12.5". 100.00 loses its zeros as far as the point and then the point, giving
    // "100"; the point protects the zeros before it.
    while (end > out && end[-1] == L'0')
        *--end = 0;
    if (end > out && end[-1] == L'.')
        end[-1] = 0;
}

// The chart's font at the screen's size.
UniqueFont ChartFont(bool bold)
{
    LOGFONTW lf = {};
    // A negative height asks for the character height without the internal leading.
    lf.lfHeight = -HiResPx(11, 22);
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    wcscpy(lf.lfFaceName, L"Tahoma");
    return UniqueFont(CreateFontIndirectW(&lf));
}

int TextHeight(HDC dc)
{
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc, &tm);
    return tm.tmHeight;
}

}  // namespace

int ChartGeometry::X(const BalanceHistory& h, size_t i) const
{
    const int width = plot.right - plot.left;
    // Points sit in proportion to their time: in a plot 200 wide covering 1000 to 3000, a point
    // sent at 1500 lies 50 from the left. Equal ends would divide by zero.
    if (to > from)
        return plot.left + static_cast<int>(static_cast<double>(h.points[i].sent - from) * width / (to - from));
    // All sent at once: one after another in their order.
    return plot.left + (h.points.size() > 1 ? static_cast<int>(i * width / (h.points.size() - 1)) : width / 2);
}

int ChartGeometry::Y(double value) const
{
    const int height = plot.bottom - plot.top;
    // Screen y grows downwards, so the scaled value is taken from the bottom: with a range of 0 to
    // 100 and a height of 200, 25 lies 50 above it. LayOutChart makes sure that high is above low.
    return plot.bottom - static_cast<int>((value - low) * height / (high - low) + 0.5);
}

ChartGeometry LayOutChart(HDC dc, const RECT& area, const BalanceHistory& h)
{
    UniqueFont font(ChartFont(false));
    SelectedObject selected(dc, font.Get());
    const int textHeight = TextHeight(dc);
    ChartGeometry g = {};
    const int margin = HiResPx(8, 16);
    // The title and the lowest and highest above, the first and last values with their dates below.
    g.plot.left = area.left + margin;
    g.plot.right = area.right - margin;
    g.plot.top = area.top + margin + 3 * textHeight;
    g.plot.bottom = area.bottom - margin - 2 * textHeight - HiResPx(4, 8);
    g.low = h.points[h.min].value;
    g.high = h.points[h.max].value;
    // Zero means that there is no critical value. Any other widens the range so that its line
    // falls inside the plot.
    if (h.critical != 0) {
        if (h.critical < g.low)
            g.low = h.critical;
        if (h.critical > g.high)
            g.high = h.critical;
    }
    // A flat history has no range to divide by. If all values are 50, the range becomes 49 to 51,
    // and the padding of 0.16 makes it 48.84 to 51.16.
    if (g.high - g.low < 1e-9) {
        g.low -= 1;
        g.high += 1;
    }
    const double pad = (g.high - g.low) * 0.08;
    g.low -= pad;
    g.high += pad;
    // The first and last points set the time range even if they are gaps, so the points must be in
    // order of time.
    g.from = h.points.front().sent;
    g.to = h.points.back().sent;
    return g;
}

void FormatChartTime(unsigned long long utc, WCHAR (&out)[32])
{
    // The text stays empty for a time of 0 or one that cannot be converted. Otherwise it is local
    // time with the day first: 5 March, 14:07 gives "05/03 14:07".
    const FILETIME time = TicksFileTime(utc);
    FILETIME local;
    SYSTEMTIME st;
    out[0] = 0;
    if (utc == 0 || !FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &st))
        return;
    swprintf(out, _countof(out), L"%02u/%02u %02u:%02u", st.wDay, st.wMonth, st.wHour, st.wMinute);
}

void DrawHistoryChart(HDC dc, const RECT& area, const BalanceHistory& h, const WCHAR* title)
{
    FillBox(dc, area, CHART_BACK);
    // One value makes no line, so only the background is painted. The return also protects the
    // layout, which reads the lowest and highest points.
    if (h.values < 2)
        return;
    const ChartGeometry g = LayOutChart(dc, area, h);
    UniqueFont font(ChartFont(false)), bold(ChartFont(true));
    SelectedObject selectedFont(dc, font.Get());
    SetBkMode(dc, TRANSPARENT);
    const int th = TextHeight(dc);
    const int margin = HiResPx(8, 16);

    // Unread SMS: bands the line does not cross.
    const int band = HiResPx(3, 6);
    for (size_t i = 0; i < h.points.size(); ++i)
        if (h.points[i].gap) {
            const int x = g.X(h, i);
            // With a band of 3 the box covers x - 3 to x + 3, 7 pixels centred on the point.
            const RECT r = { x - band, g.plot.top, x + band + 1, g.plot.bottom + 1 };
            FillBox(dc, r, CHART_GAP);
        }

    // The box's left and bottom edges.
    UniquePen axisPen(CreatePen(PS_SOLID, 1, CHART_AXIS));
    {
        SelectedObject p(dc, axisPen.Get());
        Line(dc, g.plot.left, g.plot.top, g.plot.left, g.plot.bottom);
        Line(dc, g.plot.left, g.plot.bottom, g.plot.right + 1, g.plot.bottom);
    }

    // The critical value.
    if (h.critical != 0) {
        UniquePen critPen(CreatePen(PS_SOLID, HiResPx(1, 2), CHART_CRITICAL));
        SelectedObject p(dc, critPen.Get());
        const int y = g.Y(h.critical);
        const int dash = HiResPx(6, 12);
        // Each step is a dash and a gap of the same length; the last dash is cut at the plot's
        // right edge.
        for (int x = g.plot.left; x < g.plot.right; x += 2 * dash)
            Line(dc, x, y, x + dash < g.plot.right ? x + dash : g.plot.right, y);
        WCHAR value[32], label[48];
        FormatValue(h.critical, value);
        swprintf(label, _countof(label), L"крит. %ls", value);
        // The label stands above its line, or below it when it would reach the plot's top.
        Text(dc, label, g.plot.right, y - th - HiResPx(1, 2) > g.plot.top ? y - th - HiResPx(1, 2) : y + HiResPx(2, 4),
             DT_RIGHT, CHART_CRITICAL);
    }

    // The line, broken at each unread SMS, and a dot at each value.
    UniquePen linePen(CreatePen(PS_SOLID, HiResPx(2, 4), CHART_LINE));
    UniqueBrush lineBrush(CreateSolidBrush(CHART_LINE));
    {
        SelectedObject p(dc, linePen.Get());
        SelectedObject b(dc, lineBrush.Get());
        bool joined = false;
        POINT previous = {};
        const int dot = HiResPx(2, 4);
        for (size_t i = 0; i < h.points.size(); ++i) {
            if (h.points[i].gap) {
                // The next value after a gap gets a dot but no line back to the value before the
                // gap.
                joined = false;
                continue;
            }
            const POINT at = { g.X(h, i), g.Y(h.points[i].value) };
            if (joined)
                Line(dc, previous.x, previous.y, at.x, at.y);
            Rectangle(dc, at.x - dot, at.y - dot, at.x + dot + 1, at.y + dot + 1);
            previous = at;
            joined = true;
        }
    }

    // The lowest and the highest: ringed, and named above the plot.
    {
        UniquePen ringPen(CreatePen(PS_SOLID, HiResPx(1, 2), CHART_TEXT));
        SelectedObject p(dc, ringPen.Get());
        // The empty brush leaves the inside of the ring unpainted, so the dot and the line stay
        // visible.
        SelectedObject b(dc, GetStockObject(NULL_BRUSH));
        const int ring = HiResPx(5, 10);
        for (const int i : { h.min, h.max }) {
            const int x = g.X(h, static_cast<size_t>(i)), y = g.Y(h.points[i].value);
            Ellipse(dc, x - ring, y - ring, x + ring + 1, y + ring + 1);
        }
    }
    WCHAR when[32], line[160];
    {
        SelectedObject b(dc, bold.Get());
        // The title and the two lines below it fill the three text rows that LayOutChart keeps
        // above the plot.
        Text(dc, title, area.left + margin, area.top + margin, DT_LEFT, CHART_TEXT);
    }
    // The buffer is shared by all four dates, so each is formatted just before the text that uses
    // it.
    FormatChartTime(h.points[h.min].sent, when);
    swprintf(line, _countof(line), L"мин. %ls  (%ls)", h.points[h.min].text, when);
    Text(dc, line, area.left + margin, area.top + margin + th, DT_LEFT, CHART_TEXT);
    FormatChartTime(h.points[h.max].sent, when);
    swprintf(line, _countof(line), L"макс. %ls  (%ls)", h.points[h.max].text, when);
    Text(dc, line, area.left + margin, area.top + margin + 2 * th, DT_LEFT, CHART_TEXT);

    // The first and the last: value over date, under the plot's two ends.
    const int below = g.plot.bottom + HiResPx(4, 8);
    FormatChartTime(h.points[h.first].sent, when);
    Text(dc, h.points[h.first].text, g.plot.left, below, DT_LEFT, CHART_LINE);
    Text(dc, when, g.plot.left, below + th, DT_LEFT, CHART_TEXT);
    FormatChartTime(h.points[h.last].sent, when);
    // Aligned to the right edge, so a long last value grows into the chart and not out of it.
    Text(dc, h.points[h.last].text, g.plot.right, below, DT_RIGHT, CHART_LINE);
    Text(dc, when, g.plot.right, below + th, DT_RIGHT, CHART_TEXT);
}
