// The in-place editors and the list's side of them: opening one on a tap, committing it.
#include "InplaceEditor.h"

#include "ColorDialog.h"
#include "FontDialog.h"
#include "PropList.h"
#include "Screen.h"
#include "Strings.h"

#include <commctrl.h>
#include <commdlg.h>

#include "filedialog.h"

#include <cstdio>
#include <memory>

namespace {

// The "..." button's id among the edit's children.
const int kFileButtonId = 1;

LRESULT CALLBACK EditorSubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CInplaceEditor* editor = reinterpret_cast<CInplaceEditor*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return editor ? editor->WindowProc(hwnd, msg, wParam, lParam) : DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Parses `text` with one swscanf conversion into `value`; unchanged when nothing converts.
template <class T>
void ScanInto(const WCHAR* text, const WCHAR* format, void* value)
{
    T parsed;
    if (swscanf(text, format, &parsed) == 1)
        *static_cast<T*>(value) = parsed;
}

// The "..." button: the focus it held leaving for anywhere but its edit ends the edit, as
// the edit's own focus loss does.
LRESULT CALLBACK FileButtonSubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND edit = GetParent(hwnd);
    CInplaceEditor* editor = reinterpret_cast<CInplaceEditor*>(GetWindowLongPtrW(edit, GWLP_USERDATA));
    const WNDPROC prev = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_NCDESTROY)
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
    const LRESULT result = CallWindowProcW(prev, hwnd, msg, wParam, lParam);
    if (msg == WM_KILLFOCUS && editor && !editor->IsChoosingFile() && reinterpret_cast<HWND>(wParam) != edit
        && editor->GetButton() == hwnd)
        SendMessageW(GetParent(edit), WM_PL_ENDEDIT, 0, reinterpret_cast<LPARAM>(editor));
    return result;
}

}  // namespace

bool CInplaceEditor::Create(HWND list, LPCWSTR className, DWORD style, const RECT& rc, bool fileButton)
{
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    m_hWnd = CreateWindowExW(0, className, L"", style, rc.left, rc.top, w, h, list,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_INPLACE_EDITOR)), g_hInstance, nullptr);
    if (!m_hWnd)
        return false;
    // The value line is drawn in the list's font; the editor shows the same.
    SendMessageW(m_hWnd, WM_SETFONT, SendMessageW(list, WM_GETFONT, 0, 0), FALSE);
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_pfnPrevProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditorSubclassProc)));
    if (fileButton) {
        m_hwndButton = CreateWindowExW(0, L"BUTTON", L"...", WS_CHILD | WS_VISIBLE, w - h - 1, 0, h, h - 2, m_hWnd,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFileButtonId)), g_hInstance,
                                       nullptr);
        if (m_hwndButton)
            SetWindowLongPtrW(m_hwndButton, GWLP_USERDATA,
                              SetWindowLongPtrW(m_hwndButton, GWLP_WNDPROC,
                                                reinterpret_cast<LONG_PTR>(FileButtonSubclassProc)));
    }
    return true;
}

void CInplaceEditor::ChooseFile(HWND edit)
{
    WCHAR file[260] = L"";
    GetWindowTextW(edit, file, 260);
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    // Owned by the host's window, so the host cannot be used (and a second editor opened)
    // while the chooser is up.
    ofn.hwndOwner = GetAncestor(edit, GA_ROOT);
    ofn.lpstrFilter = L"All (*.*)\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = 260;
    ofn.lpstrTitle = L"Open File";
    ofn.Flags = OFN_EXPLORER;
    // The chooser takes the focus from the button: that ends nothing.
    m_bChoosingFile = true;
    if (GetOpenFileNameW(&ofn))
        SetWindowTextW(edit, file);
    m_bChoosingFile = false;
    SetFocus(edit);
}

LRESULT CInplaceEditor::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The list deletes this object while it handles WM_PL_ENDEDIT: keep what is needed.
    const WNDPROC prev = m_pfnPrevProc;
    switch (msg) {
    case WM_DESTROY:
        if (m_hwndButton) {
            DestroyWindow(m_hwndButton);
            m_hwndButton = nullptr;
        }
        break;
    case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
        break;
    case WM_KILLFOCUS:
        if (!m_hwndButton || reinterpret_cast<HWND>(wParam) != m_hwndButton) {
            SendMessageW(GetParent(hwnd), WM_PL_ENDEDIT, 0, reinterpret_cast<LPARAM>(this));
            // Committed and destroyed: nothing of the control or this object is left.
            if (!IsWindow(hwnd))
                return 0;
        }
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == kFileButtonId && m_hwndButton)
            ChooseFile(hwnd);
        break;
    }
    return CallWindowProcW(prev, hwnd, msg, wParam, lParam);
}

HWND CPropList::GetEditorHwnd() const
{
    return m_pEditor ? m_pEditor->GetHwnd() : nullptr;
}

void CPropList::BeginEdit(int row)
{
    // Taking the focus commits an open editor; one whose "..." button held the focus is
    // committed here.
    SetFocus(m_hWnd);
    if (m_pEditor)
        EndEdit(m_pEditor);
    if (row < 0)
        return;

    WCHAR label[260] = L"";
    LVITEMW lvi = {};
    lvi.pszText = label;
    lvi.cchTextMax = 260;
    SendMessageW(m_hWnd, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&lvi));
    CPropItem* item = GetItem(row);
    if (!item || !item->pValue)
        return;
    RECT rc = {};
    rc.left = LVIR_BOUNDS;
    if (!SendMessageW(m_hWnd, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rc)))
        return;
    rc.left += 2;
    rc.top += HiResPx(11, 22);
    if (item->dwFlags & PIF_READONLY)
        return;

    const DWORD edit = WS_CHILD | WS_VISIBLE | WS_BORDER;
    WCHAR text[260];
    FormatPropValue(*item, text);
    std::unique_ptr<CInplaceEditor> editor(new (std::nothrow) CInplaceEditor(row));
    if (!editor)
        return;
    bool isEdit = true;
    switch (item->bType) {
    case PIT_TEXT:
    case PIT_FILE:
        if (!editor->Create(m_hWnd, L"EDIT", edit | ES_AUTOHSCROLL, rc, item->bType == PIT_FILE))
            return;
        break;
    case PIT_FLOAT:
    case PIT_INT:
    case PIT_HEX:
        if (!editor->Create(m_hWnd, L"EDIT", edit, rc, false))
            return;
        break;
    case PIT_UINT:
        if (!editor->Create(m_hWnd, L"EDIT", edit | ES_NUMBER, rc, false))
            return;
        break;
    case PIT_CHOICE: {
        RECT drop = rc;
        drop.bottom += 1000;  // room for the opened list
        if (!editor->Create(m_hWnd, L"COMBOBOX", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, drop, false))
            return;
        HWND combo = editor->GetHwnd();
        const int value = *static_cast<const int*>(item->pValue);
        for (int i = 0; i < item->bChoiceCount && item->ppChoiceText; ++i) {
            const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item->ppChoiceText[i]));
            const int data = item->pChoiceData ? item->pChoiceData[i] : i;
            SendMessageW(combo, CB_SETITEMDATA, at, data);
            if (data == value)
                SendMessageW(combo, CB_SETCURSEL, at, 0);
        }
        isEdit = false;
        break;
    }
    case PIT_COLOR: {
        CColorDialog dialog;
        dialog.m_clr = *static_cast<const COLORREF*>(item->pValue);
        dialog.m_pszCaption = label;
        if (DoModal(&dialog, g_hInstance, CColorDialog::IDD, m_hWnd) == IDOK) {
            *static_cast<COLORREF*>(item->pValue) = dialog.m_clr;
            RefreshRow(row);
        }
        return;
    }
    case PIT_FONT: {
        if (!item->pExtra)
            return;
        CFontDialog dialog(static_cast<FontStyle*>(item->pExtra), static_cast<WCHAR*>(item->pValue), item->cchMax,
                           label);
        if (DoModal(&dialog, g_hInstance, CFontDialog::IDD, m_hWnd) == IDOK)
            RefreshRow(row);
        return;
    }
    default:
        return;
    }

    m_pEditor = editor.release();
    HWND control = m_pEditor->GetHwnd();
    if (isEdit) {
        SetWindowTextW(control, text);
        SendMessageW(control, EM_LIMITTEXT, item->cchMax, 0);
    }
    SetFocus(control);
    if (isEdit)
        SendMessageW(control, EM_SETSEL, 0, -1);
}

void CPropList::RefreshRow(int row)
{
    LVITEMW lvi = {};
    lvi.mask = LVIF_PARAM;
    lvi.iItem = row;
    lvi.lParam = reinterpret_cast<LPARAM>(GetItem(row));
    SendMessageW(m_hWnd, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&lvi));
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPropList::EndEdit(CInplaceEditor* editor)
{
    if (!editor || editor != m_pEditor)
        return;
    // Cleared first: the control's destruction may report a focus loss once more.
    m_pEditor = nullptr;
    HWND control = editor->GetHwnd();
    const int row = editor->GetRow();
    CPropItem* item = GetItem(row);
    if (item && item->pValue) {
        WCHAR text[260] = L"";
        WCHAR shown[260] = L"";
        if (item->bType != PIT_CHOICE) {
            GetWindowTextW(control, text, 260);
            FormatPropValue(*item, shown);
        }
        // A number whose text was left as shown keeps its stored value: the text may
        // carry fewer digits than the value.
        const bool untouched = wcscmp(text, shown) == 0;
        switch (item->bType) {
        case PIT_TEXT:
        case PIT_FILE:
            CopyWholeChars(static_cast<WCHAR*>(item->pValue), item->cchMax + 1u, text);
            break;
        case PIT_FLOAT:
            if (!untouched)
                ScanInto<float>(text, L"%f", item->pValue);
            break;
        case PIT_INT:
            if (!untouched)
                ScanInto<int>(text, L"%d", item->pValue);
            break;
        case PIT_UINT:
            if (!untouched)
                ScanInto<unsigned long>(text, L"%lu", item->pValue);
            break;
        case PIT_HEX:
            if (!untouched)
                ScanInto<unsigned long>(text, L"%lX", item->pValue);
            break;
        case PIT_CHOICE: {
            // No entry selected (the stored value matched no choice): keep the value.
            const LRESULT sel = SendMessageW(control, CB_GETCURSEL, 0, 0);
            if (sel != CB_ERR)
                *static_cast<int*>(item->pValue) = static_cast<int>(sel);
            break;
        }
        }
    }
    DestroyWindow(control);
    SendMessageW(GetParent(m_hWnd), WM_PL_ITEMCHANGED, row, 0);
    delete editor;
}
