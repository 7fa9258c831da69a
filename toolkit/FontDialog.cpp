/*
 * Loads a caller's FontStyle and optional face buffer into the controls, and copies them back in
 * OnOK. Cancelling runs the base's OnCancel, which leaves both untouched. Without a face buffer
 * the name is neither filled in nor read.
 */
#include "FontDialog.h"

#include "Strings.h"

#include <commctrl.h>

namespace {

const int kMinSize = 7;
const int kMaxSize = 50;

}  // namespace

BOOL CFontDialog::OnInitDialog(HWND hwnd, WPARAM, LPARAM)
{
    m_hWnd = hwnd;
    if (m_pszCaption)
        SetWindowTextW(hwnd, m_pszCaption);
    SetDlgItemTextW(hwnd, IDCANCEL, LoadStr(IDS_CANCEL));
    SetDlgItemTextW(hwnd, IDC_FONT_BOLD, LoadStr(IDS_FONT_BOLD));
    SetDlgItemTextW(hwnd, IDC_FONT_ITALIC, LoadStr(IDS_FONT_ITALIC));
    SetDlgItemTextW(hwnd, IDC_FONT_SMOOTH, LoadStr(IDS_FONT_SMOOTH));
    if (m_pszFace) {
        // The limit leaves out the terminator, which OnOK adds back: 31 characters need a buffer
        // of 32.
        SendDlgItemMessageW(hwnd, IDC_FONT_FACE, EM_LIMITTEXT, m_nFaceMax, 0);
        SetDlgItemTextW(hwnd, IDC_FONT_FACE, m_pszFace);
    }
    CheckDlgButton(hwnd, IDC_FONT_BOLD, m_pStyle->bBold ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd, IDC_FONT_ITALIC, m_pStyle->bItalic ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd, IDC_FONT_SMOOTH, m_pStyle->bSmooth ? BST_CHECKED : BST_UNCHECKED);
    // The upper bound goes in the low word. The range is set before the position, which is clamped
    // to it: a stored size of 5 shows as 7.
    SendDlgItemMessageW(hwnd, IDC_FONT_SPIN, UDM_SETRANGE, 0, MAKELPARAM(kMaxSize, kMinSize));
    SendDlgItemMessageW(hwnd, IDC_FONT_SPIN, UDM_SETPOS, 0, MAKELPARAM(m_pStyle->bSize, 0));
    return TRUE;
}

BOOL CFontDialog::OnOK()
{
    // The name is stored as typed, even when empty.
    if (m_pszFace)
        GetDlgItemTextW(m_hWnd, IDC_FONT_FACE, m_pszFace, m_nFaceMax + 1);
    m_pStyle->bBold = IsDlgButtonChecked(m_hWnd, IDC_FONT_BOLD) == BST_CHECKED;
    m_pStyle->bItalic = IsDlgButtonChecked(m_hWnd, IDC_FONT_ITALIC) == BST_CHECKED;
    m_pStyle->bSmooth = IsDlgButtonChecked(m_hWnd, IDC_FONT_SMOOTH) == BST_CHECKED;
    // A size typed outside 7..50 leaves the spinner where it was.
    m_pStyle->bSize = LOBYTE(LOWORD(SendDlgItemMessageW(m_hWnd, IDC_FONT_SPIN, UDM_GETPOS, 0, 0)));
    EndDialog(m_hWnd, IDOK);
    return TRUE;
}
