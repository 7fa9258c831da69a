#include "TodayItem.h"

#include <ScopedHandles.h>

#include "Clock.h"
#include "Image.h"
#include "LogWriter.h"
#include "ProfileStore.h"
#include "SaldovikDll.h"
#include "Screen.h"
#include "Settings.h"
#include "Strings.h"
#include "aygshell.h"
#include "kfuncs.h"

#include <olectl.h>

#include <cwchar>

HWND g_hwndItem = nullptr;
UniqueBitmap g_hbmBadges;
bool g_bSelected = false;
int g_nAutoHeight = 20;

namespace {

// The minute the item last painted for, when it shows an age.
ULONGLONG g_nPaintedMinute = 0;
bool g_bNoAnswerShown = false;

// Reads the newest SMS of the shown profile and stores what it yields. A new SMS (not a
// return from the history) whose values are taken may set off the items' alerts.
void ShowNewest(bool fresh)
{
    g_Profile.SMS_N = HIST_NEWEST;
    if (g_Profile.ReadMessage() && g_Profile.AcceptNewest(g_Profile.LastReading) && fresh)
        AlertCrossings();
    SaveShownProfile(g_Profile);
}

}  // namespace

void ReadShownMessage(CProfile& profile)
{
    if (profile.ReadMessage() && profile.SMS_N == 0)
        profile.AcceptNewest(profile.LastReading);
}

bool RegisterTodayItemClass()
{
    WNDCLASSW wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = TodayWndProc;
    wc.hInstance = g_hInstance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = TODAY_ITEM_CLASS;
    return RegisterClassW(&wc) != 0;
}

void UnregisterTodayItemClass()
{
    UnregisterClassW(TODAY_ITEM_CLASS, g_hInstance);
}

extern "C" HWND InitializeCustomItem(TODAYLISTITEM*, HWND hwndParent)
{
    g_hwndItem = CreateWindowExW(0, TODAY_ITEM_CLASS, TODAY_ITEM_CLASS, WS_CHILD | WS_VISIBLE, CW_USEDEFAULT,
                                 CW_USEDEFAULT, 0, 0, hwndParent, nullptr, g_hInstance, nullptr);
    return g_hwndItem;
}

BOOL OnQueryRefreshCache(TODAYLISTITEM* item)
{
    if (!item || g_nModalDepth > 0)
        return FALSE;

    const UniqueHandle ready(OpenEventW(SYNCHRONIZE, FALSE, SHELL_API_READY_EVENT));
    if (!ready || WaitForSingleObject(ready.Get(), 0) != WAIT_OBJECT_0)
        return FALSE;

    // Before any SMS is looked at: an answer may come at the poll right after its request.
    TakeSentRequest();

    if (WaitForSingleObject(g_Settings.m_hNewSettingsEvent, 0) == WAIT_OBJECT_0) {
        DebugLine(L"m_hNewSettingsEvent");
        ReloadSettings();
        return TRUE;
    }

    if (WaitForSingleObject(g_Settings.m_hNewMsgEvent, 0) == WAIT_OBJECT_0) {
        DebugLine(L"m_hNewMsgEvent");
        const int n = static_cast<int>(GetEventData(g_Settings.m_hNewMsgEvent));
        {
            // Loaded from a whole set only: while an Apply writes, the signal waits for the
            // next poll.
            const CProfilesLock lock(StoreParty::Item);
            if (!lock.Held()) {
                SetEventData(g_Settings.m_hNewMsgEvent, static_cast<DWORD>(n));
                SetEvent(g_Settings.m_hNewMsgEvent);
                return FALSE;
            }
            // A profile whose key vanished meanwhile: nothing is read, saved or logged.
            if (n < 0 || !g_Profile.Load(n))
                return TRUE;
        }
        // The signal holds one profile's number: SMS of others filed since the last poll
        // are told by nothing else, so every line is read again.
        ForgetGlanceProfiles();
        g_AnswerWatch.Filed(g_Profile.Numb);
        ShowNewest(true);
        g_Profile.WriteMessageLog();
        return TRUE;
    }

    const int height = g_Settings.HEIGHT >= 0 ? g_Settings.HEIGHT : g_nAutoHeight;
    if (item->cyp != static_cast<DWORD>(height)) {
        item->cyp = static_cast<DWORD>(height);
        return TRUE;
    }

    if (g_tHistoryShown != 0
        && LocalTimeSeconds() - g_tHistoryShown > static_cast<DWORD>(g_Settings.HistTOut)) {
        g_tHistoryShown = 0;
        ShowNewest(false);
        return TRUE;
    }

    // What changes with the clock alone is repainted at these polls, never by a timer of
    // its own: the age once a minute, the missing answer once it is due.
    const bool noAnswer = g_AnswerWatch.Overdue(SteadySeconds(), g_Settings.NoAnsw);
    if (noAnswer != g_bNoAnswerShown || (ShowsAge() && NowTicks() / TICKS_PER_MINUTE != g_nPaintedMinute))
        InvalidateRect(g_hwndItem, nullptr, FALSE);
    return FALSE;
}

LRESULT CALLBACK TodayWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        DebugLine(L"WM_CREATE");
        g_hbmBadges.Reset(SHLoadImageResource(g_hInstance, g_bHiRes ? IDR_BADGES_HIRES : IDR_BADGES));
        // Incoming SMS are filed only while the item is on the Today screen.
        DllRegisterServer();
        return 0;

    case WM_DESTROY:
        DebugLine(L"WM_DESTROY");
        // With the settings event still set, the configuration program has just stored
        // newer settings (and switched the item off, which is why it closes): the copies
        // held here would undo them. The look takes the event, so it is set again for the
        // next window of this library, which must still reload.
        if (WaitForSingleObject(g_Settings.m_hNewSettingsEvent, 0) == WAIT_OBJECT_0)
            SetEvent(g_Settings.m_hNewSettingsEvent);
        else
            SaveItemSettings(g_Settings, ITEM_HEIGHT | ITEM_GROUP);
        g_hbmBadges.Reset();
        DllUnregisterServer();
        if (g_hwndItem == hwnd)
            g_hwndItem = nullptr;
        return 0;

    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        g_nPaintedMinute = NowTicks() / TICKS_PER_MINUTE;
        g_bNoAnswerShown = g_AnswerWatch.Overdue(SteadySeconds(), g_Settings.NoAnsw);
        PaintTodayItem(hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 0;  // the paint covers the whole client area

    // The window's text is what it paints, for anyone who reads the screen (the window
    // keeps its title for FindWindow).
    case WM_GETTEXT: {
        if (wParam == 0 || !lParam)
            return 0;
        const size_t len = wcsnlen(g_szShown, _countof(g_szShown) - 1);
        const size_t n = len < wParam - 1 ? len : wParam - 1;
        wmemcpy(reinterpret_cast<LPWSTR>(lParam), g_szShown, n);
        reinterpret_cast<LPWSTR>(lParam)[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(wcsnlen(g_szShown, _countof(g_szShown) - 1));

    case WM_LBUTTONDOWN:
        return OnButtonDown(lParam);
    case WM_MOUSEMOVE:
        return OnMouseMove(lParam);
    case WM_LBUTTONUP:
        return OnButtonUp();
    case WM_CAPTURECHANGED:
        return OnCaptureChanged();

    case WM_TODAYCUSTOM_QUERYREFRESHCACHE:
        return OnQueryRefreshCache(reinterpret_cast<TODAYLISTITEM*>(wParam));
    case WM_TODAYCUSTOM_RECEIVEDSELECTION:
        g_bSelected = true;
        return TRUE;
    case WM_TODAYCUSTOM_LOSTSELECTION:
        g_bSelected = false;
        return TRUE;
    case WM_TODAYCUSTOM_USERNAVIGATION:
        return OnUserNavigation(wParam);
    case WM_TODAYCUSTOM_ACTION:
        return OnAction();
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}
