#include "RuleClient.h"

#include "LogWriter.h"
#include "Profile.h"
#include "ProfileStore.h"
#include "Settings.h"
#include "SmsStore.h"
#include "StoreEntry.h"
#include "WorkerThread.h"
#include "devicesound.h"
#include "kfuncs.h"
#include "nled.h"

#include <mapix.h>
#include <mapiutil.h>

#include <cwchar>

HANDLE volatile g_hVibrateThread = nullptr;

namespace {

// A property value as text; a property the store answers with an error is empty.
LPCWSTR TextOf(const SPropValue* value)
{
    if (value && PROP_TYPE(value->ulPropTag) == PT_UNICODE && value->Value.lpszW)
        return value->Value.lpszW;
    return L"";
}

HRESULT ReadText(IMessage* message, ULONG tag, MapiBuffer<SPropValue>& value)
{
    SizedSPropTagArray(1, tags) = { 1, { tag } };
    ULONG count = 0;
    HRESULT hr = message->GetProps(reinterpret_cast<LPSPropTagArray>(&tags), MAPI_UNICODE, &count, value.Receive());
    if (FAILED(hr) || count != 1 || !value) {
        value.Reset();
        return FAILED(hr) ? hr : MAPI_E_CALL_FAILED;
    }
    return S_OK;
}

void SetLed(UINT led, INT offOnBlink)
{
    NLED_SETTINGS_INFO info = {};
    info.LedNum = led;
    info.OffOnBlink = offOnBlink;
    NLedSetDevice(NLED_SETTINGS_INFO_ID, &info);
}

// Moves the message into the profile's folder under the destination folder. True when
// it was moved.
bool FileMessage(IMsgStore* store, ULONG cbMsg, LPENTRYID lpMsg, ULONG cbDest, LPENTRYID lpDest,
                 const CProfile& profile, int histSave)
{
    ComPtr<IMAPIFolder> dest(OpenEntryAs<IMAPIFolder>(store, cbDest, lpDest, IID_IMAPIFolder));
    ComPtr<IMAPIFolder> folder;
    if (!dest || !profile.Capt[0]
        || FAILED(dest->CreateFolder(0, const_cast<LPWSTR>(profile.Capt), nullptr, nullptr,
                                     MAPI_UNICODE | OPEN_IF_EXISTS, folder.Receive()))
        || !folder)
        return false;
    if (histSave > 0)
        TrimFolder(folder.Get(), histSave);
    SBinary bin = { cbMsg, reinterpret_cast<LPBYTE>(lpMsg) };
    ENTRYLIST list = { 1, &bin };
    return SUCCEEDED(dest->CopyMessages(&list, nullptr, folder.Get(), 0, nullptr, MESSAGE_MOVE));
}

}  // namespace

void StartVibration(int seconds)
{
    if (seconds > 0)
        StartWorkerThread(g_hVibrateThread, VibrateThread, reinterpret_cast<LPVOID>(static_cast<INT_PTR>(seconds)));
}

DWORD WINAPI VibrateThread(LPVOID seconds)
{
    const INT_PTR n = reinterpret_cast<INT_PTR>(seconds);
    for (INT_PTR i = 0; i < n; ++i) {
        SetLed(1, 1);
        Sleep(600);
        SetLed(1, 0);
        Sleep(400);
    }
    return EndWorkerThread(g_hVibrateThread);
}

STDMETHODIMP CRuleClient::Initialize(IMsgStore*, MRCACCESS* pmaDesired)
{
    if (pmaDesired)
        *pmaDesired = MRC_ACCESS_WRITE;
    return S_OK;
}

STDMETHODIMP CRuleClient::ProcessMessage(IMsgStore* pMsgStore, ULONG cbMsg, LPENTRYID lpMsg, ULONG cbDestFolder,
                                         LPENTRYID lpDestFolder, ULONG* pulEventType, MRCHANDLED* pHandled)
{
    if (pHandled)
        *pHandled = MRC_NOT_HANDLED;
    if (!pMsgStore)
        return S_OK;

    ComPtr<IMessage> message(OpenEntryAs<IMessage>(pMsgStore, cbMsg, lpMsg, IID_IMessage));
    MapiBuffer<SPropValue> subject, sender;
    if (!message || FAILED(ReadText(message.Get(), PR_SUBJECT_W, subject))
        || FAILED(ReadText(message.Get(), PR_SENDER_EMAIL_ADDRESS_W, sender)))
        return S_OK;
    LPCWSTR text = TextOf(subject.Get());
    LPCWSTR from = TextOf(sender.Get());

    CSettings settings;  // the events; Groups and HistSave as stored when matched
    CProfile profile;
    int match = -1;
    {
        // Matched against a whole set only. Not had in time (an Apply hangs): the SMS is
        // left in the inbox, unfiled, where the user still reads it.
        const CProfilesLock lock(StoreParty::RuleClient);
        if (!lock.Held())
            return S_OK;
        settings.Load();
        DebugLine(text);
        match = FindMatchingProfile(settings.Groups, text, from, profile);
    }
    if (match < 0)
        return S_OK;

    if (FileMessage(pMsgStore, cbMsg, lpMsg, cbDestFolder, lpDestFolder, profile, settings.HistSave)) {
        if (pulEventType)
            *pulEventType = fnevObjectMoved;
        if (pHandled)
            *pHandled = MRC_HANDLED_DONTCONTINUE;
    }
    {
        // An Apply between the match and now may have renumbered the profile: the item is
        // told the number it has now (none when it was deleted).
        const CProfilesLock lock(StoreParty::RuleClient);
        const int n = lock.Held() ? LocateProfile(match, profile.Id) : -1;
        if (n >= 0) {
            SetEventData(settings.m_hNewMsgEvent, static_cast<DWORD>(n));
            EventModify(settings.m_hNewMsgEvent, EVENT_SET);
        }
    }
    if (g_Settings.WAV[0])
        PlaySoundW(g_Settings.WAV, nullptr, SND_FILENAME | SND_ASYNC);
    StartVibration(g_Settings.Vibro);
    return S_OK;
}
