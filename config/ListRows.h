// What the configuration program's record lists share: the popup menu of a row (new,
// delete, move, properties), the stylus on a row, and the two-line row of a record.
#pragma once
#include <windows.h>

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

// Runs a properties dialog over the window holding `list`, which is active again after
// it (the dialog has no owner, so the system would activate whatever came next).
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
    size_t n = 0;
    while (n < cch && n < N - 1 && src[n])
        ++n;
    wmemcpy(dst, src, n);
    dst[n] = 0;
}
