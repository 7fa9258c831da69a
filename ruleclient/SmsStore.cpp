/*
 * Finds and reads SMS through MAPI: the store, its receive folder, a subfolder by name and the
 * rows of a contents table. ReadKeptSms chains these steps inside one logged-on session, while the
 * other functions work on an object their caller already opened. The opening functions return null
 * on failure and the reading steps accept null, so a failure passes down the chain. Tables are
 * read by choosing the columns first and then querying rows until none come.
 */
#include "SmsStore.h"

#include "StoreEntry.h"

#include <mapiutil.h>

#include <cwchar>
#include <utility>

namespace {

// A property the store could not give arrives with an error type in its tag; the field then keeps
// its old value, which is zero for a fresh StoredSms.
void CopyTime(FILETIME& field, const SPropValue& value)
{
    if (PROP_TYPE(value.ulPropTag) == PT_SYSTIME)
        field = value.Value.ft;
}

}  // namespace

ComPtr<IMsgStore> OpenSmsStore(IMAPISession* session)
{
    ComPtr<IMsgStore> store;
    ComPtr<IMAPITable> stores;
    if (!session || FAILED(session->GetMsgStoresTable(0, stores.Receive())) || !stores)
        return store;
    // The order here fixes the indexes used below: lpProps[0] is the name, lpProps[1] the entry
    // id.
    SizedSPropTagArray(2, columns) = { 2, { PR_DISPLAY_NAME_W, PR_ENTRYID } };
    stores->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0);
    for (;;) {
        RowSet rows;
        if (FAILED(stores->QueryRows(1, 0, rows.Receive())) || !rows || rows->cRows == 0)
            break;
        const SRow& row = rows->aRow[0];
        if (row.cValues == 2 && PROP_TYPE(row.lpProps[0].ulPropTag) == PT_UNICODE
            && PROP_TYPE(row.lpProps[1].ulPropTag) == PT_BINARY && wcscmp(row.lpProps[0].Value.lpszW, L"SMS") == 0) {
            // The id's bytes belong to the row set, so the store is opened while rows is still in
            // scope.
            const SBinary& id = row.lpProps[1].Value.bin;
            if (FAILED(session->OpenMsgStore(0, id.cb, reinterpret_cast<LPENTRYID>(id.lpb), nullptr, 0,
                                             store.Receive())))
                store.Reset();
            // The first store of that name ends the search, even when it would not open.
            break;
        }
    }
    return store;
}

ComPtr<IMAPIFolder> OpenSmsInbox(IMsgStore* store)
{
    ComPtr<IMAPIFolder> inbox;
    ULONG cb = 0;
    MapiBuffer<ENTRYID> id;
    // A null message class asks for the default receive folder.
    if (store && SUCCEEDED(store->GetReceiveFolder(nullptr, MAPI_UNICODE, &cb, id.Receive(), nullptr)))
        inbox.Reset(OpenEntryAs<IMAPIFolder>(store, cb, id.Get(), IID_IMAPIFolder));
    return inbox;
}

bool ReadFolderSms(IMAPIFolder* folder, const WCHAR* from, std::vector<StoredSms>& out)
{
    ComPtr<IMAPITable> table;
    if (!folder || FAILED(folder->GetContentsTable(0, table.Receive())) || !table)
        return false;
    // These names index lpProps, so they must stay in the order of the column list below; COLUMNS,
    // being last, is also their count.
    enum { ADDRESS, NAME, TEXT, RECEIVED, SENT, ENTRY, COLUMNS };
    SizedSPropTagArray(COLUMNS, columns) = { COLUMNS, { PR_SENDER_EMAIL_ADDRESS_W, PR_SENDER_NAME_W, PR_SUBJECT_W,
                                                        PR_MESSAGE_DELIVERY_TIME, PR_CLIENT_SUBMIT_TIME,
                                                        PR_ENTRYID } };
    table->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0);
    ULONG count = 0;
    // The count only reserves memory; without it the vector simply grows as rows arrive.
    if (SUCCEEDED(table->GetRowCount(0, &count)))
        out.reserve(out.size() + count);
    for (;;) {
        RowSet rows;
        if (FAILED(table->QueryRows(64, 0, rows.Receive())) || !rows || rows->cRows == 0)
            break;
        for (ULONG r = 0; r < rows->cRows; ++r) {
            const SRow& row = rows->aRow[r];
            if (row.cValues != COLUMNS)
                continue;
            StoredSms sms = {};
            CopyStoreText(sms.Sender, row.lpProps[ADDRESS]);
            if (from && wcscmp(sms.Sender, from) != 0)
                continue;
            CopyStoreText(sms.Name, row.lpProps[NAME]);
            CopyStoreText(sms.Text, row.lpProps[TEXT]);
            // Text above is cut to its fixed field; Whole keeps up to SMS_WHOLE_CHARS characters
            // of the same value.
            const SPropValue& text = row.lpProps[TEXT];
            if (PROP_TYPE(text.ulPropTag) == PT_UNICODE && text.Value.lpszW)
                sms.Whole.assign(text.Value.lpszW, wcsnlen(text.Value.lpszW, SMS_WHOLE_CHARS));
            CopyTime(sms.Time, row.lpProps[RECEIVED]);
            CopyTime(sms.Sent, row.lpProps[SENT]);
            const SPropValue& entry = row.lpProps[ENTRY];
            // The id is copied byte by byte into the record, because the row's memory does not
            // outlive this batch.
            if (PROP_TYPE(entry.ulPropTag) == PT_BINARY && entry.Value.bin.lpb)
                sms.EntryId.assign(entry.Value.bin.lpb, entry.Value.bin.lpb + entry.Value.bin.cb);
            out.push_back(std::move(sms));
        }
    }
    return true;
}

// The folder must not be null. Unlike the readers, this function does not test for it.
void TrimFolder(IMAPIFolder* folder, int histSave)
{
    ComPtr<IMAPITable> table;
    if (FAILED(folder->GetContentsTable(0, table.Receive())) || !table)
        return;
    // With the oldest first, the messages to delete are the first rows read.
    SizedSSortOrderSet(1, oldestFirst) = { 1, 0, 0, { { PR_MESSAGE_DELIVERY_TIME, TABLE_SORT_ASCEND } } };
    table->SortTable(reinterpret_cast<LPSSortOrderSet>(&oldestFirst), 0);
    ULONG count = 0;
    // An unknown count is taken as 0, so with a histSave of 1 or more the excess is not positive
    // and nothing is deleted.
    if (FAILED(table->GetRowCount(0, &count)))
        count = 0;
    SizedSPropTagArray(1, columns) = { 1, { PR_ENTRYID } };
    table->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0);
    // One more than the excess goes, to leave room for the message about to move in.
    LONG excess = static_cast<LONG>(count) - histSave + 1;
    // With 12 messages and histSave 10 the excess is 3: 9 remain, and the incoming one makes 10.
    // With 5 messages it is -4 and the loop does not run.
    for (LONG i = 0; i < excess; ++i) {
        RowSet rows;
        if (FAILED(table->QueryRows(1, 0, rows.Receive())) || !rows || rows->cRows == 0)
            break;
        const SPropValue& id = rows->aRow[0].lpProps[0];
        if (rows->aRow[0].cValues >= 1 && PROP_TYPE(id.ulPropTag) == PT_BINARY) {
            SBinary bin = id.Value.bin;
            ENTRYLIST list = { 1, &bin };
            folder->DeleteMessages(&list, 0, nullptr, 0);
        }
    }
}

// The name must match exactly, including case.
ComPtr<IMAPIFolder> FindSubfolder(IMAPIFolder* parent, const WCHAR* name)
{
    ComPtr<IMAPIFolder> found;
    ComPtr<IMAPITable> table;
    if (!parent || FAILED(parent->GetHierarchyTable(0, table.Receive())) || !table)
        return found;
    SizedSPropTagArray(2, columns) = { 2, { PR_DISPLAY_NAME_W, PR_ENTRYID } };
    table->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0);
    for (;;) {
        RowSet rows;
        if (FAILED(table->QueryRows(1, 0, rows.Receive())) || !rows || rows->cRows == 0)
            break;
        const SRow& row = rows->aRow[0];
        if (row.cValues == 2 && PROP_TYPE(row.lpProps[0].ulPropTag) == PT_UNICODE
            && PROP_TYPE(row.lpProps[1].ulPropTag) == PT_BINARY && row.lpProps[0].Value.lpszW
            && wcscmp(row.lpProps[0].Value.lpszW, name) == 0) {
            const SBinary& id = row.lpProps[1].Value.bin;
            ULONG type = 0;
            ComPtr<IUnknown> unknown;
            IMAPIFolder* folder = nullptr;
            // QueryInterface hands over a reference of its own, which found takes; the IUnknown is
            // let go separately.
            if (SUCCEEDED(parent->OpenEntry(id.cb, reinterpret_cast<LPENTRYID>(id.lpb), nullptr, 0, &type,
                                            unknown.Receive()))
                && unknown && SUCCEEDED(unknown->QueryInterface(IID_IMAPIFolder, reinterpret_cast<void**>(&folder))))
                found.Reset(folder);
            break;
        }
    }
    return found;
}

bool ReadKeptSms(const WCHAR* capt, std::vector<StoredSms>& out)
{
    // ReadFolderSms appends, so whatever the caller left in the list has to go first.
    out.clear();
    if (!capt || !capt[0])
        return true;  // a profile without a caption has no folder
    // The store, inbox and folder are locals of this function object, so they are released before
    // WithSmsSession logs the session off.
    const bool ok = WithSmsSession([&](IMAPISession* session) {
        ComPtr<IMsgStore> store = OpenSmsStore(session);
        ComPtr<IMAPIFolder> inbox = OpenSmsInbox(store.Get());
        if (!inbox)
            return false;
        // A profile that has no SMS yet has no folder either: none is made from here.
        ComPtr<IMAPIFolder> folder = FindSubfolder(inbox.Get(), capt);
        // A missing folder counts as success with an empty list; only a folder that exists but
        // cannot be read gives false.
        return !folder || ReadFolderSms(folder.Get(), nullptr, out);
    });
    // The list was emptied at the start, so each entry in it came from the profile's folder.
    for (StoredSms& sms : out)
        sms.Filed = true;
    return ok;
}
