/*
 * Turns three slider positions into one colour and keeps the text and the sample in step with it.
 * OnInitDialog sets the sliders from m_clr, and WM_HSCROLL reads them back into it. m_clr
 * therefore moves while the user drags, even if the dialog is then cancelled, so a caller takes it
 * only after IDOK.
 */
#include "ColorDialog.h"

#include "Strings.h"

#include <commctrl.h>

#include <cstdio>

namespace {

// Red, green, blue: the order of the parts arrays indexed alongside.
const int kSliders[3] = { IDC_COLOR_RED, IDC_COLOR_GREEN, IDC_COLOR_BLUE };

}  // namespace

BOOL CColorDialog::OnInitDialog(HWND hwnd, WPARAM, LPARAM)
{
    m_hWnd = hwnd;
    m_hbrSample.Reset(CreateSolidBrush(m_clr));
    m_hbrRed.Reset(CreateSolidBrush(RGB(255, 0, 0)));
    m_hbrGreen.Reset(CreateSolidBrush(RGB(0, 255, 0)));
    m_hbrBlue.Reset(CreateSolidBrush(RGB(0, 0, 255)));
    if (m_pszCaption)
        SetWindowTextW(hwnd, m_pszCaption);
    const BYTE parts[3] = { GetRValue(m_clr), GetGValue(m_clr), GetBValue(m_clr) };
    for (int i = 0; i < 3; ++i) {
        HWND slider = GetDlgItem(hwnd, kSliders[i]);
        SendMessageW(slider, TBM_SETRANGE, FALSE, MAKELPARAM(0, 255));
        SendMessageW(slider, TBM_SETPOS, TRUE, parts[i]);
    }
    SetDlgItemTextW(hwnd, IDCANCEL, LoadStr(IDS_CANCEL));
    ShowColor();
    return TRUE;
}

void CColorDialog::ShowColor()
{
    // The longest text, "255,255,255", takes 12 characters with its terminator.
    WCHAR text[32];
    swprintf(text, 32, L"%d,%d,%d", GetRValue(m_clr), GetGValue(m_clr), GetBValue(m_clr));
    SetDlgItemTextW(m_hWnd, IDC_COLOR_TEXT, text);
}

LRESULT CColorDialog::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_HSCROLL: {
        int parts[3];
        for (int i = 0; i < 3; ++i)
            parts[i] = static_cast<int>(SendDlgItemMessageW(hwnd, kSliders[i], TBM_GETPOS, 0, 0)) & 0xFF;
        m_clr = RGB(parts[0], parts[1], parts[2]);
        ShowColor();
        // The new brush is in place before the repaint asks for it through WM_CTLCOLORSTATIC.
        m_hbrSample.Reset(CreateSolidBrush(m_clr));
        InvalidateRect(GetDlgItem(hwnd, IDC_COLOR_SAMPLE), nullptr, TRUE);
        break;
    }
    // The dialog keeps owning these brushes, since the controls paint with them after this
    // returns.
    case WM_CTLCOLORSTATIC:
        switch (GetDlgCtrlID(reinterpret_cast<HWND>(lParam))) {
        case IDC_COLOR_SAMPLE:
            return reinterpret_cast<LRESULT>(m_hbrSample.Get());
        case IDC_COLOR_RED_SWATCH:
            return reinterpret_cast<LRESULT>(m_hbrRed.Get());
        case IDC_COLOR_GREEN_SWATCH:
            return reinterpret_cast<LRESULT>(m_hbrGreen.Get());
        case IDC_COLOR_BLUE_SWATCH:
            return reinterpret_cast<LRESULT>(m_hbrBlue.Get());
        }
        break;
    }
    return CDialogBase::WindowProc(hwnd, msg, wParam, lParam);
}
