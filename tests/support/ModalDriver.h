// Answers a modal dialog from inside its own message loop, as a user would while it is up.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

// Runs `action` once on the first visible, enabled dialog window of this thread with the
// given caption, as soon as one is up (typically inside a modal loop started after this
// call).
void WhenDialogShows(const std::wstring& caption, std::function<void(HWND)> action);
// Drops the action not run yet, if any (a dialog that was not expected to show did not).
void CancelWhenDialogShows();

// The text of a window.
std::wstring TextOf(HWND hwnd);
