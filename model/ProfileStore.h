// The rules by which the configuration program, the Today item and the rule client share
// the settings store: the lock and its waits, Apply as one recoverable step, who owns
// which stored value, and the item's save into the profile it read.
//
// Who owns what:
//   Cfg, on Apply: the global settings of the System page (HEIGHT only when its page
//     changed it), Page, Groups, the requests, each profile's definition (Capt, Numb, Fltr, Both,
//     Icon, Log, LogTmpl, Zero, the templates, the set of variables, the taught examples)
//     and its identity Id; the SMS and the display items only when its user changed them.
//   the Today item: HEIGHT and Group from its menu, each profile's display items (TI<k>),
//     the SMS shown (SMS, Tmpl, SMS_N, the values' times) and the variables' values.
//   the rule client: writes nothing.
// A party writes what another owns only as read from the store at that moment.
#pragma once
#include <windows.h>

#include <vector>

class CProfile;
class CSettings;

// The parties that take the profiles' lock, each with its own longest wait.
enum class StoreParty { Config, RuleClient, Item };

// How long each party waits for the lock before it says so and gives up (milliseconds).
struct StoreLockWaits {
    DWORD config;      // then the user is asked whether to wait on
    DWORD ruleClient;  // then the SMS stays in the inbox, unfiled
    DWORD item;        // then the item tries again at its next poll
};
// The process's waits; tests shorten them.
StoreLockWaits& LockWaits();

// The named mutex held by whoever reads the set of profiles as a whole or writes it. Once
// had, an Apply that was stopped half-way (its program killed) is first put back, so the
// holder sees the whole set before it. Not had within the party's wait: Held() is false,
// the wait is written to the debug log, and the caller must not go on.
class CProfilesLock {
public:
    explicit CProfilesLock(StoreParty party);
    ~CProfilesLock();
    CProfilesLock(const CProfilesLock&) = delete;
    CProfilesLock& operator=(const CProfilesLock&) = delete;

    bool Held() const { return m_bHeld; }

private:
    HANDLE m_hMutex;
    bool m_bHeld;
};

// Puts back the set saved before an Apply that did not finish; removes a half-saved copy.
// Call with the lock held (CProfilesLock does).
void RecoverInterruptedApply();

// How many profiles a program loads: Groups as stored, or, in a store that never had it,
// as many as there are keys SMS0, SMS1, ... without a gap.
int StoredProfileCount();

// --- Apply ---------------------------------------------------------------------------

// One row of the configuration program's profile list, in the new order.
struct ProfileChange {
    CProfile* profile;
    int storedAs;    // its number when loaded or last applied; -1: new
    bool withSms;    // the user edited its SMS
    bool withItems;  // the program gave it display items (an import, a lesson)
};

// Everything an Apply writes. The settings (with their Requests) are written as the
// configuration program holds them, but for the Today item's HEIGHT (only withHeight) and
// Group (moved with its profile).
struct StoreChange {
    bool withProfiles = false;  // false: the profiles are left as stored
    std::vector<ProfileChange> profiles;
    CSettings* settings = nullptr;
    bool withHeight = false;
};

enum class ApplyOutcome {
    Applied,
    Busy,           // the lock was not had: nothing written
    ProfileUnread,  // a moved profile could not be read: nothing written
    Failed,         // a write failed: the set before is put back
};

struct ApplyResult {
    ApplyOutcome outcome;
    int row;  // the profile row not read, for ProfileUnread
};

// Writes the change as one step: the set before is saved whole and marked, then the
// profiles are written (moved ones with everything stored in them), keys past the new
// counts deleted, Group and the requests and settings written, Groups last; then the mark
// goes. A kill at any point leaves the set before (put back by whoever takes the lock
// next) or the set after. Group and the pending SMS signal follow their profiles' new
// numbers. On Applied, each profile's Index and Id are those stored.
ApplyResult ApplyStoreChange(StoreChange& change);

// --- The Today item's writes ------------------------------------------------------------

enum ItemSettings { ITEM_HEIGHT = 1, ITEM_GROUP = 2 };
// HEIGHT and/or Group as the item holds them, under the lock. False when not written.
bool SaveItemSettings(CSettings& settings, int which);

// The item's parts of its profile: the SMS shown with its values, the display items.
enum ShownParts { SHOWN_MESSAGE = 1, SHOWN_ITEMS = 2 };
// The item's parts written into the profile it read: the one stored under its Index when
// that still has its Id, else the one that has it now (Index follows), else nowhere
// (false).
bool SaveShownProfile(CProfile& profile, int parts = SHOWN_MESSAGE | SHOWN_ITEMS);

// The display items of the profile that was `number` with identity `id` when the item
// read it, changed by `change` as stored now and written back; false when that profile
// is gone or `change` declines.
template <class Change>
bool ChangeStoredDisplayItems(int number, DWORD id, Change change);

// The number under which the profile with identity `id` (last seen as `number`) is stored
// now, -1 when none. Call with the lock held.
int LocateProfile(int number, DWORD id);

// --- implementation of the template ------------------------------------------------------
#include "Profile.h"

template <class Change>
bool ChangeStoredDisplayItems(int number, DWORD id, Change change)
{
    const CProfilesLock lock(StoreParty::Item);
    if (!lock.Held())
        return false;
    CProfile stored;
    stored.Index = LocateProfile(number, id);
    if (stored.Index < 0)
        return false;
    stored.LoadDisplayItems();
    if (!change(stored.DisplayItems))
        return false;
    stored.SaveDisplayItems();
    return true;
}
