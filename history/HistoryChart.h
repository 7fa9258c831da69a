// A balance's history drawn: the line over the SMS's sent times, the first and last values
// with their dates, the lowest and the highest, the critical value as a red line, and an
// SMS the profile did not read as a pale band where the line breaks. One drawing for the
// Today item and the configuration program, at either screen size (HiResPx).
#pragma once
#include <windows.h>

#include "BalanceHistory.h"

// The chart's colours (the device checks look for them).
#define CHART_BACK RGB(255, 255, 255)
#define CHART_LINE RGB(0, 70, 170)
#define CHART_CRITICAL RGB(220, 0, 0)
#define CHART_GAP RGB(255, 214, 153)
#define CHART_AXIS RGB(150, 150, 150)
#define CHART_TEXT RGB(0, 0, 0)

// Where the chart puts things within its area.
struct ChartGeometry {
    RECT plot;             // the line's box
    double low, high;      // the values at the plot's bottom and top
    unsigned long long from, to;  // the times at its left and right
    int X(const BalanceHistory& h, size_t i) const;
    int Y(double value) const;
};

// The geometry of a history with at least two values in `area` of dc, its text measured
// in the chart's font.
ChartGeometry LayOutChart(HDC dc, const RECT& area, const BalanceHistory& h);

// Draws the history (at least two values) into `area` of dc, title at the top.
void DrawHistoryChart(HDC dc, const RECT& area, const BalanceHistory& h, const WCHAR* title);

// "16/12 09:41" in local time for a UTC time.
void FormatChartTime(unsigned long long utc, WCHAR (&out)[32]);
