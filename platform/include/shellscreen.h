// The shell's furniture on the handheld's screen: where the soft-key bar, the input panel
// and a dialog's title-bar "ok" are, and the window classes by which the device's tools
// find them. Sizes follow the screen: doubled on a high-resolution one (wider than 320).
#pragma once
#include <windows.h>

#define MENUBAR_CLASS    L"HandheldMenuBar"     // a soft-key bar: a popup owned by its dialog
#define SOFTKEY_CLASS    L"HandheldSoftKey"     // one of its buttons; the control id is the command
#define SIPBUTTON_CLASS  L"HandheldSipButton"   // its input panel button
#define INPUTPANEL_CLASS L"HandheldInputPanel"  // the keyboard window the device's shell shows
#define DONEBUTTON_PROP  L"HandheldDoneButton"  // window property of a dialog with the "ok"

// The input panel's state: REG_DWORD "Flags" (SIPF_*) under HKEY_CURRENT_USER, volatile like
// the panel itself.
#define INPUTPANEL_STATE_KEY L"Software\\HandheldPlatform\\InputPanel"

// The soft-key bar: the screen's full width at its bottom.
RECT CeMenuBarRect();
// The input panel: the screen's full width just above the soft-key bar.
RECT CeSipRect();
// The height of a full-screen dialog's title bar: where the part of the screen that
// programs lay out (the visible desktop) begins.
int CeTitleBarHeight();
// The title-bar "ok" of a dialog that SHInitDialog gave one, in screen coordinates; FALSE
// for any other window. Works for windows of every process.
BOOL CeGetDoneButtonRect(HWND dialog, RECT* screen);
