/*
 * Lets the user edit a template and see what it does with the profile's last SMS. InitList ties
 * the editable rows to the template's own buffers and the read-only ones to m_szResult and
 * m_szRun. After a row is committed, WindowProc calls UpdateResult, which refills those two
 * buffers and has the list repainted.
 */
#include "TemplateDialog.h"

#include "Profile.h"
#include "Strings.h"
#include "TemplateResult.h"

#include <cwchar>

BOOL CTemplateDialog::InitList()
{
    SetTitle(IDS_TITLE_TEMPLATE);
    m_pList.reset(new (std::nothrow) CPropList);
    if (!m_pList || !AttachList())
        return FALSE;
    CPropList& list = *m_pList;
    // The order of these calls must agree with ResultRow and RunRow, which number the rows from 0.
    list.AddProperty(IDS_TPL_CAPT, m_pTemplate->Capt, 31, PIT_TEXT);
    list.AddProperty(IDS_KEYWORD, m_pTemplate->Numb, 31, PIT_TEXT);
    list.AddProperty(IDS_TPL_TEXT, m_pTemplate->Text, 259, PIT_TEXT);
    UpdateResult();
    list.AddProperty(IDS_TPL_RESULT, m_szResult, 259, PIT_TEXT, nullptr, nullptr, 0, nullptr, PIF_READONLY);
    list.AddProperty(IDS_TPL_RUN, m_szRun, 259, PIT_TEXT, nullptr, nullptr, 0, nullptr, PIF_READONLY);
    return TRUE;
}

void CTemplateDialog::UpdateResult()
{
    // A profile that has had no SMS yet holds the placeholder, which is nothing to match.
    const bool noSms = m_pProfile && (!m_pProfile->SMS[0] || wcscmp(m_pProfile->SMS, NO_DATA_TEXT) == 0);
    if (!m_pProfile) {
        m_szResult[0] = 0;
        m_szRun[0] = 0;
    } else if (noSms) {
        lstrcpynW(m_szResult, LoadStr(IDS_RESULT_NO_SMS), _countof(m_szResult));
        lstrcpynW(m_szRun, LoadStr(IDS_RESULT_NO_SMS), _countof(m_szRun));
    } else {
        ExplainTemplate(*m_pTemplate, m_pProfile->SMS, _countof(m_pProfile->SMS), m_szResult);
        ExplainProfileRun(*m_pProfile, m_pTemplate, m_pProfile->SMS, m_szRun);
    }
    // Runs last because it puts its note in front of whatever the branches above left in
    // m_szResult.
    NoteHiddenField(*m_pTemplate, m_szResult);
    if (m_pList && m_pList->GetHwnd())
        InvalidateRect(m_pList->GetHwnd(), nullptr, FALSE);
}

LRESULT CTemplateDialog::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Every committed row may change what the template takes.
    if (msg == WM_PL_ITEMCHANGED)
        UpdateResult();
    return CPropDialog::WindowProc(hwnd, msg, wParam, lParam);
}

BOOL CTemplateDialog::OnOtherCommand(UINT id)
{
    return id == IDM_APPLY;  // the edits are in the template already
}
