#include "LearnDialog.h"

#include "Reading.h"
#include "InboxMessages.h"
#include "Learner.h"
#include "ListRows.h"
#include "Profile.h"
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

}  // namespace

CLearnDialog::CLearnDialog(CProfile* profile, const WCHAR* sms) : m_pProfile(profile)
{
    CopyField(m_szSms, sms ? sms : L"", _countof(m_szSms) - 1);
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
        SetWindowTextW(m_hwndText, m_szSms);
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
    m_pList.reset(new (std::nothrow) CPropList);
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
    int text = height - gap - (ResultRow + 1) * PropRowHeight() - HiResPx(12, 24);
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
    else if (msg == WM_NCDESTROY)
        RemoveWindowSubclass(hwnd, TextProc, 1);
    return result;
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
    if (start > end) {
        const int held = start;
        start = end;
        end = held;
    }
    if (start < 0)
        start = 0;
    if (end > length)
        end = length;
    if (start > length)
        start = length;
    m_nStart = -1;
    m_nLength = 0;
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
    return (letter >= L'a' && letter <= L'z') || (letter >= L'A' && letter <= L'Z');
}

void CLearnDialog::Refresh()
{
    WCHAR letter, type;
    Utf16 value[PARSE_VALUE_CHARS];
    if (!Variable(letter, type))
        Say(m_szResult, IDS_LEARN_BAD_VAR);
    else if (m_nNone)
        Say(m_szResult, IDS_LEARN_UNREAD);
    else if (m_nStart < 0)
        Say(m_szResult, m_szValue[0] || m_hwndText ? IDS_LEARN_NO_MARK : IDS_LEARN_HINT);
    else if (!LearnScanValue(m_szSms + m_nStart, m_nLength, LearnVariable{ letter, type }, value))
        Say(m_szResult, IDS_LEARN_BAD_MARK);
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
            Say(m_szResult, IDS_LEARN_BAD_VAR);
            return false;
        }
        if (!m_nNone && m_nStart < 0) {
            Say(m_szResult, IDS_LEARN_HINT);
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
        // A profile whose first templates these are shows the value, not its SMS cut short.
        if (before == 0 && set.count > 0 && p.DisplayItems.GetCount() == 0) {
            CDisplayItem item;
            item.SetDefaults();
            item.Capt[0] = L'%';
            item.Capt[1] = letter;
            item.Capt[2] = 0;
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
    // What cannot be learned stays on the screen, said, until the user changes it or cancels.
    if (Teach(true))
        EndDialog(m_hWnd, IDOK);
    return TRUE;
}

bool TeachFromSms(HWND list, CProfile& profile, const WCHAR* sms)
{
    CLearnDialog dialog(&profile, sms);
    const INT_PTR result = DoModal(&dialog, g_hInstance, CLearnDialog::IDD, nullptr);
    HWND host = list ? GetAncestor(list, GA_ROOT) : nullptr;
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
    const INT_PTR result = DoModal(&chooser, g_hInstance, IDD_CFG_PROPERTIES, nullptr);
    HWND host = list ? GetAncestor(list, GA_ROOT) : nullptr;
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
    CopyField(profile.Capt, sms.Sender, _countof(sms.Sender));
    return TeachFromSms(list, profile, sms.Text);
}
