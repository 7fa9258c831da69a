// Reads a filed SMS of a profile back from the SMS store.
#include "Clock.h"
#include "Profile.h"
#include "Reading.h"
#include "SmsStore.h"

#include <mapix.h>
#include <mapiutil.h>
#include <objbase.h>

#include <ScopedHandles.h>

#include <cwchar>
#include <vector>

namespace {

// The profile folder of `capt` in the SMS store's inbox, made when missing, with the
// objects it was reached through (let go of in the reverse order).
struct ProfileFolder {
    ComPtr<IMsgStore> store;
    ComPtr<IMAPIFolder> inbox;
    ComPtr<IMAPIFolder> folder;

    ProfileFolder(IMAPISession* session, LPCWSTR capt) : store(OpenSmsStore(session)), inbox(OpenSmsInbox(store.Get()))
    {
        if (inbox && FAILED(inbox->CreateFolder(0, const_cast<LPWSTR>(capt), nullptr, nullptr,
                                                MAPI_UNICODE | OPEN_IF_EXISTS, folder.Receive())))
            folder.Reset();
    }
};

// Message SMS_N (0 = newest) of the folder, parsed into the profile; SmsCount becomes the
// folder's count. The history runs newest first by the time each SMS was sent: an SMS the
// network delivered late takes its place among the older ones.
bool ReadFromFolder(CProfile& profile, IMAPIFolder* folder)
{
    profile.Unread = false;
    std::vector<StoredSms> sms;
    if (!ReadFolderSms(folder, nullptr, sms))
        return false;
    SortNewestFirst(sms);
    profile.SmsCount = static_cast<int>(sms.size());
    if (profile.SmsCount <= 0)
        return false;
    if (profile.SMS_N < 0 || profile.SMS_N >= profile.SmsCount)
        profile.SMS_N = 0;
    const StoredSms& shown = sms[static_cast<size_t>(profile.SMS_N)];
    wcscpy(profile.Sender, shown.Name);
    wcscpy(profile.SMS, shown.Text);
    profile.Time = shown.Time;
    profile.Sent = TicksFileTime(SentOrReceived(shown.Sent, shown.Time));
    // What the user taught about an SMS decides how it is read: as stored now.
    profile.LoadExamples();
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
