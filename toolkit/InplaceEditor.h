// The editor a tap opens over a row's value line: an edit control, or a drop-down list
// for choices. Whatever it holds is stored when it loses the focus.
#pragma once
#include <windows.h>

class CPropList;

class CInplaceEditor {
public:
    CInplaceEditor(int row) : m_nRow(row) {}
    virtual ~CInplaceEditor() = default;
    CInplaceEditor(const CInplaceEditor&) = delete;
    CInplaceEditor& operator=(const CInplaceEditor&) = delete;

    // Creates the control (child `IDC_INPLACE_EDITOR` of `list`) and subclasses it; with
    // `fileButton`, a "..." button inside its right end opens the file chooser.
    bool Create(HWND list, LPCWSTR className, DWORD style, const RECT& rc, bool fileButton);
    virtual LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND GetHwnd() const { return m_hWnd; }
    HWND GetButton() const { return m_hwndButton; }
    int GetRow() const { return m_nRow; }
    bool IsChoosingFile() const { return m_bChoosingFile; }

private:
    void ChooseFile(HWND edit);

    WNDPROC m_pfnPrevProc = nullptr;
    HWND m_hWnd = nullptr;
    HWND m_hwndButton = nullptr;
    int m_nRow;
    bool m_bChoosingFile = false;
};
