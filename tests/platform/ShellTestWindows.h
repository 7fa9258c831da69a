// Windows and input for the shell's tests: a top-level window that records the commands
// and setting changes it receives, a stylus tap at a screen point, a message pump.
#pragma once
#include <windows.h>

#include <vector>

struct Received {
    std::vector<WORD> commands;
    std::vector<WPARAM> settingChanges;
};

// A visible top-level window (or, with a template id of this executable, a modeless
// dialog) whose WM_COMMAND and WM_SETTINGCHANGE end up in `received`.
HWND CreateRecordingWindow(Received& received, int width = 200, int height = 150);
HWND CreateRecordingDialog(Received& received, int templateId);

// Dispatches what is queued, and what arrives within the next ms milliseconds.
void Pump(DWORD ms = 100);

// Stylus down at one screen point and up at another (the same for a tap).
void Tap(POINT down, POINT up);
inline void Tap(POINT at) { Tap(at, at); }

POINT Centre(const RECT& rc);
