// A full-screen dialog holding modeless page dialogs under a tab control whose tabs run
// along the bottom; the page area follows the input panel.
#pragma once
#include "DialogBase.h"
#include "RecordArray.h"

struct TabPageEntry {
    CDialogBase* page;  // owned by whoever added it
    int titleId;        // string id of the tab text
    int templateId;     // the page's dialog template
};

class CTabFrame : public CDialogBase {
public:
    CTabFrame(LPCWSTR title, int currentPage) : m_pszTitle(title), m_nCurrentPage(currentPage) {}

    // Only before the frame window exists; tabs appear in call order.
    void AddPage(CDialogBase* page, int templateId, int titleId);

    BOOL OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnDestroy() override;
    LRESULT OnNotify(NMHDR* nmhdr) override;
    BOOL OnSize(HWND hwnd, WPARAM wParam, LPARAM lParam) override;

    // Hides the page shown and shows the one of the selected tab.
    void ShowCurrentPage();
    // Places the tab control and the pages in the screen the input panel leaves free.
    void LayoutPages();

    int GetCurrentPage() const { return m_nCurrentPage; }
    HWND GetTabControl() const { return m_hwndTab; }
    HWND GetShownPage() const { return m_hwndShownPage; }
    int GetPageCount() const { return m_Pages.GetCount(); }
    CDialogBase* GetPage(int index) { return m_Pages[index].page; }

private:
    void CreatePages();

    LPCWSTR m_pszTitle;
    int m_nCurrentPage;
    CRecordArray<TabPageEntry> m_Pages;
    HWND m_hwndTab = nullptr;
    HWND m_hwndShownPage = nullptr;
};
