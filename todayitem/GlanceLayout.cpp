#include "GlanceLayout.h"

#include "Screen.h"

#include <cwchar>
#include <cwctype>

namespace {

const WCHAR kEllipsis[] = L"\x2026";

// A blank between two digits groups a number's thousands («1 250.00»): no word ends there.
bool EndsWord(LPCWSTR text, int n, int length)
{
    if (n == length)
        return true;
    if (text[n] != L' ' || text[n - 1] == L' ')
        return false;
    return !(iswdigit(text[n - 1]) && n + 1 < length && iswdigit(text[n + 1]));
}

// The longest start of text (at most length characters) that fits `width` with «…» after
// it; with `words`, only a start that ends a word (the blanks after it dropped).
int FitStart(LPCWSTR text, int length, int width, bool words, const TextMeasure& measure)
{
    const int room = width - measure(kEllipsis, 1);
    if (room <= 0)
        return -1;
    int best = -1;
    for (int n = 1; n <= length; ++n) {
        if (words && !EndsWord(text, n, length))
            continue;
        if (measure(text, n) > room)
            break;
        best = n;
    }
    return best;
}

}  // namespace

int GlanceLeft() { return HiResPx(28, 56); }
int GlanceTop() { return HiResPx(2, 4); }
int GlanceDotSpace() { return HiResPx(16, 30); }
int GlanceGap() { return HiResPx(6, 12); }

int LayOutGlanceLines(const int* textHeights, int count, int minimum, GlanceLine* lines)
{
    const int row = HiResPx(16, 32);  // the icon's height: one line beside it at least
    const int spacing = HiResPx(1, 2);
    int y = GlanceTop();
    for (int i = 0; i < count; ++i) {
        lines[i].top = y;
        lines[i].height = textHeights[i] > row ? textHeights[i] : row;
        y += lines[i].height + spacing;
    }
    const int needed = (count > 0 ? y - spacing : y) + HiResPx(2, 4);
    return needed > minimum ? needed : minimum;
}

int GlanceLineAt(const GlanceLine* lines, int count, int y)
{
    for (int i = 0; i < count; ++i)
        if (y >= lines[i].top && y < lines[i].top + lines[i].height)
            return i;
    return -1;
}

GlanceFit FitGlanceLine(LPCWSTR name, LPCWSTR value, int width, const TextMeasure& measureName,
                        const TextMeasure& measureValue)
{
    GlanceFit fit = { 0, false, static_cast<int>(wcslen(value)), false };
    const int nameLength = static_cast<int>(wcslen(name));
    const int valueWidth = measureValue(value, fit.valueChars);
    if (valueWidth > width) {
        // Whole words of the value; a first word wider than the line stays whole (the
        // window clips it) rather than be cut.
        const int words = FitStart(value, fit.valueChars, width, true, measureValue);
        if (words > 0) {
            fit.valueChars = words;
            fit.valueEllipsis = true;
        }
        return fit;
    }
    const int room = width - valueWidth - (fit.valueChars > 0 ? GlanceGap() : 0);
    if (nameLength == 0 || room <= 0)
        return fit;
    if (measureName(name, nameLength) <= room) {
        fit.nameChars = nameLength;
        return fit;
    }
    int start = FitStart(name, nameLength, room, false, measureName);
    while (start > 0 && name[start - 1] == L' ')
        --start;
    if (start > 0) {
        fit.nameChars = start;
        fit.nameEllipsis = true;
    }
    return fit;
}
