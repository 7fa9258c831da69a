#include "TodayItem.h"

#include "Clock.h"
#include "Image.h"
#include "Screen.h"
#include "SmsTextPaint.h"

#include <ScopedHandles.h>

#include "AnswerWatch.h"
#include "DisplayFormat.h"
#include "Settings.h"
#include "devicesound.h"
#include "nled.h"
#include "RuleClient.h"

#include <cwchar>

WCHAR g_szShown[2048];
bool g_bAlertLight = false;

namespace {

// The published text as it is being built during one paint.
size_t g_nShownLength = 0;

void PublishText(LPCWSTR text, size_t length)
{
    for (size_t i = 0; i < length && g_nShownLength < _countof(g_szShown) - 1; ++i) {
        // One line per item: the SMS's own line breaks and tabs become blanks.
        const WCHAR c = text[i];
        g_szShown[g_nShownLength++] = c < 0x20 ? L' ' : c;
    }
    g_szShown[g_nShownLength] = 0;
}

void PublishField(LPCWSTR text)
{
    PublishText(text, wcslen(text));
    if (g_nShownLength < _countof(g_szShown) - 1) {
        g_szShown[g_nShownLength++] = L'\t';
        g_szShown[g_nShownLength] = 0;
    }
}

// The values are older than the item's «Устаревает через» hours.
bool IsStale(const CProfile& profile, const CDisplayItem& item, unsigned long long now)
{
    if (item.Stale <= 0)
        return false;
    const unsigned long long sent = SentOrReceived(profile.Sent, profile.Time);
    return sent != 0 && now > sent && (now - sent) / 36000000000ULL >= static_cast<unsigned long long>(item.Stale);
}

// The profile's icon as large as the text beside it: a small icon (the 16-pixel one of
// the normal screen) doubled on the high-resolution screen, made once per icon loaded.
const CImage& ShownIcon()
{
    static CImage doubled;
    static HBITMAP doubledFrom = nullptr;
    static WCHAR doubledPath[_countof(g_Profile.Icon)] = L"";
    const CImage& icon = g_Profile.IconImage;
    if (!g_bHiRes || !icon.m_hBitmap || icon.m_Bitmap.bmWidth > 20)
        return icon;
    // A handle can be had again by another bitmap: the file's path goes with it.
    if (doubledFrom != icon.m_hBitmap || wcsncmp(doubledPath, g_Profile.Icon, _countof(doubledPath)) != 0
        || !doubled.m_hBitmap) {
        doubledFrom = icon.m_hBitmap;
        wcsncpy(doubledPath, g_Profile.Icon, _countof(doubledPath) - 1);
        if (!doubled.LoadScaled(icon, 2))
            return icon;
    }
    return doubled;
}

}  // namespace

COLORREF ShellColour(UINT which)
{
    return static_cast<COLORREF>(SendMessageW(GetParent(g_hwndItem), TODAYM_GETCOLOR, which, 0));
}

void PublishLine(LPCWSTR caption, LPCWSTR text, const ItemLook& look, bool unread, bool noAnswer)
{
    if (caption)
        PublishField(caption);
    PublishField(text);
    const struct {
        bool on;
        LPCWSTR word;
    } states[] = { { look.stale, L"stale" }, { look.critical, L"critical" }, { unread, L"unread" },
                   { noAnswer, L"no-answer" } };
    bool any = false;
    for (const auto& st : states) {
        if (!st.on)
            continue;
        if (any)
            PublishText(L",", 1);
        PublishText(st.word, wcslen(st.word));
        any = true;
    }
    if (!any)
        PublishText(L"current", 7);
    if (g_nShownLength < _countof(g_szShown) - 1) {
        g_szShown[g_nShownLength++] = L'\n';
        g_szShown[g_nShownLength] = 0;
    }
}

void ClearPublishedText()
{
    g_nShownLength = 0;
    g_szShown[0] = 0;
}

void JudgeDisplayItem(const CProfile& profile, const CDisplayItem& item, ItemLook& look)
{
    look.colour = item.ThClr ? ShellColour(TODAYCOLOR_TEXT) : item.Clr;
    look.critical = false;
    const unsigned long long now = NowTicks();
    if (item.Capt[0]) {
        DisplayReading reading;
        const float value = profile.FormatDisplayString(item.Capt, look.text, now, reading);
        look.critical = item.CrV != 0.0f && IsCriticalValue(value, item.CrV);
        if (look.critical)
            look.colour = item.CrClr;
    } else {
        lstrcpynW(look.text, profile.SMS, _countof(look.text));
    }
    look.stale = IsStale(profile, item, now);
    if (look.stale && !look.critical)
        look.colour = item.StClr;
}

UniqueFont CreateItemFont(const CDisplayItem& item, const LOGFONTW& base)
{
    LOGFONTW lf = base;
    lstrcpynW(lf.lfFaceName, item.FntN, LF_FACESIZE);
    lf.lfHeight = item.Fnt.bSize;
    lf.lfWeight = item.Fnt.bBold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = item.Fnt.bItalic;
    lf.lfQuality = item.Fnt.bSmooth ? CLEARTYPE_QUALITY : DEFAULT_QUALITY;
    return UniqueFont(CreateFontIndirectW(&lf));
}

bool NoAnswerShown()
{
    return g_AnswerWatch.Overdue(SteadySeconds(), g_Settings.NoAnsw);
}

// The mark beside the values of an SMS that was not read: a blue dot, ringed in white so
// that it stands out on a blue watermark at either size.
void DrawUnreadMark(HDC dc, const RECT& text)
{
    const int d = HiResPx(10, 18);
    const int x = text.right + HiResPx(3, 6), y = (text.top + text.bottom - d) / 2;
    UniqueBrush brush(CreateSolidBrush(RGB(0, 120, 215)));
    UniquePen pen(CreatePen(PS_SOLID, HiResPx(2, 3), RGB(255, 255, 255)));
    SelectedObject b(dc, brush.Get());
    SelectedObject p(dc, pen.Get());
    Ellipse(dc, x, y, x + d, y + d);
}

namespace {

// Draws one display item of the shown profile and measures it into Width and Height.
void PaintDisplayItem(HDC dc, CDisplayItem& item, const LOGFONTW& base)
{
    UniqueFont font = CreateItemFont(item, base);
    RECT r;
    {
        SelectedObject selected(dc, font.Get());

        ItemLook look;
        JudgeDisplayItem(g_Profile, item, look);
        PublishLine(nullptr, look.text, look, g_Profile.Unread, NoAnswerShown());

        // Measured without DT_VCENTER: with it, a zero-height box comes back about half a line
        // tall and the draw below would clip the line's top and bottom. SMS text is shown as
        // it came, so "&" is no mnemonic prefix.
        r = { item.Pos.x, item.Pos.y, item.Pos.x, item.Pos.y };
        DrawTextW(dc, look.text, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        if (r.right == r.left) {
            // An empty text still gets a box that can be grabbed and dragged.
            r.right = r.left + HiResPx(50, 100);
            r.bottom = r.top + item.Fnt.bSize;
        }
        if (item.Fnt.bItalic)
            r.right += 5;
        item.Width = static_cast<SHORT>(r.right - r.left);
        item.Height = static_cast<SHORT>(r.bottom - r.top);
        if (item.Pos.y + item.Height > g_nAutoHeight)
            g_nAutoHeight = item.Pos.y + item.Height;

        SetTextColor(dc, look.colour);
        DrawTextW(dc, look.text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (g_Profile.Unread && &item == &g_Profile.DisplayItems[0])
            DrawUnreadMark(dc, r);
    }  // the font is deselected before it is deleted
    font.Reset();
    if (g_bUnpinned)
        DrawFocusRect(dc, &r);
}

}  // namespace

bool IsCriticalValue(float value, float critical)
{
    return value < critical;
}

bool ShowsAge()
{
    if (GlanceShown())
        return GlanceShowsAge();
    for (int i = 0; i < g_Profile.DisplayItems.GetCount(); ++i) {
        const CDisplayItem& item = g_Profile.DisplayItems[i];
        if (item.Stale > 0 || wcsstr(item.Capt, L"%~"))
            return true;
    }
    return false;
}

void AlertCrossings()
{
    bool alert = false;
    const unsigned long long now = NowTicks();
    for (int i = 0; i < g_Profile.DisplayItems.GetCount(); ++i) {
        CDisplayItem& item = g_Profile.DisplayItems[i];
        if (!item.Alert || item.CrV == 0.0f || !item.Capt[0])
            continue;
        WCHAR text[260];
        DisplayReading reading;
        const float value = g_Profile.FormatDisplayString(item.Capt, text, now, reading);
        const bool hasReading = reading.numeric && !reading.empty;
        alert |= CrossingAlert(item.CrSide, hasReading, IsCriticalValue(value, item.CrV));
    }
    if (!alert)
        return;
    // Once however many items crossed: the sound, the vibrator and the notification light.
    LPCWSTR sound = g_Settings.AlertWAV[0] ? g_Settings.AlertWAV : g_Settings.WAV;
    if (sound[0])
        PlaySoundW(sound, nullptr, SND_FILENAME | SND_ASYNC);
    StartVibration(g_Settings.Vibro);
    NLED_SETTINGS_INFO info = {};
    info.LedNum = 0;
    info.OffOnBlink = 2;
    NLedSetDevice(NLED_SETTINGS_INFO_ID, &info);
    g_bAlertLight = true;
}

void PaintTodayItem(HDC hdc)
{
    RECT client;
    GetClientRect(g_hwndItem, &client);
    UniqueMemDC memDC(CreateCompatibleDC(hdc));
    UniqueBitmap canvas(CreateCompatibleBitmap(hdc, client.right, client.bottom));
    if (!memDC || !canvas)
        return;
    const HDC mem = memDC.Get();
    {
        SelectedObject selected(mem, canvas.Get());
        SetBkMode(mem, TRANSPARENT);

        if (g_bSelected) {
            UniqueBrush brush(CreateSolidBrush(ShellColour(TODAYCOLOR_HIGHLIGHT)));
            FillRect(mem, &client, brush.Get());
        } else {
            TODAYDRAWWATERMARKINFO info = { mem, client, g_hwndItem };
            SendMessageW(GetParent(g_hwndItem), TODAYM_DRAWWATERMARK, 0, reinterpret_cast<LPARAM>(&info));
        }

        LOGFONTW base;
        GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(base), &base);
        // The stock font's average width would force every item's font to it; each
        // item's face and size give its own width.
        base.lfWidth = 0;

        const int iconAt = HiResPx(2, 4);
        const CImage& icon = ShownIcon();
        AlphaBlendImage(icon, mem, iconAt, iconAt, 0, 0, -1, -1, 255);
        const LONG state = g_nSendState;
        if (state != SEND_NONE)
            DrawStripFrame(mem, g_hbmBadges.Get(), static_cast<int>(state));
        else if (NoAnswerShown())
            DrawStripFrame(mem, g_hbmBadges.Get(), BADGE_NO_ANSWER);
        ClearPublishedText();

        g_nAutoHeight = icon.m_Bitmap.bmHeight / 2 + HiResPx(4, 8);

        if (GlanceShown()) {
            PaintGlance(mem, client, base);
        } else if (g_Profile.DisplayItems.GetCount() == 0) {
            SetTextColor(mem, ShellColour(TODAYCOLOR_TEXT));
            RECT r = { HiResPx(28, 56), HiResPx(2, 4), client.right - HiResPx(2, 4), client.bottom };
            const int bottom = r.top + DrawWrappedSmsText(mem, g_Profile.SMS, r) + HiResPx(2, 4);
            if (bottom > g_nAutoHeight)
                g_nAutoHeight = bottom;
            PublishLine(nullptr, g_Profile.SMS, ItemLook{}, g_Profile.Unread, NoAnswerShown());
        } else {
            for (int i = 0; i < g_Profile.DisplayItems.GetCount(); ++i)
                PaintDisplayItem(mem, g_Profile.DisplayItems[i], base);
        }

        BitBlt(hdc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
    }
}
