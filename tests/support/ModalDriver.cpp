/*
 * Polls with a 10 ms thread timer for a dialog with the awaited caption and runs the stored action
 * on it. The modal loop itself dispatches the timer, so the waiting code needs no second thread.
 * One action can be pending at a time, in g_pending.
 */
#include "ModalDriver.h"

namespace {

struct PendingAction {
    std::wstring caption;
    std::function<void(HWND)> action;
    UINT_PTR timer = 0;
};
PendingAction g_pending;

struct Found {
    const std::wstring* caption;
    HWND hwnd;
};

BOOL CALLBACK FindDialog(HWND hwnd, LPARAM lParam)
{
    Found* found = reinterpret_cast<Found*>(lParam);
    WCHAR cls[32] = L"";
    GetClassNameW(hwnd, cls, 32);
    // #32770 is the window class of system dialogs. A disabled one is passed over, as it is
    // usually blocked by another dialog on top.
    if (wcscmp(cls, L"#32770") == 0 && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd) &&
        TextOf(hwnd) == *found->caption) {
        found->hwnd = hwnd;
        return FALSE;
    }
    return TRUE;
}

// A thread timer: modal loops dispatch it like any other message.
void CALLBACK RunPendingAction(HWND, UINT, UINT_PTR, DWORD)
{
    Found found = { &g_pending.caption, nullptr };
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&found));
    if (!found.hwnd)
        return;
    // Timer and state are cleared before the action runs, since the action may open a loop of its
    // own or register the next dialog, which a later reset would wipe out.
    KillTimer(nullptr, g_pending.timer);
    auto action = std::move(g_pending.action);
    g_pending = PendingAction();
    action(found.hwnd);
}

}  // namespace

void WhenDialogShows(const std::wstring& caption, std::function<void(HWND)> action)
{
    CancelWhenDialogShows();
    g_pending.caption = caption;
    g_pending.action = std::move(action);
    g_pending.timer = SetTimer(nullptr, 0, 10, RunPendingAction);
}

void CancelWhenDialogShows()
{
    if (g_pending.timer)
        KillTimer(nullptr, g_pending.timer);
    g_pending = PendingAction();
}

std::wstring TextOf(HWND hwnd)
{
    WCHAR text[512] = L"";
    GetWindowTextW(hwnd, text, 512);
    return text;
}
