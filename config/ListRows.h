// What the configuration program's record lists share: the popup menu of a row (new,
// delete, move, properties), the stylus on a row, and the two-line row of a record.
#pragma once
#include <windows.h>

#include <cwchar>

#include "PropList.h"
#include "Strings.h"

enum ListMenuCommand {
    IDM_LIST_NEW = 111,
    IDM_LIST_DELETE = 112,
    IDM_LIST_UP = 113,
    IDM_LIST_DOWN = 114,
    IDM_LIST_PROPERTIES = 115,
    IDM_LIST_NEW_FROM_SMS = 116,
};

// The menu for row `row` of `count` records: with `moves`, "Вверх" (not on the first row)
// and "Вниз" (not on the last) and a separator; "Новый"; with `rowCommands`, "Удалить"
// and "Свойства".
HMENU BuildListMenu(bool moves, int row, int count, bool rowCommands);
// Shows the menu at a point of the list (client coordinates); the chosen command or 0.
UINT TrackListMenu(HWND list, HMENU menu, POINT client);

// The menu of a list whose row i is record i, run on the list's own operations.
class CRecordListMenu {
public:
    virtual ~CRecordListMenu() = default;

    // The menu for a tap at `row` (-1: outside the rows).
    virtual HMENU BuildMenu(int row) const = 0;
    // Runs a menu command for the tapped row (-1: none), as the menu does: "Новый" at any
    // row, the others only on a row that holds a record, moves only within the list.
    void RunCommand(UINT command, int row);
    // Opens the menu where the mouse message `at` points and runs the chosen command.
    void OpenMenu(HWND list, LPARAM at, int row);

protected:
    virtual int RecordCount() const = 0;
    // A new record at `row` (-1: the end) from its properties dialog, kept only after OK.
    virtual void NewRecord(int row) = 0;
    virtual void DeleteRecord(int row) = 0;
    virtual void SwapRecords(int a, int b) = 0;
    virtual void EditRecord(int row) = 0;
    // A command of the list's own beyond the shared ones.
    virtual void OtherCommand(UINT, int) {}
};

// A list of records with its menu, a two-line row per record.
class CRecordList : public CPropList, public CRecordListMenu {
public:
    BOOL MeasureItem(MEASUREITEMSTRUCT* mis) override;
};

// Runs a properties dialog owned by the window holding `list` (disabled meanwhile), which
// is active again after it.
INT_PTR RunPropertiesDialog(class CDialogBase* dialog, HWND list);

// The row under a mouse message's point, or -1.
int HitRow(HWND list, LPARAM lParam);
// Whether the stylus that went down at the message's point is held there.
bool IsHold(HWND list, LPARAM lParam);

// A record's row: striped background, `capt` bold top left, `numb` red top right, `text`
// blue bottom left and `counter` black bottom right; the texts start `indent` pixels in
// and end where the list's client area does (the row may run on under the scroll bar).
void DrawRecordRow(HWND list, HDC dc, const RECT& row, int index, int indent, LPCWSTR capt, LPCWSTR numb, LPCWSTR text,
                   LPCWSTR counter);

// A fixed-capacity field as a terminated string, for fields that may lack a terminator.
template <size_t N>
void CopyField(WCHAR (&dst)[N], const WCHAR* src, size_t cch)
{
    const size_t n = WholeCharsLength(src, cch < N - 1 ? cch : N - 1);
    wmemcpy(dst, src, n);
    dst[n] = 0;
}
