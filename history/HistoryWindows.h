// The two commands of a profile's history, in the Today item's icon menu and in the
// configuration program's profile menu: «График…» and «Экспорт истории…». Both read the
// SMS the profile's folder keeps as the profile reads them now.
#pragma once
#include <windows.h>

#include "BalanceHistory.h"
#include "DialogBase.h"
#include "History.h"

// The chart, full-screen until its «ok».
class CHistoryChartDialog : public CDialogBase {
public:
    enum { IDD = IDD_HISTORY_CHART };

    CHistoryChartDialog(const BalanceHistory& history, const WCHAR* title) : m_history(history), m_title(title) {}
    BOOL OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint(HDC dc) override;

private:
    const BalanceHistory& m_history;
    std::wstring m_title;
};

// «График…»: the profile's chart, or a message saying why there is none.
void ShowHistoryChart(HWND owner, const CProfile& profile);

// «Экспорт истории…»: the kept SMS as a CSV file in the documents folder, named by the
// profile and the time; the user is told where it went, or why it did not.
void ExportHistory(HWND owner, const CProfile& profile);

// The export's file name for a profile at a local time: "Баланс 2026-12-16 09-41.csv",
// without the characters a file name cannot hold.
std::wstring HistoryFileName(const WCHAR* capt, const SYSTEMTIME& local);
