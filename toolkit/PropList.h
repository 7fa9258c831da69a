// The property list: an owner-drawn list view in which each row shows one typed value of
// a record the host owns, name in bold above, value below; a tap edits the value.
#pragma once
#include <windows.h>

// Property types.
#define PIT_TEXT   1  // WCHAR[cchMax + 1]
#define PIT_FLOAT  2  // float
#define PIT_INT    3  // int
#define PIT_UINT   4  // unsigned 32-bit
#define PIT_HEX    5  // 32-bit, shown as 0x...
#define PIT_CHOICE 6  // 32-bit index into the choice texts
#define PIT_FILE   7  // WCHAR[cchMax + 1], with a file chooser
#define PIT_COLOR  8  // COLORREF
#define PIT_FONT   9  // face name WCHAR[cchMax + 1]; pExtra is its FontStyle
#define PIT_ACTION 11 // no value; derived lists act on a tap themselves

// Row flags.
#define PIF_READONLY 0x00000001  // drawn greyed, opens no editor

// From an in-place editor to its list: commit and close (lParam the editor).
#define WM_PL_ENDEDIT     (WM_USER + 100)
// From the list to its parent after a commit: wParam the row index.
#define WM_PL_ITEMCHANGED (WM_USER + 200)

// The child id of an in-place editor control.
#define IDC_INPLACE_EDITOR 1234

struct CPropItem {
    void* pValue;
    WORD cchMax;
    BYTE bType;
    const int* pChoiceData;
    BYTE bChoiceCount;
    LPCWSTR const* ppChoiceText;
    void* pExtra;
    DWORD dwFlags;
};

class CInplaceEditor;

class CPropList {
public:
    CPropList() = default;
    virtual ~CPropList();
    CPropList(const CPropList&) = delete;
    CPropList& operator=(const CPropList&) = delete;

    // The subclassed list view's behaviour.
    virtual LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam);
    // A row carrying only `data` (drawn by a derived list); at the end when index < 0.
    virtual int InsertItem(void* data, int index);
    virtual BOOL DrawItem(const DRAWITEMSTRUCT* dis);
    virtual BOOL MeasureItem(MEASUREITEMSTRUCT* mis);

    // Binds the list to a list view control: subclasses it and prepares its one column.
    bool Attach(HWND listView);
    HWND GetHwnd() const { return m_hWnd; }
    // Sizes the one column to the list's client width (the list does this on every
    // WM_SIZE itself).
    void FitColumn();

    // Appends a row labelled with string `labelId`.
    void AddProperty(UINT labelId, void* pValue, WORD cchMax, BYTE type, LPCWSTR const* ppChoiceText = nullptr,
                     const int* pChoiceData = nullptr, BYTE choiceCount = 0, void* pExtra = nullptr, DWORD flags = 0);
    void InsertProperty(int index, LPCWSTR label, void* pValue, WORD cchMax, BYTE type,
                        LPCWSTR const* ppChoiceText = nullptr, const int* pChoiceData = nullptr, BYTE choiceCount = 0,
                        void* pExtra = nullptr, DWORD flags = 0);

    // Opens the editor of a row (-1: none; the list takes the focus either way).
    void BeginEdit(int row);
    // The record of a row, or null.
    CPropItem* GetItem(int row) const;
    int GetCount() const;
    // The open in-place editor's control, or null.
    HWND GetEditorHwnd() const;
    // Releases every row's record.
    void FreeItems();

protected:
    // Commits the open editor into its value and closes it.
    void EndEdit(CInplaceEditor* editor);
    LRESULT CallPrevious(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // Redraws the list after a chooser dialog changed a row's value.
    void RefreshRow(int row);

    WNDPROC m_pfnPrevProc = nullptr;
    HWND m_hWnd = nullptr;
    CInplaceEditor* m_pEditor = nullptr;
};

// The value line of a row as the list shows it (colour and font rows: their text part).
void FormatPropValue(const CPropItem& item, WCHAR (&text)[260]);

// Row height of a property list.
int PropRowHeight();
// The width a font row's size and style letters take at its right end.
int PropFontStyleWidth();
