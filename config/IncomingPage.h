// The "Входящие" page: one row per parse profile, each row carrying its CProfile; a tap
// edits the profile, a hold (or a tap below the rows) opens the menu. The profiles are
// loaded when the page is created and all written anew by OnApply.
#pragma once
#include "PropHosts.h"

class CProfile;

class CProfileList : public CPropList {
public:
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL DrawItem(const DRAWITEMSTRUCT* dis) override;
    BOOL MeasureItem(MEASUREITEMSTRUCT* mis) override;

    // A new profile with the defaults at `row` (the end when row < 0): its row, or -1.
    int AddProfile(int row);
    // The next stored profile (SMS<count>) appended; false when there is none.
    bool LoadNextProfile();
    // Frees the profile of a row (the last when row < 0) and deletes the row.
    void RemoveProfile(int row);
    void SwapProfiles(int a, int b);
    // The profile's properties dialog; its result (1 after OK). learnNewest: with
    // «Из СМС…» open on the profile's newest SMS.
    INT_PTR EditProfile(int row, bool learnNewest = false);
    CProfile* GetProfile(int row) const;
    // Runs a menu command for the tapped row (-1: none), as the menu does.
    void RunCommand(UINT command, int row);
    // The menu for a tap at `row` (-1: outside the rows).
    HMENU BuildMenu(int row) const;
};

class CIncomingPage : public CPropPage {
public:
    BOOL InitList() override;
    BOOL OnDestroy() override;
    void OnApply() override;

    CProfileList* GetProfileList() const { return static_cast<CProfileList*>(m_pList.get()); }
};
