// Reads a filed SMS of a profile back from the SMS store.
#include "Profile.h"
#include "SmsStore.h"
#include "StoreEntry.h"

#include <mapix.h>
#include <mapiutil.h>
#include <objbase.h>

#include <ScopedHandles.h>

#include <cwchar>

namespace {

// Copies a text value into a fixed field: cut to fit and always terminated, whatever
// length the store gives. A value the store could not give leaves an empty text.
template <size_t N>
void CopyText(WCHAR (&field)[N], const SPropValue& value)
{
    LPCWSTR text = PROP_TYPE(value.ulPropTag) == PT_UNICODE && value.Value.lpszW ? value.Value.lpszW : L"";
    size_t len = wcsnlen(text, N - 1);
    wmemcpy(field, text, len);
    field[len] = 0;
}

// The profile folder of `capt` in the SMS store's inbox, made when missing, with the
// objects it was reached through (let go of in the reverse order).
struct ProfileFolder {
    ComPtr<IMsgStore> store;
    MapiBuffer<ENTRYID> inboxId;
    ComPtr<IMAPIFolder> inbox;
    ComPtr<IMAPIFolder> folder;

    ProfileFolder(IMAPISession* session, LPCWSTR capt) : store(OpenSmsStore(session))
    {
        ULONG cbInbox = 0;
        if (!store || FAILED(store->GetReceiveFolder(nullptr, MAPI_UNICODE, &cbInbox, inboxId.Receive(), nullptr)))
            return;
        inbox.Reset(OpenEntryAs<IMAPIFolder>(store.Get(), cbInbox, inboxId.Get(), IID_IMAPIFolder));
        if (inbox && FAILED(inbox->CreateFolder(0, const_cast<LPWSTR>(capt), nullptr, nullptr,
                                                MAPI_UNICODE | OPEN_IF_EXISTS, folder.Receive())))
            folder.Reset();
    }
};

// Message SMS_N (0 = newest) of the folder, parsed into the profile; SmsCount becomes the
// folder's count.
bool ReadFromFolder(CProfile& profile, IMAPIFolder* folder)
{
    ComPtr<IMAPITable> table;
    if (!folder || FAILED(folder->GetContentsTable(0, table.Receive())) || !table)
        return false;
    SizedSSortOrderSet(1, newestFirst) = { 1, 0, 0, { { PR_MESSAGE_DELIVERY_TIME, TABLE_SORT_DESCEND } } };
    table->SortTable(reinterpret_cast<LPSSortOrderSet>(&newestFirst), 0);
    SizedSPropTagArray(3, columns) = { 3, { PR_SENDER_NAME_W, PR_SUBJECT_W, PR_MESSAGE_DELIVERY_TIME } };
    table->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0);
    ULONG count = 0;
    if (FAILED(table->GetRowCount(0, &count)))
        count = 0;
    profile.SmsCount = static_cast<int>(count);
    if (profile.SmsCount <= 0)
        return false;
    if (profile.SMS_N < 0 || profile.SMS_N >= profile.SmsCount)
        profile.SMS_N = 0;
    bool read = false;
    for (int pos = 0; pos <= profile.SMS_N; ++pos) {
        RowSet rows;
        if (FAILED(table->QueryRows(1, 0, rows.Receive())) || !rows)
            continue;
        if (pos == profile.SMS_N && rows->cRows == 1 && rows->aRow[0].cValues == 3) {
            const SPropValue* v = rows->aRow[0].lpProps;
            CopyText(profile.Sender, v[0]);
            CopyText(profile.SMS, v[1]);
            if (PROP_TYPE(v[2].ulPropTag) == PT_SYSTIME)
                profile.Time = v[2].Value.ft;
            profile.ParseMessage();
            read = true;
        }
    }
    return read;
}

}  // namespace

// Lives with the rule client: it is the other half of the store's use, and the only part
// of the profile that needs MAPI.
bool CProfile::ReadMessage()
{
    if (!Capt[0])
        return false;
    // The handheld knows only the free-threaded model; a desktop thread that already
    // chose apartments answers RPC_E_CHANGED_MODE, and COM is usable on it all the same.
    ComScope com(COINIT_MULTITHREADED);
    if (!com.Usable())
        return false;

    IMAPISession* logon = nullptr;
    if (MAPILogonEx(0, nullptr, nullptr, 0, &logon) != S_OK || !logon)
        return false;
    ComPtr<IMAPISession> session(logon);
    bool read;
    {
        ProfileFolder where(session.Get(), Capt);
        read = ReadFromFolder(*this, where.folder.Get());
    }
    session->Logoff(0, 0, 0);
    return read;
}
