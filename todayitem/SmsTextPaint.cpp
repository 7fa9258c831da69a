/*
 * Measures the text wrapped to the box's width, cuts it by binary search when it is taller than
 * the line limit, and draws the result. Measuring and drawing share the same wrap flags, so the
 * returned height matches what is drawn; box.bottom plays no part.
 */
#include "SmsTextPaint.h"

#include <cwchar>

namespace {

const UINT kWrap = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;

int WrappedHeight(HDC dc, const WCHAR* text, int length, int width)
{
    RECT r = { 0, 0, width, 0 };
    DrawTextW(dc, text, length, &r, kWrap | DT_CALCRECT);
    return r.bottom - r.top;
}

}  // namespace

int DrawWrappedSmsText(HDC dc, const WCHAR* text, const RECT& box)
{
    const int width = box.right - box.left;
    const int length = static_cast<int>(wcsnlen(text, 259));
    if (width <= 0 || length == 0)
        return 0;
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc, &tm);
    const int limit = SMS_TEXT_MAX_LINES * (tm.tmHeight > 0 ? tm.tmHeight : 1);

    // At most 259 characters and the «…» make 260; each call gets an explicit length, so no
    // terminator is written.
    WCHAR shown[262];
    wmemcpy(shown, text, length);
    int shownLength = length;
    int height = WrappedHeight(dc, shown, shownLength, width);
    if (height > limit) {
        // The longest start of the text that fits the lines with «…» after it.
        int low = 0, high = length;
        while (low < high) {
            // Rounded up so that low = mid advances: with low 3 and high 4, mid is 4; rounded down
            // it would stay 3 and never end.
            const int mid = (low + high + 1) / 2;
            wmemcpy(shown, text, mid);
            shown[mid] = 0x2026;
            if (WrappedHeight(dc, shown, mid + 1, width) <= limit)
                low = mid;
            else
                high = mid - 1;
        }
        // Cut at a blank where there is one, and without blanks before the «…».
        int cut = low;
        while (cut > 0 && text[cut - 1] == L' ')
            --cut;
        wmemcpy(shown, text, cut);
        shown[cut] = 0x2026;
        shownLength = cut + 1;
        height = WrappedHeight(dc, shown, shownLength, width);
    }
    RECT r = { box.left, box.top, box.right, box.top + height };
    DrawTextW(dc, shown, shownLength, &r, kWrap);
    return height;
}
