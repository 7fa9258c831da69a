// Runs inside the device for ./saldovik bench: the messaging service's filing rate with
// the rule client, and the time from an incoming SMS until the Today item has painted it.
//
//   DeviceBench.exe filing N [SENDER]    a burst of N SMS into the spool; SMS/s until all
//                                        are filed and offered to the rule client
//   DeviceBench.exe latency N [SENDER]   N SMS one after another, each with a new value;
//                                        per SMS the time until the screen shows a change
//   DeviceBench.exe coverage N           N SMS of four kinds stored in a profile's folder;
//                                        the time the configuration program takes to say
//                                        how many of them the profile reads
//   DeviceBench.exe chart N              N balance SMS (one in 25 not read) in a profile's
//                                        folder; the time from reading the folder to the
//                                        chart on the screen, at 240 x 320 and 480 x 640
#include "BenchClock.h"
#include <windows.h>

#include "BalanceHistory.h"
#include "HistoryChart.h"
#include "Reading.h"
#include "Screen.h"
#include "SmsStore.h"
#include "InboxMessages.h"
#include "Profile.h"
#include "StoreSession.h"

#include "Image.h"
#include "RegKey.h"
#include "ScopedHandles.h"
#include "Settings.h"
#include "SmsSpool.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The balance SMS number n of a run, and the value the sample profile reads from it.
std::wstring BalanceSms(int n)
{
    wchar_t text[64];
    swprintf(text, 64, L"Баланс: %d.%02d руб.", 100 + n, n % 100);
    return text;
}

std::wstring BalanceValue(int n)
{
    wchar_t text[32];
    swprintf(text, 32, L"%d.%02d", 100 + n, n % 100);
    return text;
}

// The balance variable of the sample profile as the Today item last saved it, which it
// does right before it paints.
std::wstring SavedBalance()
{
    CRegKey key;
    WCHAR value[48] = {};
    if (key.Open(HKEY_CURRENT_USER, SETTINGS_ROOT_KEY L"\\SMS0\\Var0") == ERROR_SUCCESS)
        key.ReadText(L"WV", value, _countof(value));
    return value;
}

// The whole screen, read into a 32-bit bitmap; a hash of its pixels.
class ScreenReader {
public:
    ScreenReader() : m_cx(GetSystemMetrics(SM_CXSCREEN)), m_cy(GetSystemMetrics(SM_CYSCREEN))
    {
        DWORD* bits = nullptr;
        m_bitmap.Reset(CreateDib32(m_cx, m_cy, &bits));
        m_bits = bits;
        m_dc.Reset(CreateCompatibleDC(nullptr));
    }
    bool Ready() const { return m_bits && m_dc; }
    unsigned long long Hash()
    {
        {
            HDC screen = GetDC(nullptr);
            SelectedObject selected(m_dc.Get(), m_bitmap.Get());
            BitBlt(m_dc.Get(), 0, 0, m_cx, m_cy, screen, 0, 0, SRCCOPY);
            ReleaseDC(nullptr, screen);
        }
        GdiFlush();
        unsigned long long h = 1469598103934665603ULL;
        for (int i = 0; i < m_cx * m_cy; ++i)
            h = (h ^ m_bits[i]) * 1099511628211ULL;
        return h;
    }

private:
    int m_cx, m_cy;
    UniqueBitmap m_bitmap;
    UniqueMemDC m_dc;
    const DWORD* m_bits = nullptr;
};

int Filing(int count, const std::wstring& sender)
{
    const double start = Now();
    for (int i = 0; i < count; ++i) {
        if (!SpoolIncomingSms(sender, BalanceSms(i))) {
            fprintf(stderr, "DeviceBench: SMS %d was not accepted\n", i);
            return 1;
        }
    }
    const double accepted = Now();
    if (!WaitSpoolDrained(600000)) {
        fprintf(stderr, "DeviceBench: the burst was not filed within 10 minutes\n");
        return 1;
    }
    const double seconds = (Now() - start) / 1000.0;
    printf("filing: %d SMS in %.1f s (accepted in %.1f s): %.1f SMS/s\n", count, seconds,
           (accepted - start) / 1000.0, count / seconds);
    return 0;
}

int Latency(int count, const std::wstring& sender)
{
    ScreenReader screen;
    if (!screen.Ready()) {
        fprintf(stderr, "DeviceBench: cannot read the screen\n");
        return 1;
    }
    std::vector<double> ms;
    int saved = 0;  // changes of the screen seen when the new value was already saved
    srand(GetTickCount());
    for (int i = 0; i < count; ++i) {
        // The item's previous paint is done; and a pause of any length, so that SMS do
        // not arrive in step with the Today screen's polls.
        Sleep(300 + static_cast<DWORD>(rand() % 500));
        const unsigned long long before = screen.Hash();
        const double start = Now();
        if (!SpoolIncomingSms(sender, BalanceSms(1000 + i))) {
            fprintf(stderr, "DeviceBench: SMS %d was not accepted\n", i);
            return 1;
        }
        bool changed = false;
        while (Now() - start < 10000 && !changed) {
            Sleep(2);
            changed = screen.Hash() != before;
        }
        if (!changed) {
            fprintf(stderr, "DeviceBench: SMS %d was not painted within 10 s\n", i);
            return 1;
        }
        ms.push_back(Now() - start);
        saved += SavedBalance() == BalanceValue(1000 + i);
    }
    std::sort(ms.begin(), ms.end());
    const size_t p95 = (ms.size() * 95 + 99) / 100 - 1;
    printf("SMS to screen: %d SMS, median %.0f ms, 95th percentile %.0f ms, fastest %.0f ms, slowest %.0f ms "
           "(the new value saved at the change: %d of %d)\n",
           count, ms[ms.size() / 2], ms[p95], ms.front(), ms.back(), saved, count);
    return 0;
}

// The bench's folder, emptied of an earlier run's SMS; null (said why) when the store
// or the folder cannot be had.
IMAPIFolder* EmptyBenchFolder(StoreSession& store, const wchar_t* name)
{
    if (!store.Ok()) {
        fprintf(stderr, "DeviceBench: cannot open the SMS store\n");
        return nullptr;
    }
    store.RemoveFolder(name);
    IMAPIFolder* folder = store.Folder(name);
    if (!folder)
        fprintf(stderr, "DeviceBench: cannot make the folder\n");
    return folder;
}

// A learned profile's coverage over `count` stored SMS, as its dialog works it out: one
// walk of the folder (and of the inbox for the number), then every SMS run through the
// profile's templates.
int Coverage(int count)
{
    const wchar_t* folderName = L"CoverageBench";
    {
        StoreSession store;
        IMAPIFolder* folder = EmptyBenchFolder(store, folderName);
        if (!folder)
            return 1;
        for (int i = 0; i < count; ++i) {
            wchar_t text[160];
            switch (i % 4) {
            case 0:
                swprintf(text, 160, L"Karta *1234: pokupka %d,00 RUB. Dostupno: %d %03d,55 RUB", 100 + i, 40 + i % 50, i % 1000);
                break;
            case 1:
                swprintf(text, 160, L"Dostupno sredstv: %d %03d,65 RUB", 50 + i % 40, i % 1000);
                break;
            case 2:
                swprintf(text, 160, L"Zorkobank: Dostupno: kredit do %d 000 RUB bez spravok!", 100 + i % 400);
                break;
            default:
                swprintf(text, 160, L"Kod podtverzhdeniya: %04d", i % 10000);
                break;
            }
            store.Add(folder, text, L"100200", 133000000000000000ull + static_cast<ULONGLONG>(i) * 10000000ull);
        }
        folder->Release();
    }
    CProfile profile;
    wcscpy(profile.Capt, folderName);
    wcscpy(profile.Numb, L"100200");  // a number of its own: no SMS of the inbox is from it
    profile.Templates.Append(CParseTemplate{ L"Dostupno", L"Dostupno:", L"Dostupno: %b=" });
    profile.Templates.Append(CParseTemplate{ L"sredstv", L"sredstv:", L"sredstv: %b=" });

    const double start = Now();
    std::vector<StoredSms> sms;
    const bool read = ReadProfileSms(profile.Capt, profile.Numb, sms);
    const double walked = Now();
    ProfileCoverage coverage;
    MeasureCoverage(profile, sms, coverage);
    const double done = Now();
    {
        StoreSession store;
        store.RemoveFolder(folderName);
    }
    if (!read || coverage.total != count) {
        fprintf(stderr, "DeviceBench: %d of %d SMS found in the store\n", coverage.total, count);
        return 1;
    }
    printf("coverage: %d stored SMS, %d read, in %.0f ms (folder walk %.0f ms, templates %.0f ms); goal < 1000 ms\n",
           coverage.total, coverage.read, done - start, walked - start, done - walked);
    return 0;
}

// The chart over `count` kept SMS as «График…» draws it: the folder read, every SMS read
// by the profile, the chart drawn off-screen and put on the screen; the median and the
// slowest of seven rounds at each screen size.
int Chart(int count)
{
    const wchar_t* folderName = L"ChartBench";
    {
        StoreSession store;
        IMAPIFolder* folder = EmptyBenchFolder(store, folderName);
        if (!folder)
            return 1;
        for (int i = 0; i < count; ++i) {
            const std::wstring text = i % 25 == 7 ? L"Баланс недоступен, попробуйте позже" : BalanceSms(i % 400);
            store.Add(folder, text.c_str(), L"000100", 133000000000000000ull + static_cast<ULONGLONG>(i) * 6000000000ull);
        }
        folder->Release();
    }
    CProfile profile;
    wcscpy(profile.Capt, folderName);
    profile.Templates.Append(CParseTemplate{ L"Оператор", L"Баланс", L"Баланс: %bm руб." });
    CDisplayItem balance = {};
    wcscpy(balance.Capt, L"%b руб.");
    balance.CrV = 200;
    profile.DisplayItems.Append(balance);

    int result = 0;
    for (const bool hiRes : { false, true }) {
        g_bHiRes = hiRes;
        const int cx = hiRes ? 480 : 240, cy = hiRes ? 640 : 320;
        DWORD* bits = nullptr;
        UniqueBitmap bitmap(CreateDib32(cx, cy, &bits));
        UniqueMemDC dc(CreateCompatibleDC(nullptr));
        std::vector<double> ms, walk, read, draw;
        BalanceHistory history;
        for (int round = 0; round < 7; ++round) {
            const double start = Now();
            std::vector<StoredSms> sms;
            ReadKeptSms(profile.Capt, sms);
            const double walked = Now();
            BuildBalanceHistory(profile, sms, history);
            const double built = Now();
            read.push_back(built - walked);
            walk.push_back(walked - start);
            {
                SelectedObject selected(dc.Get(), bitmap.Get());
                const RECT area = { 0, 0, cx, cy };
                DrawHistoryChart(dc.Get(), area, history, L"ChartBench: b");
                HDC screen = GetDC(nullptr);
                BitBlt(screen, 0, 0, cx, cy, dc.Get(), 0, 0, SRCCOPY);
                ReleaseDC(nullptr, screen);
            }
            GdiFlush();
            const double shown = Now();
            draw.push_back(shown - built);
            ms.push_back(shown - start);
        }
        std::sort(ms.begin(), ms.end());
        std::sort(walk.begin(), walk.end());
        std::sort(read.begin(), read.end());
        std::sort(draw.begin(), draw.end());
        const int gaps = static_cast<int>(history.points.size()) - history.values;
        printf("chart %dx%d: %d kept SMS (%d values, %d gaps), median %.0f ms (folder walk %.0f ms, reading %.0f ms, "
               "drawing %.0f ms), slowest %.0f ms; goal <= 300 ms%s\n",
               cx, cy, count, history.values, gaps, ms[ms.size() / 2], walk[walk.size() / 2], read[read.size() / 2],
               draw[draw.size() / 2], ms.back(), ms.back() <= 300 ? "" : " (missed)");
        if (history.values + gaps != count)
            result = 1;
    }
    {
        StoreSession store;
        store.RemoveFolder(folderName);
    }
    return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    const int count = argc > 2 ? _wtoi(argv[2]) : 0;
    const std::wstring sender = argc > 3 ? argv[3] : L"000100";
    if (count <= 0 || (mode != L"filing" && mode != L"latency" && mode != L"coverage" && mode != L"chart")) {
        fprintf(stderr, "usage: DeviceBench.exe filing|latency|coverage|chart N [SENDER]\n");
        return 2;
    }
    if (mode == L"coverage")
        return Coverage(count);
    if (mode == L"chart")
        return Chart(count);
    return mode == L"filing" ? Filing(count, sender) : Latency(count, sender);
}
