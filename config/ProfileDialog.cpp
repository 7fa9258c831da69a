/*
 * Lets the user edit one profile in a property list whose rows are told apart by position alone:
 * fixed properties first, then the action row, the templates and last the coverage rows. Taps and
 * drawing both turn a row number into a template index and pass what lies past the last template
 * to the coverage object. Template changes go straight into the shared profile, and SyncCoverage
 * then measures again and evens out the number of rows. The dialog fills the list, reloads the SMS
 * when the fields that select them change, and can start a lesson once it is shown.
 */
#include "ProfileDialog.h"

#include "TemplateResult.h"
#include "ListRows.h"
#include "Profile.h"
#include "Screen.h"
#include "Strings.h"
#include "TemplateDialog.h"

#include <commctrl.h>
#include <windowsx.h>

// --- CProfilePropList -----------------------------------------------------------------

void CProfilePropList::AddTemplate(int row)
{
    // Position is the index the new template will have. With 3 templates, row 10 gives 1 and a
    // negative row gives 3, the end.
    int position;
    if (row < 0)
        position = m_pProfile->Templates.GetCount();
    else if (row <= AddTemplateRow)
        return;
    else
        position = TemplateIndex(row);
    // Equal to the count is still a valid place, the end; beyond it the row belongs to the
    // coverage rows.
    if (position > m_pProfile->Templates.GetCount())
        return;

    // The dialog works on a local blank, so leaving it without OK leaves the array as it was.
    CParseTemplate blank = {};
    CTemplateDialog dialog(&blank, m_pProfile);
    if (RunPropertiesDialog(&dialog, m_hWnd) != IDOK)
        return;
    // Appended, then moved down to its place: the array only grows at its end.
    CRecordArray<CParseTemplate>& templates = m_pProfile->Templates;
    templates.Append(blank);
    // With A, B, C and position 1, the append gives A, B, C, N; swapping 2 with 3 and then 1 with
    // 2 leaves A, N, B, C.
    for (int t = templates.GetCount() - 1; t > position; --t)
        SwapTemplates(t - 1, t);
    // Rows hold no data and are drawn by index, so one more at the end is enough wherever the
    // template went; the repaint shows the shift.
    InsertItem(nullptr, -1);
    SyncCoverage();
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CProfilePropList::DeleteTemplate(int row)
{
    // The index is taken before the row goes. If the row was a coverage row, no template is
    // removed and SyncCoverage puts the missing row back.
    const int t = TemplateIndex(row);
    if (row <= AddTemplateRow || row >= GetCount())
        return;
    SendMessageW(m_hWnd, LVM_DELETEITEM, row, 0);
    if (t >= 0 && t < m_pProfile->Templates.GetCount())
        m_pProfile->Templates.Remove(t);
    SyncCoverage();
}

INT_PTR CProfilePropList::EditTemplate(int row)
{
    // Returns 0 without a dialog for a row that is no template. Otherwise the dialog gets a
    // pointer to the element inside the array, not to a copy.
    const int t = TemplateIndex(row);
    if (row <= AddTemplateRow || t >= m_pProfile->Templates.GetCount())
        return 0;
    CTemplateDialog dialog(&m_pProfile->Templates[t], m_pProfile);
    return RunPropertiesDialog(&dialog, m_hWnd);
}

void CProfilePropList::SwapTemplates(int a, int b)
{
    CRecordArray<CParseTemplate>& templates = m_pProfile->Templates;
    // RunCommand relies on this check: moving the first template up asks for index -1 and moving
    // the last one down asks for the count, and both are ignored.
    if (a < 0 || b < 0 || a >= templates.GetCount() || b >= templates.GetCount())
        return;
    const CParseTemplate held = templates[a];
    templates[a] = templates[b];
    templates[b] = held;
}

HMENU CProfilePropList::BuildMenu(int row) const
{
    const int count = m_pProfile->Templates.GetCount();
    return BuildListMenu(count > 1, TemplateIndex(row), count, true);
}

void CProfilePropList::RunCommand(UINT command, int row)
{
    const int t = TemplateIndex(row);
    switch (command) {
    case IDM_LIST_NEW:
        AddTemplate(row);
        break;
    case IDM_LIST_DELETE:
        DeleteTemplate(row);
        break;
    case IDM_LIST_UP:
        SwapTemplates(t - 1, t);
        break;
    case IDM_LIST_DOWN:
        SwapTemplates(t, t + 1);
        break;
    case IDM_LIST_PROPERTIES:
        EditTemplate(row);
        break;
    }
    // Runs after every command, even one that matched no case, because template order and content
    // both affect what the coverage reads.
    SyncCoverage();
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CProfilePropList::SyncCoverage()
{
    // Measured first, since RowCount below depends on the result. Without a window only the
    // figures are renewed.
    m_coverage.Measure(*m_pProfile);
    if (!m_hWnd)
        return;
    // With 3 templates and 4 coverage rows this is 8 + 1 + 3 + 4 = 16. Rows are added or dropped
    // at the end only, as their content follows from their index.
    const int rows = AddTemplateRow + 1 + m_pProfile->Templates.GetCount() + m_coverage.RowCount();
    while (GetCount() > rows)
        SendMessageW(m_hWnd, LVM_DELETEITEM, GetCount() - 1, 0);
    // A failed insert has to end the loop, or the count would never reach the target.
    while (GetCount() < rows)
        if (InsertItem(nullptr, -1) < 0)
            break;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

LRESULT CProfilePropList::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_LBUTTONDOWN) {
        const int row = HitRow(hwnd, lParam);
        if (row == AddTemplateRow) {
            // Any open editor is committed before the template dialog comes up.
            BeginEdit(-1);
            AddTemplate(-1);
            return 0;
        }
        if (row > AddTemplateRow) {
            BeginEdit(-1);
            // Zero or more means a coverage row, counted from 0: with 3 templates, row 12 has
            // index 3 and tail 0, the «Из СМС…» row.
            const int tail = TemplateIndex(row) - m_pProfile->Templates.GetCount();
            if (tail >= 0) {
                if (m_coverage.Tap(hwnd, tail, *m_pProfile))
                    SyncCoverage();
                return 0;
            }
            // On a template row a hold opens the menu and a plain tap opens the template's dialog.
            // The press is consumed either way and does not reach CPropList.
            if (IsHold(hwnd, lParam)) {
                HMENU menu = BuildMenu(row);
                const UINT command = TrackListMenu(hwnd, menu, { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
                if (menu)
                    DestroyMenu(menu);
                RunCommand(command, row);
            } else {
                EditTemplate(row);
                // The dialog's result is not looked at; the coverage is measured again however it
                // ended.
                SyncCoverage();
            }
            return 0;
        }
    }
    return CPropList::WindowProc(hwnd, msg, wParam, lParam);
}

BOOL CProfilePropList::DrawItem(const DRAWITEMSTRUCT* dis)
{
    const int row = static_cast<int>(dis->itemID);
    if (row <= AddTemplateRow)
        return CPropList::DrawItem(dis);
    const int t = TemplateIndex(row);
    // The same split as in WindowProc, so that a row is drawn as what a tap on it will do.
    if (t >= m_pProfile->Templates.GetCount()) {
        m_coverage.Draw(m_hWnd, dis, t - m_pProfile->Templates.GetCount());
        return TRUE;
    }
    const CParseTemplate& tpl = m_pProfile->Templates[t];
    WCHAR capt[32], numb[32], text[260], reads[64];
    CopyField(capt, tpl.Capt, _countof(tpl.Capt));
    CopyField(numb, tpl.Numb, _countof(tpl.Numb));
    CopyField(text, tpl.Text, _countof(tpl.Text));
    // What the template takes from the profile's last SMS.
    TemplateReads(tpl, m_pProfile->SMS, _countof(m_pProfile->SMS), reads);
    DrawRecordRow(m_hWnd, dis->hDC, dis->rcItem, row, HiResPx(2, 4), capt, numb, text, reads);
    return TRUE;
}

// --- CProfileDialog -------------------------------------------------------------------

BOOL CProfileDialog::InitList()
{
    SetTitle(IDS_TITLE_PROFILE);
    m_pList.reset(new (std::nothrow) CProfilePropList(m_pProfile));
    if (!m_pList || !AttachList())
        return FALSE;
    CPropList& list = *m_pList;
    CProfile& p = *m_pProfile;
    // The order fixes the row numbers: caption is row 0 and number row 1, which WindowProc tests
    // for, and the action row must come out as row 8, AddTemplateRow.
    list.AddProperty(IDS_PRF_CAPT, p.Capt, 31, PIT_TEXT);
    list.AddProperty(IDS_PHONE_NUMBER, p.Numb, 31, PIT_TEXT);
    list.AddProperty(IDS_KEYWORD, p.Fltr, 31, PIT_TEXT);
    list.AddProperty(IDS_PRF_ICON, p.Icon, 259, PIT_FILE);
    list.AddProperty(IDS_PRF_LOG, p.Log, 259, PIT_FILE);
    list.AddProperty(IDS_PRF_LOGTMPL, p.LogTmpl, 259, PIT_TEXT);
    list.AddProperty(IDS_PRF_SMS, p.SMS, 259, PIT_TEXT);
    list.AddProperty(IDS_PRF_ZERO, p.Zero, 31, PIT_TEXT);
    list.AddProperty(IDS_PRF_ADD_TEMPLATE, nullptr, 0, PIT_ACTION);
    for (int t = 0; t < p.Templates.GetCount(); ++t)
        list.InsertItem(nullptr, -1);
    // Load has to come before SyncCoverage, which only measures the SMS already read and adds rows
    // for them.
    GetProfileList()->Coverage().Load(p);
    GetProfileList()->SyncCoverage();
    return TRUE;
}

LRESULT CProfileDialog::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SHOWWINDOW && wParam && m_lesson != NoLesson) {
        // Once the dialog is up, so that the teaching dialog comes over it.
        PostMessageW(hwnd, WM_CFG_LEARN_NEWEST, 0, 0);
    } else if (msg == WM_PL_ITEMCHANGED && GetProfileList()) {
        // A new name or number: other SMS are the profile's; any other row may read them
        // otherwise (the reset set).
        if (wParam == 0 || wParam == 1)
            GetProfileList()->Coverage().Load(*m_pProfile);
        // Needed for every changed property, not only the first two, because the templates may now
        // read the same SMS differently.
        GetProfileList()->SyncCoverage();
    } else if (msg == WM_CFG_LEARN_NEWEST) {
        // The lesson is kept in a local and the member cleared before the teaching dialog runs, so
        // that a later WM_SHOWWINDOW does not start it again.
        const LessonAtStart lesson = m_lesson;
        m_lesson = NoLesson;
        CProfilePropList* list = GetProfileList();
        const bool taught = list && list->Coverage().TeachNewest(list->GetHwnd(), *m_pProfile);
        if (taught)
            list->SyncCoverage();
        if (lesson == LearnAndClose)
            EndDialog(hwnd, taught ? IDOK : IDCANCEL);
        return TRUE;
    }
    return CPropDialog::WindowProc(hwnd, msg, wParam, lParam);
}

void CProfileDialog::ReloadIcon()
{
    // An empty path selects the default icon. The image is loaded on Apply and OK, not while the
    // path is being edited.
    m_pProfile->IconImage.LoadFile(m_pProfile->Icon[0] ? m_pProfile->Icon : ICON_DEFAULT_PATH);
}

BOOL CProfileDialog::OnOtherCommand(UINT id)
{
    if (id != IDM_APPLY)
        return FALSE;
    // The fields are already in the profile, so only the icon image has to catch up with its path.
    ReloadIcon();
    return TRUE;
}

BOOL CProfileDialog::OnOK()
{
    ReloadIcon();
    EndDialog(m_hWnd, IDOK);
    return TRUE;
}
