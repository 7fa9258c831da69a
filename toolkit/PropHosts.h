// The two hosts of a property list: a page of the configuration program's tab frame and
// a full-screen properties dialog with the soft keys "Применить" and "Отмена".
#pragma once
#include "DialogBase.h"
#include "PropList.h"
#include "Toolkit.h"

#include <memory>

class CPropPage : public CDialogBase {
public:
    enum { IDD = IDD_PROP_PAGE };

    BOOL OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnSize(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    // Creates the list and its rows; the base binds a list a subclass made before.
    virtual BOOL InitList();

    CPropList* GetList() const { return m_pList.get(); }

protected:
    // Binds m_pList to the page's list view control; FALSE when there is no list.
    BOOL AttachList();

    std::unique_ptr<CPropList> m_pList;
};

class CPropDialog : public CDialogBase {
public:
    BOOL OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnSize(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    // Its values are edited in place: an open editor commits before any command.
    BOOL OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) override
    {
        return CommitEditsThenCommand(hwnd, wParam, lParam);
    }
    // Places the list in the part of the screen the input panel leaves free.
    virtual void Relayout();
    // Creates the list, attaches it and adds the rows; FALSE when it cannot.
    virtual BOOL InitList() = 0;

    CPropList* GetList() const { return m_pList.get(); }
    HWND GetMenuBar() const { return m_hwndMenuBar; }
    // Titles the dialog with string `id`: what it edits.
    void SetTitle(UINT id);

protected:
    BOOL AttachList();

    std::unique_ptr<CPropList> m_pList;
    HWND m_hwndMenuBar = nullptr;
};

// WM_DRAWITEM and WM_MEASUREITEM of a list host; FALSE for anything that is not a list.
LRESULT HostListMessage(CPropList* list, UINT msg, LPARAM lParam);
