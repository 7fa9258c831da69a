// The font chooser: face name, point size (7 to 50) and the bold, italic and smoothing
// flags of a display item's font. It writes them only on OK.
#pragma once
#include "DialogBase.h"
#include "Profile.h"
#include "Toolkit.h"

class CFontDialog : public CDialogBase {
public:
    enum { IDD = IDD_CHOOSE_FONT };

    // `face` (optional) holds up to `faceMax` characters and a terminator.
    CFontDialog(FontStyle* style, WCHAR* face = nullptr, int faceMax = 31, LPCWSTR caption = nullptr)
        : m_pStyle(style), m_pszFace(face), m_nFaceMax(faceMax < 31 ? faceMax : 31), m_pszCaption(caption)
    {
    }

    BOOL OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    BOOL OnOK() override;

private:
    FontStyle* m_pStyle;
    WCHAR* m_pszFace;
    int m_nFaceMax;
    LPCWSTR m_pszCaption;
};
