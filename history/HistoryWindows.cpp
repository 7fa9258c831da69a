/*
 * Answers two user commands on a profile: showing its kept SMS as a full-screen chart, and writing
 * them to a CSV file. Both read the stored SMS first and stop with a message box when there is
 * nothing to show or the step fails. For the chart, a BalanceHistory built here is handed by
 * reference to a modal dialog, which redraws from it at each paint.
 */
#include "HistoryWindows.h"

#include "HistoryChart.h"
#include "HistoryCsv.h"
#include "SmsStore.h"
#include "Strings.h"
#include "WholeFile.h"
#include "aygshell.h"
#include "filedialog.h"
#include "messagebox.h"

#include <ScopedHandles.h>

#include <cwchar>
#include <vector>

namespace {

std::wstring Caption(const CProfile& profile)
{
    // The count stops at the array's size, so a caption filling Capt without a terminator is not
    // read past its end.
    return std::wstring(profile.Capt, wcsnlen(profile.Capt, _countof(profile.Capt)));
}

void Tell(HWND owner, const std::wstring& text, UINT title, UINT icon)
{
    MessageBoxW(owner, text.c_str(), LoadStr(title), MB_OK | icon);
}

}  // namespace

BOOL CHistoryChartDialog::OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    CDialogBase::OnInitDialog(hwnd, wParam, lParam);
    SHINITDLGINFO shidi = {};
    shidi.dwMask = SHIDIM_FLAGS;
    shidi.hDlg = hwnd;
    shidi.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_FULLSCREENNOMENUBAR;
    SHInitDialog(&shidi);
    SetWindowTextW(hwnd, LoadStr(IDS_CHART_TITLE_BAR));
    return TRUE;
}

LRESULT CHistoryChartDialog::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_ERASEBKGND:
        return TRUE;  // the chart paints every pixel
    case WM_SIZE:
        // The chart is laid out to the client area, so a new size makes all of it stale, not just
        // the uncovered strip.
        InvalidateRect(hwnd, nullptr, FALSE);
        break;
    }
    return CDialogBase::WindowProc(hwnd, msg, wParam, lParam);
}

void CHistoryChartDialog::OnPaint(HDC dc)
{
    RECT client;
    GetClientRect(m_hWnd, &client);
    const int w = client.right, h = client.bottom;
    // Drawn off-screen first, so the screen never shows half a chart.
    UniqueMemDC memory(CreateCompatibleDC(dc));
    UniqueBitmap bitmap(CreateCompatibleBitmap(dc, w, h));
    // Without the off-screen copy the chart goes straight to the screen, so low memory costs
    // smoothness, not the chart.
    if (!memory || !bitmap) {
        DrawHistoryChart(dc, client, m_history, m_title.c_str());
        return;
    }
    {
        // The inner block ends the selection before bitmap is destroyed: GDI does not delete a
        // bitmap still selected into a DC.
        SelectedObject selected(memory.Get(), bitmap.Get());
        DrawHistoryChart(memory.Get(), client, m_history, m_title.c_str());
        BitBlt(dc, 0, 0, w, h, memory.Get(), 0, 0, SRCCOPY);
    }
}

void ShowHistoryChart(HWND owner, const CProfile& profile)
{
    const std::wstring capt = Caption(profile);
    std::vector<StoredSms> sms;
    if (!ReadKeptSms(profile.Capt, sms)) {
        Tell(owner, Format(IDS_STORE_UNREADABLE, capt.c_str()), IDS_CHART_TITLE_BAR, MB_ICONERROR);
        return;
    }
    BalanceHistory history;
    BuildBalanceHistory(profile, sms, history);
    if (!history.letter) {
        Tell(owner, Format(IDS_CHART_NO_VARIABLE, capt.c_str()), IDS_CHART_TITLE_BAR, MB_ICONINFORMATION);
        return;
    }
    // DrawHistoryChart needs two values. Gaps do not count, so five SMS of which one was read stop
    // here.
    if (history.values < 2) {
        Tell(owner, Format(IDS_CHART_TOO_FEW, static_cast<wint_t>(history.letter), capt.c_str(), history.values),
             IDS_CHART_TITLE_BAR, MB_ICONINFORMATION);
        return;
    }
    const std::wstring title = Format(IDS_CHART_TITLE, capt.c_str(), static_cast<wint_t>(history.letter));
    // The dialog keeps a reference to history, not a copy, so history must outlive it and the call
    // has to stay modal.
    CHistoryChartDialog dialog(history, title.c_str());
    DoModal(&dialog, g_hInstance, CHistoryChartDialog::IDD, owner);
}

// Replaces forbidden and control characters with underscores and cuts the caption at 64
// characters: "A/B" at 09:41 on 16 December 2026 gives "A_B 2026-12-16 09-41.csv". An empty
// caption leaves the date alone, without a leading space. Names differ only by the minute, so two
// exports of one profile within a minute share a name.
std::wstring HistoryFileName(const WCHAR* capt, const SYSTEMTIME& local)
{
    std::wstring name;
    for (const WCHAR* c = capt; *c && name.size() < 64; ++c)
        name += wcschr(L"\\/:*?\"<>|", *c) || *c < 0x20 ? L'_' : *c;
    // A cut never leaves half a surrogate pair.
    if (!name.empty() && IS_HIGH_SURROGATE(name.back()))
        name.pop_back();
    WCHAR when[40];
    swprintf(when, _countof(when), L"%ls%04u-%02u-%02u %02u-%02u.csv", name.empty() ? L"" : L" ", local.wYear,
             local.wMonth, local.wDay, local.wHour, local.wMinute);
    return name + when;
}

void ExportHistory(HWND owner, const CProfile& profile)
{
    const std::wstring capt = Caption(profile);
    std::vector<StoredSms> sms;
    if (!ReadKeptSms(profile.Capt, sms)) {
        Tell(owner, Format(IDS_STORE_UNREADABLE, capt.c_str()), IDS_EXPORT_CSV_TITLE, MB_ICONERROR);
        return;
    }
    if (sms.empty()) {
        Tell(owner, Format(IDS_EXPORT_NO_SMS, capt.c_str()), IDS_EXPORT_CSV_TITLE, MB_ICONINFORMATION);
        return;
    }
    WCHAR folder[MAX_PATH];
    if (!CeGetDocumentsFolder(folder, _countof(folder))) {
        Tell(owner, LoadStr(IDS_EXPORT_NO_FOLDER), IDS_EXPORT_CSV_TITLE, MB_ICONERROR);
        return;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    const std::wstring name = HistoryFileName(profile.Capt, now);
    const std::wstring path = std::wstring(folder) + L"\\" + name;
    const DWORD error = WriteWholeFile(path.c_str(), HistoryCsv(profile, sms, LocalOffsetAt));
    if (error != ERROR_SUCCESS) {
        // Starts empty so that the message still carries the error number when the system has no
        // text for it. Inserts are ignored because no arguments are passed for them.
        WCHAR reason[256] = L"";
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, reason,
                       _countof(reason), nullptr);
        Tell(owner, Format(IDS_EXPORT_NOT_WRITTEN, name.c_str(), folder, static_cast<unsigned long>(error), reason),
             IDS_EXPORT_CSV_TITLE, MB_ICONERROR);
        return;
    }
    Tell(owner, Format(IDS_EXPORT_DONE_CSV, static_cast<int>(sms.size()), capt.c_str(), name.c_str(), folder),
         IDS_EXPORT_CSV_TITLE, MB_ICONINFORMATION);
}
