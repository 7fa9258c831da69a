// Reads a filed SMS of a profile back from the SMS store.
#include "Profile.h"
#include "StoreEntry.h"

#include <mapix.h>
#include <mapiutil.h>
#include <objbase.h>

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

// Opens the store whose display name is exactly "SMS".
IMsgStore* OpenSmsStore(IMAPISession* session)
{
    IMAPITable* stores = nullptr;
    if (FAILED(session->GetMsgStoresTable(0, &stores)) || !stores)
        return nullptr;
    SizedSPropTagArray(2, columns) = { 2, { PR_DISPLAY_NAME_W, PR_ENTRYID } };
    stores->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0);
    IMsgStore* store = nullptr;
    for (;;) {
        LPSRowSet rows = nullptr;
        if (FAILED(stores->QueryRows(1, 0, &rows)) || !rows || rows->cRows == 0) {
            FreeProws(rows);
            break;
        }
        const SRow& row = rows->aRow[0];
        if (row.cValues == 2 && PROP_TYPE(row.lpProps[0].ulPropTag) == PT_UNICODE
            && PROP_TYPE(row.lpProps[1].ulPropTag) == PT_BINARY && wcscmp(row.lpProps[0].Value.lpszW, L"SMS") == 0) {
            const SBinary& id = row.lpProps[1].Value.bin;
            if (FAILED(session->OpenMsgStore(0, id.cb, reinterpret_cast<LPENTRYID>(id.lpb), nullptr, 0, &store)))
                store = nullptr;
            FreeProws(rows);
            break;
        }
        FreeProws(rows);
    }
    stores->Release();
    return store;
}

}  // namespace

bool CProfile::ReadMessage()
{
    if (!Capt[0])
        return false;
    // The handheld knows only the free-threaded model; a desktop thread that already
    // chose apartments answers RPC_E_CHANGED_MODE, and COM is usable on it all the same.
    HRESULT init = CoInitializeEx(nullptr, 0);
    if (FAILED(init) && init != RPC_E_CHANGED_MODE)
        return false;

    bool read = false;
    IMAPISession* session = nullptr;
    if (MAPILogonEx(0, nullptr, nullptr, 0, &session) == S_OK && session) {
        if (IMsgStore* store = OpenSmsStore(session)) {
            ULONG cbInbox = 0;
            LPENTRYID inboxId = nullptr;
            if (SUCCEEDED(store->GetReceiveFolder(nullptr, MAPI_UNICODE, &cbInbox, &inboxId, nullptr))) {
                if (IMAPIFolder* inbox = OpenEntryAs<IMAPIFolder>(store, cbInbox, inboxId, IID_IMAPIFolder)) {
                    IMAPIFolder* folder = nullptr;
                    if (SUCCEEDED(inbox->CreateFolder(0, Capt, nullptr, nullptr, MAPI_UNICODE | OPEN_IF_EXISTS, &folder))
                        && folder) {
                        IMAPITable* table = nullptr;
                        if (SUCCEEDED(folder->GetContentsTable(0, &table)) && table) {
                            SizedSSortOrderSet(1, newestFirst) = { 1, 0, 0, { { PR_MESSAGE_DELIVERY_TIME, TABLE_SORT_DESCEND } } };
                            table->SortTable(reinterpret_cast<LPSSortOrderSet>(&newestFirst), 0);
                            SizedSPropTagArray(3, columns) = { 3, { PR_SENDER_NAME_W, PR_SUBJECT_W, PR_MESSAGE_DELIVERY_TIME } };
                            table->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0);
                            ULONG count = 0;
                            if (FAILED(table->GetRowCount(0, &count)))
                                count = 0;
                            SmsCount = static_cast<int>(count);
                            if (SmsCount > 0) {
                                if (SMS_N < 0 || SMS_N >= SmsCount)
                                    SMS_N = 0;
                                for (int pos = 0; pos <= SMS_N; ++pos) {
                                    LPSRowSet rows = nullptr;
                                    if (FAILED(table->QueryRows(1, 0, &rows)) || !rows) {
                                        FreeProws(rows);
                                        continue;
                                    }
                                    if (pos == SMS_N && rows->cRows == 1 && rows->aRow[0].cValues == 3) {
                                        const SPropValue* v = rows->aRow[0].lpProps;
                                        CopyText(Sender, v[0]);
                                        CopyText(SMS, v[1]);
                                        if (PROP_TYPE(v[2].ulPropTag) == PT_SYSTIME)
                                            Time = v[2].Value.ft;
                                        ParseMessage();
                                        read = true;
                                    }
                                    FreeProws(rows);
                                }
                            }
                            table->Release();
                        }
                        folder->Release();
                    }
                    inbox->Release();
                }
                MAPIFreeBuffer(inboxId);
            }
            store->Release();
        }
        session->Logoff(0, 0, 0);
        session->Release();
    }
    if (SUCCEEDED(init))
        CoUninitialize();
    return read;
}
