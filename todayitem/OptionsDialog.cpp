#include "TodayItem.h"

// The Today screen's options entry for the item: all settings are made in the
// configuration program, so the dialog closes at once and starts it.
extern "C" INT_PTR CALLBACK CustomItemOptionsDlgProc(HWND hDlg, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        EndDialog(hDlg, IDCANCEL);
        LaunchConfig(nullptr);
    }
    return FALSE;
}
