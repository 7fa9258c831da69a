/*
 * Opens dialogs from templates and routes their messages to CDialogBase objects. DoModal and
 * CreateModeless pass the object's address in a DLGINIT block; SharedDialogProc recovers it at
 * WM_INITDIALOG, keeps it in the window's user data and calls the virtual WindowProc, which picks
 * the handler. The object stays the caller's and must outlive its window, because the stored
 * pointer is not cleared.
 */
#include "DialogBase.h"

#include <commctrl.h>
#include <prsht.h>

namespace {

// The dialog template resource `id` of `instance`, or null.
LPCDLGTEMPLATEW FindTemplate(HINSTANCE instance, UINT id)
{
    HRSRC res = FindResourceW(instance, MAKEINTRESOURCEW(id), RT_DIALOG);
    HGLOBAL loaded = res ? LoadResource(instance, res) : nullptr;
    return loaded ? static_cast<LPCDLGTEMPLATEW>(LockResource(loaded)) : nullptr;
}

// The controls of the toolkit's templates (list view, sliders, spinner) are registered
// before the first template is used.
void EnsureCommonControls()
{
    static const bool ready = [] {
        INITCOMMONCONTROLSEX icc = { sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS };
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)ready;
}

// The object a WM_INITDIALOG parameter names: a creation block, or a property-sheet
// page whose lParam is the object. Only our own creation calls pass either form.
CDialogBase* ObjectFromInitParam(LPARAM lParam)
{
    if (!lParam)
        return nullptr;
    // Both forms start with a DWORD, the page's dwSize or the block's dwSignature, so this one
    // value tells them apart. A page of another structure size yields null.
    const DWORD first = *reinterpret_cast<const DWORD*>(lParam);
    if (first == sizeof(PROPSHEETPAGEW))
        return reinterpret_cast<CDialogBase*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
    if (first == DLGINIT_SIGNATURE)
        return reinterpret_cast<const DLGINIT*>(lParam)->pObject;
    return nullptr;
}

}  // namespace

BOOL CDialogBase::OnInitDialog(HWND hwnd, WPARAM, LPARAM)
{
    // An override that does not call this must set m_hWnd itself: OnOK, OnCancel and WM_PAINT work
    // on it.
    m_hWnd = hwnd;
    return TRUE;
}

BOOL CDialogBase::OnCommand(HWND, WPARAM wParam, LPARAM)
{
    switch (LOWORD(wParam)) {
    case IDOK:
        return OnOK();
    case IDCANCEL:
        return OnCancel();
    }
    return FALSE;
}

BOOL CDialogBase::CommitEditsThenCommand(HWND hwnd, WPARAM wParam, LPARAM)
{
    const HWND focus = CommitFocusWindow(hwnd);
    // SetFocus sends WM_KILLFOCUS before it returns, so an open editor has stored its value by the
    // time OnOK runs.
    if (focus && GetFocus() != focus)
        SetFocus(focus);
    switch (LOWORD(wParam)) {
    case IDOK:
        return OnOK();
    case IDCANCEL:
        return OnCancel();
    }
    return OnOtherCommand(LOWORD(wParam));
}

BOOL CDialogBase::OnOK()
{
    // EndDialog suits dialogs run by DoModal; a modeless one has to override this and OnCancel.
    EndDialog(m_hWnd, IDOK);
    return TRUE;
}

BOOL CDialogBase::OnCancel()
{
    EndDialog(m_hWnd, IDCANCEL);
    return TRUE;
}

LRESULT CDialogBase::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return OnInitDialog(hwnd, wParam, lParam);
    case WM_COMMAND:
        return OnCommand(hwnd, wParam, lParam);
    case WM_DESTROY:
        return OnDestroy();
    case WM_NOTIFY:
        return OnNotify(reinterpret_cast<NMHDR*>(lParam));
    case WM_SIZE:
        return OnSize(hwnd, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint validates the update region even if OnPaint draws nothing; without it
        // WM_PAINT would keep coming.
        HDC dc = BeginPaint(m_hWnd, &ps);
        OnPaint(dc);
        EndPaint(m_hWnd, &ps);
        return TRUE;
    }
    }
    return FALSE;
}

INT_PTR CALLBACK SharedDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CDialogBase* object = nullptr;
    switch (msg) {
    case WM_INITDIALOG:
        object = ObjectFromInitParam(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
        break;
    // These are left to the default handling and never reach the object. Other messages that
    // arrive before WM_INITDIALOG find null user data and end the same way.
    case WM_SETFONT:
    case WM_NCCALCSIZE:
    case WM_QUERYUISTATE:
        return FALSE;
    default:
        object = reinterpret_cast<CDialogBase*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        break;
    }
    return object ? object->WindowProc(hwnd, msg, wParam, lParam) : FALSE;
}

INT_PTR DoModal(CDialogBase* object, HINSTANCE instance, UINT id, HWND parent)
{
    EnsureCommonControls();
    LPCDLGTEMPLATEW tmpl = FindTemplate(instance, id);
    // The same value a failed DialogBoxIndirectParamW returns, so callers that test for IDOK need
    // no extra case.
    if (!tmpl)
        return -1;
    DLGINIT init = { DLGINIT_SIGNATURE, object };
    return DialogBoxIndirectParamW(instance, tmpl, parent, SharedDialogProc, reinterpret_cast<LPARAM>(&init));
}

HWND CreateModeless(CDialogBase* object, HINSTANCE instance, UINT id, HWND parent)
{
    EnsureCommonControls();
    LPCDLGTEMPLATEW tmpl = FindTemplate(instance, id);
    if (!tmpl)
        return nullptr;
    // The block may live on the stack: WM_INITDIALOG is handled before the creation call returns,
    // and only the object pointer is kept.
    DLGINIT init = { DLGINIT_SIGNATURE, object };
    return CreateDialogIndirectParamW(instance, tmpl, parent, SharedDialogProc, reinterpret_cast<LPARAM>(&init));
}
