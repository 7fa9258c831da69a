// The handheld's file dialog: the platform's common "open" dialog (Wine's comdlg32), fitted
// to the device's small screen. The desktop dialog is wider than a handheld's screen; here
// it covers the screen (without the places bar), so its fields and buttons stay in reach.
// A caller with a hook or a template of its own gets the dialog unchanged. Both the "open"
// and the "save" dialog start in the handheld's documents folder when the caller names no
// folder (neither an initial one nor one in the file name), as the handheld's own do.
#pragma once
#include <windows.h>
#include <commdlg.h>

extern "C" BOOL CeGetOpenFileNameW(LPOPENFILENAMEW pofn);
extern "C" BOOL CeGetSaveFileNameW(LPOPENFILENAMEW pofn);
#define GetOpenFileNameW CeGetOpenFileNameW
#define GetSaveFileNameW CeGetSaveFileNameW

// The handheld's documents folder, made when it is missing; false when it cannot be.
extern "C" BOOL CeGetDocumentsFolder(LPWSTR path, DWORD cch);
