/*
 * Checks how a balance history is drawn and how its export file is named. The chart tests build a
 * history by hand, ask LayOutChart where each point belongs, draw on a canvas prefilled with a
 * marker colour, and count pixels of the chart's colours at those places. They therefore rely on
 * LayOutChart and DrawHistoryChart agreeing on the same area and history. Each chart test runs in
 * both screen sizes, switched through the global g_bHiRes. The export test needs no canvas and
 * compares plain strings.
 */
#include <gtest/gtest.h>

#include "Canvas.h"
#include "Clock.h"
#include "HistoryChart.h"
#include "HistoryWindows.h"
#include "Screen.h"

#include <vector>

namespace {

// A history by hand, oldest first: (minute, value) pairs; a negative minute is an SMS not
// read, sent at minus that minute.
BalanceHistory Make(const std::vector<std::pair<int, double>>& at, float critical)
{
    // Fills in the derived fields too. first, last, min and max are indexes into points, and an
    // unread SMS takes an index but is not counted in values. For minutes 0, 10, -20, 30, 40 with
    // values 100, 90, 0, 70, 60 this gives first 0, last 4, min 4, max 0, values 4.
    BalanceHistory h;
    h.letter = L'b';
    h.critical = critical;
    for (const auto& p : at) {
        HistoryPoint point = {};
        // The sign is the marker, so an unread SMS cannot be placed at minute 0.
        point.gap = p.first < 0;
        point.sent = static_cast<unsigned long long>(p.first < 0 ? -p.first : p.first) * TICKS_PER_MINUTE;
        point.value = p.second;
        swprintf(point.text, 48, L"%.2f", p.second);
        h.points.push_back(point);
        if (point.gap)
            continue;
        const int i = static_cast<int>(h.points.size()) - 1;
        if (h.first < 0)
            h.first = i;
        h.last = i;
        // A negative index means none yet. The strict comparison keeps the earliest of equal
        // values, so a flat history has min and max at the same point.
        if (h.min < 0 || point.value < h.points[h.min].value)
            h.min = i;
        if (h.max < 0 || point.value > h.points[h.max].value)
            h.max = i;
        ++h.values;
    }
    return h;
}

// Counts one colour in a strip w pixels wide starting at x, over the full height h.
int Columns(const Canvas& c, COLORREF colour, int x, int w, int h)
{
    return c.count(colour, x, 0, x + w, h);
}

class HistoryChart : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { g_bHiRes = GetParam(); }
    // The flag is global, so it is put back for tests that do not set it themselves.
    void TearDown() override { g_bHiRes = false; }
    int W() const { return g_bHiRes ? 480 : 240; }
    int H() const { return g_bHiRes ? 640 : 320; }
};

TEST_P(HistoryChart, ScalesTheValuesAndTheCriticalValueIntoThePlot)
{
    struct Case {
        const char* name;
        BalanceHistory h;
    };
    const std::vector<Case> cases = {
        { "critical between", Make({ { 0, 10 }, { 60, 100 }, { 90, 40 } }, 50) },
        { "critical above every value", Make({ { 0, 10 }, { 60, 20 } }, 500) },
        { "critical below every value", Make({ { 0, 10 }, { 60, 20 } }, -5) },
        { "flat, no critical", Make({ { 0, 7 }, { 60, 7 }, { 61, 7 } }, 0) },
        { "all sent at once", Make({ { 5, 1 }, { 5, 2 }, { 5, 3 } }, 0) },
    };
    const RECT area = { 0, 0, W(), H() };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A colour meant to be foreign to the chart; what is left of it after drawing is a spot
        // the chart missed.
        Canvas canvas(W(), H(), RGB(1, 2, 3));
        const ChartGeometry g = LayOutChart(canvas.dc(), area, c.h);
        ASSERT_LT(g.plot.left, g.plot.right);
        ASSERT_LT(g.plot.top, g.plot.bottom);
        int previous = -1;
        for (size_t i = 0; i < c.h.points.size(); ++i) {
            const int x = g.X(c.h, i), y = g.Y(c.h.points[i].value);
            EXPECT_GE(x, g.plot.left);
            EXPECT_LE(x, g.plot.right);
            EXPECT_GT(y, g.plot.top) << "kept clear of the top edge";
            EXPECT_LT(y, g.plot.bottom) << "kept clear of the bottom edge";
            // Equal positions are allowed here; the check after the loop asks for a real spread.
            EXPECT_GE(x, previous) << "time runs to the right";
            previous = x;
        }
        if (c.h.points[c.h.max].value > c.h.points[c.h.min].value) {
            EXPECT_LT(g.Y(c.h.points[c.h.max].value), g.Y(c.h.points[c.h.min].value)) << "higher values higher up";
        }
        // A critical value of 0 means none is set, and then its colour must not appear at all.
        if (c.h.critical != 0) {
            EXPECT_GT(g.Y(c.h.critical), g.plot.top);
            EXPECT_LT(g.Y(c.h.critical), g.plot.bottom);
        }
        DrawHistoryChart(canvas.dc(), area, c.h, L"Баланс: b");
        EXPECT_EQ(canvas.count(RGB(1, 2, 3)), 0) << "every pixel painted";
        EXPECT_GT(canvas.count(CHART_LINE), 0);
        if (c.h.critical != 0) {
            const int y = g.Y(c.h.critical);
            // Looks at the three rows y - 1 to y + 1. A third of the plot's width is enough,
            // because the dashes leave gaps.
            EXPECT_GT(canvas.count(CHART_CRITICAL, g.plot.left, y - 1, g.plot.right, y + 2),
                      (g.plot.right - g.plot.left) / 3)
                << "a dashed line across the plot";
        } else {
            EXPECT_EQ(canvas.count(CHART_CRITICAL), 0);
        }
    }
    Canvas canvas(W(), H(), RGB(1, 2, 3));
    // In this case the time span is zero, so X cannot place the points by time alone and has to
    // set them apart by their order.
    const ChartGeometry once = LayOutChart(canvas.dc(), area, cases[4].h);
    EXPECT_LT(once.X(cases[4].h, 0), once.X(cases[4].h, 2)) << "sent at once: one after another";
}

TEST_P(HistoryChart, AnUnreadSmsIsABandTheLineDoesNotCross)
{
    const BalanceHistory h = Make({ { 0, 100 }, { 10, 90 }, { -20, 0 }, { 30, 70 }, { 40, 60 } }, 0);
    ASSERT_TRUE(h.points[2].gap);
    const RECT area = { 0, 0, W(), H() };
    Canvas canvas(W(), H(), RGB(1, 2, 3));
    DrawHistoryChart(canvas.dc(), area, h, L"b");
    const ChartGeometry g = LayOutChart(canvas.dc(), area, h);
    const int x = g.X(h, 2);
    EXPECT_GT(Columns(canvas, CHART_GAP, x, 1, H()), (g.plot.bottom - g.plot.top) / 2);
    // Checks the column of the unread SMS and one on either side, so a line that merely touches
    // the band fails too.
    EXPECT_EQ(Columns(canvas, CHART_LINE, x - 1, 3, H()), 0) << "no line across the unread SMS";
    // Halfway between two neighbouring values, where only the joining line can put the line
    // colour, not a point's own mark.
    const int between = (g.X(h, 0) + g.X(h, 1)) / 2;
    EXPECT_GT(Columns(canvas, CHART_LINE, between, 1, H()), 0) << "the line joins the values read in a row";
}

TEST_P(HistoryChart, FewerThanTwoValuesDrawNoLine)
{
    Canvas canvas(W(), H(), RGB(1, 2, 3));
    const RECT area = { 0, 0, W(), H() };
    DrawHistoryChart(canvas.dc(), area, Make({ { 0, 5 } }, 3), L"b");
    // The whole canvas is plain background: the title and the critical value 3 are left out as
    // well.
    EXPECT_EQ(canvas.count(CHART_BACK), W() * H());
}

INSTANTIATE_TEST_SUITE_P(BothSizes, HistoryChart, testing::Bool());

}  // namespace

namespace {

TEST(HistoryExport, TheFileIsNamedByTheProfileAndTheTime)
{
    // SYSTEMTIME holds the weekday before the day, so 3 is the weekday and 16 the day.
    const SYSTEMTIME at = { 2026, 12, 3, 16, 9, 41, 7, 0 };
    const struct {
        std::wstring capt, want;
    } cases[] = {
        { L"Баланс", L"Баланс 2026-12-16 09-41.csv" },
        { L"a/b\\c:d*e?f\"g<h>i|j\x01", L"a_b_c_d_e_f_g_h_i_j_ 2026-12-16 09-41.csv" },
        { L"", L"2026-12-16 09-41.csv" },
        // 63 letters and a pair cut after its first half: the half goes too.
        { std::wstring(63, L'x') + L"\xD83D\xDE00", std::wstring(63, L'x') + L" 2026-12-16 09-41.csv" },
    };
    // Characters not allowed in file names and the control character each become an underscore,
    // and an empty caption leaves no leading space. The last caption is 65 units long; a cut at 64
    // would split the pair, so 63 remain.
    for (const auto& c : cases)
        EXPECT_EQ(HistoryFileName(c.capt.c_str(), at), c.want);
}

}  // namespace
