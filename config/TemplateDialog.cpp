#include "TemplateDialog.h"

#include "Profile.h"
#include "TemplateResult.h"

BOOL CTemplateDialog::InitList()
{
    SetTitle(IDS_TITLE_TEMPLATE);
    m_pList.reset(new (std::nothrow) CPropList);
    if (!m_pList || !AttachList())
        return FALSE;
    CPropList& list = *m_pList;
    list.AddProperty(IDS_TPL_CAPT, m_pTemplate->Capt, 31, PIT_TEXT);
    list.AddProperty(IDS_KEYWORD, m_pTemplate->Numb, 31, PIT_TEXT);
    list.AddProperty(IDS_TPL_TEXT, m_pTemplate->Text, 259, PIT_TEXT);
    UpdateResult();
    list.AddProperty(IDS_TPL_RESULT, m_szResult, 259, PIT_TEXT, nullptr, nullptr, 0, nullptr, PIF_READONLY);
    return TRUE;
}

void CTemplateDialog::UpdateResult()
{
    if (m_pProfile)
        ExplainTemplate(*m_pTemplate, m_pProfile->SMS, _countof(m_pProfile->SMS), m_szResult);
    else
        m_szResult[0] = 0;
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
