// The base of every dialog of the system: one dialog procedure binds the object to its
// window at WM_INITDIALOG and hands every later message to the object.
#pragma once
#include <windows.h>

// The creation block passed as the dialog's initialisation parameter.
#define DLGINIT_SIGNATURE 31415927

class CDialogBase;
struct DLGINIT {
    DWORD dwSignature;  // DLGINIT_SIGNATURE
    CDialogBase* pObject;
};

class CDialogBase {
public:
    CDialogBase() = default;
    virtual ~CDialogBase() = default;
    CDialogBase(const CDialogBase&) = delete;
    CDialogBase& operator=(const CDialogBase&) = delete;

    virtual BOOL OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam);
    // IDOK and IDCANCEL go to OnOK and OnCancel.
    virtual BOOL OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnDestroy() { return TRUE; }
    virtual LRESULT OnNotify(NMHDR*) { return 0; }
    virtual BOOL OnSize(HWND, WPARAM, LPARAM) { return FALSE; }
    virtual BOOL OnOK();
    virtual BOOL OnCancel();
    virtual void OnPaint(HDC) {}
    // Called by a tab frame on each of its pages when the settings are applied.
    virtual void OnApply() {}
    // A command CommitEditsThenCommand does not end the dialog with (a soft key's).
    virtual BOOL OnOtherCommand(UINT) { return FALSE; }

    HWND GetHwnd() const { return m_hWnd; }

protected:
    // The commands of a dialog edited in place (soft keys, the title-bar ok): the focus is
    // taken first so that an open editor commits its value, then IDOK goes to OnOK,
    // IDCANCEL to OnCancel and anything else to OnOtherCommand.
    BOOL CommitEditsThenCommand(HWND hwnd, WPARAM wParam, LPARAM lParam);
    // The window that takes the focus before a command: the dialog itself, unless giving
    // it the focus would hand it on to a control that must keep its state.
    virtual HWND CommitFocusWindow(HWND hwnd) const { return hwnd; }

    HWND m_hWnd = nullptr;
};

// The dialog procedure of every dialog of the system.
INT_PTR CALLBACK SharedDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Runs the dialog template `id` of `instance` modally for `object`; the dialog's result,
// or -1 when the template cannot be used.
INT_PTR DoModal(CDialogBase* object, HINSTANCE instance, UINT id, HWND parent);

// Creates the template `id` of `instance` as a modeless child or pop-up for `object`.
HWND CreateModeless(CDialogBase* object, HINSTANCE instance, UINT id, HWND parent);
