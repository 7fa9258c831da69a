// The colour chooser: three sliders compose an RGB colour, shown in a sample.
#pragma once
#include "DialogBase.h"
#include "ScopedHandles.h"
#include "Toolkit.h"

class CColorDialog : public CDialogBase {
public:
    enum { IDD = IDD_CHOOSE_COLOR };

    BOOL OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    COLORREF m_clr = 0;            // in: the initial colour; out after IDOK: the chosen one
    LPCWSTR m_pszCaption = nullptr;

private:
    // The colour's text "r,g,b" and the sample in it.
    void ShowColor();

    UniqueBrush m_hbrSample, m_hbrRed, m_hbrGreen, m_hbrBlue;
};
