/*
 * Sets four text controls when the dialog opens, two of them to empty text, and paints nine lines
 * of notice text by hand in OnPaint.
 */
#include "AboutPage.h"

#include "Screen.h"
#include "Strings.h"

BOOL CAboutPage::OnInitDialog(HWND hwnd, WPARAM, LPARAM)
{
    m_hWnd = hwnd;
    SetDlgItemTextW(hwnd, IDC_ABOUT_NAME, LoadStr(IDS_ABOUT_NAME));
    SetDlgItemTextW(hwnd, IDC_ABOUT_LINE2, LoadStr(IDS_ABOUT_LINE2));
    SetDlgItemTextW(hwnd, IDC_ABOUT_LINE3, L"");
    SetDlgItemTextW(hwnd, IDC_ABOUT_LINE4, L"");
    return TRUE;
}

void CAboutPage::OnPaint(HDC dc)
{
    RECT client;
    GetClientRect(m_hWnd, &client);
    SetTextColor(dc, RGB(222, 222, 235));
    SetBkMode(dc, TRANSPARENT);
    const int lineHeight = HiResPx(15, 30);
    const int firstTop = HiResPx(90, 180);
    for (int k = 0; k < 9; ++k) {
        RECT rc = client;
        rc.left = k < 5 ? HiResPx(15, 30) : HiResPx(60, 120);
        rc.top = firstTop + k * lineHeight;
        // The strings sit at every second id: k = 4 loads IDS_NOTICE_FIRST + 8. Lines from k = 5
        // on start further right.
        DrawTextW(dc, LoadStr(IDS_NOTICE_FIRST + 2 * k), -1, &rc, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
}
