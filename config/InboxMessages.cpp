/*
 * Reads SMS from the inbox and profile folders and moves them between folders. Each public call
 * that touches the store goes through WithInbox, which opens a session, finds the inbox and lends
 * it to the caller's lambda for that one call. The readers collect messages and sort them newest
 * first; the mover filters them, then files them oldest first.
 */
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
        // False means the inbox was not reached and read was never called; what happens inside
        // read does not change the result.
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
            // Marked before the inbox messages are appended, so only those from the profile's
            // folder carry Filed.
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
    // A missing name, or a move from a folder to itself, is answered with 0 without opening a
    // session.
    if (!capt || !capt[0] || !sender || !sender[0] || (from && (!from[0] || wcscmp(from, capt) == 0)))
        return 0;
    int moved = 0;
    const bool ok = WithInbox([&](IMAPIFolder* inbox) {
        // A profile folder that was never made holds nothing to move.
        ComPtr<IMAPIFolder> own = from ? FindSubfolder(inbox, from) : ComPtr<IMAPIFolder>();
        // source is a plain pointer; own or the lent inbox keeps the folder alive until the lambda
        // ends.
        IMAPIFolder* source = from ? own.Get() : inbox;
        if (!source)
            return;
        std::vector<StoredSms> found;
        ReadFolderSms(source, sender, found);
        // Messages without an entry id cannot be moved, so they are dropped before take is asked.
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [&](const StoredSms& sms) { return sms.EntryId.empty() || !take(sms.Text); }),
                    found.end());
        if (found.empty())
            return;
        ComPtr<IMAPIFolder> folder;
        if (FAILED(inbox->CreateFolder(0, const_cast<LPWSTR>(capt), nullptr, nullptr, MAPI_UNICODE | OPEN_IF_EXISTS,
                                       folder.Receive()))
            || !folder)
            return;
        // Oldest first: the newest is the last in, as the rule client would have filed them.
        std::stable_sort(found.begin(), found.end(), [](const StoredSms& a, const StoredSms& b) {
            return FileTimeTicks(a.Time) < FileTimeTicks(b.Time);
        });
        for (StoredSms& f : found) {
            // Trimming runs before each message goes in; a histSave of 0 or less turns it off.
            if (histSave > 0)
                TrimFolder(folder.Get(), histSave);
            SBinary bin = { static_cast<ULONG>(f.EntryId.size()), f.EntryId.data() };
            ENTRYLIST list = { 1, &bin };
            // A message that fails to move is not counted and the loop goes on: five found with
            // one failure gives 4.
            if (SUCCEEDED(source->CopyMessages(&list, nullptr, folder.Get(), 0, nullptr, MESSAGE_MOVE)))
                ++moved;
        }
    });
    // -1 means the inbox was not reached. The early returns inside the lambda, such as a target
    // folder that could not be made, give 0.
    return ok ? moved : -1;
}

void FormatSmsTime(const StoredSms& sms, WCHAR (&when)[32])
{
    FormatChartTime(SentOrReceived(sms.Sent, sms.Time), when);
}
