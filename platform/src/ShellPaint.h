// The look of the shell's own controls (soft keys, the input panel button, the title-bar
// "ok"), and the window classes they run in.
#pragma once
#include <windows.h>

#include "ScopedHandles.h"

namespace shellpaint {

const COLORREF kBarColor = RGB(0x30, 0x3C, 0x50);      // the soft-key bar
const COLORREF kBarEdge = RGB(0x70, 0x80, 0x98);       // its top edge and the key separators
const COLORREF kPressedColor = RGB(0x5A, 0x78, 0xA8);  // a key held down, the panel shown
const COLORREF kTextColor = RGB(0xFF, 0xFF, 0xFF);
const COLORREF kDisabledTextColor = RGB(0x88, 0x90, 0x98);
const COLORREF kDoneColor = RGB(0x1E, 0x5A, 0xC8);     // the title-bar "ok"

bool HiRes();

// The shell's bold face at a pixel height.
UniqueFont ShellFont(int pixelHeight);

// Text centred in a rectangle, on a transparent background.
void DrawCentredText(HDC dc, const RECT& rc, LPCWSTR text, int length, HFONT font, COLORREF color);

// A solid rectangle.
void Fill(HDC dc, const RECT& rc, COLORREF color);

// Registers a window class of the module that holds this code. A class left behind by an
// earlier load of the same module (its procedure gone with it) is replaced.
bool RegisterOwnClass(LPCWSTR name, WNDPROC proc, UINT style = 0);
// The module that holds this code (the program, or the library it is linked into).
HINSTANCE OwnModule();

}  // namespace shellpaint
