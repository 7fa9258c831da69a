// The "Входящие" page: one row per parse profile, each row carrying its CProfile; a tap
// edits the profile, a hold (or a tap below the rows) opens the menu. The profiles are
// loaded when the page is created and all written anew by OnApply.
#pragma once
#include "LearnDialog.h"
#include "Profile.h"
#include "ListRows.h"
#include "ProfileDialog.h"
#include "PropHosts.h"

struct StoreChange;

// A profile as the page edits it, with what Apply needs to write only what its user
// changed: the number it is stored under (-1: not stored yet), the SMS and the display
// items stored then.
class CEditedProfile : public CProfile {
public:
    int StoredAs = -1;
    WCHAR StoredSms[260] = L"";
    // Taught new from an SMS of this sender: its SMS the profile reads go to the profile's
    // folder once the profile is stored.
    WCHAR FileFrom[32] = L"";
    CRecordArray<CDisplayItem> StoredItems;
    // Taught apart for its account from the profile of this caption: the SMS of that
    // profile's folder that it takes go to its own folder once it is stored.
    WCHAR SplitFrom[32] = L"";

    // Marks the profile as stored under n now.
    void SetStored(int n);
    // This program gave it other display items than stored (an import, a lesson).
    bool ItemsGiven() const;
};

class CProfileList : public CRecordList, public IAccountProfiles {
public:
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL DrawItem(const DRAWITEMSTRUCT* dis) override;

    // A new profile with the defaults at `row` (the end when row < 0): its row, or -1.
    int AddProfile(int row);
    // The next stored profile (SMS<count>) appended; false when there is none.
    bool LoadNextProfile();
    // Frees the profile of a row (the last when row < 0) and deletes the row.
    void RemoveProfile(int row);
    void SwapProfiles(int a, int b);
    // The profile's properties dialog; its result (1 after OK). lesson: with «Из СМС…»
    // open on the profile's newest SMS.
    INT_PTR EditProfile(int row, LessonAtStart lesson = NoLesson);
    CProfile* GetProfile(int row) const { return GetEdited(row); }
    CEditedProfile* GetEdited(int row) const;
    HMENU BuildMenu(int row) const override;
    // «Отдельный счёт» in a lesson given while a profile's dialog runs.
    CProfile* AddBefore(const CProfile& of, const AccountMark& mark) override;
    void Drop(CProfile* made) override;

protected:
    int RecordCount() const override { return GetCount(); }
    void NewRecord(int row) override;
    void DeleteRecord(int row) override { RemoveProfile(row); }
    void SwapRecords(int a, int b) override { SwapProfiles(a, b); }
    void EditRecord(int row) override { EditProfile(row); }
    void OtherCommand(UINT command, int row) override;

private:
    // A profile's message folder is named by its caption: a new one gets « 2», « 3»… when
    // its caption is taken.
    void MakeCaptionUnique(CProfile& p) const;

    // The card's profile AddBefore found rather than made: a failed lesson leaves it.
    CProfile* m_pExistingAccount = nullptr;
};

class CIncomingPage : public CPropPage {
public:
    BOOL InitList() override;
    BOOL OnDestroy() override;
    // What Apply writes of the profiles (the store writes it, model/ProfileStore), and
    // the rows marked as stored once it has.
    void PlanApply(StoreChange& change) const;
    void Applied();

    // The number a profile stored under `stored` when last loaded or applied has now;
    // -1 when it was deleted (or stored is negative).
    int NewNumberOf(int stored) const;
    // After Apply: the SMS that profiles taught new read are filed into their folders, and
    // the Today item is told of the last, to show it at once.
    void FileTaughtSms();
    CProfileList* GetProfileList() const { return static_cast<CProfileList*>(m_pList.get()); }
};
