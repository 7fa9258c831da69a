#include "TodayItem.h"

#include "DisplayItemDialog.h"
#include "HistoryWindows.h"
#include "LogWriter.h"
#include "ProfileStore.h"
#include "SaldovikDll.h"
#include "Screen.h"
#include "Settings.h"
#include "Strings.h"
#include "TodayRegistration.h"
#include "aygshell.h"
#include "nled.h"

#include <ScopedHandles.h>

#include <cwchar>

int g_nHitItem = 0;
POINTS g_ptGrab = {};
bool g_bUnpinned = false;
int g_nModalDepth = 0;

namespace {

void Repaint()
{
    InvalidateRect(g_hwndItem, nullptr, FALSE);
    UpdateWindow(g_hwndItem);
}

bool InIconBox(int x, int y)
{
    const int box = HiResPx(20, 40);
    return x < box && y < box;
}

DWORD RecogniseGesture(int x, int y)
{
    SHRGINFO shrg = {};
    shrg.cbSize = sizeof(shrg);
    shrg.hwndClient = g_hwndItem;
    shrg.ptDown.x = x;
    shrg.ptDown.y = y;
    shrg.dwFlags = SHRG_RETURNCMD;
    return SHRecognizeGesture(&shrg);
}

}  // namespace

LRESULT OnButtonDown(LPARAM lParam)
{
    // A tap on the item is the user looking: the alert's light goes out.
    if (g_bAlertLight) {
        g_bAlertLight = false;
        NLED_SETTINGS_INFO led = {};
        led.LedNum = 0;
        NLedSetDevice(NLED_SETTINGS_INFO_ID, &led);
    }
    // A hit whose button-up never came is forgotten at the next press.
    g_nHitItem = 0;
    const int x = LOWORD(lParam), y = HIWORD(lParam);
    if (InIconBox(x, y)) {
        const bool held = RecogniseGesture(x, y) == GN_CONTEXTMENU;
        if (held == (g_Settings.Tap != 0))
            ShowContextMenu(x, y, true);
        else
            NextGroup();
        return 0;
    }

    if (GlanceShown()) {
        // A line opens its profile, whether tapped or held; the held stylus is let go first.
        const int n = GlanceProfileAt(y);
        if (n >= 0) {
            RecogniseGesture(x, y);
            OpenProfileFromGlance(n);
            Repaint();
        }
        return 0;
    }

    for (int i = 0; i < g_Profile.DisplayItems.GetCount(); ++i) {
        const CDisplayItem& item = g_Profile.DisplayItems[i];
        if (item.Pos.x < x && x < item.Pos.x + item.Width && item.Pos.y < y && y < item.Pos.y + item.Height) {
            g_nHitItem = i + 1;
            g_ptGrab.x = static_cast<SHORT>(x - item.Pos.x);
            g_ptGrab.y = static_cast<SHORT>(y - item.Pos.y);
            // The button-up must reach this window wherever the stylus leaves the screen.
            SetCapture(g_hwndItem);
            break;
        }
    }
    if (RecogniseGesture(x, y) == GN_CONTEXTMENU) {
        ShowContextMenu(x, y, false);
        // Into the profile shown, wherever an Apply meanwhile put it; a deleted one is not
        // made again.
        SaveShownProfile(g_Profile, SHOWN_ITEMS);
        g_nHitItem = 0;
        if (GetCapture() == g_hwndItem)
            ReleaseCapture();
    }
    return 0;
}

LRESULT OnMouseMove(LPARAM lParam)
{
    if (!g_bUnpinned || g_nHitItem == 0 || g_nHitItem > g_Profile.DisplayItems.GetCount())
        return 0;
    CDisplayItem& item = g_Profile.DisplayItems[g_nHitItem - 1];
    item.Pos.x = static_cast<SHORT>(LOWORD(lParam) - g_ptGrab.x);
    item.Pos.y = static_cast<SHORT>(HIWORD(lParam) - g_ptGrab.y);
    Repaint();
    return 0;
}

LRESULT OnButtonUp()
{
    const bool hit = g_nHitItem != 0;
    g_nHitItem = 0;
    if (GetCapture() == g_hwndItem)
        ReleaseCapture();
    if (hit)
        Repaint();
    return 0;
}

LRESULT OnCaptureChanged()
{
    // Lost to another window (or released): no drag goes on without the button. A menu or
    // dialog of the item's own takes the capture for a while and needs the hit item.
    if (g_nModalDepth == 0)
        g_nHitItem = 0;
    return 0;
}

LRESULT OnUserNavigation(WPARAM key)
{
    // The glance view has no history of its own to step through.
    if (key == VK_UP || key == VK_DOWN || GlanceShown())
        return FALSE;  // the Today screen moves its selection
    if (key == VK_LEFT)
        --g_Profile.SMS_N;
    else if (key == VK_RIGHT)
        ++g_Profile.SMS_N;

    const int shown = g_Settings.HistShow > 0 && g_Settings.HistShow < g_Profile.SmsCount ? g_Settings.HistShow
                                                                                            : g_Profile.SmsCount;
    const int last = shown - 1;
    if (g_Profile.SMS_N < 0)
        g_Profile.SMS_N = g_Settings.HistRing == 0 ? last : 0;
    if (g_Profile.SMS_N > last)
        g_Profile.SMS_N = g_Settings.HistRing == 0 ? 0 : last;

    if (g_Profile.SMS_N != 0 && g_Settings.HistTOut > 0)
        g_tHistoryShown = LocalTimeSeconds();
    ReadShownMessage();
    SaveShownProfile(g_Profile);
    Repaint();
    return TRUE;
}

LRESULT OnAction()
{
    // A tap on the icon with no stylus held.
    const int at = HiResPx(5, 10);
    SendMessageW(g_hwndItem, WM_LBUTTONDOWN, 0, MAKELPARAM(at, at));
    return 0;
}

void NextGroup()
{
    {
        const CProfilesLock lock(StoreParty::Item);
        if (!lock.Held())
            return;  // an Apply is writing the profiles: the user taps again
        g_Settings.Group = g_Settings.Group < g_Settings.Groups - 1 ? g_Settings.Group + 1 : 0;
        // The configuration program may have removed profiles since the item last loaded: a
        // number that no longer exists is not stored.
        if (!g_Profile.Load(g_Settings.Group)) {
            g_Settings.Group = 0;
            g_Profile.Load(0);
        }
        SaveItemSettings(g_Settings, ITEM_GROUP);
    }
    ReadShownMessage();
    // From the glance view: the next profile alone, as from a line.
    g_bProfileOpened = true;
    Repaint();
}

HMENU BuildContextMenu(bool onIcon)
{
    HMENU menu = CreatePopupMenu();
    if (onIcon) {
        AppendMenuW(menu, MF_STRING, IDM_DISABLE, LoadStr(IDS_DISABLE_ITEM));
        AppendMenuW(menu, MF_STRING, IDM_CLEAR_LOG, LoadStr(IDS_CLEAR_LOG));
        if (g_Settings.Requests.GetCount() > 0) {
            HMENU requests = CreatePopupMenu();
            for (int j = 0; j < g_Settings.Requests.GetCount(); ++j)
                AppendMenuW(requests, MF_STRING, IDM_REQUEST_FIRST + j, g_Settings.Requests[j].Capt);
            AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(requests), LoadStr(IDS_SEND_REQUEST));
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        }
        AppendMenuW(menu, MF_STRING, IDM_SETTINGS, LoadStr(IDS_SETTINGS));
        // After the entries that were always there, so their places stay.
        if (g_AnswerWatch.Overdue(SteadySeconds(), g_Settings.NoAnsw)) {
            WCHAR line[128];
            swprintf(line, _countof(line), LoadStr(IDS_NO_ANSWER), g_AnswerWatch.Caption());
            AppendMenuW(menu, MF_STRING, IDM_RESEND, line);
        }
        // What the glance view shows is not one profile: it teaches none.
        if (g_Profile.Unread && !GlanceShown())
            AppendMenuW(menu, MF_STRING, IDM_LEARN, LoadStr(IDS_LEARN));
        if (!GlanceShown()) {
            AppendMenuW(menu, MF_STRING, IDM_CHART, LoadStr(IDS_CHART));
            AppendMenuW(menu, MF_STRING, IDM_EXPORT_HISTORY, LoadStr(IDS_EXPORT_HISTORY));
        }
        if (g_Settings.Glance && !GlanceShown())
            AppendMenuW(menu, MF_STRING, IDM_ALL_PROFILES, LoadStr(IDS_ALL_PROFILES));
    } else {
        AppendMenuW(menu, MF_STRING, IDM_NEW_ITEM, LoadStr(IDS_NEW_ITEM));
        if (g_nHitItem != 0) {
            AppendMenuW(menu, MF_STRING, IDM_DELETE_ITEM, LoadStr(IDS_DELETE_ITEM));
            AppendMenuW(menu, MF_STRING, IDM_ITEM_PROPERTIES, LoadStr(IDS_ITEM_PROPERTIES));
        }
    }
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | (g_bUnpinned ? MF_UNCHECKED : MF_CHECKED), IDM_PIN, LoadStr(IDS_PIN_ITEMS));
    AppendMenuW(menu, MF_STRING | (g_Settings.HEIGHT >= 0 ? MF_CHECKED : MF_UNCHECKED), IDM_FIX_HEIGHT,
                LoadStr(IDS_FIX_HEIGHT));
    return menu;
}

void RunMenuCommand(UINT id)
{
    switch (id) {
    case IDM_SETTINGS:
        LaunchConfig(nullptr);
        break;
    case IDM_PIN:
        g_bUnpinned = !g_bUnpinned;
        break;
    case IDM_FIX_HEIGHT:
        g_Settings.HEIGHT = g_Settings.HEIGHT < 0 ? g_nAutoHeight : -1;
        SaveItemSettings(g_Settings, ITEM_HEIGHT);
        break;
    case IDM_DISABLE:
        RegisterTodayItem(TODAY_ITEM_NAME, SALDOVIK_DLL_PATH, 1, 2, 0);
        break;
    case IDM_CLEAR_LOG:
        DeleteFileW(DEBUG_LOG_FILE);
        break;
    case IDM_DELETE_ITEM:
        if (g_nHitItem > 0 && g_nHitItem <= g_Profile.DisplayItems.GetCount())
            g_Profile.DisplayItems.Remove(g_nHitItem - 1);
        break;
    case IDM_NEW_ITEM:
        NewDisplayItem();
        break;
    case IDM_ITEM_PROPERTIES:
        EditDisplayItem(g_nHitItem - 1);
        break;
    case IDM_RESEND: {
        // The same request again, found by its caption should the list have changed.
        int j = g_AnswerWatch.Index();
        const CRequest& r = g_AnswerWatch.Request();
        if (j < 0 || j >= g_Settings.Requests.GetCount() || wcscmp(g_Settings.Requests[j].Capt, r.Capt) != 0) {
            j = -1;
            for (int k = 0; k < g_Settings.Requests.GetCount(); ++k)
                if (wcscmp(g_Settings.Requests[k].Capt, r.Capt) == 0)
                    j = k;
        }
        StartSendRequest(j);
        break;
    }
    case IDM_ALL_PROFILES:
        ReturnToGlance();
        break;
    case IDM_LEARN: {
        WCHAR args[32];
        swprintf(args, _countof(args), L"-learn %d", g_Profile.Index);
        LaunchConfig(args);
        break;
    }
    case IDM_CHART:
        ShowHistoryChart(nullptr, g_Profile);
        break;
    case IDM_EXPORT_HISTORY:
        ExportHistory(nullptr, g_Profile);
        break;
    default:
        if (id >= IDM_REQUEST_FIRST)
            StartSendRequest(static_cast<int>(id - IDM_REQUEST_FIRST));
        break;
    }
}

void ShowContextMenu(int x, int y, bool onIcon)
{
    POINT pt = { x, y };
    ClientToScreen(g_hwndItem, &pt);
    {
        ModalScope modal;
        UniqueMenu menu(BuildContextMenu(onIcon));
        const UINT id =
            static_cast<UINT>(TrackPopupMenuEx(menu.Get(), TPM_RETURNCMD, pt.x, pt.y, g_hwndItem, nullptr));
        RunMenuCommand(id);
    }
    Repaint();
}

void LaunchConfig(LPCWSTR args)
{
    WCHAR path[MAX_PATH];
    const DWORD len = GetModuleFileNameW(g_hInstance, path, MAX_PATH);
    if (len == 0 || len >= MAX_PATH)
        return;
    WCHAR* slash = wcsrchr(path, L'\\');
    const size_t folder = slash ? static_cast<size_t>(slash - path + 1) : 0;
    if (folder + wcslen(CONFIG_PROGRAM_FILE) >= MAX_PATH)
        return;
    wcscpy(path + folder, CONFIG_PROGRAM_FILE);
    STARTUPINFOW si = { sizeof(si) };
    PROCESS_INFORMATION pi = {};
    // The command line starts with the program, as a started program expects it.
    WCHAR command[MAX_PATH + 64];
    swprintf(command, _countof(command), args ? L"\"%ls\" %ls" : L"\"%ls\"", path, args);
    if (CreateProcessW(path, command, nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr, &si, &pi)) {
        UniqueHandle thread(pi.hThread), process(pi.hProcess);
    }
}
