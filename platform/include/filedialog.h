// The handheld's file dialog: the platform's common "open" dialog (Wine's comdlg32), fitted
// to the device's small screen. The desktop dialog is wider than a handheld's screen; here
// it covers the screen (without the places bar), so its fields and buttons stay in reach.
// A caller with a hook or a template of its own gets the dialog unchanged.
#pragma once
#include <windows.h>
#include <commdlg.h>

extern "C" BOOL CeGetOpenFileNameW(LPOPENFILENAMEW pofn);
#define GetOpenFileNameW CeGetOpenFileNameW
