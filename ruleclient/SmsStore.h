// The SMS store and its inbox, as every reader of filed SMS opens them.
#pragma once
#include <mapidefs.h>
#include <mapix.h>

#include <ScopedHandles.h>

#include <cwchar>
#include <vector>

#include "StoredSms.h"

// A text value into a fixed field: cut to fit and always terminated. A value the store
// could not give leaves an empty text.
template <size_t N>
void CopyStoreText(WCHAR (&field)[N], const SPropValue& value)
{
    LPCWSTR text = PROP_TYPE(value.ulPropTag) == PT_UNICODE && value.Value.lpszW ? value.Value.lpszW : L"";
    const size_t len = wcsnlen(text, N - 1);
    wmemcpy(field, text, len);
    field[len] = 0;
}

// The store whose display name is exactly "SMS" (null when there is none).
ComPtr<IMsgStore> OpenSmsStore(IMAPISession* session);
// Its receive folder (null when it cannot be opened).
ComPtr<IMAPIFolder> OpenSmsInbox(IMsgStore* store);

// The folder of that name under `parent`, found, not made (null when there is none).
ComPtr<IMAPIFolder> FindSubfolder(IMAPIFolder* parent, const WCHAR* name);

// Appends the folder's SMS (those from the number `from` only, when given), in the store's
// order; each text and name cut to its field, whatever length the store gives. False when
// the folder's contents cannot be read.
bool ReadFolderSms(IMAPIFolder* folder, const WCHAR* from, std::vector<StoredSms>& out);
// Deletes the oldest messages of a folder so that histSave remain after one more is
// moved in.
void TrimFolder(IMAPIFolder* folder, int histSave);

// Runs use(session) in one MAPI session of this thread, logged off after it; false when COM
// or the logon is not to be had, else what use returns. The handheld knows only the
// free-threaded model; a desktop thread that already chose apartments answers
// RPC_E_CHANGED_MODE, and COM is usable on it all the same.
template <class Fn>
bool WithSmsSession(Fn use)
{
    ComScope com(COINIT_MULTITHREADED);
    if (!com.Usable())
        return false;
    IMAPISession* logon = nullptr;
    if (MAPILogonEx(0, nullptr, nullptr, 0, &logon) != S_OK || !logon)
        return false;
    ComPtr<IMAPISession> session(logon);
    const bool result = use(session.Get());
    session->Logoff(0, 0, 0);
    return result;
}

// The SMS a profile's folder keeps (named by its caption), in the store's order; none when
// the profile has no folder yet. False when the store cannot be read.
bool ReadKeptSms(const WCHAR* capt, std::vector<StoredSms>& out);
