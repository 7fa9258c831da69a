// Reads a filed SMS of a profile back from the SMS store.
#include "Profile.h"
#include "SmsStore.h"
#include "StoreEntry.h"

#include <mapix.h>
#include <mapiutil.h>
#include <objbase.h>

#include <ScopedHandles.h>

#include <algorithm>
#include <cwchar>
#include <utility>
#include <vector>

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

unsigned long long Ticks(const FILETIME& t)
{
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// When an SMS was sent: the network's time where the store has it, else its delivery.
unsigned long long SentTicks(const SPropValue& delivered, const SPropValue& submitted)
{
    if (PROP_TYPE(submitted.ulPropTag) == PT_SYSTIME && Ticks(submitted.Value.ft) != 0)
        return Ticks(submitted.Value.ft);
    return PROP_TYPE(delivered.ulPropTag) == PT_SYSTIME ? Ticks(delivered.Value.ft) : 0;
}

// Message SMS_N (0 = newest) of the folder, parsed into the profile; SmsCount becomes the
// folder's count. The history runs by the time each SMS was sent, newest first: an SMS
// the network delivered late takes its place among the older ones.
bool ReadFromFolder(CProfile& profile, IMAPIFolder* folder)
{
    profile.Unread = false;
    ComPtr<IMAPITable> table;
    if (!folder || FAILED(folder->GetContentsTable(0, table.Receive())) || !table)
        return false;
    SizedSSortOrderSet(1, newestFirst) = { 1, 0, 0, { { PR_MESSAGE_DELIVERY_TIME, TABLE_SORT_DESCEND } } };
    table->SortTable(reinterpret_cast<LPSSortOrderSet>(&newestFirst), 0);
    SizedSPropTagArray(2, times) = { 2, { PR_MESSAGE_DELIVERY_TIME, PR_CLIENT_SUBMIT_TIME } };
    table->SetColumns(reinterpret_cast<LPSPropTagArray>(&times), 0);
    ULONG count = 0;
    if (FAILED(table->GetRowCount(0, &count)))
        count = 0;
    // Each row's sent time, in the table's delivery order.
    std::vector<std::pair<unsigned long long, ULONG>> order;
    order.reserve(count);
    for (ULONG row = 0; row < count; ++row) {
        RowSet rows;
        if (FAILED(table->QueryRows(1, 0, rows.Receive())) || !rows || rows->cRows != 1)
            break;
        const SRow& r = rows->aRow[0];
        if (r.cValues == 2)
            order.emplace_back(SentTicks(r.lpProps[0], r.lpProps[1]), row);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    profile.SmsCount = static_cast<int>(order.size());
    if (profile.SmsCount <= 0)
        return false;
    if (profile.SMS_N < 0 || profile.SMS_N >= profile.SmsCount)
        profile.SMS_N = 0;

    SizedSPropTagArray(4, columns) = { 4, { PR_SENDER_NAME_W, PR_SUBJECT_W, PR_MESSAGE_DELIVERY_TIME,
                                            PR_CLIENT_SUBMIT_TIME } };
    table->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0);
    RowSet rows;
    if (FAILED(table->SeekRow(BOOKMARK_BEGINNING, static_cast<LONG>(order[profile.SMS_N].second), nullptr))
        || FAILED(table->QueryRows(1, 0, rows.Receive())) || !rows || rows->cRows != 1
        || rows->aRow[0].cValues != 4)
        return false;
    const SPropValue* v = rows->aRow[0].lpProps;
    CopyText(profile.Sender, v[0]);
    CopyText(profile.SMS, v[1]);
    if (PROP_TYPE(v[2].ulPropTag) == PT_SYSTIME)
        profile.Time = v[2].Value.ft;
    const unsigned long long sent = SentTicks(v[2], v[3]);
    profile.Sent.dwLowDateTime = static_cast<DWORD>(sent);
    profile.Sent.dwHighDateTime = static_cast<DWORD>(sent >> 32);
    profile.ParseMessage();
    return true;
}

}  // namespace

// Lives with the rule client: it is the other half of the store's use, and the only part
// of the profile that needs MAPI.
bool CProfile::ReadMessage()
{
    if (!Capt[0])
        return false;
    return WithSmsSession([&](IMAPISession* session) {
        ProfileFolder where(session, Capt);
        return ReadFromFolder(*this, where.folder.Get());
    });
}
