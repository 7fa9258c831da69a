#include "LearnDialog.h"

#include "DisplayFormat.h"
#include "Reading.h"
#include "InboxMessages.h"
#include "Learner.h"
#include "ListRows.h"
#include "messagebox.h"
#include "Profile.h"
#include "ProfileAccounts.h"
#include "Screen.h"
#include "Strings.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cwchar>
#include <memory>
#include <new>
#include <vector>

namespace {

const WCHAR kTypes[3] = { L'm', L'f', L'w' };

IAccountProfiles* g_pAccountProfiles = nullptr;

// The learner's memory, made once: one dialog at a time uses it.
LearnWorkspace* Workspace()
{
    static std::unique_ptr<std::max_align_t[]> memory;
    static LearnWorkspace* ws = nullptr;
    if (!ws) {
        const size_t size = LearnWorkspaceSize();
        memory.reset(new (std::nothrow) std::max_align_t[size / sizeof(std::max_align_t) + 1]);
        if (memory)
            ws = LearnWorkspaceInit(memory.get(), (size / sizeof(std::max_align_t) + 1) * sizeof(std::max_align_t));
    }
    return ws;
}

template <size_t N>
void Say(WCHAR (&out)[N], UINT id)
{
    lstrcpynW(out, LoadStr(id), N);
}

UINT VerdictText(int verdict)
{
    switch (verdict) {
    case LEARN_WRONG:
        return IDS_LEARN_WRONG;
    case LEARN_UNREAD:
        return IDS_LEARN_UNREAD;
    case LEARN_BAD_MARK:
        return IDS_LEARN_BAD_MARK;
    case LEARN_NO_ANCHOR:
        return IDS_LEARN_NO_ANCHOR;
    case LEARN_CONFLICT:
        return IDS_LEARN_CONFLICT;
    default:
        return IDS_LEARN_FULL;
    }
}

// The dialog's rows: what comes out, the last, wrapped over the room below it rather than
// cut at the screen's edge.
class CLearnRows : public CPropList {
public:
    BOOL DrawItem(const DRAWITEMSTRUCT* dis) override
    {
        CPropList::DrawItem(dis);
        const CPropItem* item = GetItem(CLearnDialog::ResultRow);
        if (static_cast<int>(dis->itemID) != CLearnDialog::ResultRow || !item || !item->pValue)
            return TRUE;
        RECT client;
        GetClientRect(m_hWnd, &client);
        RECT rc = dis->rcItem;
        rc.top += (rc.bottom - rc.top) / 2;
        rc.bottom = client.bottom;
        FillRect(dis->hDC, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        rc.left += 4;
        rc.right -= 2;
        const int mode = SetBkMode(dis->hDC, TRANSPARENT);
        const COLORREF colour = SetTextColor(dis->hDC, RGB(150, 150, 150));
        DrawTextW(dis->hDC, static_cast<const WCHAR*>(item->pValue), -1, &rc, DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
        SetTextColor(dis->hDC, colour);
        SetBkMode(dis->hDC, mode);
        return TRUE;
    }
};

}  // namespace

CLearnDialog::CLearnDialog(CProfile* profile, const WCHAR* sms, const WCHAR* whole) : m_pProfile(profile)
{
    CopyField(m_szSms, sms ? sms : L"", _countof(m_szSms) - 1);
    // Shown whole only where it goes on from what the engine reads.
    const size_t n = wcslen(m_szSms);
    if (whole && wcsncmp(whole, m_szSms, n) == 0)
        m_whole.assign(whole, wcsnlen(whole, SMS_WHOLE_CHARS));
    else
        m_whole = m_szSms;
    Say(m_szResult, IDS_LEARN_HINT);
}

BOOL CLearnDialog::OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    m_hwndText = GetDlgItem(hwnd, IDC_LEARN_TEXT);
    // The text as large as the rows' values, on either screen.
    LOGFONTW lf = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    lf.lfHeight = -HiResPx(12, 24);
    lf.lfWidth = 0;
    m_font.Reset(CreateFontIndirectW(&lf));
    if (m_hwndText && m_font)
        SendMessageW(m_hwndText, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.Get()), FALSE);
    if (m_hwndText) {
        SetWindowTextW(m_hwndText, m_whole.c_str());
        SetWindowSubclass(m_hwndText, TextProc, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    SetWindowTextW(hwnd, LoadStr(IDS_LEARN_TITLE));
    CPropDialog::OnInitDialog(hwnd, wParam, lParam);
    // Nothing selected until the user selects: the focus goes to the list, not to the
    // text, which would select all of itself.
    if (m_pList && m_pList->GetHwnd())
        SetFocus(m_pList->GetHwnd());
    if (m_hwndText)
        SendMessageW(m_hwndText, EM_SETSEL, 0, 0);
    return FALSE;
}

BOOL CLearnDialog::InitList()
{
    m_pList.reset(new (std::nothrow) CLearnRows);
    if (!m_pList || !AttachList())
        return FALSE;
    static const int values[3] = { 0, 1, 2 };
    static LPCWSTR types[3], noYes[2];
    types[0] = LoadStr(IDS_LEARN_TYPE_MONEY);
    types[1] = LoadStr(IDS_LEARN_TYPE_NUMBER);
    types[2] = LoadStr(IDS_LEARN_TYPE_WORD);
    noYes[0] = LoadStr(IDS_NO);
    noYes[1] = LoadStr(IDS_YES);
    CPropList& list = *m_pList;
    list.AddProperty(IDS_LEARN_VALUE, m_szValue, 259, PIT_TEXT, nullptr, nullptr, 0, nullptr, PIF_READONLY);
    list.AddProperty(IDS_LEARN_VAR, m_szLetter, 1, PIT_TEXT);
    list.AddProperty(IDS_LEARN_TYPE, &m_nType, 0, PIT_CHOICE, types, values, 3);
    list.AddProperty(IDS_LEARN_NONE, &m_nNone, 0, PIT_CHOICE, noYes, values, 2);
    list.AddProperty(IDS_LEARN_RESULT, m_szResult, 259, PIT_TEXT, nullptr, nullptr, 0, nullptr, PIF_READONLY);
    return TRUE;
}

void CLearnDialog::Relayout()
{
    // The base fits the list to the free screen; the SMS text takes its upper part.
    CPropDialog::Relayout();
    if (!m_hwndText || !m_pList || !m_pList->GetHwnd())
        return;
    RECT rc;
    GetWindowRect(m_pList->GetHwnd(), &rc);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    // The rows all in view below the text, which keeps at least a third of the height.
    const int gap = HiResPx(3, 6);
    // Two lines more for what comes out, wrapped.
    int text = height - gap - (ResultRow + 1) * PropRowHeight() - HiResPx(12, 24) - 2 * HiResPx(13, 26);
    if (text < height / 3)
        text = height / 3;
    MoveWindow(m_hwndText, rc.left, rc.top, width, text, TRUE);
    MoveWindow(m_pList->GetHwnd(), rc.left, rc.top + text + gap, width, height - text - gap, TRUE);
}

LRESULT CALLBACK CLearnDialog::TextProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    CLearnDialog* self = reinterpret_cast<CLearnDialog*>(data);
    const LRESULT result = DefSubclassProc(hwnd, msg, wParam, lParam);
    // Only a stylus that went down here selects: the lift of the tap that opened the
    // dialog must not take the text as the value.
    if (msg == WM_LBUTTONDOWN)
        self->m_bPressed = true;
    else if ((msg == WM_LBUTTONUP && self->m_bPressed) || msg == WM_KEYUP) {
        self->m_bPressed = false;
        self->SelectionChanged();
    }
    else if (msg == WM_PAINT)
        self->MarkEngineEnd(hwnd);
    else if (msg == WM_VSCROLL || msg == WM_MOUSEWHEEL)
        InvalidateRect(hwnd, nullptr, TRUE);  // the bar moved with the text is drawn anew
    else if (msg == WM_NCDESTROY)
        RemoveWindowSubclass(hwnd, TextProc, 1);
    return result;
}

void CLearnDialog::MarkEngineEnd(HWND hwnd) const
{
    // A red bar where the engine stops reading, when the text goes on past it and that
    // place is in view.
    const size_t end = wcslen(m_szSms);
    if (m_whole.size() <= end)
        return;
    const LRESULT at = SendMessageW(hwnd, EM_POSFROMCHAR, end, 0);
    if (at == -1)
        return;
    const int x = static_cast<short>(LOWORD(at)), y = static_cast<short>(HIWORD(at));
    RECT client;
    GetClientRect(hwnd, &client);
    if (y < client.top || y >= client.bottom)
        return;
    TEXTMETRICW tm = {};
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, m_font ? static_cast<HGDIOBJ>(m_font.Get()) : GetStockObject(DEFAULT_GUI_FONT));
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    RECT bar = { x - HiResPx(1, 1), y, x + HiResPx(1, 2), y + tm.tmHeight };
    HBRUSH red = CreateSolidBrush(RGB(220, 0, 0));
    FillRect(dc, &bar, red);
    DeleteObject(red);
    ReleaseDC(hwnd, dc);
}

void CLearnDialog::SelectionChanged()
{
    DWORD start = 0, end = 0;
    SendMessageW(m_hwndText, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    Select(static_cast<int>(start), static_cast<int>(end));
}

void CLearnDialog::Select(int start, int end)
{
    const int length = static_cast<int>(wcslen(m_szSms));
    const int shown = static_cast<int>(m_whole.size());
    if (start > end) {
        const int held = start;
        start = end;
        end = held;
    }
    if (start < 0)
        start = 0;
    if (end > shown)
        end = shown;
    if (start > shown)
        start = shown;
    m_nStart = -1;
    m_nLength = 0;
    // Past what the engine reads no template can find a value: said, not taught.
    m_bPastEnd = shown > length && (start == end ? start >= length : end > length);
    if (m_bPastEnd) {
        m_szValue[0] = 0;
        Refresh();
        return;
    }
    WCHAR letter, type;
    if (start == end) {
        // A tap: the whole value under it, as the variable's scanner reads it. The caret
        // stands between two characters: the one after it, else the one before.
        int s = 0, n = 0;
        const LearnVariable var = { m_szLetter[0], kTypes[m_nType >= 0 && m_nType < 3 ? m_nType : 0] };
        if (Variable(letter, type)
            && ((start < length && LearnValueAt(m_szSms, length, start, var, s, n) && n > 0)
                || (start > 0 && LearnValueAt(m_szSms, length, start - 1, var, s, n) && n > 0))) {
            m_nStart = s;
            m_nLength = n;
        }
    } else {
        m_nStart = start;
        m_nLength = end - start;
    }
    if (m_hwndText && m_nStart >= 0)
        SendMessageW(m_hwndText, EM_SETSEL, m_nStart, m_nStart + m_nLength);
    if (m_nStart >= 0) {
        CopyField(m_szValue, m_szSms + m_nStart, static_cast<size_t>(m_nLength));
        m_nNone = 0;
    } else {
        m_szValue[0] = 0;
    }
    Refresh();
}

bool CLearnDialog::Variable(WCHAR& letter, WCHAR& type) const
{
    letter = m_szLetter[0];
    type = kTypes[m_nType >= 0 && m_nType < 3 ? m_nType : 0];
    // A variable named by a built-in escape's letter is read but never shown.
    return ((letter >= L'a' && letter <= L'z') || (letter >= L'A' && letter <= L'Z')) && !IsBuiltInEscape(letter);
}

void CLearnDialog::SayBadMark(WCHAR type)
{
    // A word where a number is wanted: said with what was selected and what it is not.
    if (type == L'w')
        Say(m_szResult, IDS_LEARN_BAD_MARK);
    else if (m_nStart < 0)
        Say(m_szResult, IDS_LEARN_PICK_NUMBER);
    else {
        WCHAR shown[40];
        lstrcpynW(shown, m_szValue, _countof(shown));
        swprintf(m_szResult, _countof(m_szResult), LoadStr(IDS_LEARN_NOT_NUMBER), shown,
                 LoadStr(type == L'm' ? IDS_LEARN_TYPE_MONEY : IDS_LEARN_TYPE_NUMBER));
    }
}

void CLearnDialog::SayBadVariable(WCHAR letter)
{
    if (IsBuiltInEscape(letter))
        swprintf(m_szResult, _countof(m_szResult), LoadStr(IDS_LEARN_BUILTIN_VAR), letter, letter);
    else
        Say(m_szResult, IDS_LEARN_BAD_VAR);
}

void CLearnDialog::Refresh()
{
    WCHAR letter, type;
    Utf16 value[PARSE_VALUE_CHARS];
    if (!Variable(letter, type))
        SayBadVariable(letter);
    else if (m_bPastEnd && !m_nNone)
        swprintf(m_szResult, _countof(m_szResult), LoadStr(IDS_LEARN_PAST_END), static_cast<int>(wcslen(m_szSms)));
    else if (m_nNone)
        Say(m_szResult, IDS_LEARN_UNREAD);
    else if (m_nStart < 0)
        Say(m_szResult, m_szValue[0] || m_hwndText ? IDS_LEARN_NO_MARK : IDS_LEARN_HINT);
    else if (!LearnScanValue(m_szSms + m_nStart, m_nLength, LearnVariable{ letter, type }, value))
        SayBadMark(type);
    else
        swprintf(m_szResult, _countof(m_szResult), LoadStr(IDS_LEARN_WILL_READ), letter, value);
    if (m_pList && m_pList->GetHwnd())
        InvalidateRect(m_pList->GetHwnd(), nullptr, FALSE);
}

bool CLearnDialog::Teach(bool commit)
{
    const bool ok = [&] {
        WCHAR letter, type;
        if (!Variable(letter, type)) {
            SayBadVariable(letter);
            return false;
        }
        if (!m_nNone && m_bPastEnd) {
            swprintf(m_szResult, _countof(m_szResult), LoadStr(IDS_LEARN_PAST_END), static_cast<int>(wcslen(m_szSms)));
            return false;
        }
        if (!m_nNone && m_nStart < 0) {
            if (type == L'w')
                Say(m_szResult, IDS_LEARN_HINT);
            else
                SayBadMark(type);
            return false;
        }
        LearnWorkspace* ws = Workspace();
        CProfile& p = *m_pProfile;
        if (!ws || p.Templates.GetCount() > LEARN_MAX_TEMPLATES) {
            Say(m_szResult, IDS_LEARN_FULL);
            return false;
        }
        // The examples taught before for every variable (a template for this one must not
        // break another's), then this SMS (taught anew for this variable when it was).
        const size_t length = wcslen(m_szSms);
        std::vector<LearnExample> examples;
        for (int k = 0; k < p.Examples.GetCount(); ++k) {
            const CTaughtExample& e = p.Examples[k];
            const size_t n = BoundedLength(e.Text, _countof(e.Text));
            const bool same = e.Var[0] == letter && e.Var[1] == type;
            if (same && n == length && wmemcmp(e.Text, m_szSms, n) == 0)
                continue;
            examples.push_back({ e.Text, n, e.Start < 0 ? LEARN_NO_VALUE : e.Start, e.Length,
                                 LearnVariable{ e.Var[0], e.Var[1] } });
        }
        examples.push_back({ m_szSms, length, m_nNone ? LEARN_NO_VALUE : m_nStart, m_nNone ? 0 : m_nLength });
        if (examples.size() > LEARN_MAX_EXAMPLES) {
            Say(m_szResult, IDS_LEARN_FULL);
            return false;
        }
        static LearnedSet set;
        ToLearnedSet(p.Templates, set);
        const int before = set.count;
        LearnOutcome outcome = {};
        const int verdict = LearnAddExample(*ws, LearnVariable{ letter, type }, p.Zero, BoundedLength(p.Zero, _countof(p.Zero)),
                                            examples.data(), static_cast<int>(examples.size()), set, outcome);
        if (verdict != LEARN_READ) {
            if (verdict == LEARN_WRONG)
                swprintf(m_szResult, _countof(m_szResult), LoadStr(IDS_LEARN_WRONG), outcome.value);
            else if (verdict == LEARN_BAD_MARK)
                SayBadMark(type);
            else
                Say(m_szResult, VerdictText(verdict));
            return false;
        }
        if (m_nNone)
            swprintf(m_szResult, _countof(m_szResult), LoadStr(IDS_LEARN_READS_NOTHING), set.count, set.count - before);
        else
            swprintf(m_szResult, _countof(m_szResult), LoadStr(IDS_LEARN_READS), letter, outcome.value, set.count,
                     set.count - before);
        if (!commit)
            return true;

        FromLearnedSet(set, p.Templates);
        while (const CTaughtExample* taught = FindExample(p, m_szSms, length))
            p.Examples.Remove(static_cast<int>(taught - &p.Examples[0]));
        CTaughtExample example = {};
        CopyBounded(example.Text, m_szSms, length);
        example.Start = m_nNone ? -1 : m_nStart;
        example.Length = m_nNone ? 0 : m_nLength;
        example.Var[0] = letter;
        example.Var[1] = type;
        p.Examples.Append(example);
        // A profile whose first templates these are shows the value, not its SMS cut short:
        // after the profile's name, with the currency the SMS writes beside it, as large as
        // the sample's balance, so that two banks are told apart at a glance.
        if (before == 0 && set.count > 0 && p.DisplayItems.GetCount() == 0) {
            CDisplayItem item;
            item.SetDefaults();
            WCHAR currency[8] = L"";
            if (!m_nNone)
                SmsCurrency(m_szSms, m_nStart, m_nLength, currency);
            swprintf(item.Capt, _countof(item.Capt), currency[0] ? L"%%C %%%lc %ls" : L"%%C %%%lc", letter, currency);
            item.Fnt.bSize = static_cast<BYTE>(HiResPx(15, 30));
            item.Fnt.bBold = 1;
            item.Pos.y = static_cast<SHORT>(HiResPx(1, 2));
            p.DisplayItems.Append(item);
        }
        // The template rows and the template dialog show what they take from it.
        CopyBounded(p.SMS, m_szSms, length);
        return true;
    }();
    if (m_pList && m_pList->GetHwnd())
        InvalidateRect(m_pList->GetHwnd(), nullptr, FALSE);
    return ok;
}

LRESULT CLearnDialog::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PL_ITEMCHANGED) {
        if (static_cast<int>(wParam) == VarRow || static_cast<int>(wParam) == TypeRow) {
            // The same characters may read otherwise for another type.
            if (m_nStart >= 0 && m_hwndText)
                Select(m_nStart, m_nStart + m_nLength);
        }
        Refresh();
    }
    return CPropDialog::WindowProc(hwnd, msg, wParam, lParam);
}

HWND CLearnDialog::CommitFocusWindow(HWND hwnd) const
{
    // The list takes the focus, as the dialog would hand it to the text, which selects all
    // of itself.
    return m_pList && m_pList->GetHwnd() ? m_pList->GetHwnd() : hwnd;
}

BOOL CLearnDialog::OnOtherCommand(UINT id)
{
    if (id != IDM_APPLY)
        return FALSE;
    Teach(false);
    if (m_hwndText && m_nStart >= 0)
        SendMessageW(m_hwndText, EM_SETSEL, m_nStart, m_nStart + m_nLength);
    return TRUE;
}

BOOL CLearnDialog::OnOK()
{
    if (m_pList && m_pList->GetHwnd() && GetFocus() != m_pList->GetHwnd())
        SetFocus(m_pList->GetHwnd());
    // An SMS about another card or account than those taught: the user chooses whether it
    // gets a profile of its own, with its own balance and history.
    CProfile* const original = m_pProfile;
    CProfile* separate = nullptr;
    AccountMark mark, taught;
    if (g_pAccountProfiles && !m_nNone && m_nStart >= 0 && NewAccountOf(*original, m_szSms, mark, taught)) {
        WCHAR text[320];
        swprintf(text, _countof(text), LoadStr(IDS_ACCOUNT_ASK), mark.text, taught.text, mark.text);
        const int answer = MessageBoxW(m_hWnd, text, LoadStr(IDS_ACCOUNT_TITLE), MB_YESNOCANCEL);
        if (answer == IDCANCEL)
            return TRUE;
        if (answer == IDYES && (separate = g_pAccountProfiles->AddBefore(*original, mark)) != nullptr)
            m_pProfile = separate;
    }
    // What cannot be learned stays on the screen, said, until the user changes it or cancels.
    if (Teach(true)) {
        EndDialog(m_hWnd, IDOK);
        return TRUE;
    }
    if (separate) {
        m_pProfile = original;
        g_pAccountProfiles->Drop(separate);
    }
    return TRUE;
}

IAccountProfiles* SetAccountProfiles(IAccountProfiles* profiles)
{
    IAccountProfiles* before = g_pAccountProfiles;
    g_pAccountProfiles = profiles;
    return before;
}

bool TeachFromSms(HWND list, CProfile& profile, const WCHAR* sms, const WCHAR* whole)
{
    CLearnDialog dialog(&profile, sms, whole);
    // Owned by the window under it, which stays disabled meanwhile: a second lesson asked
    // for from the Today item finds it open.
    HWND host = list ? GetAncestor(list, GA_ROOT) : nullptr;
    const INT_PTR result = DoModal(&dialog, g_hInstance, CLearnDialog::IDD, host);
    if (host && IsWindow(host))
        SetForegroundWindow(host);
    if (list)
        InvalidateRect(list, nullptr, FALSE);
    return result == IDOK;
}

// --- the SMS chooser -------------------------------------------------------------------

namespace {

class CSmsRows : public CPropList {
public:
    CSmsRows(const StoredSms* sms, int count, const CProfile* profile) : m_sms(sms), m_count(count), m_profile(profile) {}

    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_LBUTTONDOWN) {
            const int row = HitRow(hwnd, lParam);
            if (row >= 0 && row < m_count) {
                chosen = row;
                EndDialog(GetParent(hwnd), IDOK);
            }
            return 0;
        }
        return CPropList::WindowProc(hwnd, msg, wParam, lParam);
    }
    BOOL DrawItem(const DRAWITEMSTRUCT* dis) override
    {
        const int row = static_cast<int>(dis->itemID);
        if (row < 0 || row >= m_count)
            return TRUE;
        const StoredSms& s = m_sms[row];
        WCHAR when[32], state[64] = L"";
        FormatSmsTime(s, when);
        if (m_profile) {
            const SmsReading r = ReadSms(*m_profile, s.Text);
            if (CountsAsRead(r.state))
                CopyField(state, r.value, _countof(r.value));
            else
                lstrcpynW(state, LoadStr(r.state == READING_WRONG ? IDS_SMS_WRONG : IDS_SMS_UNREAD), _countof(state));
        }
        DrawRecordRow(m_hWnd, dis->hDC, dis->rcItem, row, HiResPx(2, 4), s.Sender, when, s.Text, state);
        return TRUE;
    }

    int chosen = -1;

private:
    const StoredSms* m_sms;
    int m_count;
    const CProfile* m_profile;
};

class CSmsChooser : public CPropDialog {
public:
    CSmsChooser(const StoredSms* sms, int count, const CProfile* profile) : m_sms(sms), m_count(count), m_profile(profile) {}

    BOOL OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam) override
    {
        SetWindowTextW(hwnd, LoadStr(IDS_PICK_TITLE));
        return CPropDialog::OnInitDialog(hwnd, wParam, lParam);
    }
    BOOL InitList() override
    {
        m_pList.reset(new (std::nothrow) CSmsRows(m_sms, m_count, m_profile));
        if (!m_pList || !AttachList())
            return FALSE;
        for (int i = 0; i < m_count; ++i)
            m_pList->InsertItem(nullptr, -1);
        return TRUE;
    }
    BOOL OnCommand(HWND, WPARAM wParam, LPARAM) override
    {
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
            // Only a tap on an SMS chooses one.
            return OnCancel();
        }
        return TRUE;
    }
    int Chosen() const { return m_pList ? static_cast<CSmsRows*>(m_pList.get())->chosen : -1; }

private:
    const StoredSms* m_sms;
    int m_count;
    const CProfile* m_profile;
};

}  // namespace

bool ChooseSms(HWND list, const StoredSms* sms, int count, const CProfile* profile, int& chosen)
{
    chosen = -1;
    if (count <= 0) {
        MessageBoxW(list ? GetAncestor(list, GA_ROOT) : nullptr, LoadStr(IDS_PICK_EMPTY), LoadStr(IDS_PICK_TITLE), MB_OK);
        return false;
    }
    CSmsChooser chooser(sms, count, profile);
    HWND host = list ? GetAncestor(list, GA_ROOT) : nullptr;
    const INT_PTR result = DoModal(&chooser, g_hInstance, IDD_CFG_PROPERTIES, host);
    if (host && IsWindow(host))
        SetForegroundWindow(host);
    chosen = chooser.Chosen();
    return result == IDOK && chosen >= 0 && chosen < count;
}

bool TeachNewProfile(HWND list, CProfile& profile)
{
    std::vector<StoredSms> inbox;
    ReadInboxSms(inbox);
    int chosen = -1;
    if (!ChooseSms(list, inbox.data(), static_cast<int>(inbox.size()), nullptr, chosen))
        return false;
    const StoredSms& sms = inbox[chosen];
    CopyField(profile.Numb, sms.Sender, _countof(sms.Sender));
    NewProfileName(sms, profile.Capt);
    return TeachFromSms(list, profile, sms.Text, sms.Whole.c_str());
}

// --- what a new profile is called and shows -------------------------------------------

void NewProfileName(const StoredSms& sms, WCHAR (&name)[32])
{
    if (SmsSelfName(sms.Text, name))
        return;
    // The store names the sender by the number itself when it knows no contact for it.
    const WCHAR* from = sms.Name[0] && wcsncmp(sms.Name, sms.Sender, _countof(sms.Name)) != 0 ? sms.Name
                                                                                               : sms.Sender;
    CopyField(name, from, _countof(sms.Name));
}

bool SmsSelfName(const WCHAR* sms, WCHAR (&name)[32])
{
    name[0] = 0;
    if (!sms || !IsCharAlphaW(sms[0]))
        return false;
    size_t n = 0;
    while (n < _countof(name) - 1 && sms[n] && (IsCharAlphaNumericW(sms[n]) || wcschr(L"-._", sms[n])))
        ++n;
    if (n < 2 || sms[n] != L':')
        return false;
    // «Balans: 100» names the value that follows, not the sender.
    const WCHAR* after = sms + n + 1;
    while (*after == L' ')
        ++after;
    if (!IsCharAlphaW(*after))
        return false;
    wmemcpy(name, sms, n);
    name[n] = 0;
    return true;
}

namespace {

const WCHAR kCurrencySigns[] = L"\u20bd\u20ac$\u00a3\u00a5\u20b8\u20b4\u20b9";

// A currency's letters: an ISO code (three capitals) or an abbreviation the banks write.
bool IsCurrencyWord(const WCHAR* word, int n)
{
    if (n == 3 && word[0] >= L'A' && word[0] <= L'Z' && word[1] >= L'A' && word[1] <= L'Z' && word[2] >= L'A'
        && word[2] <= L'Z')
        return true;
    static const WCHAR* const known[] = { L"rub", L"rur", L"руб", L"р", L"грн", L"тг", L"сум", L"сом" };
    for (const WCHAR* k : known)
        if (static_cast<int>(wcslen(k)) == n && _wcsnicmp(k, word, n) == 0)
            return true;
    return false;
}

template <size_t N>
void Take(WCHAR (&out)[N], const WCHAR* from, int n)
{
    n = n < static_cast<int>(N) - 1 ? n : static_cast<int>(N) - 1;
    wmemcpy(out, from, n);
    out[n] = 0;
}

}  // namespace

void SmsCurrency(const WCHAR* sms, int start, int length, WCHAR (&currency)[8])
{
    currency[0] = 0;
    const int total = sms ? static_cast<int>(wcsnlen(sms, 4096)) : 0;
    if (start < 0 || length <= 0 || start + length > total)
        return;
    // After the value: one space at most, then the letters or the sign.
    int p = start + length;
    if (p < total && sms[p] == L' ')
        ++p;
    if (p < total && wcschr(kCurrencySigns, sms[p])) {
        Take(currency, sms + p, 1);
        return;
    }
    int q = p;
    while (q < total && q - p <= 4 && IsCharAlphaW(sms[q]))
        ++q;
    if (q > p && IsCurrencyWord(sms + p, q - p)) {
        // «руб.» keeps its point; «RUB.» ends a sentence.
        if (q < total && sms[q] == L'.' && IsCharLowerW(sms[q - 1]))
            ++q;
        Take(currency, sms + p, q - p);
        return;
    }
    // Before it: the sign or the letters, a space or a point between.
    int e = start;
    if (e > 0 && (sms[e - 1] == L' ' || sms[e - 1] == L'.'))
        --e;
    if (e > 0 && wcschr(kCurrencySigns, sms[e - 1])) {
        Take(currency, sms + e - 1, 1);
        return;
    }
    int b = e;
    while (b > 0 && e - b <= 4 && IsCharAlphaW(sms[b - 1]))
        --b;
    if (b < e && (b == 0 || !IsCharAlphaW(sms[b - 1])) && IsCurrencyWord(sms + b, e - b))
        Take(currency, sms + b, e - b);
}
