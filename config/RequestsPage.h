// The "Запросы" page: the requests of the process's CSettings, one row each (rows carry
// nothing: row i is request i). The frame loads and saves them.
#pragma once
#include "Cfg.h"
#include "ListRows.h"
#include "PropHosts.h"
#include "Request.h"

class CRequestList : public CRecordList {
public:
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL DrawItem(const DRAWITEMSTRUCT* dis) override;

    HMENU BuildMenu(int row) const override;
    // The request's properties dialog; its result.
    INT_PTR EditRequest(CRequest* request);

protected:
    int RecordCount() const override;
    void NewRecord(int row) override;
    void DeleteRecord(int row) override;
    void SwapRecords(int a, int b) override;
    void EditRecord(int row) override;

private:
    // A hold has opened the menu: the release that ends it is no tap.
    bool m_bHeld = false;
};

class CRequestsPage : public CPropPage {
public:
    BOOL InitList() override;
    CRequestList* GetRequestList() const { return static_cast<CRequestList*>(m_pList.get()); }
};

// Edits a working copy; "Применить" and OK put it into the request, "Отмена" leaves
// the request as the last "Применить" made it.
class CRequestDialog : public CPropDialog {
public:
    enum { IDD = IDD_CFG_PROPERTIES };

    explicit CRequestDialog(CRequest* target) : m_Request(*target), m_pTarget(target) {}

    BOOL OnOtherCommand(UINT id) override;
    BOOL OnOK() override;
    BOOL InitList() override;

private:
    CRequest m_Request;
    CRequest* m_pTarget;
};
