#include "TodayItem.h"

#include "GlanceLayout.h"
#include "ProfileStore.h"
#include "Screen.h"

#include <ScopedHandles.h>

#include <memory>
#include <vector>

bool g_bProfileOpened = false;

namespace {

// Every profile as the one-profile view would show it, read from the store once and
// kept until its SMS or the configuration changes: a paint reads no folder again.
struct KeptProfile {
    std::unique_ptr<CProfile> profile;  // null: no such profile (its key is missing)
    bool fresh = false;
};
std::vector<KeptProfile> g_Kept;

// The lines as last painted, with the number of each line's profile.
std::vector<GlanceLine> g_Lines;
std::vector<int> g_LineProfiles;

const CProfile* KeptProfileAt(int n)
{
    KeptProfile& kept = g_Kept[static_cast<size_t>(n)];
    if (!kept.fresh) {
        // Read from a whole set only: while an Apply writes, the line keeps what it had
        // and is read at the next paint.
        const CProfilesLock lock(StoreParty::Item);
        if (!lock.Held())
            return kept.profile.get();
        kept.fresh = true;
        kept.profile.reset(new CProfile);
        if (!kept.profile->Load(n)) {
            kept.profile.reset();
            return nullptr;
        }
        // The newest SMS, judged as the one-profile view judges it when it shows it; the
        // values read are stored as it stores them, so that a later SMS not read keeps
        // them (the signal of this one may have named another profile).
        CProfile& p = *kept.profile;
        p.SMS_N = HIST_NEWEST;
        if (p.ReadMessage() && p.AcceptNewest(p.LastReading))
            SaveShownProfile(p, SHOWN_MESSAGE);
    }
    return kept.profile.get();
}

// The display item a profile's line shows: its first, or, with none, its SMS text in
// the theme's colour and the default font.
const CDisplayItem& LineItem(const CProfile& profile, CDisplayItem& plain)
{
    if (profile.DisplayItems.GetCount() > 0)
        return profile.DisplayItems[0];
    plain.SetDefaults();
    return plain;
}

TextMeasure MeasureIn(HDC dc, HFONT font)
{
    return [dc, font](LPCWSTR text, int n) {
        SelectedObject selected(dc, font);
        SIZE size = {};
        GetTextExtentPoint32W(dc, text, n, &size);
        return static_cast<int>(size.cx);
    };
}

// A start of text, with «…» after it when cut.
void CutText(WCHAR (&out)[262], LPCWSTR text, int chars, bool ellipsis)
{
    lstrcpynW(out, text, chars + 1 < 260 ? chars + 1 : 260);
    if (ellipsis)
        wcscat(out, L"\x2026");
}

// One line as it is being painted.
struct Line {
    const CProfile* profile;
    int number;
    ItemLook look;
    UniqueFont valueFont;
    UniqueFont nameFont;
};

}  // namespace

void PaintGlance(HDC dc, const RECT& client, const LOGFONTW& base)
{
    const int count = g_Settings.Groups > 0 ? g_Settings.Groups : 0;
    if (g_Kept.size() != static_cast<size_t>(count))
        g_Kept.resize(static_cast<size_t>(count));

    std::vector<Line> lines;
    std::vector<int> heights;
    lines.reserve(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n) {
        const CProfile* profile = KeptProfileAt(n);
        if (!profile)
            continue;
        lines.emplace_back();
        Line& line = lines.back();
        line.profile = profile;
        line.number = n;
        CDisplayItem plain;
        const CDisplayItem& item = LineItem(*profile, plain);
        JudgeDisplayItem(*profile, item, line.look);
        line.valueFont = CreateItemFont(item, base);
        // The caption in the value's face and size, never bold or italic: it names, the
        // value stands out.
        CDisplayItem name = item;
        name.Fnt.bBold = 0;
        name.Fnt.bItalic = 0;
        line.nameFont = CreateItemFont(name, base);
        SelectedObject selected(dc, line.valueFont.Get());
        TEXTMETRICW tm = {};
        GetTextMetricsW(dc, &tm);
        heights.push_back(tm.tmHeight);
    }

    g_Lines.assign(lines.size(), GlanceLine{});
    g_LineProfiles.assign(lines.size(), -1);
    const int needed = LayOutGlanceLines(heights.data(), static_cast<int>(lines.size()), g_nAutoHeight, g_Lines.data());
    g_nAutoHeight = needed;

    const int left = GlanceLeft();
    const int right = client.right - GlanceDotSpace();
    const COLORREF nameColour = ShellColour(TODAYCOLOR_TEXT);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const GlanceLine& at = g_Lines[i];
        g_LineProfiles[i] = line.number;
        const bool noAnswer = NoAnswerShown() && g_AnswerWatch.AnsweredBy(line.profile->Numb);
        PublishLine(line.profile->Capt, line.look.text, line.look, line.profile->Unread, noAnswer);

        const GlanceFit fit = FitGlanceLine(line.profile->Capt, line.look.text, right - left,
                                            MeasureIn(dc, line.nameFont.Get()), MeasureIn(dc, line.valueFont.Get()));
        WCHAR text[262];
        CutText(text, line.look.text, fit.valueChars, fit.valueEllipsis);
        RECT value = { left, at.top, right, at.top + at.height };
        {
            SelectedObject selected(dc, line.valueFont.Get());
            RECT measured = value;
            DrawTextW(dc, text, -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            // Right-aligned when it fits; a first word wider than the line starts at the left.
            const int width = measured.right - measured.left;
            if (width <= right - left)
                value.left = right - width;
            value.right = value.left + width;
            SetTextColor(dc, line.look.colour);
            DrawTextW(dc, text, -1, &value, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
        if (line.profile->Unread)
            DrawUnreadMark(dc, value);
        if (fit.nameChars > 0) {
            CutText(text, line.profile->Capt, fit.nameChars, fit.nameEllipsis);
            SelectedObject selected(dc, line.nameFont.Get());
            RECT name = { left, at.top, value.left, at.top + at.height };
            SetTextColor(dc, nameColour);
            DrawTextW(dc, text, -1, &name, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
    }
}

bool GlanceShowsAge()
{
    for (const KeptProfile& kept : g_Kept) {
        if (!kept.profile || kept.profile->DisplayItems.GetCount() == 0)
            continue;
        const CDisplayItem& item = kept.profile->DisplayItems[0];
        if (item.Stale > 0 || wcsstr(item.Capt, L"%~"))
            return true;
    }
    return false;
}

int GlanceProfileAt(int y)
{
    const int line = GlanceLineAt(g_Lines.data(), static_cast<int>(g_Lines.size()), y);
    return line < 0 ? -1 : g_LineProfiles[static_cast<size_t>(line)];
}

void ForgetGlanceProfiles()
{
    for (KeptProfile& kept : g_Kept)
        kept.fresh = false;
}

void OpenProfileFromGlance(int n)
{
    {
        const CProfilesLock lock(StoreParty::Item);
        if (!lock.Held())
            return;  // an Apply is writing the profiles: the user taps again
        g_bProfileOpened = true;
        g_Settings.Group = n;
        if (!g_Profile.Load(n)) {
            g_Settings.Group = 0;
            g_Profile.Load(0);
        }
        SaveItemSettings(g_Settings, ITEM_GROUP);
    }
    ReadShownMessage();
}

void ReturnToGlance()
{
    g_bProfileOpened = false;
    // What was changed meanwhile (display items, the SMS read) is read anew.
    ForgetGlanceProfiles();
}
