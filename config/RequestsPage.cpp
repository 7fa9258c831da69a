/*
 * Shows the requests in the global settings as a list and edits each through a small dialog. Rows
 * carry no data, so each change to the array is matched by a row added, removed or redrawn, and
 * drawing looks the request up by its row number. A tap edits a request, while a hold, or a tap
 * outside the requests, opens the menu. The dialog edits its own copy and writes it back to the
 * request on Apply or OK.
 */
#include "RequestsPage.h"

#include "ListRows.h"
#include "Screen.h"
#include "Strings.h"
#include "Settings.h"

#include <commctrl.h>
#include <windowsx.h>

// --- CRequestList ---------------------------------------------------------------------

INT_PTR CRequestList::EditRequest(CRequest* request)
{
    CRequestDialog dialog(request);
    return RunPropertiesDialog(&dialog, m_hWnd);
}

HMENU CRequestList::BuildMenu(int row) const
{
    const int count = g_Settings.Requests.GetCount();
    // A press outside the requests still gets a menu, but with the flags for a tapped row off.
    // With one request, row 0 is valid yet the first flag stays false, as there is nothing to swap
    // it with.
    const bool valid = row >= 0 && row < count;
    return BuildListMenu(count > 1 && valid, row, count, valid);
}

int CRequestList::RecordCount() const
{
    return g_Settings.Requests.GetCount();
}

void CRequestList::NewRecord(int)
{
    // The row argument is ignored: a new request goes to the end, and only after OK.
    CRequest blank = {};
    if (EditRequest(&blank) == IDOK) {
        g_Settings.Requests.Append(blank);
        InsertItem(nullptr, -1);
    }
}

void CRequestList::DeleteRecord(int row)
{
    // The caller must pass the row of an existing request, as no range is checked here. Record and
    // list row go together to keep row i on request i.
    g_Settings.Requests.Remove(row);
    SendMessageW(m_hWnd, LVM_DELETEITEM, row, 0);
}

void CRequestList::SwapRecords(int a, int b)
{
    CRecordArray<CRequest>& requests = g_Settings.Requests;
    // Both indexes must be in range; unlike SwapTemplates in the profile list, this does not check
    // them.
    const CRequest held = requests[a];
    requests[a] = requests[b];
    requests[b] = held;
}

void CRequestList::EditRecord(int row)
{
    EditRequest(&g_Settings.Requests[row]);
}

LRESULT CRequestList::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_VSCROLL:
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        break;
    case WM_LBUTTONDOWN: {
        m_bHeld = false;
        const int row = HitRow(hwnd, lParam);
        if (IsHold(hwnd, lParam)) {
            // Set before the menu opens, so that the release belonging to this hold is swallowed
            // whenever it arrives and does not also open the editor.
            m_bHeld = true;
            OpenMenu(hwnd, lParam, row);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        if (m_bHeld) {
            m_bHeld = false;
            return 0;
        }
        // The tap acts on release, on the row under the release point, which may differ from the
        // one pressed.
        const int row = HitRow(hwnd, lParam);
        if (row >= 0 && row < g_Settings.Requests.GetCount()) {
            EditRequest(&g_Settings.Requests[row]);
            InvalidateRect(hwnd, nullptr, FALSE);
        } else {
            OpenMenu(hwnd, lParam, row);
        }
        return 0;
    }
    case WM_NCDESTROY:
        // Only this message takes the CPropList route; the others not consumed above go to
        // CallPrevious and skip CPropList's own handling.
        return CPropList::WindowProc(hwnd, msg, wParam, lParam);
    }
    return CallPrevious(hwnd, msg, wParam, lParam);
}

BOOL CRequestList::DrawItem(const DRAWITEMSTRUCT* dis)
{
    const int row = static_cast<int>(dis->itemID);
    // A row past the last request is drawn empty rather than reading outside the array.
    if (row >= g_Settings.Requests.GetCount()) {
        DrawRecordRow(m_hWnd, dis->hDC, dis->rcItem, row, 0, nullptr, nullptr, nullptr, nullptr);
        return TRUE;
    }
    const CRequest& r = g_Settings.Requests[row];
    WCHAR capt[32], numb[32], text[32];
    CopyField(capt, r.Capt, _countof(r.Capt));
    CopyField(numb, r.Numb, _countof(r.Numb));
    CopyField(text, r.Text, _countof(r.Text));
    DrawRecordRow(m_hWnd, dis->hDC, dis->rcItem, row, HiResPx(2, 4), capt, numb, text, nullptr);
    return TRUE;
}

// --- CRequestsPage --------------------------------------------------------------------

BOOL CRequestsPage::InitList()
{
    m_pList.reset(new (std::nothrow) CRequestList);
    if (!m_pList)
        return FALSE;
    if (AttachList())
        for (int i = 0; i < g_Settings.Requests.GetCount(); ++i)
            m_pList->InsertItem(nullptr, -1);
    return TRUE;
}

// --- CRequestDialog -------------------------------------------------------------------

BOOL CRequestDialog::InitList()
{
    SetTitle(IDS_TITLE_REQUEST);
    m_pList.reset(new (std::nothrow) CPropList);
    if (!m_pList || !AttachList())
        return FALSE;
    // Copied before the properties are added, since these point into m_Request and the edits
    // therefore stay out of the target.
    m_Request = *m_pTarget;
    CPropList& list = *m_pList;
    list.AddProperty(IDS_REQ_CAPT, m_Request.Capt, 31, PIT_TEXT);
    list.AddProperty(IDS_PHONE_NUMBER, m_Request.Numb, 31, PIT_TEXT);
    list.AddProperty(IDS_REQ_TEXT, m_Request.Text, 31, PIT_TEXT);
    return TRUE;
}

BOOL CRequestDialog::OnOtherCommand(UINT id)
{
    if (id != IDM_APPLY)
        return FALSE;
    *m_pTarget = m_Request;
    return TRUE;
}

BOOL CRequestDialog::OnOK()
{
    *m_pTarget = m_Request;
    EndDialog(m_hWnd, IDOK);
    return TRUE;
}
