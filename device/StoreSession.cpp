/*
 * Opens the MAPI message store named "SMS" and works on its inbox: subfolders are created, listed
 * and removed, messages added, listed and deleted. The constructor goes from session to store to
 * inbox and stops at the first step that fails, leaving inbox null, which Ok() reports. The folder
 * methods start from that inbox, while the message methods take a folder from the caller. Table
 * reads share one pattern: SetColumns fixes the order of the properties, and the row code then
 * picks them by index.
 */
#include "StoreSession.h"

#include <mapiutil.h>

#include <cwchar>

namespace {

// A property that a row lacks comes back with an error type in its place, so the type is checked
// before the string pointer is used. Such a value reads as empty text.
std::wstring Text(const SPropValue& v)
{
    return PROP_TYPE(v.ulPropTag) == PT_UNICODE && v.Value.lpszW ? v.Value.lpszW : L"";
}

}  // namespace

// Early returns leave the later pointers null. The destructor still runs and releases what was
// obtained.
StoreSession::StoreSession()
{
    if (MAPILogonEx(0, nullptr, nullptr, 0, &session) != S_OK)
        return;
    IMAPITable* stores = nullptr;
    if (FAILED(session->GetMsgStoresTable(0, &stores)))
        return;
    SizedSPropTagArray(2, cols) = { 2, { PR_DISPLAY_NAME_W, PR_ENTRYID } };
    stores->SetColumns(reinterpret_cast<LPSPropTagArray>(&cols), 0);
    LPSRowSet rows = nullptr;
    if (SUCCEEDED(stores->QueryRows(10, 0, &rows))) {
        // Stops at the first "SMS" store that opens; if opening one fails, store stays null and
        // the search goes on through the rows fetched.
        for (ULONG i = 0; i < rows->cRows && !store; ++i) {
            const SBinary& id = rows->aRow[i].lpProps[1].Value.bin;
            if (Text(rows->aRow[i].lpProps[0]) == L"SMS")
                session->OpenMsgStore(0, id.cb, reinterpret_cast<LPENTRYID>(id.lpb), nullptr, 0, &store);
        }
        FreeProws(rows);
    }
    stores->Release();
    if (!store)
        return;
    ULONG cb = 0;
    LPENTRYID id = nullptr;
    if (FAILED(store->GetReceiveFolder(nullptr, MAPI_UNICODE, &cb, &id, nullptr)))
        return;
    // Copied because the identifier's buffer belongs to MAPI and is freed below.
    inboxId.assign(reinterpret_cast<BYTE*>(id), reinterpret_cast<BYTE*>(id) + cb);
    ULONG type = 0;
    IUnknown* unknown = nullptr;
    if (SUCCEEDED(store->OpenEntry(cb, id, nullptr, 0, &type, &unknown))) {
        unknown->QueryInterface(IID_IMAPIFolder, reinterpret_cast<void**>(&inbox));
        unknown->Release();
    }
    MAPIFreeBuffer(id);
}

// Released in reverse order of opening, with the logoff after the store and inbox are let go.
StoreSession::~StoreSession()
{
    if (inbox)
        inbox->Release();
    if (store)
        store->Release();
    if (session) {
        session->Logoff(0, 0, 0);
        session->Release();
    }
}

IMAPIFolder* StoreSession::Folder(const std::wstring& name)
{
    IMAPIFolder* f = nullptr;
    // OPEN_IF_EXISTS turns a name already in use into an open instead of an error, so asking for a
    // folder is also what creates it.
    if (!inbox || FAILED(inbox->CreateFolder(0, const_cast<LPWSTR>(name.c_str()), nullptr, nullptr,
                                             MAPI_UNICODE | OPEN_IF_EXISTS, &f)))
        return nullptr;
    return f;
}

bool StoreSession::RemoveFolder(const std::wstring& name)
{
    IMAPITable* table = nullptr;
    if (!inbox || FAILED(inbox->GetHierarchyTable(0, &table)))
        return false;
    SizedSPropTagArray(2, cols) = { 2, { PR_DISPLAY_NAME_W, PR_ENTRYID } };
    table->SetColumns(reinterpret_cast<LPSPropTagArray>(&cols), 0);
    bool removed = false;
    LPSRowSet rows = nullptr;
    if (SUCCEEDED(table->QueryRows(1000, 0, &rows))) {
        for (ULONG i = 0; i < rows->cRows; ++i) {
            if (Text(rows->aRow[i].lpProps[0]) != name)
                continue;
            const SBinary& id = rows->aRow[i].lpProps[1].Value.bin;
            // Without these flags MAPI refuses to delete a folder that still holds messages or
            // subfolders. The result is true only if the deletion itself succeeded.
            removed = SUCCEEDED(inbox->DeleteFolder(id.cb, reinterpret_cast<LPENTRYID>(id.lpb), 0, nullptr,
                                                    DEL_MESSAGES | DEL_FOLDERS));
        }
        FreeProws(rows);
    }
    table->Release();
    return removed;
}

// Returns an empty identifier when a step fails, including when the message was saved but its
// identifier could not be read back.
std::vector<BYTE> StoreSession::Add(IMAPIFolder* folder, const std::wstring& text, const std::wstring& sender,
                                    ULONGLONG time, const std::wstring& senderName, ULONGLONG sent)
{
    std::vector<BYTE> result;
    IMessage* m = nullptr;
    if (!folder || FAILED(folder->CreateMessage(nullptr, 0, &m)))
        return result;
    SPropValue props[5] = {};
    // The SMS text is kept as the subject, which is where List reads it.
    props[0].ulPropTag = PR_SUBJECT_W;
    props[0].Value.lpszW = const_cast<LPWSTR>(text.c_str());
    props[1].ulPropTag = PR_SENDER_EMAIL_ADDRESS_W;
    props[1].Value.lpszW = const_cast<LPWSTR>(sender.c_str());
    props[2].ulPropTag = PR_SENDER_NAME_W;
    // Without a name the address stands in, so lists that show senderName still have something to
    // print.
    props[2].Value.lpszW = const_cast<LPWSTR>(senderName.empty() ? sender.c_str() : senderName.c_str());
    props[3].ulPropTag = PR_MESSAGE_DELIVERY_TIME;
    // time is a FILETIME packed into 64 bits: 0x01D0000000000002 splits into low 2 and high
    // 0x01D00000. List joins the halves again.
    props[3].Value.ft.dwLowDateTime = static_cast<DWORD>(time);
    props[3].Value.ft.dwHighDateTime = static_cast<DWORD>(time >> 32);
    props[4].ulPropTag = PR_CLIENT_SUBMIT_TIME;
    props[4].Value.ft.dwLowDateTime = static_cast<DWORD>(sent);
    props[4].Value.ft.dwHighDateTime = static_cast<DWORD>(sent >> 32);
    // The submit time is last in the array so that a count of 4 simply leaves it out. The
    // identifier is asked for only after SaveChanges has stored the message.
    if (SUCCEEDED(m->SetProps(sent ? 5 : 4, props, nullptr)) && SUCCEEDED(m->SaveChanges(0))) {
        SizedSPropTagArray(1, tags) = { 1, { PR_ENTRYID } };
        ULONG n = 0;
        LPSPropValue v = nullptr;
        // GetProps can succeed overall and still return an error value for the property, hence the
        // type check.
        if (SUCCEEDED(m->GetProps(reinterpret_cast<LPSPropTagArray>(&tags), 0, &n, &v)) && n == 1
            && PROP_TYPE(v[0].ulPropTag) == PT_BINARY)
            result.assign(v[0].Value.bin.lpb, v[0].Value.bin.lpb + v[0].Value.bin.cb);
        MAPIFreeBuffer(v);
    }
    m->Release();
    return result;
}

// A null folder gives an empty list, so the result of a failed Folder() can be passed straight in.
std::vector<StoredMessage> StoreSession::List(IMAPIFolder* folder, bool newestFirst)
{
    std::vector<StoredMessage> list;
    IMAPITable* table = nullptr;
    if (!folder || FAILED(folder->GetContentsTable(0, &table)))
        return list;
    SizedSSortOrderSet(1, order) = { 1, 0, 0,
                                     { { PR_MESSAGE_DELIVERY_TIME, newestFirst ? TABLE_SORT_DESCEND : TABLE_SORT_ASCEND } } };
    table->SortTable(reinterpret_cast<LPSSortOrderSet>(&order), 0);
    SizedSPropTagArray(5, cols) = { 5, { PR_SUBJECT_W, PR_SENDER_EMAIL_ADDRESS_W, PR_SENDER_NAME_W,
                                         PR_MESSAGE_DELIVERY_TIME, PR_ENTRYID } };
    table->SetColumns(reinterpret_cast<LPSPropTagArray>(&cols), 0);
    for (;;) {
        LPSRowSet rows = nullptr;
        // Each call moves the table's cursor on, and only an empty batch ends the loop: 120
        // messages come as 50, 50, 20 and then 0.
        HRESULT hr = table->QueryRows(50, 0, &rows);
        if (FAILED(hr))
            continue;  // a message that went meanwhile; the table goes on after it
        if (rows->cRows == 0) {
            FreeProws(rows);
            break;
        }
        for (ULONG i = 0; i < rows->cRows; ++i) {
            const SPropValue* v = rows->aRow[i].lpProps;
            StoredMessage m;
            m.text = Text(v[0]);
            m.senderAddress = Text(v[1]);
            m.senderName = Text(v[2]);
            m.time = (static_cast<ULONGLONG>(v[3].Value.ft.dwHighDateTime) << 32) | v[3].Value.ft.dwLowDateTime;
            m.entryId.assign(v[4].Value.bin.lpb, v[4].Value.bin.lpb + v[4].Value.bin.cb);
            list.push_back(m);
        }
        FreeProws(rows);
    }
    table->Release();
    return list;
}

// Unlike Add and List, this needs a folder that is not null. The entry list points into the
// caller's vector, so nothing is copied here.
HRESULT StoreSession::Delete(IMAPIFolder* folder, const std::vector<BYTE>& entryId)
{
    SBinary bin = { static_cast<ULONG>(entryId.size()), const_cast<BYTE*>(entryId.data()) };
    ENTRYLIST list = { 1, &bin };
    return folder->DeleteMessages(&list, 0, nullptr, 0);
}

std::vector<std::wstring> StoreSession::FolderNames()
{
    std::vector<std::wstring> names;
    IMAPITable* table = nullptr;
    if (!inbox || FAILED(inbox->GetHierarchyTable(0, &table)))
        return names;
    SizedSPropTagArray(1, cols) = { 1, { PR_DISPLAY_NAME_W } };
    table->SetColumns(reinterpret_cast<LPSPropTagArray>(&cols), 0);
    LPSRowSet rows = nullptr;
    // Reads one batch of at most 1000 direct subfolders, in the order the table gives them.
    if (SUCCEEDED(table->QueryRows(1000, 0, &rows))) {
        for (ULONG i = 0; i < rows->cRows; ++i)
            names.push_back(Text(rows->aRow[i].lpProps[0]));
        FreeProws(rows);
    }
    table->Release();
    return names;
}
