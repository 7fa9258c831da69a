// Runs inside the device for ./saldovik bench: the Today item's paint, of one profile and
// of ten at a glance, in a window of its own (the item's own code, not the loaded item).
//
//   PaintBench.exe [ROUNDS]   ten profiles stored with an SMS each (replacing the device's
//                             profiles and settings: run it last); per view the median time
//                             of ROUNDS paints (101 by default)
#include "BenchClock.h"
#include <windows.h>

#include "Profile.h"
#include "Screen.h"
#include "Settings.h"
#include "StoreSession.h"
#include "Strings.h"
#include "TodayItem.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

CSettings g_Settings(CSettings::ProcessWide);
CProfile g_Profile;

namespace {

const int kProfiles = 10;

// The Today screen's part for the paint: its colours and a plain watermark.
LRESULT CALLBACK ShellProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case TODAYM_GETCOLOR:
        return wParam == TODAYCOLOR_HIGHLIGHT ? RGB(10, 36, 106) : RGB(0, 0, 0);
    case TODAYM_DRAWWATERMARK: {
        const TODAYDRAWWATERMARKINFO* info = reinterpret_cast<const TODAYDRAWWATERMARKINFO*>(lParam);
        FillRect(info->hdc, &info->rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return TRUE;
    }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Profile n as a bank's: a template, its balance and the time as display items, an SMS.
bool StoreProfile(StoreSession& store, int n)
{
    CProfile p;
    swprintf(p.Capt, _countof(p.Capt), L"Банк %d", n + 1);
    swprintf(p.Numb, _countof(p.Numb), L"BANK%d", n + 1);
    p.Templates.Append(CParseTemplate{ L"Остаток", L"Остаток", L"Остаток: %bm руб." });
    const wchar_t* items[] = { L"%b руб. %^b", L"%D %T" };
    for (int i = 0; i < 2; ++i) {
        CDisplayItem d;
        d.SetDefaults();
        wcscpy(d.Capt, items[i]);
        d.Pos.y = static_cast<SHORT>(HiResPx(1 + 17 * i, 2 + 34 * i));
        d.CrV = i == 0 ? 1000.0f : 0.0f;
        p.DisplayItems.Append(d);
    }
    p.Save(n);
    p.RebuildVariables();
    store.RemoveFolder(p.Capt);
    IMAPIFolder* folder = store.Folder(p.Capt);
    if (!folder)
        return false;
    wchar_t text[64];
    swprintf(text, 64, L"Покупка 100.00 руб. Остаток: %d 250.00 руб.", 3 + n * 7);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const ULONGLONG ticks = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    store.Add(folder, text, p.Numb, ticks);
    folder->Release();
    return true;
}

// Median of `rounds` runs of `paint` in milliseconds, after one to warm up.
double Median(int rounds, const std::function<void()>& paint)
{
    paint();
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const double start = Now();
        paint();
        ms.push_back(Now() - start);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const int rounds = argc > 1 && _wtoi(argv[1]) > 0 ? _wtoi(argv[1]) : 101;
    g_hInstance = GetModuleHandleW(nullptr);
    InitHiRes();
    StoreSession store;
    if (!store.Ok()) {
        fprintf(stderr, "PaintBench: no message store\n");
        return 1;
    }
    for (int n = 0; n < kProfiles; ++n)
        if (!StoreProfile(store, n)) {
            fprintf(stderr, "PaintBench: profile %d could not be stored\n", n);
            return 1;
        }
    g_Settings.Groups = kProfiles;
    g_Settings.SaveOnly({ L"Groups" });

    // The item's window as the Today screen holds it, without the item's own window
    // procedure (whose creation would register this program as the rule client).
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ShellProc;
    wc.hInstance = g_hInstance;
    wc.lpszClassName = L"PaintBenchShell";
    RegisterClassW(&wc);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    HWND shell = CreateWindowW(L"PaintBenchShell", L"", WS_POPUP, 0, 0, width, 400, nullptr, nullptr, g_hInstance,
                               nullptr);
    g_hwndItem = CreateWindowW(L"STATIC", L"", WS_CHILD, 0, 0, width, HiResPx(200, 400), shell, nullptr, g_hInstance,
                               nullptr);
    HDC screen = GetDC(nullptr);
    HDC target = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, HiResPx(200, 400));
    HGDIOBJ old = SelectObject(target, bitmap);

    g_Settings.Glance = 0;
    g_Profile.Load(0);
    ReadShownMessage();
    const double one = Median(rounds, [&] { PaintTodayItem(target); });
    const int oneHeight = g_nAutoHeight;

    g_Settings.Glance = 1;
    const double glance = Median(rounds, [&] { PaintTodayItem(target); });
    const int glanceHeight = g_nAutoHeight;
    // After the configuration changed: every profile read from the store again.
    const double reread = Median(rounds / 5 + 1, [&] {
        ForgetGlanceProfiles();
        PaintTodayItem(target);
    });

    printf("paint (%d x %d): one profile %.2f ms (%d px tall); %d profiles at a glance %.2f ms (%d px tall), "
           "%.1f x one; with every profile read again from the store %.1f ms\n",
           width, GetSystemMetrics(SM_CYSCREEN), one, oneHeight, kProfiles, glance, glanceHeight, glance / one, reread);

    SelectObject(target, old);
    DeleteObject(bitmap);
    DeleteDC(target);
    ReleaseDC(nullptr, screen);
    DestroyWindow(shell);
    for (int n = 0; n < kProfiles; ++n) {
        wchar_t capt[32];
        swprintf(capt, 32, L"Банк %d", n + 1);
        store.RemoveFolder(capt);
    }
    return 0;
}
