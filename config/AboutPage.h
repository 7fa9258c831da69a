// The "О проге" page: the program's icon, name and version, and the free-program notice.
#pragma once
#include "Cfg.h"
#include "DialogBase.h"

class CAboutPage : public CDialogBase {
public:
    enum { IDD = IDD_ABOUT_PAGE };

    BOOL OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    void OnPaint(HDC dc) override;
};
