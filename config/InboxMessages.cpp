#include "InboxMessages.h"

#include "Clock.h"
#include "HistoryChart.h"
#include "Reading.h"
#include "SmsStore.h"

#include <mapiutil.h>
#include <objbase.h>

#include <algorithm>
#include <cwchar>

namespace {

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
    if (!capt || !capt[0] || !sender || !sender[0])
        return 0;
    int moved = 0;
    const bool ok = WithInbox([&](IMAPIFolder* inbox) {
        struct Found {
            std::vector<BYTE> id;
            unsigned long long time;
        };
        std::vector<Found> found;
        ComPtr<IMAPITable> table;
        if (FAILED(inbox->GetContentsTable(0, table.Receive())) || !table)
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
            if (SUCCEEDED(inbox->CopyMessages(&list, nullptr, folder.Get(), 0, nullptr, MESSAGE_MOVE)))
                ++moved;
        }
    });
    return ok ? moved : -1;
}

void FormatSmsTime(const StoredSms& sms, WCHAR (&when)[32])
{
    FormatChartTime(SentOrReceived(sms.Sent, sms.Time), when);
}
