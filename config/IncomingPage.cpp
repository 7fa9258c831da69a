/*
 * Keeps the profiles being edited as heap objects whose pointers live in the list control's rows,
 * and carries the user's changes from there to the store. The page fills the rows under the
 * profiles' lock. Taps, menu commands and lessons then edit, insert, swap or remove them in memory
 * only. PlanApply describes the rows to the store, Applied takes new snapshots of them, and
 * FileTaughtSms then moves messages into the folders of newly taught profiles. That order matters:
 * FileTaughtSms skips a profile whose stored number is not its row, while NewNumberOf needs the
 * old numbers that Applied overwrites.
 */
#include "IncomingPage.h"

#include "Cfg.h"
#include "Reading.h"
#include "HistoryWindows.h"
#include "InboxMessages.h"
#include "LearnDialog.h"
#include "ListRows.h"
#include "Profile.h"
#include "ProfileAccounts.h"
#include "ProfileDialog.h"
#include "ProfileFile.h"
#include "ProfileStore.h"
#include "ProfileTransfer.h"
#include "Screen.h"
#include "Settings.h"
#include "Strings.h"
#include "kfuncs.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cstdio>
#include <vector>

namespace {

// A profile's history, after the transfer commands (ProfileTransfer.h).
enum HistoryCommand {
    // OtherCommand switches over these together with the transfer and list commands, so the
    // numbers must not collide with either set.
    IDM_PROFILE_CHART = 131,
    IDM_PROFILE_HISTORY_EXPORT = 132,
};

}  // namespace

// --- CProfileList ---------------------------------------------------------------------

void CEditedProfile::SetStored(int n)
{
    // This snapshot is what PlanApply later compares with, so it is taken only when memory and
    // store agree: after a load and after an Apply.
    StoredAs = n;
    wcscpy(StoredSms, SMS);
    StoredItems.Empty();
    for (int k = 0; k < DisplayItems.GetCount(); ++k)
        StoredItems.Append(DisplayItems[k]);
}

bool CEditedProfile::ItemsGiven() const
{
    // Comparing the counts first also keeps the index k valid in both arrays below.
    if (StoredItems.GetCount() != DisplayItems.GetCount())
        return true;
    for (int k = 0; k < DisplayItems.GetCount(); ++k) {
        const CDisplayItem& a = DisplayItems[k];
        const CDisplayItem& b = StoredItems[k];
        if (wcscmp(a.Capt, b.Capt) != 0 || wcscmp(a.FntN, b.FntN) != 0
            || memcmp(&a.Fnt, &b.Fnt, sizeof(a.Fnt)) != 0 || a.Clr != b.Clr || a.CrClr != b.CrClr
            || memcmp(&a.CrV, &b.CrV, sizeof(a.CrV)) != 0 || a.ThClr != b.ThClr || a.Pos.x != b.Pos.x
            || a.Pos.y != b.Pos.y || a.Stale != b.Stale || a.StClr != b.StClr || a.Alert != b.Alert
            || a.CrSide != b.CrSide)
            return true;
    }
    return false;
}

// Gives nullptr for a negative row, a missing window or a row past the end. Callers rely on this:
// AddBefore and OtherCommand pass the result of AddProfile on without testing it for -1.
CEditedProfile* CProfileList::GetEdited(int row) const
{
    LVITEMW lvi = {};
    lvi.mask = LVIF_PARAM;
    lvi.iItem = row;
    if (!m_hWnd || row < 0 || !SendMessageW(m_hWnd, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&lvi)))
        return nullptr;
    return reinterpret_cast<CEditedProfile*>(lvi.lParam);
}

int CProfileList::AddProfile(int row)
{
    CEditedProfile* profile = new (std::nothrow) CEditedProfile;
    if (!profile)
        return -1;
    if (row < 0)
        row = GetCount();
    profile->Index = row;
    const int at = InsertItem(profile, row);
    // Until the row exists nothing else holds the profile, so a failed insert must free it here.
    if (at < 0) {
        delete profile;
        return -1;
    }
    return at;
}

bool CProfileList::LoadNextProfile()
{
    // The new row's number doubles as the number to load: with three rows present, row 3 is added
    // and stored profile 3 is read into it.
    const int row = AddProfile(-1);
    if (row < 0)
        return false;
    if (!GetEdited(row)->Load(row)) {
        // The row is added before the load, so a failed load has to take it away again or an empty
        // profile would stay in the list.
        RemoveProfile(row);
        return false;
    }
    GetEdited(row)->SetStored(row);
    GetProfile(row)->LoadExamples();
    return true;
}

void CProfileList::RemoveProfile(int row)
{
    if (row < 0)
        row = GetCount() - 1;
    if (row < 0)
        return;
    // The control keeps only the pointer, so the profile is freed here. It goes first, because
    // once the row is deleted the pointer can no longer be asked for.
    delete GetEdited(row);
    SendMessageW(m_hWnd, LVM_DELETEITEM, row, 0);
}

// Exchanges only the pointers of the two rows. StoredAs travels with each profile: after swapping
// rows 0 and 1, row 0 holds the profile stored as 1, which is how NewNumberOf can follow it.
void CProfileList::SwapProfiles(int a, int b)
{
    CEditedProfile* pa = GetEdited(a);
    CEditedProfile* pb = GetEdited(b);
    if (!pa || !pb)
        return;
    LVITEMW lvi = {};
    lvi.mask = LVIF_PARAM;
    lvi.iItem = a;
    lvi.lParam = reinterpret_cast<LPARAM>(pb);
    SendMessageW(m_hWnd, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&lvi));
    lvi.iItem = b;
    lvi.lParam = reinterpret_cast<LPARAM>(pa);
    SendMessageW(m_hWnd, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&lvi));
}

INT_PTR CProfileList::EditProfile(int row, LessonAtStart lesson)
{
    CProfile* profile = GetProfile(row);
    if (!profile)
        return 0;
    CProfileDialog dialog(profile, lesson);
    // Lessons given inside the dialog reach AddBefore and Drop through this registration. The
    // earlier one is put back afterwards rather than cleared.
    IAccountProfiles* before = SetAccountProfiles(this);
    const INT_PTR result = RunPropertiesDialog(&dialog, m_hWnd);
    SetAccountProfiles(before);
    return result;
}

// Returns the profile that is to learn the SMS of another account: one already in the list for the
// same number and account mark, or a new one inserted in the row of `of`, which moves down by one.
// nullptr when `of` is not in the list or no row can be added.
CProfile* CProfileList::AddBefore(const CProfile& of, const AccountMark& mark)
{
    int row = 0;
    while (row < GetCount() && GetProfile(row) != &of)
        ++row;
    if (row >= GetCount())
        return nullptr;
    // A second SMS of the card before Apply (it is still in the bank's folder) goes to the
    // card's profile made for the first.
    for (int r = 0; r < GetCount(); ++r) {
        CEditedProfile* p = GetEdited(r);
        AccountMark its;
        if (p && p != &of && p->Both && wcscmp(p->Numb, of.Numb) == 0
            && FindAccountMark(p->Fltr, wcsnlen(p->Fltr, _countof(p->Fltr)), its) && SameAccount(its, mark)) {
            m_pExistingAccount = p;
            return p;
        }
    }
    // Cleared so that Drop will remove the profile made below if its lesson fails.
    m_pExistingAccount = nullptr;
    const int added = AddProfile(row);
    CEditedProfile* p = GetEdited(added);
    if (!p)
        return nullptr;
    MakeAccountProfile(of, mark, *p);
    MakeCaptionUnique(*p);
    // Remembered as a caption, since that names the message folder FileTaughtSms takes this
    // account's SMS from after Apply.
    CopyField(p->SplitFrom, of.Capt, _countof(of.Capt));
    InvalidateRect(m_hWnd, nullptr, FALSE);
    return p;
}

void CProfileList::Drop(CProfile* made)
{
    if (made == m_pExistingAccount)
        return;
    // Searched by pointer, as the caller knows the profile but not its row.
    for (int row = 0; row < GetCount(); ++row)
        if (GetProfile(row) == made) {
            RemoveProfile(row);
            return;
        }
}

void CProfileList::MakeCaptionUnique(CProfile& p) const
{
    UniqueCaption(p.Capt, [&](const WCHAR* caption) {
        for (int r = 0; r < GetCount(); ++r) {
            const CProfile* other = GetProfile(r);
            // The profile is already in the list when this is asked, so it must be passed over or
            // its own caption would count as taken.
            if (other && other != &p && wcscmp(other->Capt, caption) == 0)
                return true;
        }
        return false;
    });
}

HMENU CProfileList::BuildMenu(int row) const
{
    const int rows = GetCount();
    HMENU menu = BuildListMenu(row >= 0, row, rows, row >= 0 && row < rows);
    // A new profile taught from an SMS of the inbox, right after «Новый».
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i)
        if (GetMenuItemID(menu, i) == IDM_LIST_NEW) {
            InsertMenuW(menu, i + 1, MF_BYPOSITION | MF_STRING, IDM_LIST_NEW_FROM_SMS, LoadStr(IDS_MENU_NEW_FROM_SMS));
            break;
        }
    AddTransferCommands(menu, row >= 0 && row < rows);
    if (menu && row >= 0 && row < rows) {
        AppendMenuW(menu, MF_STRING, IDM_PROFILE_CHART, LoadStr(IDS_CHART));
        AppendMenuW(menu, MF_STRING, IDM_PROFILE_HISTORY_EXPORT, LoadStr(IDS_EXPORT_HISTORY));
    }
    return menu;
}

void CProfileList::NewRecord(int row)
{
    const int added = AddProfile(row);
    if (added >= 0 && EditProfile(added) != IDOK)
        RemoveProfile(added);
}

void CProfileList::OtherCommand(UINT command, int row)
{
    switch (command) {
    case IDM_LIST_NEW_FROM_SMS: {
        // A command given below the rows has no valid row, and the new profile then goes to the
        // end.
        const int added = AddProfile(row >= 0 && row < GetCount() ? row : -1);
        CEditedProfile* p = GetEdited(added);
        if (!p)
            break;
        // The lesson fills in the number and the caption from the chosen SMS. When none is chosen
        // or it is not learned, the row added for it is removed.
        if (!TeachNewProfile(m_hWnd, *p)) {
            RemoveProfile(added);
            break;
        }
        MakeCaptionUnique(*p);
        // Copied after the lesson, which is what sets Numb. A non-empty FileFrom makes
        // FileTaughtSms search the inbox once the profile is stored.
        CopyField(p->FileFrom, p->Numb, _countof(p->Numb));
        break;
    }
    case IDM_PROFILE_EXPORT:
        if (const CProfile* p = GetProfile(row))
            ExportProfileDialog(GetAncestor(m_hWnd, GA_ROOT), *p);
        break;
    case IDM_PROFILE_CHART:
        if (const CProfile* p = GetProfile(row))
            ShowHistoryChart(GetAncestor(m_hWnd, GA_ROOT), *p);
        break;
    case IDM_PROFILE_HISTORY_EXPORT:
        if (const CProfile* p = GetProfile(row))
            ExportHistory(GetAncestor(m_hWnd, GA_ROOT), *p);
        break;
    case IDM_PROFILE_IMPORT:
        ImportProfileDialog(GetAncestor(m_hWnd, GA_ROOT), *this);
        break;
    }
}

LRESULT CProfileList::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_VSCROLL:
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        break;
    case WM_LBUTTONDOWN: {
        const int row = HitRow(hwnd, lParam);
        const bool hold = IsHold(hwnd, lParam);
        // Handled wholly here, without passing the press on to the control. The repaint afterwards
        // shows whatever the dialog or the menu changed.
        if (row >= 0 && !hold)
            EditProfile(row);
        else
            OpenMenu(hwnd, lParam, row);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_DESTROY:
        // The rows carry profiles, not property records; the page frees them.
        return CallPrevious(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY:
        return CPropList::WindowProc(hwnd, msg, wParam, lParam);
    }
    return CallPrevious(hwnd, msg, wParam, lParam);
}

BOOL CProfileList::DrawItem(const DRAWITEMSTRUCT* dis)
{
    const int row = static_cast<int>(dis->itemID);
    const CProfile* p = GetProfile(row);
    if (!p)
        return TRUE;
    WCHAR capt[32], numb[32], fltr[32], counter[64];
    CopyField(capt, p->Capt, _countof(p->Capt));
    CopyField(numb, p->Numb, _countof(p->Numb));
    CopyField(fltr, p->Fltr, _countof(p->Fltr));
    swprintf(counter, _countof(counter), LoadStr(IDS_TEMPLATE_COUNT),
             static_cast<unsigned long>(p->Templates.GetCount()));
    // The text starts at HiResPx(22, 44) to leave the left edge free for the icon drawn next.
    DrawRecordRow(m_hWnd, dis->hDC, dis->rcItem, row, HiResPx(22, 44), capt, numb, fltr, counter);
    AlphaBlendImage(p->IconImage, dis->hDC, HiResPx(2, 4), dis->rcItem.top + HiResPx(7, 14), 0, 0, -1, -1, 255);
    return TRUE;
}

// --- CIncomingPage --------------------------------------------------------------------

BOOL CIncomingPage::InitList()
{
    m_pList.reset(new (std::nothrow) CProfileList);
    if (!m_pList)
        return FALSE;
    if (AttachList()) {
        // The profiles counted by Groups: keys past it (left by an Apply that stopped) are
        // not the set's.
        const CProfilesLock lock(StoreParty::Config);
        const int count = StoredProfileCount();
        // Each success adds a row, so the loop ends at the stored count, or earlier at the first
        // profile that does not load.
        while (GetProfileList()->GetCount() < count && GetProfileList()->LoadNextProfile()) {
        }
    }
    return TRUE;
}

BOOL CIncomingPage::OnDestroy()
{
    // The rows are where the profiles' pointers are kept, so they are freed while the list can
    // still be asked for them, from the last row up.
    if (CProfileList* list = GetProfileList())
        while (list->GetCount() > 0)
            list->RemoveProfile(-1);
    return TRUE;
}

// Lists the profiles in row order, which becomes their new numbering. The entries borrow the rows'
// pointers, so no row may be removed until the change has been written.
void CIncomingPage::PlanApply(StoreChange& change) const
{
    CProfileList* list = GetProfileList();
    if (!list)
        return;
    change.withProfiles = true;
    change.profiles.clear();
    for (int i = 0; i < list->GetCount(); ++i)
        if (CEditedProfile* p = list->GetEdited(i))
            change.profiles.push_back({ p, p->StoredAs, wcscmp(p->SMS, p->StoredSms) != 0, p->ItemsGiven() });
}

// From here on each profile's stored number is its row, so the old numbers can no longer be
// translated by NewNumberOf.
void CIncomingPage::Applied()
{
    CProfileList* list = GetProfileList();
    for (int i = 0; list && i < list->GetCount(); ++i)
        if (CEditedProfile* p = list->GetEdited(i))
            p->SetStored(i);
}

// With profiles 0, 1 and 2 stored and the first row deleted, 2 gives 1 and 0 gives -1. Negative
// input is refused first because new profiles carry StoredAs -1 and would otherwise match it.
int CIncomingPage::NewNumberOf(int stored) const
{
    CProfileList* list = GetProfileList();
    if (stored < 0 || !list)
        return -1;
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetEdited(i) && list->GetEdited(i)->StoredAs == stored)
            return i;
    return -1;
}

void CIncomingPage::FileTaughtSms()
{
    CProfileList* list = GetProfileList();
    int shown = -1;
    for (int i = 0; list && i < list->GetCount(); ++i) {
        CEditedProfile* p = list->GetEdited(i);
        // Only a profile stored under its present row is handled, as that row is also the number
        // given to ForgetValuesSms and to the Today item.
        if (!p || p->StoredAs != i)
            continue;
        if (p->SplitFrom[0]) {
            // Taught apart for its account: what it takes of the SMS the profile it was taught
            // from holds goes to its own folder. That profile's values may be of one of them:
            // its next reading starts afresh from what its folder keeps.
            const int moved = MoveFolderSms(p->SplitFrom, p->Capt, p->Numb, g_Settings.HistSave,
                                            [&](const WCHAR* text) { return ProfileTakes(*p, text, p->Numb); });
            if (moved > 0) {
                shown = i;
                // The item's values of that profile: written only under the profiles' lock.
                const CProfilesLock lock(StoreParty::Config);
                // Without the lock the loop does not run, and the old values are left as they are.
                for (int k = 0; lock.Held() && k < list->GetCount(); ++k)
                    if (list->GetEdited(k) && wcscmp(list->GetEdited(k)->Capt, p->SplitFrom) == 0)
                        ForgetValuesSms(k);
            }
            // -1 means the store could not be reached, so the mark stays for the next call. Moving
            // nothing (0) counts as done.
            if (moved >= 0)
                p->SplitFrom[0] = 0;
        }
        if (!p->FileFrom[0])
            continue;
        // Only SMS that the profile reads fully, READING_READ, leave the inbox; others from the
        // same sender stay there.
        const int moved = MoveInboxSms(p->Capt, p->FileFrom, g_Settings.HistSave, [&](const WCHAR* text) {
            return ReadSms(*p, text).state == READING_READ;
        });
        if (moved > 0)
            shown = i;
        if (moved >= 0)
            p->FileFrom[0] = 0;
    }
    if (shown >= 0) {
        // As the rule client tells it: the item reads the profile's newest SMS and shows it.
        SetEventData(g_Settings.m_hNewMsgEvent, static_cast<DWORD>(shown));
        // Signalled after its data is set, so that whoever wakes on it finds the profile's number
        // already there.
        SetEvent(g_Settings.m_hNewMsgEvent);
    }
}
