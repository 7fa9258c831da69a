#include "InboxMessages.h"

#include "Clock.h"
#include "Reading.h"
#include "SmsStore.h"

#include <mapiutil.h>
#include <objbase.h>

#include <algorithm>
#include <cwchar>

namespace {

// The folder of that name under `parent`, found, not made: a profile that has no SMS yet
// gets no empty folder from here.
ComPtr<IMAPIFolder> FindSubfolder(IMAPIFolder* parent, const WCHAR* name)
{
    ComPtr<IMAPIFolder> found;
    ComPtr<IMAPITable> table;
    if (FAILED(parent->GetHierarchyTable(0, table.Receive())) || !table)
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
            if (SUCCEEDED(parent->OpenEntry(id.cb, reinterpret_cast<LPENTRYID>(id.lpb), nullptr, 0, &type,
                                            unknown.Receive()))
                && unknown && SUCCEEDED(unknown->QueryInterface(IID_IMAPIFolder, reinterpret_cast<void**>(&folder))))
                found.Reset(folder);
            break;
        }
    }
    return found;
}

// One session over the SMS store for the reads of one call.
template <class Fn>
bool WithInbox(Fn read)
{
    return WithSmsSession([&](IMAPISession* session) {
        ComPtr<IMsgStore> store = OpenSmsStore(session);
        ComPtr<IMAPIFolder> inbox = OpenSmsInbox(store.Get());
        if (!inbox)
            return false;
        read(inbox.Get());
        return true;
    });
}

}  // namespace

bool ReadInboxSms(std::vector<StoredSms>& out)
{
    out.clear();
    const bool ok = WithInbox([&](IMAPIFolder* inbox) { ReadFolderSms(inbox, nullptr, out); });
    SortNewestFirst(out);
    return ok;
}

bool ReadProfileSms(const WCHAR* capt, const WCHAR* numb, std::vector<StoredSms>& out)
{
    out.clear();
    const bool ok = WithInbox([&](IMAPIFolder* inbox) {
        if (capt && capt[0]) {
            ComPtr<IMAPIFolder> folder = FindSubfolder(inbox, capt);
            ReadFolderSms(folder.Get(), nullptr, out);
            for (StoredSms& sms : out)
                sms.Filed = true;
        }
        if (numb && numb[0])
            ReadFolderSms(inbox, numb, out);
    });
    SortNewestFirst(out);
    return ok;
}

int MoveInboxSms(const WCHAR* capt, const WCHAR* sender, int histSave, const std::function<bool(const WCHAR*)>& take)
{
    return MoveFolderSms(nullptr, capt, sender, histSave, take);
}

int MoveFolderSms(const WCHAR* from, const WCHAR* capt, const WCHAR* sender, int histSave,
                  const std::function<bool(const WCHAR*)>& take)
{
    if (!capt || !capt[0] || !sender || !sender[0] || (from && (!from[0] || wcscmp(from, capt) == 0)))
        return 0;
    int moved = 0;
    const bool ok = WithInbox([&](IMAPIFolder* inbox) {
        // A profile folder that was never made holds nothing to move.
        ComPtr<IMAPIFolder> own = from ? FindSubfolder(inbox, from) : ComPtr<IMAPIFolder>();
        IMAPIFolder* source = from ? own.Get() : inbox;
        if (!source)
            return;
        struct Found {
            std::vector<BYTE> id;
            unsigned long long time;
        };
        std::vector<Found> found;
        ComPtr<IMAPITable> table;
        if (FAILED(source->GetContentsTable(0, table.Receive())) || !table)
            return;
        SizedSPropTagArray(4, columns) = { 4, { PR_ENTRYID, PR_SENDER_EMAIL_ADDRESS_W, PR_SUBJECT_W,
                                                PR_MESSAGE_DELIVERY_TIME } };
        table->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0);
        for (;;) {
            RowSet rows;
            if (FAILED(table->QueryRows(64, 0, rows.Receive())) || !rows || rows->cRows == 0)
                break;
            for (ULONG r = 0; r < rows->cRows; ++r) {
                const SRow& row = rows->aRow[r];
                if (row.cValues != 4 || PROP_TYPE(row.lpProps[0].ulPropTag) != PT_BINARY)
                    continue;
                StoredSms sms = {};
                CopyStoreText(sms.Sender, row.lpProps[1]);
                CopyStoreText(sms.Text, row.lpProps[2]);
                if (wcscmp(sms.Sender, sender) != 0 || !take(sms.Text))
                    continue;
                const SBinary& bin = row.lpProps[0].Value.bin;
                const unsigned long long time
                    = PROP_TYPE(row.lpProps[3].ulPropTag) == PT_SYSTIME ? FileTimeTicks(row.lpProps[3].Value.ft) : 0;
                found.push_back({ std::vector<BYTE>(bin.lpb, bin.lpb + bin.cb), time });
            }
        }
        if (found.empty())
            return;
        ComPtr<IMAPIFolder> folder;
        if (FAILED(inbox->CreateFolder(0, const_cast<LPWSTR>(capt), nullptr, nullptr, MAPI_UNICODE | OPEN_IF_EXISTS,
                                       folder.Receive()))
            || !folder)
            return;
        // Oldest first: the newest is the last in, as the rule client would have filed them.
        std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.time < b.time; });
        for (Found& f : found) {
            if (histSave > 0)
                TrimFolder(folder.Get(), histSave);
            SBinary bin = { static_cast<ULONG>(f.id.size()), f.id.data() };
            ENTRYLIST list = { 1, &bin };
            if (SUCCEEDED(source->CopyMessages(&list, nullptr, folder.Get(), 0, nullptr, MESSAGE_MOVE)))
                ++moved;
        }
    });
    return ok ? moved : -1;
}

void FormatSmsTime(const StoredSms& sms, WCHAR (&when)[32])
{
    const FILETIME time = TicksFileTime(SentOrReceived(sms.Sent, sms.Time));
    FILETIME local;
    SYSTEMTIME st;
    when[0] = 0;
    if (FileTimeTicks(time) == 0 || !FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &st))
        return;
    swprintf(when, _countof(when), L"%02u/%02u %02u:%02u", st.wDay, st.wMonth, st.wHour, st.wMinute);
}
