#include "filedialog.h"
#include "devicepaths.h"
#include "ScopedHandles.h"

#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <cstring>

#undef GetOpenFileNameW
#undef GetSaveFileNameW

namespace {

const UINT_PTR kFitSubclass = 0x4F46;         // 'OF'
const UINT kFitMessage = WM_APP + 0x4F46;     // to the hook: the dialog is ready to be fitted

// The dialog keeps its first size as its smallest; on this screen it must get smaller.
LRESULT CALLBACK FitProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (msg == WM_GETMINMAXINFO) {
        const LRESULT result = DefSubclassProc(dialog, msg, wParam, lParam);
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = { 1, 1 };
        return result;
    }
    if (msg == WM_NCDESTROY)
        RemoveWindowSubclass(dialog, FitProc, kFitSubclass);
    return DefSubclassProc(dialog, msg, wParam, lParam);
}

RECT ChildRect(HWND dialog, HWND child)
{
    RECT rc = {};
    GetWindowRect(child, &rc);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

int Height(HWND dialog, HWND child)
{
    const RECT rc = ChildRect(dialog, child);
    return rc.bottom - rc.top;
}

void Place(HWND child, int x, int y, int width, int height)
{
    if (child)
        SetWindowPos(child, nullptr, x, y, std::max(width, 1), height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The width of a control's text in its own font.
int TextWidth(HWND control)
{
    WCHAR text[128] = {};
    const int length = GetWindowTextW(control, text, 128);
    HDC dc = GetDC(control);
    if (!dc)
        return 0;
    SIZE size = {};
    {
        SelectedObject font(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
        GetTextExtentPoint32W(dc, text, length, &size);
    }
    ReleaseDC(control, dc);
    return size.cx + 2;
}

// A label and its field on one row, the field to the right edge; returns the row's height.
int Row(HWND dialog, int labelId, int fieldId, int left, int right, int y, int margin)
{
    HWND label = GetDlgItem(dialog, labelId), field = GetDlgItem(dialog, fieldId);
    if (!field)
        return 0;
    const int fieldHeight = Height(dialog, field);
    int x = left;
    if (label && IsWindowVisible(label)) {
        const RECT rc = ChildRect(dialog, label);
        const int width = std::min<int>(TextWidth(label), rc.right - rc.left), height = rc.bottom - rc.top;
        Place(label, x, y + (fieldHeight - height) / 2, width, height);
        x += width + margin;
    }
    Place(field, x, y, right - x, fieldHeight);
    return fieldHeight;
}

// The explorer dialog laid out for a narrow screen, top to bottom: the folder list, the
// toolbar, the files, the file name, the file type, read-only, then both buttons side by side.
void FitControls(HWND dialog)
{
    RECT client;
    GetClientRect(dialog, &client);
    const int margin = client.right > 320 ? 8 : 4;
    const int left = margin, right = client.right - margin;

    if (HWND lookInLabel = GetDlgItem(dialog, stc4))
        ShowWindow(lookInLabel, SW_HIDE);
    int filesTop = margin;
    if (HWND lookIn = GetDlgItem(dialog, cmb2)) {
        const int height = Height(dialog, lookIn);
        Place(lookIn, left, filesTop, right - left, height);
        filesTop += height + margin;
    }
    if (HWND toolbar = FindWindowExW(dialog, nullptr, TOOLBARCLASSNAMEW, nullptr)) {
        const RECT bar = ChildRect(dialog, toolbar);
        Place(toolbar, left, filesTop, bar.right - bar.left, bar.bottom - bar.top);
        filesTop += bar.bottom - bar.top + margin;
    }

    // From the bottom up.
    int y = client.bottom - margin;
    HWND ok = GetDlgItem(dialog, IDOK), cancel = GetDlgItem(dialog, IDCANCEL);
    const int buttonHeight = ok ? Height(dialog, ok) : 0;
    y -= buttonHeight;
    const int half = (right - left - margin) / 2;
    Place(ok, left, y, half, buttonHeight);
    Place(cancel, right - half, y, half, buttonHeight);
    HWND readOnly = GetDlgItem(dialog, chx1);
    if (readOnly && IsWindowVisible(readOnly)) {
        const int height = Height(dialog, readOnly);
        y -= margin + height;
        Place(readOnly, left, y, right - left, height);
    }
    HWND fileType = GetDlgItem(dialog, cmb1);
    y -= margin + (fileType ? Height(dialog, fileType) : 0);
    Row(dialog, stc2, cmb1, left, right, y, margin);
    HWND name = GetDlgItem(dialog, cmb13) ? GetDlgItem(dialog, cmb13) : GetDlgItem(dialog, edt1);
    y -= margin + (name ? Height(dialog, name) : 0);
    Row(dialog, stc3, GetDlgCtrlID(name), left, right, y, margin);

    const int filesBottom = y - margin;
    Place(GetDlgItem(dialog, lst1), left, filesTop, right - left, filesBottom - filesTop);
    Place(FindWindowExW(dialog, nullptr, L"SHELLDLL_DefView", nullptr), left, filesTop, right - left,
          filesBottom - filesTop);
    // No corner to drag on a handheld.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR name[16] = {};
        GetClassNameW(child, name, 16);
        if (_wcsicmp(name, L"ScrollBar") == 0 && (GetWindowLongW(child, GWL_STYLE) & SBS_SIZEGRIP))
            ShowWindow(child, SW_HIDE);
    }
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

UINT_PTR CALLBACK FitHook(HWND hook, UINT msg, WPARAM, LPARAM lParam)
{
    if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE) {
        // The dialog takes its own measures after this notice: the fitting comes after them.
        SetWindowSubclass(GetParent(hook), FitProc, kFitSubclass, 0);
        PostMessageW(hook, kFitMessage, 0, 0);
    } else if (msg == kFitMessage) {
        HWND dialog = GetParent(hook);
        SetWindowPos(dialog, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                     SWP_NOZORDER);
        FitControls(dialog);
    }
    return 0;
}

// The desktop dialog (open or save) with our hook on a full copy of the caller's record;
// what the dialog hands back is copied into the caller's record (the file name buffers are
// the caller's own).
BOOL RunFitted(LPOPENFILENAMEW pofn, BOOL(WINAPI* dialog)(LPOPENFILENAMEW))
{
    if (!pofn)
        return FALSE;  // the desktop's dialog would fault on it
    WCHAR documents[MAX_PATH];
    const bool noFolder = !pofn->lpstrInitialDir &&
                          !(pofn->lpstrFile && (wcschr(pofn->lpstrFile, L'\\') || wcschr(pofn->lpstrFile, L'/')));
    const bool inDocuments = noFolder && CeGetDocumentsFolder(documents, MAX_PATH);
    if (pofn->lStructSize < OPENFILENAME_SIZE_VERSION_400W || pofn->lStructSize > sizeof(OPENFILENAMEW) ||
        (pofn->Flags & (OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE))) {
        if (!inDocuments)
            return dialog(pofn);
        pofn->lpstrInitialDir = documents;
        const BOOL result = dialog(pofn);
        pofn->lpstrInitialDir = nullptr;
        return result;
    }
    OPENFILENAMEW fitted = {};
    memcpy(&fitted, pofn, pofn->lStructSize);
    fitted.lStructSize = sizeof(fitted);
    fitted.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING;
    fitted.lpfnHook = FitHook;
    fitted.FlagsEx |= OFN_EX_NOPLACESBAR;
    if (inDocuments)
        fitted.lpstrInitialDir = documents;
    const BOOL result = dialog(&fitted);
    const DWORD added = (OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING) & ~pofn->Flags;
    pofn->Flags = fitted.Flags & ~added;
    pofn->nFilterIndex = fitted.nFilterIndex;
    pofn->nFileOffset = fitted.nFileOffset;
    pofn->nFileExtension = fitted.nFileExtension;
    return result;
}

}  // namespace

extern "C" BOOL CeGetOpenFileNameW(LPOPENFILENAMEW pofn)
{
    return RunFitted(pofn, GetOpenFileNameW);
}

extern "C" BOOL CeGetSaveFileNameW(LPOPENFILENAMEW pofn)
{
    return RunFitted(pofn, GetSaveFileNameW);
}

extern "C" BOOL CeGetDocumentsFolder(LPWSTR path, DWORD cch)
{
    if (!path || cch <= wcslen(DEVICE_DOCUMENTS))
        return FALSE;
    if (!CreateDirectoryW(DEVICE_DOCUMENTS, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return FALSE;
    wcscpy(path, DEVICE_DOCUMENTS);
    return TRUE;
}
