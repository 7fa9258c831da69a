#include "ProfileStore.h"

#include "LogWriter.h"
#include "Profile.h"
#include "RegKey.h"
#include "RegTree.h"
#include "Settings.h"
#include "kfuncs.h"

#include <array>
#include <cwchar>
#include <set>
#include <string>

namespace {

// The set as it was before an Apply, kept under the root while the Apply writes; the
// mark value says the copy is whole. A store without it reads as before.
const WCHAR kBeforeKey[] = L"ApplyBefore";
const WCHAR kWholeMark[] = L"Whole";
// The last identity given to a profile (root value).
const WCHAR kLastId[] = L"LastId";

std::wstring RootPath()
{
    return SETTINGS_ROOT_KEY;
}

std::wstring BeforePath()
{
    return RootPath() + L"\\" + kBeforeKey;
}

std::wstring ProfilePath(int n)
{
    WCHAR path[MAX_PATH];
    NumberedKeyPath(path, PROFILE_KEY_FORMAT, n);
    return path;
}

bool ReadStoredDword(const std::wstring& path, LPCWSTR name, DWORD& value)
{
    CRegKey key;
    return key.Open(HKEY_CURRENT_USER, path.c_str()) == ERROR_SUCCESS && key.ReadDword(name, &value);
}

bool KeyStored(const std::wstring& path)
{
    CRegKey key;
    return key.Open(HKEY_CURRENT_USER, path.c_str()) == ERROR_SUCCESS;
}

// What the configuration program defines in a profile's key; the rest of it is the
// Today item's.
std::array<RegField, 7> DefinitionFields(CProfile& p)
{
    return { {
        TextField(L"Capt", p.Capt),
        TextField(L"Numb", p.Numb),
        TextField(L"Fltr", p.Fltr),
        TextField(L"Icon", p.Icon),
        TextField(L"Log", p.Log),
        TextField(L"LogTmpl", p.LogTmpl),
        TextField(L"Zero", p.Zero),
    } };
}

// What the Today item stores of the SMS it shows.
std::array<RegField, 7> ShownFields(CProfile& p)
{
    return { {
        TextField(L"Tmpl", p.Tmpl),
        TextField(L"SMS", p.SMS),
        DwordField(L"SMS_N", p.SMS_N),
        DwordField(L"ValTL", p.ValTime.dwLowDateTime),
        DwordField(L"ValTH", p.ValTime.dwHighDateTime),
        DwordField(L"ValSL", p.ValSent.dwLowDateTime),
        DwordField(L"ValSH", p.ValSent.dwHighDateTime),
    } };
}

// The configuration program's part of profile n (definition, templates, the set of
// variables; the SMS only withSms): display items, the values, Tmpl, SMS_N and any value
// not known here stay as stored.
void WriteDefinition(CProfile& p, int n, bool withSms)
{
    p.Index = n;
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, ProfilePath(n).c_str()) != ERROR_SUCCESS)
        return;
    WriteFields(key, DefinitionFields(p));
    if (withSms)
        key.WriteText(L"SMS", p.SMS);
    key.Close();
    p.SaveTemplates();
    p.TrimTemplates();
    // The set of variables follows the templates; their values are the item's, as stored.
    p.LoadVariables();
    p.RebuildVariables();
}

// Saves the whole set under kBeforeKey and marks it whole. False when it could not be.
bool SaveSetBefore()
{
    // A store with nothing in it yet is an empty set before, put back as empty.
    RegTree before;
    const LONG read = before.Read(HKEY_CURRENT_USER, RootPath(), kBeforeKey);
    if (read != ERROR_SUCCESS && read != ERROR_FILE_NOT_FOUND)
        return false;
    if (!before.WriteOver(HKEY_CURRENT_USER, BeforePath()))
        return false;
    CRegKey key;
    return key.Open(HKEY_CURRENT_USER, BeforePath().c_str(), KEY_READ | KEY_WRITE) == ERROR_SUCCESS
           && key.WriteDword(kWholeMark, 1) == ERROR_SUCCESS;
}

// The Apply is done: the mark goes first (one write), then the copy.
bool DropSetBefore()
{
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, BeforePath().c_str(), KEY_READ | KEY_WRITE) != ERROR_SUCCESS
        || DeleteStoreValue(key.Get(), kWholeMark) != ERROR_SUCCESS)
        return false;
    key.Close();
    DeleteStoreTree(HKEY_CURRENT_USER, BeforePath().c_str());
    return true;
}

int NewNumberOf(const StoreChange& change, int stored)
{
    if (stored < 0)
        return -1;
    for (size_t i = 0; i < change.profiles.size(); ++i)
        if (change.profiles[i].storedAs == stored)
            return static_cast<int>(i);
    return -1;
}

const int kTreeReadTries = 3;

}  // namespace

StoreLockWaits& LockWaits()
{
    static StoreLockWaits waits = { 5000, 30000, 2000 };
    return waits;
}

CProfilesLock::CProfilesLock(StoreParty party)
    : m_hMutex(CreateMutexW(nullptr, FALSE, PROFILES_MUTEX)), m_bHeld(false)
{
    const StoreLockWaits& waits = LockWaits();
    const DWORD wait = party == StoreParty::Config       ? waits.config
                       : party == StoreParty::RuleClient ? waits.ruleClient
                                                         : waits.item;
    if (m_hMutex) {
        // Abandoned: its holder died, perhaps half-way through an Apply, which is put back.
        const DWORD waited = WaitForSingleObject(m_hMutex, wait);
        m_bHeld = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
    if (!m_bHeld) {
        WCHAR line[96];
        swprintf(line, _countof(line), L"profiles lock not had in %lu ms: %ls", static_cast<unsigned long>(wait),
                 party == StoreParty::Config ? L"Apply waits" : party == StoreParty::RuleClient ? L"SMS left unfiled"
                                                                                               : L"item waits");
        DebugLine(line);
        return;
    }
    RecoverInterruptedApply();
}

CProfilesLock::~CProfilesLock()
{
    if (m_bHeld)
        ReleaseMutex(m_hMutex);
    if (m_hMutex)
        CloseHandle(m_hMutex);
}

void RecoverInterruptedApply()
{
    DWORD whole = 0;
    if (!KeyStored(BeforePath()))
        return;
    if (!ReadStoredDword(BeforePath(), kWholeMark, whole) || whole != 1) {
        // Stopped while the copy was made: nothing of the set was changed yet.
        DeleteStoreTree(HKEY_CURRENT_USER, BeforePath().c_str());
        return;
    }
    RegTree before;
    if (before.Read(HKEY_CURRENT_USER, BeforePath()) != ERROR_SUCCESS)
        return;  // tried again by the next holder of the lock
    for (size_t i = 0; i < before.values.size(); ++i)
        if (_wcsicmp(before.values[i].name.c_str(), kWholeMark) == 0) {
            before.values.erase(before.values.begin() + static_cast<long>(i));
            break;
        }
    if (!before.WriteOver(HKEY_CURRENT_USER, RootPath(), kBeforeKey))
        return;  // the mark stands: tried again
    DropSetBefore();
    DebugLine(L"an Apply stopped half-way: the settings before it put back");
}

int StoredProfileCount()
{
    DWORD groups = 0;
    if (ReadStoredDword(RootPath(), L"Groups", groups) && static_cast<int>(groups) >= 0)
        return static_cast<int>(groups);
    int n = 0;
    while (KeyStored(ProfilePath(n)))
        ++n;
    return n;
}

ApplyResult ApplyStoreChange(StoreChange& change)
{
    const CProfilesLock lock(StoreParty::Config);
    if (!lock.Held())
        return { ApplyOutcome::Busy, -1 };
    const int rows = static_cast<int>(change.profiles.size());

    // What the Today item keeps in a moved profile (display items, values, the SMS shown,
    // any value this program does not know) is read as stored now, before anything is
    // written, and goes with the profile to its new number. A key that could not be read
    // stops the Apply: taken for new, its profile would lose all that.
    std::vector<RegTree> moved(change.withProfiles ? rows : 0);
    std::vector<bool> kept(moved.size(), false);
    DWORD lastId = 0;
    ReadStoredDword(RootPath(), kLastId, lastId);
    for (int i = 0; i < static_cast<int>(moved.size()); ++i) {
        const ProfileChange& c = change.profiles[i];
        if (c.storedAs == i) {
            kept[i] = KeyStored(ProfilePath(i));
        } else if (c.storedAs >= 0) {
            LONG status = ERROR_READ_FAULT;
            for (int t = 0; t < kTreeReadTries && status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND; ++t)
                status = moved[i].Read(HKEY_CURRENT_USER, ProfilePath(c.storedAs));
            if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
                return { ApplyOutcome::ProfileUnread, i };
            kept[i] = status == ERROR_SUCCESS;
        }
        if (c.profile && c.profile->Id > lastId)
            lastId = c.profile->Id;
    }

    const long failures = StoreWriteFailures();
    if (!SaveSetBefore()) {
        RecoverInterruptedApply();
        return { ApplyOutcome::Failed, -1 };
    }
    std::vector<DWORD> ids(moved.size(), 0);
    if (change.withProfiles) {
        std::set<DWORD> given;
        for (int i = 0; i < rows; ++i) {
            const ProfileChange& c = change.profiles[i];
            CProfile* p = c.profile;
            if (!p)
                continue;
            // Each profile keeps its identity; a new one (or a copy's) gets one never given.
            DWORD id = p->Id;
            if (id == 0 || !given.insert(id).second) {
                id = ++lastId;
                given.insert(id);
            }
            ids[i] = id;
            const std::wstring path = ProfilePath(i);
            if (kept[i]) {
                if (c.storedAs != i)
                    moved[i].WriteOver(HKEY_CURRENT_USER, path);
                WriteDefinition(*p, i, c.withSms);
                if (c.withItems)
                    p->SaveDisplayItems();
            } else {
                // New here: nothing of the profile stored at this number before stays.
                RegTree().WriteOver(HKEY_CURRENT_USER, path);
                const DWORD held = p->Id;
                p->Id = id;
                p->Save(i);
                p->Id = held;
                p->RebuildVariables();
            }
            CRegKey key;
            if (key.Open(HKEY_CURRENT_USER, path.c_str(), KEY_READ | KEY_WRITE) == ERROR_SUCCESS)
                key.WriteDword(L"Id", id);
            key.Close();
            p->SaveExamples();
        }
        // Written first, then what lies past the new count: never fewer than before.
        DeleteNumberedKeys(PROFILE_KEY_FORMAT, rows);
        CRegKey root;
        if (root.Open(HKEY_CURRENT_USER, RootPath().c_str(), KEY_READ | KEY_WRITE) == ERROR_SUCCESS)
            root.WriteDword(kLastId, lastId);
        root.Close();

        // The shown profile keeps being shown under its new number; a deleted one is shown
        // no more.
        DWORD storedGroup = static_cast<DWORD>(-1);
        ReadStoredDword(RootPath(), L"Group", storedGroup);
        const int group = NewNumberOf(change, static_cast<int>(storedGroup));
        change.settings->Group = static_cast<int>(storedGroup);
        if (static_cast<int>(storedGroup) >= 0 && group != static_cast<int>(storedGroup)) {
            change.settings->Group = group;
            change.settings->SaveOnly({ L"Group" });
        }
    }

    CSettings& settings = *change.settings;
    settings.SaveRequests();
    // HEIGHT is also the Today item's (its menu fixes it): written only when the System
    // page changed it, or when none is stored yet. Group is moved above; Groups goes last.
    settings.SaveAllBut({ L"HEIGHT", L"Group", L"Groups" });
    DWORD height = 0;
    if (change.withHeight || !ReadStoredDword(RootPath(), L"HEIGHT", height))
        settings.SaveOnly({ L"HEIGHT" });
    if (change.withProfiles) {
        settings.Groups = rows;
        settings.SaveOnly({ L"Groups" });
    }

    if (StoreWriteFailures() != failures || !DropSetBefore()) {
        // A write failed: the set before is put back (or stays marked for the next start).
        RecoverInterruptedApply();
        return { ApplyOutcome::Failed, -1 };
    }

    if (change.withProfiles) {
        for (int i = 0; i < rows; ++i)
            if (CProfile* p = change.profiles[i].profile) {
                p->Index = i;
                p->Id = ids[i];
            }
        // A message the item has not taken yet names a number of before.
        if (WaitForSingleObject(settings.m_hNewMsgEvent, 0) == WAIT_OBJECT_0) {
            const int shown = NewNumberOf(change, static_cast<int>(GetEventData(settings.m_hNewMsgEvent)));
            if (shown >= 0) {
                SetEventData(settings.m_hNewMsgEvent, static_cast<DWORD>(shown));
                SetEvent(settings.m_hNewMsgEvent);
            }
        }
    }
    return { ApplyOutcome::Applied, -1 };
}

bool SaveItemSettings(CSettings& settings, int which)
{
    const CProfilesLock lock(StoreParty::Item);
    if (!lock.Held())
        return false;
    if ((which & ITEM_HEIGHT) && (which & ITEM_GROUP))
        return settings.SaveOnly({ L"HEIGHT", L"Group" }) != FALSE;
    if (which & ITEM_HEIGHT)
        return settings.SaveOnly({ L"HEIGHT" }) != FALSE;
    if (which & ITEM_GROUP)
        return settings.SaveOnly({ L"Group" }) != FALSE;
    return false;
}

int LocateProfile(int number, DWORD id)
{
    DWORD stored = 0;
    if (number >= 0 && KeyStored(ProfilePath(number))) {
        stored = 0;
        ReadStoredDword(ProfilePath(number), L"Id", stored);
        if (stored == id)
            return number;
    }
    if (id == 0)
        return -1;
    const int count = StoredProfileCount();
    for (int n = 0; n < count; ++n) {
        stored = 0;
        if (n != number && ReadStoredDword(ProfilePath(n), L"Id", stored) && stored == id)
            return n;
    }
    return -1;
}

bool SaveShownProfile(CProfile& profile, int parts)
{
    const CProfilesLock lock(StoreParty::Item);
    if (!lock.Held())
        return false;
    // A profile deleted meanwhile is not made again, nor is another written in its place.
    const int n = LocateProfile(profile.Index, profile.Id);
    if (n < 0)
        return false;
    profile.Index = n;
    if (parts & SHOWN_MESSAGE) {
        CRegKey key;
        if (key.Open(HKEY_CURRENT_USER, ProfilePath(n).c_str(), KEY_ALL_ACCESS) != ERROR_SUCCESS)
            return false;
        WriteFields(key, ShownFields(profile));
        key.Close();
        // An SMS of the history is only shown: the values last read stay stored, for the next
        // SMS that is unread, holds no value or came late, and for the change against them.
        if (profile.SMS_N == 0)
            profile.SaveVariables();
    }
    if (parts & SHOWN_ITEMS)
        profile.SaveDisplayItems();  // the alerts' armed state goes with each item
    return true;
}
